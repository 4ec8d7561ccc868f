#!/usr/bin/python3
"""The program's icon at the sizes an installed page asks for, each pixel
made a square of pixels so the small picture stays sharp.

usage: icon_sizes.py ICON.png OUT_PREFIX SIZE..."""

import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_rgb(path):
    """Rows of RGB bytes of an 8-bit RGB or RGBA PNG without interlacing."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('%s: not a PNG' % path)
    header, packed = None, b''
    for kind, body in chunks(data):
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            packed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit('%s: only 8-bit RGB or RGBA without interlacing is read' % path)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(packed)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            add = (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]
            row[x] = (row[x] + add) & 0xFF
        rows.append(bytes(b for x in range(width) for b in row[x * step:x * step + 3]))
        previous = row
    return width, height, rows


def write_rgb(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack(
            '>I', zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b''.join(b'\0' + row for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    source, prefix = sys.argv[1:3]
    width, height, rows = read_rgb(source)
    for size in map(int, sys.argv[3:]):
        scaled = []
        for y in range(size):
            row = rows[y * height // size]
            scaled.append(b''.join(row[(x * width // size) * 3:(x * width // size) * 3 + 3]
                                   for x in range(size)))
        write_rgb('%s-%d.png' % (prefix, size), size, size, scaled)


if __name__ == '__main__':
    main()
