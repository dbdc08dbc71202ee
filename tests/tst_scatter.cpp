// SPDX-License-Identifier: MIT
#include "scatter_fixture.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <filesystem>

using namespace Qt::StringLiterals;

// Scatters placeholder items into temporary folders and checks the log lines a run returns against
// what is then on disk. Some tests draw their items from a count and a seed, others state the
// kinds outright so that they know where each folder falls. A slot whose name ends in _data
// supplies the rows for the slot named without it. The tests share no folder, but the current
// directory and Qt's message handler belong to the whole process, so a test that changes one puts
// it back.
class TestScatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makes_every_item_and_logs_it_data();
    void makes_every_item_and_logs_it();
    void names_padding();
    void names_of_a_known_run();
    void plans_evenly_and_in_order();
    void numbers_folders_afresh_each_run();
    void second_run_reuses_names();
    void file_in_place_of_folder_ends_the_run();
    void creates_deep_target();
    void relative_and_empty_target_data();
    void relative_and_empty_target();
    void hard_link_at_a_file_name();
    void folder_at_a_file_name();
    void target_that_cannot_be_made_data();
    void target_that_cannot_be_made();
    void images_decode_cleanly();
};

void TestScatter::makes_every_item_and_logs_it_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("10 items") << 10 << 7u;
    QTest::newRow("20 items") << 20 << 8u;
    QTest::newRow("30 items") << 30 << 9u;
}

void TestScatter::makes_every_item_and_logs_it()
{
    QFETCH(int, count);
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"Desktop"_s);

    const QStringList lines = run(target, count, seed);
    // Mind the order: planned() takes the seed first, run() the count first. Swapped, both would
    // still compile and describe different runs.
    const QList<Item> items = planned(seed, count);

    // One line for the start, one per item and one for the end: 10 items give 12 lines, and item i
    // is at lines[i + 1].
    QCOMPARE(lines.size(), count + 2);
    QCOMPARE(lines.first(), start_line.arg(count));
    QCOMPARE(lines.last(), end_line.arg(count));
    QStringList on_disk;
    for (int i = 0; i < count; ++i) {
        const Item &item = items[i];
        QCOMPARE(lines[i + 1], expected("made").arg(item.name));
        const QFileInfo info(target + u'/' + item.name);
        QVERIFY2(info.exists(), qPrintable(item.name));
        if (item.kind == "folder") {
            QVERIFY(info.isDir());
            QVERIFY(QDir(info.filePath()).isEmpty());
        } else {
            QVERIFY(info.isFile());
            QCOMPARE(read(info.filePath()), expected_content(item.kind));
        }
        on_disk.append(item.name);
    }
    on_disk.sort();
    // Listing the whole folder also catches names that nobody planned. Hidden is among the filters
    // so that a leftover whose name begins with a dot would show on Unix.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             on_disk);
}

void TestScatter::names_padding()
{
    // The second argument numbers files and the third numbers folders; the other one is ignored.
    // Three digits are a minimum, not a limit: 9 gives _009 and 1000 gives _1000. A first folder
    // has no suffix, a twelfth has " (12)".
    QCOMPARE(scatter::item_name(kind_of("word"), 1, 1), u"文書_001.docx"_s);
    QCOMPARE(scatter::item_name(kind_of("excel"), 30, 1), u"表計算_030.xlsx"_s);
    QCOMPARE(scatter::item_name(kind_of("txt"), 9, 1), u"メモ_009.txt"_s);
    QCOMPARE(scatter::item_name(kind_of("bat"), 10, 1), u"スクリプト_010.bat"_s);
    QCOMPARE(scatter::item_name(kind_of("png"), 2, 1), u"画像_002.png"_s);
    QCOMPARE(scatter::item_name(kind_of("jpg"), 3, 5), u"写真_003.jpg"_s);
    QCOMPARE(scatter::item_name(kind_of("mp4"), 4, 1), u"動画_004.mp4"_s);
    QCOMPARE(scatter::item_name(kind_of("wmv"), 1000, 1), u"映像_1000.wmv"_s);
    QCOMPARE(scatter::item_name(kind_of("folder"), 7, 1), folder_name);
    QCOMPARE(scatter::item_name(kind_of("folder"), 7, 12), folder_name + u" (12)"_s);
    std::array<std::string_view, scatter::kinds.size()> keys {};
    std::transform(scatter::kinds.begin(), scatter::kinds.end(), keys.begin(),
                   [](const auto &kind) { return kind.key; });
    // The order of the kinds counts here, not just which there are. The array's size is part of
    // its type, so adding or dropping a kind stops this from compiling until the list is brought
    // up to date.
    QCOMPARE(keys, (std::array<std::string_view, 9> { "word", "excel", "txt", "bat", "png", "jpg", "mp4",
                                                      "wmv", "folder" }));
}

