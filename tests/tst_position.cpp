// SPDX-License-Identifier: MIT
#include "files.h"
#include "position.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Position = std::optional<QPoint>;
// The tables keep their cells as QVariants, so the optional is made known to the meta-type system
// for addColumn and QFETCH to use it.
Q_DECLARE_METATYPE(Position)

class TestPosition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void read_what_is_not_a_position_file();
    void fits_data();
    void fits();
    void format_data();
    void format();
    void write_then_read();
    void program_folder_data();
    void program_folder();
};

// Each row pairs a file's bytes with what parse makes of them. An empty optional stands for no
// position, which the origin row keeps apart from a real (0, 0).
void TestPosition::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Position>("expected");
    const Position none;
    QTest::newRow("as written") << QByteArray(R"({"x": 12, "y": 34})") << Position(QPoint(12, 34));
    QTest::newRow("origin") << QByteArray(R"({"x": 0, "y": 0})") << Position(QPoint(0, 0));
    QTest::newRow("other spacing and order, extra members")
        << QByteArray("\n{ \"w\": [1], \"y\":7,\"x\" :\t9 }\n") << Position(QPoint(9, 7));
    // The value counts, not the spelling: 12.0 is 12 and 3e2 is 300, while 12.5 below is refused
    // rather than rounded.
    QTest::newRow("whole number written with a point")
        << QByteArray(R"({"x": 12.0, "y": 3e2})") << Position(QPoint(12, 300));
    // 2147483647 is the last value a 32-bit int holds. One more, further down, must give nothing,
    // since converting an out-of-range double to int is undefined.
    QTest::newRow("largest int") << QByteArray(R"({"x": 2147483647, "y": 1})")
                                 << Position(QPoint(2147483647, 1));
    // Negative coordinates are refused here although format writes them: its row for x = -120
    // gives text that parse turns into no position.
    QTest::newRow("negative x") << QByteArray(R"({"x": -8, "y": 34})") << none;
    QTest::newRow("negative y") << QByteArray(R"({"x": 12, "y": -1})") << none;
    // A missing member must not pass for 0, which is what QJsonValue::toInt gives by default.
    QTest::newRow("only x") << QByteArray(R"({"x": 12})") << none;
    QTest::newRow("only y") << QByteArray(R"({"y": 12})") << none;
    QTest::newRow("null") << QByteArray(R"({"x": null, "y": 34})") << none;
    QTest::newRow("text") << QByteArray(R"({"x": "12", "y": 34})") << none;
    QTest::newRow("array") << QByteArray(R"({"x": [12], "y": 34})") << none;
    QTest::newRow("object") << QByteArray(R"({"x": {"v": 12}, "y": 34})") << none;
    QTest::newRow("true") << QByteArray(R"({"x": true, "y": 34})") << none;
    QTest::newRow("fraction") << QByteArray(R"({"x": 12.5, "y": 34})") << none;
    QTest::newRow("too large for an int") << QByteArray(R"({"x": 2147483648, "y": 34})") << none;
    QTest::newRow("huge exponent") << QByteArray(R"({"x": 1e999, "y": 34})") << none;
    QTest::newRow("top level array") << QByteArray(R"([12, 34])") << none;
    QTest::newRow("top level number") << QByteArray("12") << none;
    QTest::newRow("not JSON") << QByteArray("x=12 y=34") << none;
    QTest::newRow("cut short") << QByteArray(R"({"x": 12, "y": 3)") << none;
    QTest::newRow("empty") << QByteArray() << none;
    // Both coordinates are good, yet bad bytes in an unrelated member refuse the whole text. The
    // bytes need escapes, so this is no raw string.
    QTest::newRow("not UTF-8") << QByteArray("{\"x\": 12, \"y\": 34, \"n\": \"\xff\xfe\"}") << none;
}

void TestPosition::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(Position, expected);
    QCOMPARE(position::parse(json), expected);
}

// One path goes through four states in turn: missing, a folder, an oversized file and a good file.
// The last shows that the path itself wasn't what made the others fail.
void TestPosition::read_what_is_not_a_position_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    QCOMPARE(position::read(path), Position());

    QVERIFY(QDir(dir.path()).mkdir(u"ostrolan_config.json"_s));
    QCOMPARE(position::read(path), Position());
    // The folder has to go before put can create a file of the same name.
    QVERIFY(QDir(dir.path()).rmdir(u"ostrolan_config.json"_s));

    // Trailing spaces are legal JSON, so it is the extra 1048576 bytes that must make read refuse
    // this, not the syntax.
    QVERIFY(put(path, R"({"x": 12, "y": 34})" + QByteArray(1 << 20, ' ')));
    QCOMPARE(position::read(path), Position());

    QVERIFY(put(path, R"({"x": 12, "y": 34})"));
    QCOMPARE(position::read(path), Position(QPoint(12, 34)));
}

