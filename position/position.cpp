// SPDX-License-Identifier: MIT
#include "position.h"

#include "storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace position {
namespace {

// What marks a temporary file of ours beside the position file.
const auto temporary_suffix = u".ostrolan-tmp"_s;

// Far more than the file as written ever holds; a bigger one is not ours.
constexpr qint64 largest_file = 64 * 1024;

// Whole, non-negative numbers that fit a screen coordinate; fractions, true/false and
// anything else are not a position.
std::optional<int> coordinate(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= 0) || number > std::numeric_limits<int>::max() || std::floor(number) != number)
        return std::nullopt;
    return int(number);
}

} // namespace

QString program_folder(const QString &invocation, const QString &working_dir, const QString &executable_dir)
{
    const QString path = QDir::fromNativeSeparators(invocation);
    if (!path.contains(u'/'))
        return executable_dir;
    return QFileInfo(QDir(working_dir).absoluteFilePath(path)).absolutePath();
}

QString file_path(const QString &program_folder, const QString &state_folder)
{
    const QString folder =
        state_folder.isEmpty() || storage::may_write(program_folder) ? program_folder : state_folder;
    return QDir(folder).filePath(file_name.toString());
}

std::optional<QPoint> parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto x = coordinate(object.value(u"x"_s));
    const auto y = coordinate(object.value(u"y"_s));
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

std::optional<QPoint> read(const QString &path)
{
    QFile file;
    if (!storage::open_regular(file, path))
        return std::nullopt;
    if (file.size() > largest_file)
        return std::nullopt;
    return parse(file.read(largest_file));
}

bool fits(QPoint top_left, QSize size, QStringView platform)
{
    const int largest_coordinate = platform == u"xcb" ? 32767 : std::numeric_limits<int>::max();
    return qint64(top_left.x()) + size.width() <= largest_coordinate
           && qint64(top_left.y()) + size.height() <= largest_coordinate;
}

QByteArray format(QPoint top_left)
{
    return "{\"x\": " + QByteArray::number(top_left.x()) + ", \"y\": " + QByteArray::number(top_left.y())
           + '}';
}

bool write(const QString &path, QPoint top_left)
{
    const QByteArray text = format(top_left);
    // A write killed before its rename leaves its temporary file: one that old is nobody's now.
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo &left :
         target.dir().entryInfoList({ target.fileName() + u".??????"_s + temporary_suffix },
                                    QDir::Files | QDir::Hidden | QDir::System)) {
        if (left.lastModified().toUTC() < stale)
            QFile::remove(left.filePath());
    }
    QString written;
    {
        QTemporaryFile temporary(path + u".XXXXXX"_s + temporary_suffix);
        if (!temporary.open())
            return false;
        // The file is shared by everyone who starts the program from this folder.
        temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
        if (temporary.write(text) != text.size() || !storage::sync(temporary))
            return false;
        // Windows can't rename a file that is still open, and QTemporaryFile::close()
        // keeps its handle: only its end lets go of the file.
        temporary.setAutoRemove(false);
        written = temporary.fileName();
    }
    if (storage::replace(written, path))
        return true;
    QFile::remove(written);
    return false;
}

} // namespace position
