"""A small RGBA raster with anti-aliased shapes, and PNG, BMP and ICO writers.

Colours are (r, g, b) or (r, g, b, a) tuples. Shapes are drawn with 4x4
supersampling of a coverage test, limited to their bounding box, so that
large fills stay fast (plain rectangles are filled row by row).
"""

import math
import struct
import zlib

SUB = 4  # supersampling per axis


def _near_far(core, ax, ay, bx, by):
    """Nearest and farthest distance between the box [ax, bx] x [ay, by] and
    the rectangle `core` (which may be a point or a line)."""
    cx0, cy0, cx1, cy1 = core
    cx0, cx1 = min(cx0, cx1), max(cx0, cx1)
    cy0, cy1 = min(cy0, cy1), max(cy0, cy1)
    gx = max(cx0 - bx, ax - cx1, 0.0)
    gy = max(cy0 - by, ay - cy1, 0.0)
    far = 0.0
    for px in (ax, bx):
        for py in (ay, by):
            dx = max(cx0 - px, px - cx1, 0.0)
            dy = max(cy0 - py, py - cy1, 0.0)
            far = max(far, dx * dx + dy * dy)
    return math.sqrt(gx * gx + gy * gy), math.sqrt(far)


def rgba(c):
    return tuple(c) if len(c) == 4 else (c[0], c[1], c[2], 255)


def mix(a, b, t):
    """Linear mix of two colours, t = 0 gives a."""
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


