#include "scatter/target_folder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace scatter {

QString TargetFolder::shown_path(const QString &name) const
{
    const QString folder = path.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(path);
    return QDir::toNativeSeparators(name.isEmpty() ? folder : folder + u'/' + name);
}

QString TargetFolder::failure(const QString &name, int error_code) const
{
    return u"%1: %2"_s.arg(system_reason(error_code), shown_path(name));
}

QString TargetFolder::not_a_regular_file(const QString &name) const
{
    return u"通常のファイルではありません: %1"_s.arg(shown_path(name));
}

QString TargetFolder::a_link(const QString &name) const
{
    return u"リンクなので書き込みません: %1"_s.arg(shown_path(name));
}

} // namespace scatter
