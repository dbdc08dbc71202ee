// SPDX-License-Identifier: MIT
// Runs one scatter run and prints its log lines, so a test can run it as another user or under
// another locale: COUNT random items from SEED, or the items of the kinds given, in that order.
// The last line says how it ended: "done<TAB>ITEMS MADE" or "failed<TAB>REASON".
#include "scatter.h"

#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const bool stated = argc >= 3 && std::strcmp(argv[2], "--kinds") == 0;
    if (argc != 4 && !stated) {
        std::fprintf(stderr, "usage: scatter_cli TARGET COUNT SEED | scatter_cli TARGET --kinds KEY...\n");
        return 2;
    }
    scatter::Plan items;
    if (stated) {
        int folder_number = 1;
        for (int i = 3; i < argc; ++i) {
            for (const scatter::Kind &kind : scatter::kinds) {
                if (kind.key != argv[i])
                    continue;
                items.append({ &kind, scatter::item_name(kind, int(items.size()) + 1, folder_number) });
                folder_number += kind.making == scatter::Making::folder;
            }
        }
    } else {
        QRandomGenerator rng(quint32(std::strtoul(argv[3], nullptr, 10)));
        items = scatter::plan(std::atoi(argv[2]), rng);
    }
    const auto print = [](const QString &line) { std::printf("%s\n", line.toUtf8().constData()); };
    const scatter::Outcome outcome = scatter::make(QString::fromUtf8(argv[1]), items, print);
    print(outcome.failure ? QStringLiteral("failed\t") + *outcome.failure
                          : QStringLiteral("done\t%1").arg(outcome.made));
    return 0;
}
