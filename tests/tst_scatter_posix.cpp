// SPDX-License-Identifier: MIT
// What needs POSIX: links, FIFOs, another user, a full tmpfs, the C locale, Unix tools.
#include "another_user.h"
#include "scatter_fixture.h"
#include "target_folder.h"
#include "target_folder_testing_posix.h"

#include <QScopeGuard>

#include <atomic>
#include <functional>
#include <memory>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <thread>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the scatter run in a child process, as nobody or with another environment: count items
// from seed, or the kinds given after "--kinds".
QStringList run_cli(const AnotherUser *as, const QString &target, const QStringList &run,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    const QStringList arguments = QStringList(target) + run;
    if (as)
        process.start(u"setpriv"_s, as->command(arguments));
    else
        process.start(QStringLiteral(SCATTER_CLI), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return { u"<failed: %1>"_s.arg(QString::fromLocal8Bit(process.readAllStandardError())) };
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Its last line, how the run ended, as the log shows it.
    const QString ended = lines.isEmpty() ? QString() : lines.takeLast();
    const QString what = ended.section(u'\t', 1);
    lines.append(shown(ended.startsWith(u"done\t"_s) ? scatter::Outcome{ what.toInt(), std::nullopt }
                                                     : scatter::Outcome{ 0, what }));
    return lines;
}

// What a test puts at an item's name before a run.
enum class Planted { file, folder, fifo, link_outside, dangling_link, hard_link_outside };

} // namespace

class TestScatterPosix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void never_through_a_link_data();
    void never_through_a_link();
    void reuses_a_linked_folder();
    void folder_the_user_may_not_write();
    void works_where_touch_would();
    void full_disk_data();
    void full_disk();
    void names_do_not_depend_on_locale();
    void a_name_that_is_not_utf8_data();
    void a_name_that_is_not_utf8();
    void reasons_in_japanese_data();
    void reasons_in_japanese();
    void removes_only_its_own_leftovers_data();
    void removes_only_its_own_leftovers();
    void a_killed_run_leaves_nothing_for_good();
    void a_folder_is_looked_over_once();
    void images_pass_the_format_checkers();
    void a_swapped_in_hard_link_is_never_written_data();
    void a_swapped_in_hard_link_is_never_written();
    void a_waiting_fifo_reader_is_not_woken();
    void a_failed_replace_keeps_the_old_file();
};

void TestScatterPosix::never_through_a_link_data()
{
    QTest::addColumn<Planted>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a file outside") << Planted::link_outside << a_link;
    QTest::newRow("dangling link") << Planted::dangling_link << a_link;
    QTest::newRow("fifo") << Planted::fifo << not_a_regular_file;
}

void TestScatterPosix::never_through_a_link()
{
    QFETCH(Planted, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString outside = dir.filePath(u"outside.txt"_s);
    expect_refused_at_first_item(
        dir.path(),
        [&](const QString &name) {
            switch (what) {
            case Planted::link_outside:
                return QFile::link(outside, name);
            case Planted::dangling_link:
                return QFile::link(dir.filePath(u"nothing-"_s + QFileInfo(name).fileName()), name);
            case Planted::fifo:
                return ::mkfifo(QFile::encodeName(name).constData(), 0644) == 0;
            default:
                return false;
            }
        },
        reason);
}

void TestScatterPosix::reuses_a_linked_folder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"target"_s));
    QVERIFY(QDir(dir.path()).mkpath(u"elsewhere"_s));
    QVERIFY(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"target/"_s + folder_name)));
    const QStringList lines = made(dir.filePath(u"target"_s), stated({ "folder", "txt" }));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], expected("made").arg(folder_name));
    QCOMPARE(lines.last(), end_line.arg(2));
}