// Written out by hand: QRandomGenerator's sequence for a seed is fixed, so a change in how a
// run draws, names or numbers its items shows here.
void TestScatter::names_of_a_known_run()
{
    QTemporaryDir dir;
    // Folders use up item numbers without showing them: items 6, 7 and 8 are folders, so the next
    // file is 009, while the folders themselves count bare, (2), (3).
    const QStringList names = { u"スクリプト_001.bat"_s,   u"メモ_002.txt"_s,         u"文書_003.docx"_s,
                                u"メモ_004.txt"_s,         u"文書_005.docx"_s,        u"新しいフォルダー"_s,
                                u"新しいフォルダー (2)"_s, u"新しいフォルダー (3)"_s, u"映像_009.wmv"_s,
                                u"画像_010.png"_s };
    QStringList wanted = { start_line.arg(10) };
    for (const QString &name : names)
        wanted.append(expected("made").arg(name));
    wanted.append(end_line.arg(10));
    QCOMPARE(run(dir.path(), 10, 12), wanted);
}

// The draw against an oracle of its own: over many items every kind comes up about as often as
// any other, each item is named by its number and each folder by the run's count of folders.
void TestScatter::plans_evenly_and_in_order()
{
    // With a fixed seed the counts below are the same on every run, so the chi-square check cannot
    // fail by chance now and then.
    QRandomGenerator rng(20261215);
    constexpr int draws = 90000;
    const scatter::Plan items = scatter::plan(draws, rng);
    QCOMPARE(items.size(), draws);
    QMap<std::string_view, int> seen;
    int folders = 0;
    for (int i = 0; i < draws; ++i) {
        const std::string_view key = items[i].kind->key;
        // Counted before the name is checked, since the first folder has to be number 1 and not 0.
        folders += key == "folder";
        QCOMPARE(items[i].name, expected_name(key, i + 1, folders));
        ++seen[key];
    }
    // Checked before the sum: a kind that was never drawn has no entry in the map, so it would add
    // nothing to chi_square and would raise the expected count for the rest.
    QCOMPARE(seen.size(), 9);
    // 90000 draws over 9 kinds make 10000 each. If eight kinds were off by 100, each would add 100
    // * 100 / 10000 = 1, and the sum of 8 would pass; off by 200 they would add 4 each, and 32
    // would fail.
    const double expected = double(draws) / seen.size();
    double chi_square = 0;
    for (int n : std::as_const(seen))
        chi_square += (n - expected) * (n - expected) / expected;
    // 8 degrees of freedom: 26.12 is the 0.1 % critical value.
    QVERIFY2(chi_square < 26.12, qPrintable(QString::number(chi_square)));
}

// A run's folders are numbered from 1 whatever item numbers they fall on, and from 1 again in
// the next run, which reuses them.
void TestScatter::numbers_folders_afresh_each_run()
{
    QTemporaryDir dir;
    const QStringList names = { u"メモ_001.txt"_s, folder_name, u"文書_003.docx"_s, folder_name + u" (2)"_s,
                                folder_name + u" (3)"_s };
    QStringList wanted = { start_line.arg(5) };
    for (const QString &name : names)
        wanted.append(expected("made").arg(name));
    wanted.append(end_line.arg(5));
    // The second round finds the first round's folders in place and must log the same names, not
    // go on to (4).
    for (int round = 0; round < 2; ++round)
        QCOMPARE(made(dir.path(), stated({ "txt", "folder", "word", "folder", "folder" })), wanted);
}