class Image:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(rgba(fill)) * (w * h))

    # Compositing -----------------------------------------------------------

    def blend(self, x, y, colour, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        r, g, b, a = rgba(colour)
        if a == 255 and cover >= 1.0:
            i = 4 * (y * self.w + x)
            self.px[i:i + 4] = bytes((r, g, b, 255))
            return
        sa = a / 255.0 * min(cover, 1.0)
        i = 4 * (y * self.w + x)
        dr, dg, db, da = self.px[i:i + 4]
        da_f = da / 255.0
        oa = sa + da_f * (1 - sa)
        if oa <= 0:
            self.px[i:i + 4] = b"\0\0\0\0"
            return
        def ch(s, d):
            return int(round((s * sa + d * da_f * (1 - sa)) / oa))
        self.px[i:i + 4] = bytes((ch(r, dr), ch(g, dg), ch(b, db), int(round(oa * 255))))

    def get(self, x, y):
        i = 4 * (y * self.w + x)
        return tuple(self.px[i:i + 4])

    def put(self, x, y, colour):
        i = 4 * (y * self.w + x)
        self.px[i:i + 4] = bytes(rgba(colour))

    # Shapes ----------------------------------------------------------------

    def rect(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1); opaque colours are written directly."""
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(x1)), min(self.h, int(y1))
        if x0 >= x1 or y0 >= y1:
            return
        c = rgba(colour)
        if c[3] == 255:
            run = bytes(c) * (x1 - x0)
            for y in range(y0, y1):
                i = 4 * (y * self.w + x0)
                self.px[i:i + len(run)] = run
            return
        cache = {}
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = 4 * (y * self.w + x)
                key = bytes(self.px[i:i + 4])
                hit = cache.get(key)
                if hit is None:
                    self.blend(x, y, c)
                    cache[key] = bytes(self.px[i:i + 4])
                else:
                    self.px[i:i + 4] = hit

    def coverage(self, bbox, inside, colour, classify=None):
        """Blends `colour` wherever inside(fx, fy) holds, anti-aliased.
        classify(x, y) may settle a whole pixel at once: 1 covered, 0 not,
        None to sample it."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in bbox)
        x0, y0 = max(0, x0 - 1), max(0, y0 - 1)
        x1, y1 = min(self.w, x1 + 2), min(self.h, y1 + 2)
        step = 1.0 / SUB
        offs = [(i + 0.5) * step for i in range(SUB)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                known = classify(x, y) if classify else None
                if known is not None:
                    if known:
                        self.blend(x, y, colour)
                    continue
                n = 0
                for oy in offs:
                    for ox in offs:
                        if inside(x + ox, y + oy):
                            n += 1
                if n:
                    self.blend(x, y, colour, n / (SUB * SUB))

    def round_rect(self, x0, y0, x1, y1, r, colour):
        core = (x0 + r, y0 + r, x1 - r, y1 - r)
        # The cross of fully covered spans is filled at once; only the rim is sampled.
        ix0, ix1 = math.ceil(x0), math.floor(x1)
        iy0, iy1 = math.ceil(y0), math.floor(y1)
        mx0, mx1 = math.ceil(x0 + r), math.floor(x1 - r)
        my0, my1 = math.ceil(y0 + r), math.floor(y1 - r)
        self.rect(ix0, my0, ix1, my1, colour)
        if mx0 < mx1:
            self.rect(mx0, iy0, mx1, min(my0, iy1), colour)
            self.rect(mx0, max(my1, iy0, my0), mx1, iy1, colour)
        def filled(x, y):
            return (ix0 <= x < ix1 and my0 <= y < my1) or (mx0 <= x < mx1 and iy0 <= y < iy1)
        def inside(fx, fy):
            return _near_far(core, fx, fy, fx, fy)[0] <= r
        def classify(x, y):
            if filled(x, y):
                return 0
            near, far = _near_far(core, x, y, x + 1, y + 1)
            return 1 if far <= r else 0 if near > r else None
        self.coverage((x0, y0, x1, y1), inside, colour, classify)

    def round_frame(self, x0, y0, x1, y1, r, width, colour):
        """Outline of a rounded rectangle, `width` pixels inside its edge."""
        ri = max(0.0, r - width)
        outer = (x0 + r, y0 + r, x1 - r, y1 - r)
        inner = (x0 + width + ri, y0 + width + ri, x1 - width - ri, y1 - width - ri)
        def inside(fx, fy):
            return (_near_far(outer, fx, fy, fx, fy)[0] <= r and
                    _near_far(inner, fx, fy, fx, fy)[0] > ri)
        def classify(x, y):
            on, of = _near_far(outer, x, y, x + 1, y + 1)
            inn, inf = _near_far(inner, x, y, x + 1, y + 1)
            if on > r or inf <= ri:
                return 0
            if of <= r and inn > ri:
                return 1
            return None
        self.coverage((x0, y0, x1, y1), inside, colour, classify)

    def circle(self, cx, cy, r, colour):
        self.round_rect(cx - r, cy - r, cx + r, cy + r, r, colour)

    def ring(self, cx, cy, r, width, colour):
        self.round_frame(cx - r, cy - r, cx + r, cy + r, r, width, colour)

    def line(self, xa, ya, xb, yb, width, colour):
        """A stroke with round ends."""
        half = width / 2.0
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy or 1e-9
        def inside(fx, fy):
            t = max(0.0, min(1.0, ((fx - xa) * dx + (fy - ya) * dy) / ll))
            px, py = xa + t * dx - fx, ya + t * dy - fy
            return px * px + py * py <= half * half
        self.coverage((min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half),
                      inside, colour)

    def polyline(self, points, width, colour):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(int(y0), int(y1)):
            t = (y - y0) / max(1, (y1 - y0 - 1))
            self.rect(x0, y, x1, y + 1, mix(top, bottom, t))

    def hgradient(self, x0, y0, x1, y1, left, right):
        for x in range(int(x0), int(x1)):
            t = (x - x0) / max(1, (x1 - x0 - 1))
            self.rect(x, y0, x + 1, y1, mix(left, right, t))

    def paste(self, other, x, y):
        for sy in range(other.h):
            for sx in range(other.w):
                c = other.get(sx, sy)
                if c[3]:
                    self.blend(x + sx, y + sy, c)

    def scaled(self, w, h):
        """Box-filtered reduction (for icon sizes)."""
        out = Image(w, h)
        for y in range(h):
            for x in range(w):
                xs0, xs1 = x * self.w // w, max(x * self.w // w + 1, (x + 1) * self.w // w)
                ys0, ys1 = y * self.h // h, max(y * self.h // h + 1, (y + 1) * self.h // h)
                acc = [0.0] * 4
                n = 0
                for sy in range(ys0, ys1):
                    for sx in range(xs0, xs1):
                        r, g, b, a = self.get(sx, sy)
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                        n += 1
                a = acc[3] / n
                if acc[3]:
                    out.put(x, y, (int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(round(a))))
        return out


# Writers ---------------------------------------------------------------------

def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(rows, bpp):
    """Per row, the filter with the smallest sum of magnitudes (the usual heuristic)."""
    out = bytearray()
    prior = bytes(len(rows[0]))
    for row in rows:
        best = None
        for f in range(5):
            fr = bytearray(len(row))
            for i, v in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prior[i]
                c = prior[i - bpp] if i >= bpp else 0
                pred = (0, a, b, (a + b) >> 1, _paeth(a, b, c))[f]
                fr[i] = (v - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in fr)
            if best is None or score < best[0]:
                best = (score, f, fr)
        out.append(best[1])
        out += best[2]
        prior = row
    return bytes(out)


def png_bytes(img):
    """Smallest fitting colour type: grey, grey+alpha, RGB or RGBA, 8 bits."""
    px = img.px
    n = img.w * img.h
    opaque = px[3::4] == b"\xff" * n
    grey = px[0::4] == px[1::4] == px[2::4]
    if grey:
        ctype, pick = (0, (0,)) if opaque else (4, (0, 3))
    else:
        ctype, pick = (2, (0, 1, 2)) if opaque else (6, (0, 1, 2, 3))
    k = len(pick)
    rows = []
    for y in range(img.h):
        src = px[4 * y * img.w:4 * (y + 1) * img.w]
        row = bytearray(k * img.w)
        for j, c in enumerate(pick):
            row[j::k] = src[c::4]
        rows.append(bytes(row))
    # The filter search costs seconds on the two full-window pictures and
    # gains little on their flat areas: those go unfiltered.
    if img.w * img.h > 5000:
        raw = b"".join(b"\0" + r for r in rows)
    else:
        raw = _filter_rows(rows, len(pick))
    ihdr = struct.pack(">IIBBBBB", img.w, img.h, 8, ctype, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(raw, 9)) +
            _chunk(b"IEND", b""))


def bmp_bytes(img, key, matte):
    """24-bit bitmap; clear pixels become the key colour, partly clear ones are
    mixed over `matte`, the colour the bitmap is expected to stand on."""
    rowlen = (3 * img.w + 3) & ~3
    data = bytearray()
    for y in range(img.h - 1, -1, -1):
        row = bytearray()
        for x in range(img.w):
            r, g, b, a = img.get(x, y)
            if a == 0:
                r, g, b = key
            elif a < 255:
                r, g, b, _ = mix(matte + (255,), (r, g, b, 255), a / 255.0)
            row += bytes((b, g, r))
        row += bytes(rowlen - len(row))
        data += row
    info = struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + bytes(data)


def ico_bytes(images):
    """Icon file of 32-bit entries (with alpha), one per given image."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for img in images:
        xor = bytearray()
        for y in range(img.h - 1, -1, -1):
            for x in range(img.w):
                r, g, b, a = img.get(x, y)
                xor += bytes((b, g, r, a))
        mask_row = ((img.w + 31) // 32) * 4
        andmask = bytes(mask_row * img.h)  # alpha carries the shape
        info = struct.pack("<IiiHHIIiiII", 40, img.w, 2 * img.h, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        blob = info + bytes(xor) + andmask
        entries.append(struct.pack("<BBBBHHII", img.w % 256, img.h % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)
