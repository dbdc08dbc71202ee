// SPDX-License-Identifier: MIT
#pragma once
// What a run draws from.

#include "placeholders.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <string_view>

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

} // namespace scatter
