// SPDX-License-Identifier: MIT
#include "blank_font.h"

#include <QtEndian>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The big-endian fields of a TrueType table, in their order.
class Table
{
public:
    Table &u16(quint16 value) { return put(value); }
    Table &i16(qint16 value) { return put(value); }
    Table &u32(quint32 value) { return put(value); }
    Table &zeros(int count)
    {
        bytes.append(count, '\0');
        return *this;
    }
    QByteArray bytes;

private:
    template <typename T>
    Table &put(T value)
    {
        const T big = qToBigEndian(value);
        bytes.append(reinterpret_cast<const char *>(&big), sizeof big);
        return *this;
    }
};

quint32 checksum(QByteArray bytes)
{
    bytes.append((4 - bytes.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 4)
        sum += qFromBigEndian<quint32>(bytes.constData() + at);
    return sum;
}

} // namespace

QByteArray blank_font(const QString &family, quint16 em, qint16 ascender, qint16 descender, qint16 line_gap)
{
    // Glyph 0, for every character the font lacks, is the blank an em wide; 1, the space's, the
    // blank of no width.
    constexpr quint16 glyphs = 2;
    constexpr char16_t space = 0x20;

    Table head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5f0f3cf5); // versions, checksum, magic
    head.u16(0x0003).u16(em).zeros(16);                          // flags, units per em, created, modified
    head.i16(0).i16(descender).i16(em).i16(ascender);            // the glyphs' bounds
    head.u16(0).u16(8).i16(2).i16(0).i16(0); // style, smallest size, direction, short offsets

    Table hhea;
    hhea.u32(0x00010000).i16(ascender).i16(descender).i16(line_gap).u16(em); // widest advance
    hhea.i16(0).i16(0).i16(em).i16(1).i16(0).i16(0).zeros(8);                // bearings, extent, caret
    hhea.i16(0).u16(glyphs);                                                 // metric format, advances given

    Table maxp;
    maxp.u32(0x00010000).u16(glyphs).zeros(8).u16(2).zeros(16); // two zones, nothing else used

    Table hmtx; // advance and left bearing of each glyph
    hmtx.u16(em).i16(0).u16(0).i16(0);

    // No glyph has an outline.
    Table loca;
    for (int i = 0; i <= glyphs; ++i)
        loca.u16(0);
    const Table glyf;

    // A format 4 map of two segments: the space, and the last one that closes the map.
    Table cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);               // one map: Windows, Unicode's BMP
    cmap.u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0); // format, length, language, search
    cmap.u16(space).u16(0xffff).u16(0);                     // the segments' ends, a reserved field
    cmap.u16(space).u16(0xffff);                            // their starts
    cmap.u16(quint16(1 - space)).u16(1);                    // the deltas from a character to its glyph
    cmap.u16(0).u16(0);                                     // no range offsets

    // Family, style, full name and PostScript name, for Windows in US English.
    const QString names[] = { family, u"Regular"_s, family, QString(family).remove(u' ') };
    const quint16 name_ids[] = { 1, 2, 4, 6 };
    Table name;
    name.u16(0).u16(4).u16(6 + 12 * 4);
    QByteArray strings;
    for (int i = 0; i < 4; ++i) {
        const quint16 offset = quint16(strings.size());
        for (const QChar c : names[i])
            strings.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        name.u16(3).u16(1).u16(0x409).u16(name_ids[i]).u16(quint16(strings.size() - offset)).u16(offset);
    }
    name.bytes += strings;

    Table os2;
    os2.u16(4).i16(qint16(em / 2)).u16(400).u16(5).u16(0); // version, average width, weight, width, embedding
    os2.zeros(16).i16(50).i16(250).i16(0);                 // sub- and superscripts, strikeout, family class
    os2.zeros(10 + 16 + 4);                                // panose, Unicode ranges, vendor
    os2.u16(0x0040).u16(space).u16(space);                 // regular, its characters
    os2.i16(ascender).i16(descender).i16(line_gap).u16(quint16(ascender)).u16(quint16(-descender));
    os2.u32(1).u32(0).i16(0).i16(0).u16(0).u16(0x20).u16(1); // Latin 1, heights, default, break, context

    Table post;
    post.u32(0x00030000).zeros(28); // no glyph names

    // The tables in the order of their tags, each at a multiple of four bytes.
    const std::map<QByteArray, QByteArray> tables = {
        { "OS/2", os2.bytes },  { "cmap", cmap.bytes }, { "glyf", glyf.bytes }, { "head", head.bytes },
        { "hhea", hhea.bytes }, { "hmtx", hmtx.bytes }, { "loca", loca.bytes }, { "maxp", maxp.bytes },
        { "name", name.bytes }, { "post", post.bytes },
    };
    const quint16 count = quint16(tables.size());
    quint16 range = 1, log2 = 0; // for a binary search: the largest power of two not above count
    while (range * 2 <= count) {
        range *= 2;
        ++log2;
    }
    Table font;
    font.u32(0x00010000).u16(count).u16(16 * range).u16(log2).u16(16 * (count - range));
    QByteArray data;
    for (const auto &[tag, bytes] : tables) {
        font.bytes += tag;
        font.u32(checksum(bytes)).u32(quint32(12 + 16 * count + data.size())).u32(quint32(bytes.size()));
        data += bytes;
        data.append((4 - bytes.size() % 4) % 4, '\0');
    }
    return font.bytes + data;
}
