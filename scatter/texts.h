// SPDX-License-Identifier: MIT
#pragma once
// What a run says, all in one place.

#include <QString>

namespace scatter::texts {

using namespace Qt::StringLiterals;

inline const auto start_line = u"--- 生成開始: 合計 %1 件の作成を開始します ---"_s;
inline const auto item_line = u"作成: %1"_s;
inline const auto end_line = u"✨ 生成完了: 合計 %1 個のファイル/フォルダを作成しました。"_s;
inline const auto error_line = u"⚠️ 生成エラー発生: %1"_s;
inline const auto path_with_nul = u"NUL 文字を含むパスは使えません"_s;
inline const auto not_a_regular_file = u"通常のファイルではありません: %1"_s;
inline const auto a_link = u"リンクなので書き込みません: %1"_s;

} // namespace scatter::texts