void TestScatter::second_run_reuses_names()
{
    // Every kind, and two folders.
    const scatter::Plan items =
        stated({ "word", "excel", "txt", "bat", "png", "jpg", "folder", "mp4", "wmv", "folder" });
    QTemporaryDir dir;
    QCOMPARE(made(dir.path(), items).size(), 12);

    // Between runs: content in the touched files, stale content in the written ones,
    // an old time on both, and something in the folders.
    const QDateTime long_ago = QDateTime::currentDateTime().addDays(-30);
    for (const scatter::Item &item : items) {
        const QString path = dir.filePath(item.name);
        // An entry inside the folder shows later whether the folder was kept or made anew.
        if (item.kind->making == scatter::Making::folder) {
            QVERIFY(QDir(path).mkdir(u"keep"_s));
            continue;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length matters for the written kinds: if a run wrote over the start without
        // replacing the whole, the tail would remain and the exact comparison below would fail.
        file.write("earlier content, longer than any placeholder ........................................"
                   "................................................................................");
        QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }

    const QStringList lines = made(dir.path(), items);
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.last(), end_line.arg(10));
    for (int i = 0; i < items.size(); ++i) {
        const std::string_view kind = items[i].kind->key;
        const QString path = dir.filePath(items[i].name);
        QCOMPARE(lines[i + 1], expected("made").arg(items[i].name));
        if (kind == "folder") {
            QVERIFY(QFileInfo::exists(path + u"/keep"_s));
            continue;
        }
        QVERIFY(QFileInfo(path).lastModified() > long_ago.addDays(1));
        // Empty expected content marks a kind that is only touched, so its earlier bytes must
        // survive. Other files must hold exactly their placeholder again.
        if (expected_content(kind).isEmpty())
            QVERIFY(read(path).startsWith("earlier content"));
        else
            QCOMPARE(read(path), expected_content(kind));
    }
}

// A file where the run's first folder goes ends the run there: what came before stays, nothing
// after it is made.
void TestScatter::file_in_place_of_folder_ends_the_run()
{
    const scatter::Plan items = stated({ "txt", "word", "png", "folder", "bat", "folder" });
    // The index of the first folder in the plan. Three items come before it, so the log has the
    // start line, three made lines and the error: 5 lines, with no end line.
    const int failing = 3;
    QTemporaryDir dir;
    // The first folder of a run takes the bare name, so this file blocks item 3. The later folder
    // would be " (2)" and is not blocked itself; it must be absent because the run stopped.
    QFile blocker(dir.filePath(folder_name));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QStringList lines = made(dir.path(), items);
    QCOMPARE(lines.size(), failing + 2);
    QVERIFY(lines.last().startsWith(error_prefix));
    QVERIFY2(lines.last().contains(QDir::toNativeSeparators(dir.filePath(folder_name))),
             qPrintable(lines.last()));
    // The failing index is left out because something does exist at that name: the blocker,
    // checked after the loop to be a file still.
    for (int i = 0; i < items.size(); ++i) {
        if (i < failing)
            QVERIFY(QFileInfo::exists(dir.filePath(items[i].name)));
        else if (i > failing)
            QVERIFY(!QFileInfo::exists(dir.filePath(items[i].name)));
    }
    QVERIFY(QFileInfo(dir.filePath(folder_name)).isFile());
}

void TestScatter::creates_deep_target()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"一/二/三/四"_s);
    const QStringList lines = run(target, 10, 3);
    QCOMPARE(lines.size(), 12);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 10);
}

