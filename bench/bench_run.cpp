// SPDX-License-Identifier: MIT
// One scatter run of 30 items through the real window, styled as the program styles it, against
// its own file-system calls in a plain loop: with a fresh log and a full one, with and without the
// paint that shows it, and into a folder that already holds 50,000 other files.
#include "controls.h"
#include "log_textbox.h"
#include "ostrolan_app.h"
#include "qt_texts.h"
#include "system.h"
#include "theme.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int count = 30;

// Fresh, empty folders for the timed runs; the caller makes them outside the timing.
class Folders
{
public:
    std::string next()
    {
        // Clear out now and then, so the file system doesn't fill up over a long run, and
        // flush it, so the disk's writeback doesn't land inside the timed runs.
        if (++made % 500 == 0) {
            QDir(root.path()).removeRecursively();
            QDir().mkpath(root.path());
            ::sync();
        }
        return root.path().toStdString() + "/run" + std::to_string(made);
    }

private:
    QTemporaryDir root;
    int made = 0;
};

// The program's window, shown, choosing 30.
std::unique_ptr<OstrolanApp> new_window(const QTemporaryDir &home)
{
    auto app = std::make_unique<OstrolanApp>(home.filePath(u"ostrolan_config.json"_s), home.path());
    Controls { *app }.count(count)->setChecked(true);
    app->show();
    QApplication::processEvents();
    return app;
}

// A window whose log holds its 50,000 lines, filled by runs as a long day fills it. It lives
// as long as the process.
OstrolanApp &full_window()
{
    static QTemporaryDir home;
    static OstrolanApp *const app = [] {
        OstrolanApp *made = new_window(home).release();
        const QTemporaryDir scratch;
        Controls { *made }.entry()->setText(scratch.path());
        while (Controls { *made }.log()->document()->blockCount() < LogTextbox::lines_kept)
            made->generate_files();
        QApplication::processEvents();
        return made;
    }();
    return *app;
}

// Runs of 30 into fresh folders. A fresh log stays fresh: its window is made anew every 50 runs.
// With paint, what the run changed is painted as the event loop paints it once the run returns;
// the entry's new text is painted before, outside the timing.
void window_runs(benchmark::State &state, bool full, bool paint)
{
    Folders folders;
    QTemporaryDir home;
    std::unique_ptr<OstrolanApp> fresh;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!full && runs++ % 50 == 0)
            fresh = new_window(home);
        OstrolanApp &app = full ? full_window() : *fresh;
        Controls { app }.entry()->setText(QString::fromStdString(folders.next()));
        QApplication::processEvents();
        state.ResumeTiming();
        app.generate_files();
        if (paint)
            QApplication::processEvents();
    }
}

void BM_window_run(benchmark::State &state)
{
    window_runs(state, state.range(0) != 0, false);
}

void BM_window_run_painted(benchmark::State &state)
{
    window_runs(state, state.range(0) != 0, true);
}

// Runs of 30 again and again into one folder that also holds this many other files.
void BM_window_run_crowded(benchmark::State &state)
{
    QTemporaryDir home;
    QTemporaryDir folder;
    for (int i = 0; i < state.range(0); ++i)
        QFile(folder.filePath(u"other-%1.txt"_s.arg(i))).open(QIODevice::WriteOnly);
    ::sync();
    std::unique_ptr<OstrolanApp> app = new_window(home);
    Controls { *app }.entry()->setText(folder.path());
    app->generate_files();
    int runs = 0;
    for (auto _ : state) {
        // The log kept fresh, as above: only the folder differs.
        if (++runs % 50 == 0) {
            state.PauseTiming();
            app = new_window(home);
            Controls { *app }.entry()->setText(folder.path());
            state.ResumeTiming();
        }
        app->generate_files();
    }
}

// The system calls a run makes into a fresh folder (strace shows them), for a mix of the nine
// kinds, with the names made beforehand: the folder is listed for an earlier run's leftovers; an
// empty file is made new and checked; a written one is written whole into a new file of its own,
// its name checked before and after, and renamed.
void BM_floor_run(benchmark::State &state)
{
    enum Kind { touched, written, folder };
    struct Item
    {
        std::string name;
        std::string temporary;
        Kind kind;
        std::string content;
    };
    const char *stems[] = { "文書_", "表計算_", "メモ_", "スクリプト_", "画像_", "写真_", "動画_", "映像_" };
    const char *extensions[] = { ".docx", ".xlsx", ".txt", ".bat", ".png", ".jpg", ".mp4", ".wmv" };
    const Kind kinds[] = { touched, touched, written, written, written, written, touched, touched };
    // Contents of the placeholders' sizes: the text, the script, the PNG, the JPEG.
    const std::string contents[] = {
        "", "", "テストデータ", "@echo off", std::string(67, 'p'), std::string(159, 'j'), "", ""
    };
    std::vector<Item> items;
    int folders_made = 0;
    for (int i = 1; i <= count; ++i) {
        const int k = (i - 1) % 9;
        if (k == 8) {
            ++folders_made;
            items.push_back({ folders_made == 1 ? std::string("新しいフォルダー")
                                                : "新しいフォルダー (" + std::to_string(folders_made) + ")",
                              {},
                              folder,
                              {} });
            continue;
        }
        char idx[8];
        std::snprintf(idx, sizeof idx, "%03d", i);
        const std::string name = stems[k] + std::string(idx) + extensions[k];
        items.push_back({ name, "." + name + ".ostrolan-abc-0", kinds[k], contents[k] });
    }

    Folders folders;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = folders.next();
        state.ResumeTiming();
        ::mkdir(target.c_str(), 0777);
        const int dir = ::open(target.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (DIR *listing = ::fdopendir(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
            while (const dirent *entry = ::readdir(listing))
                benchmark::DoNotOptimize(entry->d_name[0]);
            ::closedir(listing);
        }
        for (const Item &item : items) {
            struct stat st;
            constexpr int create = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
            switch (item.kind) {
            case folder:
                ::mkdirat(dir, item.name.c_str(), 0777);
                break;
            case touched: {
                const int fd = ::openat(dir, item.name.c_str(), create, 0666);
                ::fstat(fd, &st);
                ::close(fd);
                break;
            }
            case written: {
                ::fstatat(dir, item.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
                benchmark::DoNotOptimize(::getpid());
                const int fd = ::openat(dir, item.temporary.c_str(), create, 0666);
                ::fstat(fd, &st);
                benchmark::DoNotOptimize(::write(fd, item.content.data(), item.content.size()));
                ::close(fd);
                ::fstatat(dir, item.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
                ::renameat(dir, item.temporary.c_str(), dir, item.name.c_str());
                break;
            }
            }
        }
        ::close(dir);
    }
}

} // namespace

// Runs, arg 0: a fresh log, 1: a full one.
BENCHMARK(BM_floor_run)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_window_run)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_window_run_painted)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_window_run_crowded)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Qt prepared as the program prepares it (Ostrolan.cpp), so that its paint is the window's;
// offscreen unless QT_QPA_PLATFORM says otherwise.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    os::prepare_qt();
    QApplication qt(argc, argv);
    QAccessible::installFactory(OstrolanApp::accessible_interface);
    use_japanese_qt_texts(qt);
    theme::follow_system(qt);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
