// SPDX-License-Identifier: MIT
#pragma once

#include "kinds.h"

#include <QString>

#include <functional>

class QRandomGenerator;

namespace scatter {

using LogSink = std::function<void(const QString &line)>;

const Kind &draw_kind(QRandomGenerator &rng);

// The name of the item made for kind at item number idx; folder_number counts the run's
// folders from 1.
QString item_name(const Kind &kind, int idx, int folder_number);

// Fills target with count random items, reporting its start and every item made through log,
// and returns how it ended: the end line, or the error line of the first failure, which ends
// the run (what was made before it stays).
[[nodiscard]] QString generate_files(const QString &target, int count, QRandomGenerator &rng,
                                     const LogSink &log);

} // namespace scatter
