# SPDX-License-Identifier: MIT
"""Finds the window's controls in a picture of its client area (binary PPM on stdin) by their
looks: the two coloured buttons by their fills, the entry and the log by the edges above and
below the generate button. Prints GENERATE_AT, CLOSE_AT, ENTRY_AT and LOG_AT as shell
assignments of client "X Y", each a point inside the control clear of its text.

With --frame the picture is a whole screen (Weston's) holding the window in the frame that Qt
draws on Wayland: the frame is found around the generate button, in the window's own colour,
and the points are given on that screen, with CLIENT_AT (the client area's corner), CLIENT_SIZE
and MAXIMIZE_AT and CLOSE_BUTTON_AT (the frame's own buttons)."""
import sys

# Qt 6.4's Wayland frame: its margins and its buttons' centres from its top right corner.
FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM = 3, 30, 3, 3
MAXIMIZE_FROM_RIGHT, CLOSE_FROM_RIGHT, BUTTONS_Y = 40, 17, 15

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
        "ENTRY_AT": (column, above[-1] - 8),
        "LOG_AT": (column, below[0] + 20),
    }


def framed(width, height, pixels):
    """The window's frame on a screen: from the generate button outwards, the window's own
    colour runs to the frame's edges (looked for clear of the frame's rounded corners and icon)."""
    at = lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
    box = fill_box(width, height, pixels, GENERATE_FILL)
    if box is None:
        sys.exit("the generate button is not on screen")
    gx0, gy0, gx1, gy1 = box
    row = (gy0 + gy1) // 2
    window = at(gx0 - 5, row)
    left = gx0 - 5
    while left > 0 and at(left - 1, row) == window:
        left -= 1
    right = gx1 + 5
    while right < width - 1 and at(right + 1, row) == window:
        right += 1
    top = bottom = row
    while top > 0 and at(left + 5, top - 1) == window:
        top -= 1
    while bottom < height - 1 and at(left + 5, bottom + 1) == window:
        bottom += 1
    client_x, client_y = left + FRAME_LEFT, top + FRAME_TOP
    client_w = right - left + 1 - FRAME_LEFT - FRAME_RIGHT
    client_h = bottom - top + 1 - FRAME_TOP - FRAME_BOTTOM
    client = b"".join(pixels[3 * ((client_y + y) * width + client_x):3 * ((client_y + y) * width + client_x + client_w)]
                      for y in range(client_h))
    found = {name: (x + client_x, y + client_y) for name, (x, y) in controls(client_w, client_h, client).items()}
    found["CLIENT_AT"] = (client_x, client_y)
    found["MAXIMIZE_AT"] = (right - MAXIMIZE_FROM_RIGHT, top + BUTTONS_Y)
    found["CLOSE_BUTTON_AT"] = (right - CLOSE_FROM_RIGHT, top + BUTTONS_Y)
    print(f'CLIENT_SIZE="{client_w}x{client_h}"')
    return found


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    found = framed(width, height, pixels) if "--frame" in sys.argv else controls(width, height, pixels)
    for name, (x, y) in found.items():
        print(f'{name}="{x} {y}"')


main()
