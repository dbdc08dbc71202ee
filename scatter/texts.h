// SPDX-License-Identifier: MIT
#pragma once
// What a run says as it goes, and the reasons it stops for.

#include <QString>

namespace scatter::texts {

inline QString start_line(int count)
{
    return QStringLiteral("--- 生成開始: 合計 %1 件の作成を開始します ---").arg(count);
}
inline QString item_line(const QString &name)
{
    return QStringLiteral("作成: %1").arg(name);
}
inline QString path_with_nul()
{
    return QStringLiteral("NUL 文字を含むパスは使えません");
}
inline QString not_held_as_text(const QString &path)
{
    return QStringLiteral("文字として正確に表せない名前がパスに含まれています: %1").arg(path);
}
inline QString not_a_regular_file(const QString &path)
{
    return QStringLiteral("通常のファイルではありません: %1").arg(path);
}
inline QString a_link(const QString &path)
{
    return QStringLiteral("リンクなので書き込みません: %1").arg(path);
}

// The reasons a run meets, in Japanese whatever the system's language; rarer ones keep the
// system's words.
inline QString no_permission()
{
    return QStringLiteral("アクセスが拒否されました");
}
inline QString not_a_folder()
{
    return QStringLiteral("フォルダーではありません");
}
inline QString name_too_long()
{
    return QStringLiteral("名前が長すぎます");
}
inline QString no_space()
{
    return QStringLiteral("ディスクの空き領域が足りません");
}
inline QString over_quota()
{
    return QStringLiteral("ディスク クォータを超えました");
}
inline QString read_only()
{
    return QStringLiteral("読み取り専用のファイル システムです");
}
inline QString too_many_links()
{
    return QStringLiteral("リンクが多すぎます");
}
inline QString not_found()
{
    return QStringLiteral("見つかりません");
}
inline QString name_taken()
{
    return QStringLiteral("同じ名前のものが既にあります");
}
inline QString swapped_meanwhile()
{
    return QStringLiteral("途中で別のものに置き換えられました");
}

} // namespace scatter::texts
