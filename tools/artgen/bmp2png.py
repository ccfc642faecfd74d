#!/usr/bin/env python3
"""usage: bmp2png.py IN.bmp OUT.png -- a 24-bit bottom-up bitmap as a PNG."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Image, png_bytes  # noqa: E402


def main(argv):
    data = open(argv[1], "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise SystemExit("bmp2png: only 24-bit bitmaps")
    stride = (3 * w + 3) & ~3
    img = Image(w, abs(h))
    for y in range(abs(h)):
        row = offset + stride * (abs(h) - 1 - y if h > 0 else y)
        line = bytearray(4 * w)
        line[0::4] = data[row + 2:row + 3 * w:3]
        line[1::4] = data[row + 1:row + 3 * w:3]
        line[2::4] = data[row:row + 3 * w:3]
        line[3::4] = b"\xff" * w
        img.px[4 * w * y:4 * w * (y + 1)] = line
    open(argv[2], "wb").write(png_bytes(img))


if __name__ == "__main__":
    main(sys.argv)
