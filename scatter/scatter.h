// SPDX-License-Identifier: MIT
#pragma once

#include "placeholders.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <string_view>

class QRandomGenerator;

namespace scatter {

enum class Making { touch, write_whole, folder };

// One kind of item: its name is "{stem}_{idx}{extension}", or for a folder the stem with
// the run's folder number; content is what write_whole puts in.
struct Kind
{
    std::string_view key;
    QStringView stem;
    QStringView extension;
    Making making;
    QByteArrayView content;
};

// The kinds a run draws from, all equally likely. The source is UTF-8, so "テストデータ"
// is its 18 bytes.
// clang-format off
inline constexpr std::array<Kind, 9> kinds = { {
    { "word",   u"文書",            u".docx", Making::touch,       {} },
    { "excel",  u"表計算",          u".xlsx", Making::touch,       {} },
    { "txt",    u"メモ",            u".txt",  Making::write_whole, "テストデータ" },
    { "bat",    u"スクリプト",      u".bat",  Making::write_whole, "@echo off" },
    { "png",    u"画像",            u".png",  Making::write_whole, minimal_png() },
    { "jpg",    u"写真",            u".jpg",  Making::write_whole, minimal_jpg() },
    { "mp4",    u"動画",            u".mp4",  Making::touch,       {} },
    { "wmv",    u"映像",            u".wmv",  Making::touch,       {} },
    { "folder", u"新しいフォルダー", {},       Making::folder,      {} },
} };
// clang-format on

inline constexpr auto selected_types = [] {
    std::array<std::string_view, kinds.size()> keys {};
    for (size_t i = 0; i < kinds.size(); ++i)
        keys[i] = kinds[i].key;
    return keys;
}();

using LogSink = std::function<void(const QString &line)>;

const Kind &draw_kind(QRandomGenerator &rng);

// The name of the item made for kind at item number idx; folder_number counts the run's
// folders from 1.
QString item_name(const Kind &kind, int idx, int folder_number);

// Fills target with count random items and reports every step through log. The first
// failure is logged and ends the run; what was made before it stays.
void generate_files(const QString &target, int count, QRandomGenerator &rng, const LogSink &log);

// The folder a typed target names, absolute: a relative path is taken against the working
// folder, and an empty one is the working folder itself.
QString absolute_folder(const QString &typed);

} // namespace scatter