// Root writes anywhere, so the run goes to a user that may not.
void TestScatterPosix::folder_the_user_may_not_write()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the subject as another user");
    if (QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
        QFAIL("setpriv is missing (util-linux)");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    const QString locked = dir.filePath(u"locked"_s);
    const AnotherUser nobody(QStringLiteral(SCATTER_CLI));

    const QStringList lines = run_cli(&nobody, locked, { u"10"_s, u"1"_s });
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), start_line.arg(10));
    QVERIFY(lines.last().startsWith(error_prefix));
    QVERIFY2(lines.last().contains(expected("no_permission") + u": "_s), qPrintable(lines.last()));
    QVERIFY(QDir(locked).isEmpty());

    // Below it, not even the target can be made: only the error line.
    const QStringList deeper = run_cli(&nobody, locked + u"/sub"_s, { u"10"_s, u"1"_s });
    QCOMPARE(deeper.size(), 1);
    QVERIFY(deeper.first().startsWith(error_prefix));
}

// Where touch(1) and mkdir(1) work, a run works: a folder the user may write and enter but not
// list, and the user's own files that they may not read or write, touched all the same.
void TestScatterPosix::works_where_touch_would()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the subject as another user");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString target = dir.filePath(u"unlisted"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"unlisted"_s));
    const QDateTime long_ago = QDateTime::currentDateTime().addDays(-30);
    QStringList planted;
    const int modes[] = { 0200, 0000 };
    for (int idx = 1; idx <= 10; ++idx) {
        for (std::string_view kind : { "word", "excel", "mp4", "wmv" }) {
            const QString path = target + u'/' + expected_name(kind, idx, 1);
            QVERIFY(put(path, "kept"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
            file.close();
            const QByteArray native = QFile::encodeName(path);
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(native.constData(), modes[idx % 2]), 0);
            planted.append(path);
        }
    }
    QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0333), 0);
    const AnotherUser nobody(QStringLiteral(SCATTER_CLI));

    // Touched kinds on the planted files of both modes, a written one and a folder among them.
    const QStringList kinds = { u"word"_s, u"mp4"_s, u"excel"_s, u"wmv"_s, u"txt"_s, u"folder"_s, u"word"_s };
    const QStringList lines = run_cli(&nobody, target, QStringList(u"--kinds"_s) + kinds);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.last(), end_line.arg(7));
    for (int idx = 1; idx <= kinds.size(); ++idx) {
        const QString name = expected_name(kinds[idx - 1].toStdString(), idx, 1);
        const QString path = target + u'/' + name;
        const QFileInfo info(path);
        QVERIFY2(info.exists(), qPrintable(name));
        if (planted.contains(path)) {
            QVERIFY2(info.lastModified() > long_ago.addDays(1), qPrintable(name));
            QCOMPARE(info.size(), 4);
        }
    }
}

void TestScatterPosix::full_disk_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::newRow("out of inodes") << QByteArray("size=4k,nr_inodes=6");
    // The second file with content is made, then finds no page for its bytes.
    QTest::newRow("out of space for data") << QByteArray("size=4k,nr_inodes=100");
}

void TestScatterPosix::full_disk()
{
    QFETCH(QByteArray, options);
    if (::geteuid() != 0)
        QSKIP("needs root to mount a small tmpfs");
    QTemporaryDir dir;
    QVERIFY2(::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData())
                 == 0,
             std::strerror(errno));
    const auto unmount =
        qScopeGuard([&] { ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH); });

    const QStringList lines = run(dir.path(), 30, 5);
    QVERIFY(lines.size() >= 3);
    QVERIFY(lines.size() < 32);
    QCOMPARE(lines.first(), start_line.arg(30));
    QVERIFY(lines.last().startsWith(error_prefix));
    QVERIFY2(lines.last().contains(expected("no_space") + u": "_s), qPrintable(lines.last()));
    // What was made before stays; the failing item leaves nothing half-made behind.
    const QList<Item> items = planned(5, 30);
    QStringList made;
    for (int i = 0; i + 2 < lines.size(); ++i)
        made.append(items[i].name);
    made.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), made);
}

