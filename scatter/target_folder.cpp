// SPDX-License-Identifier: MIT
#include "target_folder.h"

#include "kinds.h"
#include "texts.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace scatter {

QString absolute_folder(const QString &typed)
{
    return typed.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(typed);
}

bool is_leftover_name(const QString &name)
{
    // Built once, on first use, from the kinds table, so the pattern follows any change to the
    // written kinds. item_name pads numbers to three digits but never cuts them: item 1000 has
    // four, hence {3,}.
    static const QRegularExpression leftover = [] {
        QStringList items;
        for (const Kind &kind : kinds) {
            if (kind.making == Making::write_whole)
                items.append(QRegularExpression::escape(kind.stem.toString() + u'_') + u"[0-9]{3,}"_s
                             + QRegularExpression::escape(kind.extension.toString()));
        }
        // The whole name must match: ".メモ_001.txt.ostrolan-1a-0" does, the finished "メモ_001.txt"
        // doesn't. The process part allows letters because write_whole writes the id in base 36.
        return QRegularExpression(QRegularExpression::anchoredPattern(
            u"\\.(?:%1)\\.ostrolan-[0-9a-z]+-[0-9]+"_s.arg(items.join(u'|'))));
    }();
    return leftover.match(name).hasMatch();
}

QString TargetFolder::shown_path(const QString &name) const
{
    const QString absolute = absolute_folder(path);
    return QDir::toNativeSeparators(name.isEmpty() ? absolute : absolute + u'/' + name);
}

QString TargetFolder::failure(const QString &name, int error_code) const
{
    // Both values go in with one arg() call, so a "%1" or "%2" inside the path is shown as typed.
    return u"%1: %2"_s.arg(system_reason(error_code), shown_path(name));
}

QString TargetFolder::not_a_regular_file(const QString &name) const
{
    return texts::not_a_regular_file(shown_path(name));
}

QString TargetFolder::a_link(const QString &name) const
{
    return texts::a_link(shown_path(name));
}

} // namespace scatter