void TestScatter::relative_and_empty_target_data()
{
    QTest::addColumn<QString>("typed");
    // Where the items should land, relative to the temporary folder. An empty target means the
    // current directory, which the test sets to that folder.
    QTest::addColumn<QString>("made_in");
    QTest::newRow("relative") << u"rel/デスクトップ"_s << u"rel/デスクトップ"_s;
    QTest::newRow("dot-dot") << u"sub/../up"_s << u"up"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestScatter::relative_and_empty_target()
{
    QFETCH(QString, typed);
    QFETCH(QString, made_in);
    QTemporaryDir dir;
    // The dot-dot row goes through sub, which has to exist for a system that resolves the path
    // step by step.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QStringList lines = run(typed, 10, 11);
    // Put back before the checks, because a failing check returns at once and would leave later
    // tests in a folder that has been deleted.
    QDir::setCurrent(was);

    QCOMPARE(lines.size(), 12);
    for (const Item &item : planned(11, 10))
        QVERIFY2(QFileInfo::exists(QDir(dir.path()).filePath(made_in) + u'/' + item.name),
                 qPrintable(item.name));
}

// On Windows too, where a second name for a file is the link there is (Wine reports a Unix
// hard link's count as Windows would).
void TestScatter::hard_link_at_a_file_name()
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(u"outside.txt"_s);
    expect_refused_at_first_item(
        dir.path(),
        [&](const QString &name) {
            // With an error_code the call reports failure instead of throwing, so the callback can
            // answer false. The link's source has to exist by the time this is called.
            std::error_code error;
            // Paths built from UTF-16 keep Japanese names intact on Windows, where narrow strings
            // would go through the code page.
            std::filesystem::create_hard_link(std::filesystem::path(outside.toStdU16String()),
                                              std::filesystem::path(name.toStdU16String()), error);
            return !error;
        },
        a_link);
}

void TestScatter::folder_at_a_file_name()
{
    QTemporaryDir dir;
    expect_refused_at_first_item(
        dir.path(), [](const QString &name) { return QDir().mkdir(name); }, not_a_regular_file);
}

void TestScatter::target_that_cannot_be_made_data()
{
    QTest::addColumn<QString>("below_a_file");
    // The path the error must mention. With file/sub/deeper that is file/sub, the first folder
    // that cannot be made, and not the whole target.
    QTest::addColumn<QString>("shown");
    QTest::newRow("a file where the target goes") << u"file"_s << u"file"_s;
    QTest::newRow("a file where a parent goes") << u"file/sub/deeper"_s << u"file/sub"_s;
}

void TestScatter::target_that_cannot_be_made()
{
    QFETCH(QString, below_a_file);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QFile file(dir.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const QStringList lines = run(dir.filePath(below_a_file), 10, 1);
    // The error stands alone, without a start line: a target that cannot be made ends the run
    // before it announces its items.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().startsWith(error_prefix));
    QVERIFY2(lines.first().contains(QDir::toNativeSeparators(dir.filePath(shown))),
             qPrintable(lines.first()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList(u"file"_s));

    // A QString can hold a NUL, but a system call would stop reading there and make a folder named
    // "a". The listing below shows that this did not happen.
    const QStringList nul = run(dir.filePath(u"a"_s) + QChar(0) + u"b"_s, 10, 1);
    QCOMPARE(nul.size(), 1);
    QVERIFY(nul.first().startsWith(error_prefix));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList(u"file"_s));
}

void TestScatter::images_decode_cleanly()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(u"画像_001.png"_s);
    const QString jpg = dir.filePath(u"写真_001.jpg"_s);
    QVERIFY(put(png, scatter::minimal_png().toByteArray()));
    QVERIFY(put(jpg, scatter::minimal_jpg().toByteArray()));

    // Static because the handler is a plain function pointer: its lambda can capture nothing and
    // so could not reach an ordinary local.
    static QStringList warnings;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings.append(message); });
    // Restores the handler on early returns too, as the checks in the loop leave the function when
    // they fail.
    const auto restore = qScopeGuard([&] { qInstallMessageHandler(previous); });
    for (const QString &path : { png, jpg }) {
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(1, 1));
    }
    // A decoder can return an image and still complain about its data, so a non-null image alone
    // is not enough.
    QCOMPARE(warnings, QStringList());
    QCOMPARE(QImageReader(jpg).format(), QByteArray("jpeg"));
}

// QImage and QImageReader work without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestScatter)
#include "tst_scatter.moc"