void TestScatterPosix::names_do_not_depend_on_locale()
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C"_s);
    env.insert(u"LANG"_s, u"C"_s);
    const QString target = dir.filePath(u"デスクトップ"_s);
    QCOMPARE(run_cli(nullptr, target, { u"10"_s, u"4"_s }, env).size(), 12);

    QStringList expected;
    for (const Item &item : planned(4, 10))
        expected.append(item.name);
    expected.sort();
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
}

void TestScatterPosix::a_name_that_is_not_utf8_data()
{
    QTest::addColumn<QByteArray>("on_disk"); // folders made first, in bytes, below the test's folder
    QTest::addColumn<QByteArray>("locked");  // of those, one that its user may enter but not list
    QTest::addColumn<int>("mode");           // that one's mode; nobody owns it, or with the sticky bit root
    QTest::addColumn<QString>("typed");      // the target, below the test's folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("a home named in Latin-1 bytes")
        << QByteArray("bad\xff\xfeZ") << QByteArray() << 0 << u"bad\uFFFD\uFFFDZ/Desktop"_s << true;
    QTest::newRow("a home named in EUC-JP")
        << QByteArray("bad\306\374\313\334") << QByteArray() << 0 << u"bad\uFFFD\uFFFD\uFFFD\uFFFD/Desktop"_s << true;
    QTest::newRow("U+FFFD in a real name")
        << QByteArray("ok\xef\xbf\xbd") << QByteArray() << 0 << u"ok\uFFFD/Desktop"_s << false;
    QTest::newRow("U+FFFD typed, nothing else like it")
        << QByteArray() << QByteArray() << 0 << u"new\uFFFD/Desktop"_s << false;
    QTest::newRow("U+FFFD typed below new folders")
        << QByteArray() << QByteArray() << 0 << u"new/er\uFFFD/Desktop"_s << false;
    QTest::newRow("below a folder that cannot be listed by its owner (0311)")
        << QByteArray("drop/caf\xe9") << QByteArray("drop") << 0311 << u"drop/caf\uFFFD"_s << true;
    QTest::newRow("a home in a folder its users cannot list (1733)")
        << QByteArray("P/jos\xe9") << QByteArray("P") << 01733 << u"P/jos\uFFFD/Desktop"_s << true;
    QTest::newRow("a new folder, then ..")
        << QByteArray("caf\xe9") << QByteArray() << 0 << u"newdir/../caf\uFFFD"_s << true;
}

