#!/usr/bin/env python3
"""Draws the program icon: five stat bars rising over a dark panel.

Writes the one picture in three forms, each committed where it is used:
a 32 x 32, 24-bit image in an .ico file (no PNG, no palette), the form the
resource compiler puts into icon group 103; a PNG for the Linux desktop
menu; and the RGB bytes the Linux window sets as its icon. Run it again
only to change the picture.
"""
import os
import struct
import zlib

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


def png_bytes(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    # Each row starts with filter type 0 (none); 8 bits per channel, RGB.
    raw = b"".join(b"\0" + bytes(c for rgb in row for c in rgb) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rgb_header(pixels):
    values = [c for row in pixels for rgb in row for c in rgb]
    lines = [", ".join(str(v) for v in values[i:i + 24]) + ","
             for i in range(0, len(values), 24)]
    return ("// The program icon's pixels, top row first, RGB: written by\n"
            "// ui/win32/make_icon.py with the .ico and the menu's PNG.\n"
            "#pragma once\n\n"
            "namespace varnoth {\n\n"
            f"inline constexpr int PROGRAM_ICON_SIZE = {SIZE};\n"
            "inline constexpr unsigned char PROGRAM_ICON_RGB[] = {\n" +
            "".join("    " + line + "\n" for line in lines) +
            "};\n\n}  // namespace varnoth\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    pixels = draw()
    outputs = [
        (os.path.join(here, "varnoth.ico"), ico_bytes(pixels)),
        (os.path.join(root, "packaging", "varnoth.png"), png_bytes(pixels)),
        (os.path.join(root, "ui", "fltk", "program_icon.h"), rgb_header(pixels).encode()),
    ]
    for path, data in outputs:
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
