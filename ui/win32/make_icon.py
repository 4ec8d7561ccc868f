#!/usr/bin/env python3
"""Draws the program icon: five stat bars rising over a dark panel.

Writes one 32 x 32, 24-bit image in an .ico file (no PNG, no palette), the
form the resource compiler puts into icon group 103. Run it again only to
change the picture; the .ico it writes is committed beside it.
"""
import struct
import sys

SIZE = 32
PANEL = (40, 44, 72)        # dark slate
FRAME = (220, 200, 120)     # pale gold
BARS = [                     # HP, MP, PA, MA, SP: colour and height in pixels
    ((200, 60, 60), 12),
    ((70, 110, 210), 17),
    ((230, 150, 50), 21),
    ((150, 80, 200), 15),
    ((80, 180, 90), 24),
]


def draw():
    pixels = [[PANEL for _ in range(SIZE)] for _ in range(SIZE)]
    for i in range(SIZE):
        for edge in (0, SIZE - 1):
            pixels[edge][i] = FRAME
            pixels[i][edge] = FRAME
    base = SIZE - 4  # the row the bars stand on
    for k, (colour, height) in enumerate(BARS):
        left = 4 + 5 * k
        for y in range(base - height, base):
            for x in range(left, left + 4):
                pixels[y][x] = colour
    for x in range(3, SIZE - 3):
        pixels[base][x] = FRAME
    return pixels


def ico_bytes(pixels):
    # The image data is a BITMAPINFOHEADER, the colour rows bottom-up (BGR),
    # then the 1-bit AND mask; the header's height counts both bitmaps.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(c for (r, g, b) in reversed_row for c in (b, g, r))
                    for reversed_row in reversed(pixels))
    mask = bytes(SIZE * SIZE // 8)  # every pixel opaque
    image = header + rows + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "varnoth.ico"
    with open(out, "wb") as f:
        f.write(ico_bytes(draw()))


if __name__ == "__main__":
    main()