// A name that is not UTF-8 reads as text with U+FFFD in it, and that text names another folder:
// where the program cannot see that it names that very folder, a run into it is refused and
// makes nothing at all, where text that is what is on disk works.
void TestScatterPosix::a_name_that_is_not_utf8()
{
    QFETCH(QByteArray, on_disk);
    QFETCH(QByteArray, locked);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    if (!locked.isEmpty() && ::geteuid() != 0)
        QSKIP("needs root to run the subject as another user");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    // A name below the test's folder, for the system's calls.
    const auto at = [&](const QByteArray &name) -> QByteArray { return base + name; };
    if (!on_disk.isEmpty()) {
        if (on_disk.contains('/'))
            QVERIFY(::mkdir(at(on_disk.left(on_disk.indexOf('/'))).constData(), 0777) == 0);
        QVERIFY(::mkdir(at(on_disk).constData(), 0777) == 0);
    }
    std::unique_ptr<AnotherUser> nobody;
    if (!locked.isEmpty()) {
        QCOMPARE(::chmod(at(on_disk).constData(), 0777), 0);
        QCOMPARE(::chown(at(on_disk).constData(), 65534, 65534), 0);
        if (!(mode & S_ISVTX))
            QCOMPARE(::chown(at(locked).constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(at(locked).constData(), mode), 0);
        nobody = std::make_unique<AnotherUser>(QStringLiteral(SCATTER_CLI));
    }
    // Every name below the test's folder, in bytes (QDir neither lists nor removes a name that is
    // not UTF-8); and taken away again at the end, by root.
    const std::function<QList<QByteArray>(const QByteArray &)> names = [&](const QByteArray &folder) {
        QList<QByteArray> found;
        if (DIR *listing = ::opendir(at(folder).constData())) {
            while (const dirent *entry = ::readdir(listing)) {
                if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
                    continue;
                const QByteArray path = folder + entry->d_name;
                found.append(path);
                if (entry->d_type == DT_DIR)
                    found.append(names(path + '/'));
            }
            ::closedir(listing);
        }
        return found;
    };
    const auto remove = qScopeGuard([&] {
        if (!locked.isEmpty())
            ::chmod(at(locked).constData(), 0777);
        QList<QByteArray> all = names({});
        std::sort(all.begin(), all.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
        for (const QByteArray &path : all)
            ::remove(at(path).constData());
    });
    const QList<QByteArray> before = names({});

    const QString target = dir.filePath(typed);
    const QStringList lines = nobody ? run_cli(nobody.get(), target, { u"10"_s, u"1"_s }) : run(target, 10, 1);
    if (!refused) {
        QCOMPARE(lines.size(), 12);
        QVERIFY(QFileInfo(target).isDir());
        return;
    }
    QCOMPARE(lines, QStringList(error_prefix + expected("not_held_as_text").arg(target)));
    QCOMPARE(names({}), before);
}

void TestScatterPosix::reasons_in_japanese_data()
{
    QTest::addColumn<QString>("in_the_way"); // a file put there first
    QTest::addColumn<bool>("read_only");     // the target a read-only file system
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("at");
    QTest::newRow("a file in the target's path")
        << u"file"_s << false << u"file/below"_s << u"not_a_folder"_s << u"file/below"_s;
    const QString long_name = QString(300, u'a');
    QTest::newRow("a name too long") << QString() << false << long_name << u"name_too_long"_s << long_name;
    QTest::newRow("a folder's name taken by a file") << u"target/"_s + folder_name << false << u"target"_s
                                                     << u"name_taken"_s << u"target/"_s + folder_name;
    QTest::newRow("a read-only file system")
        << QString() << true << u"target"_s << u"read_only"_s << u"target/"_s;
}

// The reasons a run meets read in Japanese whatever the locale says (the tests run in C.UTF-8).
void TestScatterPosix::reasons_in_japanese()
{
    QFETCH(QString, in_the_way);
    QFETCH(bool, read_only);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(QString, at);
    QTemporaryDir dir;
    // A file first, or a folder first where a file is in the way of the folder.
    scatter::Plan items = stated({ "txt", "folder" });
    if (read_only) {
        if (::geteuid() != 0)
            QSKIP("needs root to mount a read-only tmpfs");
        QVERIFY(QDir(dir.path()).mkdir(target));
        QVERIFY2(::mount("tmpfs", QFile::encodeName(dir.filePath(target)).constData(), "tmpfs", MS_RDONLY,
                         "size=4k")
                     == 0,
                 std::strerror(errno));
        at += items.first().name;
    } else if (!in_the_way.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(in_the_way)).path()));
        QVERIFY(put(dir.filePath(in_the_way), ""));
        items = stated({ "folder", "txt" });
    }
    const auto unmount =
        qScopeGuard([&] { ::umount2(QFile::encodeName(dir.filePath(target)).constData(), MNT_DETACH); });
    const QStringList lines = made(dir.filePath(target), items);
    QCOMPARE(lines.last(),
             error_prefix + expected(reason.toLatin1().constData()) + u": "_s + dir.filePath(at));
}

