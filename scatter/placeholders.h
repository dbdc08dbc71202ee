#pragma once

#include <QByteArrayView>

namespace scatter {

// One-pixel images written into every "png" and "jpg" item. Functions rather than
// globals, so that tables built at static initialisation can't see them empty.
QByteArrayView minimal_png();
QByteArrayView minimal_jpg();

} // namespace scatter
