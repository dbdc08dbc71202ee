// SPDX-License-Identifier: MIT
// What needs POSIX: FIFOs, symbolic links and another user.
#include "another_user.h"
#include "files.h"
#include "position.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

using Position = std::optional<QPoint>;
Q_DECLARE_METATYPE(Position)

class TestPositionPosix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_skips_a_fifo();
    void read_never_waits_on_a_fifo_swapped_in();
    void write_replaces_a_link();
    void write_leaves_the_old_file_whole();
    void write_where_the_user_may_not();
    void kept_where_the_user_may_write_data();
    void kept_where_the_user_may_write();
    void write_makes_its_folder();
    void write_clears_its_own_stale_temporary_files();
};

void TestPositionPosix::read_skips_a_fifo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    QCOMPARE(position::read(path), Position());
}

// A reader races a file that is swapped with a FIFO over and over: it must never block.
void TestPositionPosix::read_never_waits_on_a_fifo_swapped_in()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"ostrolan_config.json"_s));
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"fifo"_s));
    QVERIFY(put(QFile::decodeName(path), R"({"x": 12, "y": 34})"));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done)
            ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, fifo.constData(), RENAME_EXCHANGE);
    });
    const auto stop = qScopeGuard([&] {
        done = true;
        swapper.join();
    });

    QProcess reader;
    reader.start(QStringLiteral(POSITION_CLI), { u"--read"_s, QFile::decodeName(path), u"100000"_s });
    QVERIFY(reader.waitForStarted());
    const auto wchan = [&] { return read(u"/proc/%1/wchan"_s.arg(reader.processId())); };
    // The reader says how far it got. It fails when the kernel shows it waiting in a FIFO, or
    // when it makes no progress for a minute, however slow the machine.
    QElapsedTimer since_progress;
    since_progress.start();
    QByteArray last;
    while (reader.state() != QProcess::NotRunning) {
        if (reader.waitForReadyRead(500)) {
            while (reader.canReadLine())
                last = reader.readLine().trimmed();
            since_progress.restart();
            continue;
        }
        const QByteArray waiting_in = wchan();
        const bool in_a_fifo = waiting_in == "wait_for_partner" || waiting_in == "pipe_read";
        if (in_a_fifo || since_progress.elapsed() > 60000) {
            reader.kill();
            QFAIL(qPrintable(u"the reader is stuck after \"%1\", waiting in %2"_s.arg(
                QString::fromLatin1(last), QString::fromLatin1(waiting_in))));
        }
    }
    last += reader.readAllStandardOutput();
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    // Some reads met the file itself.
    const QByteArray found = last.mid(last.lastIndexOf("found ") + 6).trimmed();
    QVERIFY2(found.toInt() > 0, last.constData());
}

void TestPositionPosix::write_replaces_a_link()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    const QString victim = dir.filePath(u"victim.txt"_s);
    QVERIFY(put(victim, "precious"));
    QVERIFY(QFile::link(victim, path));

    QVERIFY(position::write(path, QPoint(1, 2)));
    QCOMPARE(read(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(read(path), QByteArray(R"({"x": 1, "y": 2})"));
}

// A new file takes the name: whoever has the old one open, or holds another link to it, keeps
// its bytes whole, never a file cut short or half new.
void TestPositionPosix::write_leaves_the_old_file_whole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    const QByteArray old_text = R"({"x": 123456, "y": 654321})";
    QVERIFY(put(path, old_text));
    const QString other_link = dir.filePath(u"other link"_s);
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other_link).constData()) == 0);
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QVERIFY(position::write(path, QPoint(1, 2)));
    QCOMPARE(reader.readAll(), old_text);
    QCOMPARE(read(other_link), old_text);
    QCOMPARE(read(path), QByteArray(R"({"x": 1, "y": 2})"));
}

// Root writes anywhere, so the write goes to a user that may not.
void TestPositionPosix::write_where_the_user_may_not()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the subject as another user");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    QVERIFY(put(path, R"({"x": 5, "y": 6})"));

    const AnotherUser nobody(QStringLiteral(POSITION_CLI));
    QProcess process;
    process.start(u"setpriv"_s, nobody.command({ path, u"7"_s, u"8"_s }));
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(read(path), QByteArray(R"({"x": 5, "y": 6})"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(u"ostrolan_config.json"_s));
}

void TestPositionPosix::kept_where_the_user_may_write_data()
{
    QTest::addColumn<QFileDevice::Permissions>("program_folder");
    QTest::addColumn<bool>("state_folder");
    QTest::addColumn<bool>("beside_the_program");
    const auto everyones = QFileDevice::Permissions(0x7777);
    const auto roots = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                       | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QTest::newRow("a portable copy") << everyones << true << true;
    QTest::newRow("an installed copy") << roots << true << false;
    QTest::newRow("no state folder") << roots << false << true;
}

// The choice is the user's: root may write anywhere, so nobody makes it.
void TestPositionPosix::kept_where_the_user_may_write()
{
    QFETCH(QFileDevice::Permissions, program_folder);
    QFETCH(bool, state_folder);
    QFETCH(bool, beside_the_program);
    if (::geteuid() != 0)
        QSKIP("needs root to run the subject as another user");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), program_folder));
    const QString state = state_folder ? u"/home/someone/.local/state/ostrolan"_s : QString();

    const AnotherUser nobody(QStringLiteral(POSITION_CLI));
    QProcess process;
    process.start(u"setpriv"_s, nobody.command({ u"--where"_s, dir.path(), state }));
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QString folder = beside_the_program ? dir.path() : state;
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), folder + u"/ostrolan_config.json"_s);
}

// The state folder of a user who never had one.
void TestPositionPosix::write_makes_its_folder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state/ostrolan/ostrolan_config.json"_s);
    QVERIFY(position::write(path, QPoint(9, 10)));
    QCOMPARE(read(path), QByteArray(R"({"x": 9, "y": 10})"));
}

// A write killed before its rename left its temporary file: the next write takes it away,
// but not one being written now, nor anything else beside the program.
void TestPositionPosix::write_clears_its_own_stale_temporary_files()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ostrolan_config.json"_s);
    const QString stale = path + u".Ab12Cd.ostrolan-tmp"_s;
    const QString in_flight = path + u".Ef34Gh.ostrolan-tmp"_s;
    const QString others = path + u".backup"_s;
    for (const QString &file : { stale, in_flight, others })
        QVERIFY(put(file, "{"));
    const struct timespec long_ago[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    for (const QString &file : { stale, others })
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), long_ago, 0), 0);

    QVERIFY(position::write(path, QPoint(3, 4)));
    QCOMPARE(read(path), QByteArray(R"({"x": 3, "y": 4})"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({ u"ostrolan_config.json"_s, u"ostrolan_config.json.Ef34Gh.ostrolan-tmp"_s,
                                 u"ostrolan_config.json.backup"_s }));
}

QTEST_GUILESS_MAIN(TestPositionPosix)
#include "tst_position_posix.moc"