void TestScatterPosix::removes_only_its_own_leftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Planted>("what");
    QTest::addColumn<int>("minutes_old");
    QTest::addColumn<bool>("removed");
    const QString leftover = u".%1_007.txt.ostrolan-3tc-0"_s.arg(expected("txt"));
    QTest::newRow("an old leftover") << leftover << Planted::file << 2 << true;
    QTest::newRow("as the Windows program names it")
        << u".%1_012.jpg.ostrolan-4242-3"_s.arg(expected("jpg")) << Planted::file << 2 << true;
    QTest::newRow("a leftover a run may still be writing") << leftover << Planted::file << 0 << false;
    QTest::newRow("a leftover with another link") << leftover << Planted::hard_link_outside << 2 << false;
    QTest::newRow("a link at a leftover's name") << leftover << Planted::link_outside << 2 << false;
    QTest::newRow("a folder at a leftover's name") << leftover << Planted::folder << 2 << false;
    QTest::newRow("another program's")
        << u".%1_007.txt.other-3tc-0"_s.arg(expected("txt")) << Planted::file << 2 << false;
    QTest::newRow("of a kind that is never written")
        << u".%1_007.docx.ostrolan-3tc-0"_s.arg(expected("word")) << Planted::file << 2 << false;
    QTest::newRow("with more after the name") << leftover + u".bak"_s << Planted::file << 2 << false;
}

// A run cut short between writing an item and naming it leaves its new file behind; the next run
// into the folder removes it, and nothing else.
void TestScatterPosix::removes_only_its_own_leftovers()
{
    QFETCH(QString, name);
    QFETCH(Planted, what);
    QFETCH(int, minutes_old);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"target"_s));
    const QString path = dir.filePath(u"target/"_s + name);
    const QString outside = dir.filePath(u"outside"_s);
    QVERIFY(put(outside, "precious"));
    switch (what) {
    case Planted::file:
        QVERIFY(put(path, "half"));
        break;
    case Planted::hard_link_outside:
        QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);
        break;
    case Planted::link_outside:
        QVERIFY(QFile::link(outside, path));
        break;
    case Planted::folder:
        QVERIFY(QDir().mkdir(path));
        break;
    default:
        QFAIL("not planted here");
    }
    const struct timespec then[2] = { { ::time(nullptr) - 60 * minutes_old, 0 },
                                      { ::time(nullptr) - 60 * minutes_old, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), then, AT_SYMLINK_NOFOLLOW), 0);

    QCOMPARE(run(dir.filePath(u"target"_s), 10, 1).last(), end_line.arg(10));
    QCOMPARE(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), removed);
    QCOMPARE(read(outside), QByteArray("precious"));
}

// Killed between writing an item and renaming it (strace kills it at its first rename), a run
// leaves its new file; once that is a minute old, the next run into the folder removes it.
void TestScatterPosix::a_killed_run_leaves_nothing_for_good()
{
    if (QStandardPaths::findExecutable(u"strace"_s).isEmpty())
        QFAIL("strace is missing; scripts/test.sh installs it");
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target"_s);
    QProcess killed;
    killed.start(u"strace"_s,
                 { u"-f"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"inject=renameat:signal=KILL:when=1"_s,
                   QStringLiteral(SCATTER_CLI), target, u"30"_s, u"1"_s });
    QVERIFY(killed.waitForFinished(30000));
    const auto leftovers = [&] {
        return QDir(target).entryList({ u".*.ostrolan-*"_s }, QDir::Files | QDir::Hidden);
    };
    const QStringList left = leftovers();
    QCOMPARE(left.size(), 1);
    const struct timespec then[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(target + u'/' + left.first()).constData(), then, 0), 0);

    QCOMPARE(run(target, 10, 2).last(), end_line.arg(10));
    QCOMPARE(leftovers(), QStringList());
}

