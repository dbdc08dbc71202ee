// SPDX-License-Identifier: MIT
// The window's peak memory after a number of runs of 30 into one folder, each painted as the
// event loop paints it: log_memory RUNS prints the peak resident size in KiB (VmHWM).
#include "ostrolan_app.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    QTemporaryDir dir;
    OstrolanApp window(dir.filePath(QStringLiteral("ostrolan_config.json")), dir.filePath(QStringLiteral("target")));
    window.show();
    window.findChild<QRadioButton *>(QStringLiteral("count_30"))->click();
    for (int run = 0; run < runs; ++run) {
        window.generate_files();
        QCoreApplication::processEvents();
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("%s\n", line.mid(6).trimmed().split(' ').first().constData());
    }
    return 0;
}