// The platform is an argument, so the limits of both are tested on whichever machine runs this.
void TestPosition::fits_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QPoint>("top_left");
    QTest::addColumn<bool>("fits");
    QTest::newRow("X11: origin") << u"xcb"_s << QPoint(0, 0) << true;
    // With a width of 580, x = 32187 puts the right edge at exactly 32767, which is allowed; 32188
    // is not.
    QTest::newRow("X11: right edge at the limit") << u"xcb"_s << QPoint(32767 - 580, 5) << true;
    QTest::newRow("X11: one past it") << u"xcb"_s << QPoint(32767 - 580 + 1, 5) << false;
    QTest::newRow("X11: bottom edge at the limit") << u"xcb"_s << QPoint(5, 32767 - 540) << true;
    QTest::newRow("X11: one below it") << u"xcb"_s << QPoint(5, 32767 - 540 + 1) << false;
    QTest::newRow("X11: far out") << u"xcb"_s << QPoint(1000000000, 2000000000) << false;
    QTest::newRow("Windows: beyond X11's limit") << u"windows"_s << QPoint(40000, 5) << true;
    QTest::newRow("Windows: right edge at the largest int")
        << u"windows"_s << QPoint(2147483647 - 580, 5) << true;
    // Here x + 580 is more than an int holds, so the answer can't rest on a plain int sum, which
    // would overflow.
    QTest::newRow("Windows: one past it") << u"windows"_s << QPoint(2147483647 - 580 + 1, 5) << false;
    QTest::newRow("Windows: largest int") << u"windows"_s << QPoint(2147483647, 2147483647) << false;
}

void TestPosition::fits()
{
    QFETCH(QString, platform);
    QFETCH(QPoint, top_left);
    QFETCH(bool, fits);
    // The rows subtract this same 580 and 540 to reach their limits: change them together.
    QCOMPARE(position::fits(top_left, QSize(580, 540), platform), fits);
}

void TestPosition::format_data()
{
    QTest::addColumn<QPoint>("top_left");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QPoint(12, 34) << QByteArray(R"({"x": 12, "y": 34})");
    QTest::newRow("origin") << QPoint(0, 0) << QByteArray(R"({"x": 0, "y": 0})");
    QTest::newRow("left of the screen") << QPoint(-120, 5) << QByteArray(R"({"x": -120, "y": 5})");
}

void TestPosition::format()
{
    QFETCH(QPoint, top_left);
    QFETCH(QByteArray, text);
    // The bytes are compared exactly, so spacing and member order count, as does the lack of a
    // final line feed.
    QCOMPARE(position::format(top_left), text);
}

void TestPosition::write_then_read()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    // The longer old text would leave its tail behind if write only overwrote the start of the
    // file.
    QVERIFY(put(path, "not JSON at all, and longer than what replaces it"));
    QVERIFY(position::write(path, QPoint(640, 12)));
    QCOMPARE(read(path), QByteArray(R"({"x": 640, "y": 12})"));
    QCOMPARE(position::read(path), Position(QPoint(640, 12)));
    // Temporary files are often created for their owner alone, and renaming one into place would
    // keep that.
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(u"ostrolan_config.json"_s));
}

#ifdef Q_OS_WIN
// A path needs a drive to be absolute on Windows; the rows build on root to hold on both systems.
const auto root = u"C:/"_s;
#else
const auto root = u"/"_s;
#endif

void TestPosition::program_folder_data()
{
    QTest::addColumn<QString>("invocation");
    QTest::addColumn<QString>("folder");
    QTest::newRow("absolute") << root + u"opt/ostrolan/ostrolan"_s << root + u"opt/ostrolan"_s;
    QTest::newRow("relative") << u"build/ostrolan"_s << root + u"home/u/work/build"_s;
    QTest::newRow("dot slash") << u"./ostrolan"_s << root + u"home/u/work"_s;
    // From home/u/work this is home/u/work/../bin, and the expected folder has the dots resolved.
    QTest::newRow("dot dot") << u"../bin/ostrolan"_s << root + u"home/u/bin"_s;
    // A name without a slash says nothing of its folder, so the answer is the third argument, not
    // the working folder.
    QTest::newRow("bare name through PATH") << u"ostrolan"_s << root + u"usr/local/bin"_s;
}

void TestPosition::program_folder()
{
    QFETCH(QString, invocation);
    QFETCH(QString, folder);
    QCOMPARE(position::program_folder(invocation, root + u"home/u/work"_s, root + u"usr/local/bin"_s),
             folder);
}

// Nothing here opens a window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPosition)
#include "tst_position.moc"