// A folder is looked over for leftovers by the first run into it, and again only after a look that
// found one too young to remove: later runs then cost the same however full the folder is.
void TestScatterPosix::a_folder_is_looked_over_once()
{
    QTemporaryDir dir;
    const QString leftover_name = u"/."_s + expected("txt") + u"_007.txt.ostrolan-3tc-0"_s;
    const auto two_minutes_old = [](const QString &path) {
        const struct timespec then[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), then, 0) == 0;
    };

    const QString target = dir.filePath(u"target"_s);
    QCOMPARE(run(target, 10, 1).last(), end_line.arg(10));
    QVERIFY(put(target + leftover_name, "half"));
    QVERIFY(two_minutes_old(target + leftover_name));
    QCOMPARE(run(target, 10, 2).last(), end_line.arg(10));
    QVERIFY2(QFileInfo::exists(target + leftover_name), "the folder was listed again");

    const QString young = dir.filePath(u"young"_s);
    QVERIFY(QDir().mkpath(young));
    QVERIFY(put(young + leftover_name, "half"));
    QCOMPARE(run(young, 10, 1).last(), end_line.arg(10));
    QVERIFY(QFileInfo::exists(young + leftover_name));
    QVERIFY(two_minutes_old(young + leftover_name));
    QCOMPARE(run(young, 10, 2).last(), end_line.arg(10));
    QVERIFY2(!QFileInfo::exists(young + leftover_name),
             "a folder with a young leftover was not looked over again");
}

void TestScatterPosix::images_pass_the_format_checkers()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(u"画像_001.png"_s);
    const QString jpg = dir.filePath(u"写真_001.jpg"_s);
    QVERIFY(put(png, scatter::minimal_png().toByteArray()));
    QVERIFY(put(jpg, scatter::minimal_jpg().toByteArray()));
    // Judged by status and verdict: stderr carries the tools' own notes (pngcheck warns of a
    // zlib it was not built with), and djpeg ends with 2 on any warning about the data.
    const struct
    {
        QString tool, file;
        QByteArray verdict;
    } checks[] = { { u"pngcheck"_s, png, "OK: " }, { u"djpeg"_s, jpg, "P5\n1 1\n" } };
    for (const auto &check : checks) {
        if (QStandardPaths::findExecutable(check.tool).isEmpty())
            QFAIL(qPrintable(check.tool + u" is missing; scripts/test.sh installs it"_s));
        QProcess process;
        process.start(check.tool, { check.file });
        QVERIFY(process.waitForFinished(10000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());
        QVERIFY2(process.readAllStandardOutput().startsWith(check.verdict), qPrintable(check.tool));
    }
}

void TestScatterPosix::a_swapped_in_hard_link_is_never_written_data()
{
    QTest::addColumn<bool>("touching");
    QTest::newRow("written whole") << false;
    QTest::newRow("touched") << true;
}

// A thread gives the item's name to a hard link to a file outside, then to a fresh file of its
// own (the outside file's link count falling back to 1), over and over, while the item is
// made again and again: the outside file's bytes and times never change.
void TestScatterPosix::a_swapped_in_hard_link_is_never_written()
{
    QFETCH(bool, touching);
    QTemporaryDir dir;
    const QString outside = dir.filePath(u"outside.txt"_s);
    QVERIFY(put(outside, "precious"));
    const struct timespec long_ago[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    const QByteArray outside_path = QFile::encodeName(outside);
    QCOMPARE(::utimensat(AT_FDCWD, outside_path.constData(), long_ago, 0), 0);
    QVERIFY(QDir(dir.path()).mkdir(u"target"_s));
    const QByteArray name = QFile::encodeName(dir.filePath(u"target/メモ_001.txt"_s));
    const QByteArray link = QFile::encodeName(dir.filePath(u"link"_s));
    const QByteArray fresh = QFile::encodeName(dir.filePath(u"fresh"_s));
    QVERIFY(put(QFile::decodeName(name), "own"));

    std::atomic<bool> done = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        while (!done) {
            ::link(outside_path.constData(), link.constData());
            swaps += ::rename(link.constData(), name.constData()) == 0;
            ::close(::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            ::rename(fresh.constData(), name.constData());
        }
    });
    auto stop = qScopeGuard([&] {
        done = true;
        swapper.join();
    });
    scatter::TargetFolder folder(dir.filePath(u"target"_s));
    QVERIFY(!folder.create());
    int refused = 0;
    const int swaps_before = swaps;
    for (int i = 0; i < 3000; ++i) {
        const scatter::Failure failed = touching ? folder.touch(u"メモ_001.txt"_s)
                                                 : folder.write_whole(u"メモ_001.txt"_s, "テストデータ");
        refused += failed.has_value();
    }
    const int swapped = swaps - swaps_before;
    stop.dismiss();
    done = true;
    swapper.join();
    if (swapped == 0)
        QSKIP("the link was never swapped in while the item was made: nothing was tried");
    QCOMPARE(read(outside), QByteArray("precious"));
    struct stat st;
    QCOMPARE(::stat(outside_path.constData(), &st), 0);
    QCOMPARE(st.st_mtim.tv_sec, long_ago[1].tv_sec);
    QCOMPARE(st.st_nlink, nlink_t(1));
    qInfo("%d of 3000 refused, the link swapped in %d times meanwhile", refused, swapped);
}

