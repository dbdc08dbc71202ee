// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the position file's reader: it must never crash, and what it
// accepts must be a usable position that writes back to text it accepts again.
#include "position.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto top_left = position::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (top_left) {
        if (top_left->x() < 0 || top_left->y() < 0)
            std::abort();
        if (position::parse(position::format(*top_left)) != top_left)
            std::abort();
    }
    return 0;
}
