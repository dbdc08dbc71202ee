// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

// Root may write anywhere, so a test of a folder that may not be written runs its subject
// as nobody. The subject is copied where nobody can reach it, whatever folder the build is in.
class AnotherUser
{
public:
    explicit AnotherUser(const QString &executable)
    {
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther);
        copy = folder.filePath(QFileInfo(executable).fileName());
        QFile::copy(executable, copy);
    }
    // The command line that runs the copy with these arguments as nobody.
    QStringList command(const QStringList &arguments) const
    {
        return QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                             QStringLiteral("--clear-groups"), copy }
               + arguments;
    }

private:
    QTemporaryDir folder;
    QString copy;
};