// A reader waits at a FIFO that sits at a file item's name: the refusal doesn't open it, so
// the reader goes on waiting until someone else writes.
void TestScatterPosix::a_waiting_fifo_reader_is_not_woken()
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"メモ_001.txt"_s));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    std::atomic<pid_t> reader_id = 0;
    QByteArray got;
    std::thread reader([&] {
        reader_id = pid_t(::syscall(SYS_gettid));
        const int fd = ::open(fifo.constData(), O_RDONLY | O_CLOEXEC);
        char buffer[64];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got.append(buffer, n);
        ::close(fd);
    });
    // Whatever fails, the reader is let go: a writer that opens wakes it.
    auto joined = qScopeGuard([&] {
        ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        reader.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        reader_id && read(u"/proc/self/task/%1/wchan"_s.arg(reader_id.load())) == "wait_for_partner", 30000);

    scatter::TargetFolder folder(dir.path());
    QVERIFY(!folder.create());
    const scatter::Failure failed = folder.write_whole(u"メモ_001.txt"_s, "テストデータ");
    QVERIFY(failed && failed->startsWith(u"通常のファイルではありません: "_s));
    // Still waiting: a woken reader would be running or gone, and only a writer that opens
    // now finds it.
    QCOMPARE(read(u"/proc/self/task/%1/wchan"_s.arg(reader_id.load())), QByteArray("wait_for_partner"));
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY2(writer >= 0, "the reader was woken and went");
    QCOMPARE(::write(writer, "ours", 4), ssize_t(4));
    ::close(writer);
    joined.dismiss();
    reader.join();
    QCOMPARE(got, QByteArray("ours"));
}

// The new file is written, then taking the name fails: the earlier file is as it was, and
// nothing of the new one is left.
void TestScatterPosix::a_failed_replace_keeps_the_old_file()
{
    QTemporaryDir dir;
    QVERIFY(put(dir.filePath(u"メモ_001.txt"_s), "earlier"));
    const auto restore = qScopeGuard([] { scatter::testing::replace_item = ::renameat; });
    scatter::testing::replace_item = [](int, const char *, int, const char *) {
        errno = EIO;
        return -1;
    };
    scatter::TargetFolder folder(dir.path());
    QVERIFY(!folder.create());
    const scatter::Failure failed = folder.write_whole(u"メモ_001.txt"_s, "テストデータ");
    QVERIFY(failed && failed->contains(u"メモ_001.txt"_s));
    QCOMPARE(read(dir.filePath(u"メモ_001.txt"_s)), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList(u"メモ_001.txt"_s));
}

QTEST_GUILESS_MAIN(TestScatterPosix)
#include "tst_scatter_posix.moc"
