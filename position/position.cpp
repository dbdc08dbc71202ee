#include "position/position.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace position {

QString program_folder(const QString &invocation, const QString &working_dir, const QString &executable_dir)
{
    const QString path = QDir::fromNativeSeparators(invocation);
    if (!path.contains(u'/'))
        return executable_dir;
    return QFileInfo(QDir(working_dir).absoluteFilePath(path)).absolutePath();
}

} // namespace position
