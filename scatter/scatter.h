#pragma once

#include <QString>

#include <array>
#include <functional>
#include <string_view>

class QRandomGenerator;

namespace scatter {

// The kinds a run draws from, all equally likely.
// clang-format off
inline constexpr std::array<std::string_view, 9> selected_types = {
    "word", "excel", "txt", "bat", "png", "jpg", "mp4", "wmv", "folder",
};
// clang-format on

using LogSink = std::function<void(const QString &line)>;

// One draw: an index into selected_types.
int draw_kind(QRandomGenerator &rng);

// The name of the item made for a kind at item number idx; folder_number counts the
// run's folders from 1.
QString item_name(std::string_view kind, int idx, int folder_number);

// Fills target with count random items and reports every step through log. The first
// failure is logged and ends the run; what was made before it stays.
void generate_files(const QString &target, int count, QRandomGenerator &rng, const LogSink &log);

} // namespace scatter
