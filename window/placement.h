// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

class QWidget;

// How a window may be placed and sized on the platform Qt runs on.
namespace placement {

// Whether the program may tell and set its window's place: not on Wayland, where a saved
// position would be meaningless and saving would overwrite a good one.
bool program_places_windows();

// Keeps window at size: fixed where the platform allows it, held there on Wayland.
void fix_size(QWidget *window, QSize size);

} // namespace placement
