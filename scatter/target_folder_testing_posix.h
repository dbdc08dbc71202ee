// SPDX-License-Identifier: MIT
#pragma once

namespace scatter::testing {

// How a written file takes its name (renameat); a test makes it fail.
extern int (*replace_item)(int from_folder, const char *from, int to_folder, const char *to);

} // namespace scatter::testing
