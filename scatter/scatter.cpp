// SPDX-License-Identifier: MIT
#include "scatter.h"

#include "target_folder.h"
#include "texts.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace scatter::texts;

namespace scatter {
namespace {

// Leftovers of killed runs are looked for once per folder for the program's life, and again only
// after a look that passed over one for its age: listing the folder every run would make a run's
// cost grow with the folder. Runs happen on one thread.
void remove_leftovers_once(TargetFolder &folder, const QString &target)
{
    static QSet<QString> cleared;
    const QString key = QDir::cleanPath(absolute_folder(target));
    if (!cleared.contains(key) && folder.remove_leftovers())
        cleared.insert(key);
}

} // namespace

QString item_name(const Kind &kind, int idx, int folder_number)
{
    if (kind.making == Making::folder)
        return folder_number == 1 ? kind.stem.toString() : u"%1 (%2)"_s.arg(kind.stem).arg(folder_number);
    return u"%1_%2%3"_s.arg(kind.stem).arg(idx, 3, 10, QChar(u'0')).arg(kind.extension);
}

Plan plan(int count, QRandomGenerator &rng)
{
    Plan items;
    items.reserve(count);
    int folder_number = 1;
    for (int idx = 1; idx <= count; ++idx) {
        const Kind &kind = kinds[rng.bounded(quint32(kinds.size()))];
        items.append({ &kind, item_name(kind, idx, folder_number) });
        if (kind.making == Making::folder)
            ++folder_number;
    }
    return items;
}

Outcome make(const QString &target, const Plan &items, const LogSink &log)
{
    // QFile would cut a name at a NUL; the user meant some other path.
    if (target.contains(QChar(0)))
        return { 0, path_with_nul() };
    TargetFolder folder(target);
    if (Failure failed = folder.create())
        return { 0, failed };
    remove_leftovers_once(folder, target);

    log(start_line(int(items.size())));
    int made = 0;
    for (const Item &item : items) {
        Failure failed;
        switch (item.kind->making) {
        case Making::touch:
            failed = folder.touch(item.name);
            break;
        case Making::write_whole:
            failed = folder.write_whole(item.name, item.kind->content);
            break;
        case Making::folder:
            failed = folder.make_folder(item.name);
            break;
        }
        if (failed)
            return { made, failed };
        log(item_line(item.name));
        ++made;
    }
    return { made, std::nullopt };
}

Outcome generate_files(const QString &target, int count, QRandomGenerator &rng, const LogSink &log)
{
    return make(target, plan(count, rng), log);
}

} // namespace scatter
