// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

namespace scatter {
namespace detail {

// 67 bytes: signature; IHDR 1 x 1, 8-bit greyscale, no interlace; IDAT holding
// zlib.compress(b"\x00\x00", 9) (filter byte 0, one black pixel); IEND. Each chunk's
// CRC-32 is taken over its type and data, as the PNG standard asks.
// clang-format off
inline constexpr char png_bytes[] = {
    '\x89', '\x50', '\x4e', '\x47', '\x0d', '\x0a', '\x1a', '\x0a',  // signature
    '\x00', '\x00', '\x00', '\x0d', '\x49', '\x48', '\x44', '\x52',  // IHDR, 13 bytes
    '\x00', '\x00', '\x00', '\x01', '\x00', '\x00', '\x00', '\x01',  // width 1, height 1
    '\x08', '\x00', '\x00', '\x00', '\x00',                          // depth 8, greyscale, deflate, filter 0, no interlace
    '\x3a', '\x7e', '\x9b', '\x55',                                  // CRC
    '\x00', '\x00', '\x00', '\x0a', '\x49', '\x44', '\x41', '\x54',  // IDAT, 10 bytes
    '\x78', '\xda', '\x63', '\x60', '\x00', '\x00', '\x00', '\x02', '\x00', '\x01', // zlib stream of 00 00
    '\xe5', '\x27', '\xde', '\xfc',                                  // CRC
    '\x00', '\x00', '\x00', '\x00', '\x49', '\x45', '\x4e', '\x44',  // IEND
    '\xae', '\x42', '\x60', '\x82',                                  // CRC
};

// 159 bytes of baseline JFIF, one 8-bit component, 1 x 1, pixel value 128. Both Huffman
// tables hold a single one-bit code "0": the DC table for category 0 (difference 0), the
// AC table for end-of-block. The scan is those two bits, padded with ones: 0x3f.
inline constexpr char jpg_bytes[] = {
    '\xff', '\xd8',                                                  // SOI
    '\xff', '\xe0', '\x00', '\x10', '\x4a', '\x46', '\x49', '\x46', '\x00', // APP0 "JFIF\0"
    '\x01', '\x01',                                                  // version 1.01
    '\x01', '\x00', '\x60', '\x00', '\x60',                          // dots per inch, 96 x 96
    '\x00', '\x00',                                                  // no thumbnail
    '\xff', '\xdb', '\x00', '\x43', '\x00',                          // DQT, table 0, 8-bit: all ones
    '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01',
    '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01',
    '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01',
    '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01', '\x01',
    '\xff', '\xc0', '\x00', '\x0b', '\x08',                          // SOF0, 8-bit
    '\x00', '\x01', '\x00', '\x01',                                  // height 1, width 1
    '\x01', '\x01', '\x11', '\x00',                                  // one component: id 1, 1x1 sampling, table 0
    '\xff', '\xc4', '\x00', '\x14', '\x00',                          // DHT, DC table 0
    '\x01', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00',
    '\x00',                                                          // symbol: category 0
    '\xff', '\xc4', '\x00', '\x14', '\x10',                          // DHT, AC table 0
    '\x01', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00',
    '\x00',                                                          // symbol: end of block
    '\xff', '\xda', '\x00', '\x08', '\x01', '\x01', '\x00',          // SOS, component 1 with tables 0/0
    '\x00', '\x3f', '\x00',                                          // spectral 0..63, no approximation
    '\x3f',                                                          // entropy-coded data
    '\xff', '\xd9',                                                  // EOI
};
// clang-format on

} // namespace detail

// One-pixel images written into every "png" and "jpg" item.
constexpr QByteArrayView minimal_png()
{
    return QByteArrayView(detail::png_bytes, sizeof detail::png_bytes);
}

constexpr QByteArrayView minimal_jpg()
{
    return QByteArrayView(detail::jpg_bytes, sizeof detail::jpg_bytes);
}

} // namespace scatter
