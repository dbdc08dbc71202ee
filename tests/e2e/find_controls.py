"""Finds the window's controls in a picture of its client area (binary PPM on stdin) by their
looks: the two coloured buttons by their fills, the entry and the log by the edges above and
below the generate button. Prints GENERATE_AT, CLOSE_AT, ENTRY_AT and LOG_AT as shell
assignments of client "X Y", each a point inside the control clear of its text."""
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


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    at = lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
    boxes = {GENERATE_FILL: None, CLOSE_FILL: None}
    for y in range(height):
        row = pixels[3 * y * width:3 * (y + 1) * width]
        for fill in boxes:
            first = row.find(bytes(fill))
            while first >= 0 and first % 3:
                first = row.find(bytes(fill), first + 1)
            if first < 0:
                continue
            box = boxes[fill] or [first // 3, y, first // 3, y]
            boxes[fill] = [min(box[0], first // 3), box[1], box[2], y]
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
    print(f'GENERATE_AT="{gx + 6} {(gy0 + gy1) // 2}"')
    print(f'CLOSE_AT="{cx + 6} {(cy0 + cy1) // 2}"')
    print(f'ENTRY_AT="{column} {above[-1] - 8}"')
    print(f'LOG_AT="{column} {below[0] + 20}"')


main()
