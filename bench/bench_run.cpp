// SPDX-License-Identifier: MIT
// One scatter run of 30 items through the real window, against its own file-system calls in a
// plain loop; the same run once the log holds 10,000 runs' lines; and both again with
// the paint that shows the run.
#include "controls.h"
#include "ostrolan_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <map>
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

void window_run(benchmark::State &state, OstrolanApp &app, bool paint)
{
    Folders folders;
    for (auto _ : state) {
        state.PauseTiming();
        Controls { app }.entry()->setText(QString::fromStdString(folders.next()));
        state.ResumeTiming();
        app.generate_files();
        // The paint that shows the run's lines, as the event loop does it once the run returns.
        if (paint)
            QCoreApplication::processEvents();
    }
}

// A window that has made this many runs into one folder, each adding 32 lines to its log,
// kept for every repetition, with the heap those lines took.
struct Prepared
{
    OstrolanApp *app;
    double heap_bytes_per_line;
};

Prepared prepared(int earlier_runs)
{
    static std::map<int, Prepared> made;
    if (const auto found = made.find(earlier_runs); found != made.end())
        return found->second;
    static QTemporaryDir earlier;
    auto *app = new OstrolanApp(earlier.filePath(u"ostrolan_config.json"_s), earlier.path());
    const Controls controls { *app };
    controls.count(count)->setChecked(true);
    app->show();
    QApplication::processEvents();
    const size_t heap_before = mallinfo2().uordblks;
    for (int run = 0; run < earlier_runs; ++run)
        app->generate_files();
    QApplication::processEvents();
    const size_t heap_after = mallinfo2().uordblks;
    ::sync();
    const double per_line =
        earlier_runs ? double(heap_after - heap_before) / (earlier_runs * (count + 2.0)) : 0;
    return made[earlier_runs] = { app, per_line };
}

void BM_window_run_after(benchmark::State &state)
{
    const Prepared window = prepared(int(state.range(0)));
    window_run(state, *window.app, false);
    if (window.heap_bytes_per_line > 0)
        state.counters["heap_bytes_per_log_line"] = window.heap_bytes_per_line;
}

void BM_window_run_painted_after(benchmark::State &state)
{
    window_run(state, *prepared(int(state.range(0))).app, true);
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

BENCHMARK(BM_floor_run)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_window_run_after)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_window_run_painted_after)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
