// SPDX-License-Identifier: MIT
// Runs one scatter run and prints its log lines, so a test can run it as another user
// or under another locale.
#include "scatter.h"

#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scatter_cli TARGET COUNT SEED\n");
        return 2;
    }
    QRandomGenerator rng(quint32(std::strtoul(argv[3], nullptr, 10)));
    const auto print = [](const QString &line) { std::printf("%s\n", line.toUtf8().constData()); };
    print(scatter::generate_files(QString::fromUtf8(argv[1]), std::atoi(argv[2]), rng, print));
    return 0;
}
