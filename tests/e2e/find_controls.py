# SPDX-License-Identifier: MIT
"""Finds the window's controls in a picture of its client area (binary PPM on stdin) by their
looks, for the program under Wine, which shows AT-SPI nothing: the two coloured buttons by their
fills, the entry and the log by the edges above and below the generate button. Prints
GENERATE_AT, CLOSE_AT, BROWSE_AT, ENTRY_AT and LOG_AT as shell assignments of client "X Y", each a point
inside the control clear of its text."""
import sys

GENERATE_FILL = (0x2B, 0x6C, 0xB0)
CLOSE_FILL = (0x71, 0x80, 0x96)
# Edges and focus rings, light and dark.
EDGES = {(0x6B, 0x77, 0x89), (0x7A, 0x86, 0x99), (0x2F, 0x6D, 0xB5), (0x5B, 0x9B, 0xE6)}


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM"
    return int(fields[1]), int(fields[2]), data[at + 1:]


def fill_box(width, height, pixels, fill):
    """The smallest box holding every pixel of fill, as [left, top, right, bottom], or None."""
    box = None
    for y in range(height):
        row = pixels[3 * y * width:3 * (y + 1) * width]
        first = row.find(bytes(fill))
        while first >= 0 and first % 3:
            first = row.find(bytes(fill), first + 1)
        if first < 0:
            continue
        last = row.rfind(bytes(fill))
        while last >= 0 and last % 3:
            last = row.rfind(bytes(fill), 0, last)
        box = box or [first // 3, y, last // 3, y]
        box = [min(box[0], first // 3), box[1], max(box[2], last // 3), y]
    return box


def controls(width, height, pixels):
    at = lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
    boxes = {fill: fill_box(width, height, pixels, fill) for fill in (GENERATE_FILL, CLOSE_FILL)}
    if None in boxes.values():
        sys.exit(f"a coloured button is not on screen ({width}x{height}: {boxes})")
    gx, gy0, _, gy1 = boxes[GENERATE_FILL]
    cx, cy0, _, cy1 = boxes[CLOSE_FILL]
    # Right of the count choices and of the log's heading only the entry's and the log's
    # edges cross this column.
    column = width - 142
    above = [y for y in range(gy0) if at(column, y) in EDGES]
    below = [y for y in range(gy1 + 1, height) if at(column, y) in EDGES]
    if not above or not below:
        colours = sorted({"#%02x%02x%02x" % at(column, y) for y in range(height)})
        sys.exit(f"the entry or the log is not on screen (column {column}: {' '.join(colours)})")
    return {
        "GENERATE_AT": (gx + 6, (gy0 + gy1) // 2),
        "CLOSE_AT": (cx + 6, (cy0 + cy1) // 2),
        "BROWSE_AT": (width - 80, above[-1] - 8),  # right of the entry, in its row
        "ENTRY_AT": (column, above[-1] - 8),
        "LOG_AT": (column, below[0] + 20),
    }


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    for name, (x, y) in controls(width, height, pixels).items():
        print(f'{name}="{x} {y}"')


main()
