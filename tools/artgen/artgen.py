#!/usr/bin/env python3
"""Draws the programs' art from app/art/manifest.csv.

usage: artgen.py MANIFEST OUTDIR

Writes OUTDIR/<program>/<id>.<format> for every row, OUTDIR/<program>/art.rc
(the resource lines of that program) and OUTDIR/art_index.h (a table of every
picture for tests). Only the standard library is used.
"""

import csv
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Image, mix, png_bytes, bmp_bytes, ico_bytes  # noqa: E402

# The look: a near-black ground, greys for text and lines, one red accent.
BG = (0x0E, 0x0E, 0x0E)
PANEL = (0x16, 0x16, 0x16)
RAISED = (0x1E, 0x1E, 0x1E)
HOVER = (0x28, 0x28, 0x28)
LINE = (0x3D, 0x3D, 0x3D)
DIM = (0x30, 0x30, 0x30)
MID = (0x80, 0x80, 0x80)
TEXT = (0xCE, 0xCE, 0xCE)
WHITE = (0xFF, 0xFF, 0xFF)
ACCENT = (0xCF, 0x0A, 0x2C)        # 0x2C0ACF as 0x00BBGGRR
ACCENT_DARK = (0x6E, 0x06, 0x18)
ACCENT_LIGHT = (0xE8, 0x33, 0x50)
FRAME_KEY = (0x01, 0x01, 0x01)     # see-through pixels of the pop-up frames
BMP_KEY = (0xFF, 0x00, 0xFF)       # colour key of the bitmaps (bottom-left pixel)
BMP_MATTE = (0xEE, 0xEE, 0xEE)     # what the bitmaps' soft edges are mixed over: light dialogs
CLEAR = (0, 0, 0, 0)


def state_words(state):
    return set(state.split())


# Pieces ------------------------------------------------------------------------

GLYPHS = {  # 5 x 7 block letters of the wordmark
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "I": ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "11111"],
    "M": ["1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"],
    "O": [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
}


def wordmark(img, x, y, cell, colour, text="RIMO"):
    for ch in text:
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, on in enumerate(row):
                if on == "1":
                    img.rect(x + gx * cell, y + gy * cell, x + (gx + 1) * cell, y + (gy + 1) * cell, colour)
        x += 6 * cell


def ring_mark(img, cx, cy, r, colour, width=None):
    """The product's sign: a lit ring round a dark screen."""
    width = width or max(1.5, r / 3.0)
    img.circle(cx, cy, r + width * 0.8, colour[:3] + (60,))
    img.ring(cx, cy, r, width, colour)


def chevron_down(img, cx, cy, s, colour, width=1.6):
    img.polyline([(cx - s, cy - s / 2), (cx, cy + s / 2), (cx + s, cy - s / 2)], width, colour)


def chevron_up(img, cx, cy, s, colour, width=1.6):
    img.polyline([(cx - s, cy + s / 2), (cx, cy - s / 2), (cx + s, cy + s / 2)], width, colour)


def tick(img, x, y, s, colour, width=2.0):
    img.polyline([(x, y + s * 0.5), (x + s * 0.38, y + s * 0.88), (x + s, y + s * 0.1)], width, colour)


def button_face(img, look, radius=3):
    """The plain button of the kit: a raised face with a hairline, accent on hover."""
    w, h = img.w, img.h
    fill, edge = {
        "normal": (RAISED, LINE),
        "hover": (HOVER, ACCENT),
        "disabled": ((0x14, 0x14, 0x14), (0x24, 0x24, 0x24)),
        "pressed": (ACCENT_DARK, ACCENT),
        "open": (HOVER, ACCENT),
    }[look]
    img.round_rect(0, 0, w, h, radius, edge)
    img.round_rect(1, 1, w - 1, h - 1, radius - 1, fill)
    if look in ("normal", "hover"):
        img.rect(radius, 1, w - radius, 2, (255, 255, 255, 14))


# Recipes -----------------------------------------------------------------------

def r_appicon(img, state):
    s = img.w
    img.round_rect(0, 0, s, s, s * 0.2, (0x20, 0x20, 0x20))
    img.round_rect(1, 1, s - 1, s - 1, s * 0.2 - 1, BG)
    ring_mark(img, s / 2, s / 2, s * 0.3, ACCENT, s * 0.09)
    img.circle(s / 2, s / 2, s * 0.08, TEXT)


def r_logo(img, state):
    ring_mark(img, 8, 8, 4.6, ACCENT, 1.8)
    wordmark(img, 20, 1, 2, TEXT)


def r_erroricon(img, state):
    img.circle(16, 16, 14, ACCENT)
    img.line(10.5, 10.5, 21.5, 21.5, 3.2, WHITE)
    img.line(21.5, 10.5, 10.5, 21.5, 3.2, WHITE)


def r_questionicon(img, state):
    img.circle(16, 16, 14, (0x2A, 0x2A, 0x2A))
    img.ring(16, 16, 14, 1.5, ACCENT)
    pts = [(16 + 5 * math.cos(a), 12.5 + 5 * math.sin(a)) for a in
           [math.radians(d) for d in range(200, 400, 20)]]
    img.polyline(pts + [(16, 19)], 2.8, WHITE)
    img.circle(16, 23.5, 1.9, WHITE)


def r_mainbackground(img, state):
    w, h = img.w, img.h
    img.rect(0, 0, w, h, BG)
    img.vgradient(0, 0, w, 34, (0x1A, 0x1A, 0x1A), BG)
    img.rect(0, 0, w, 2, ACCENT)
    wordmark(img, 24, 10, 2, TEXT)
    ring_mark(img, 12, 16.5, 4.2, ACCENT, 1.6)
    img.vgradient(0, h - 80, w, h, BG, (0x15, 0x15, 0x15))
    for x0, y0, x1, y1 in ((0, 0, w, 1), (0, h - 1, w, h), (0, 0, 1, h), (w - 1, 0, w, h)):
        img.rect(x0, y0, x1, y1, (0x2A, 0x2A, 0x2A))


def r_waitbackground(img, state):
    r_mainbackground(img, state)
    img.rect(0, 40, img.w, img.h - 1, (0, 0, 0, 90))
    ring_mark(img, img.w / 2, 371, 56, ACCENT[:3] + (70,), 3)


def r_mask(img, state):
    img.rect(0, 0, img.w, img.h, (0, 0, 0, 160))


def r_framebackground(img, state):
    w, h = img.w, img.h
    img.rect(0, 0, w, h, FRAME_KEY)
    img.round_rect(0, 0, w, h, 8, LINE)
    img.round_rect(1, 1, w - 1, h - 1, 7, PANEL)
    img.vgradient(8, 1, w - 8, 30, (0x20, 0x20, 0x20), PANEL)
    img.rect(16, 30, w - 16, 31, (0x2A, 0x2A, 0x2A))


def r_titlebutton(img, state):
    kind, look = state.split()
    w, h = img.w, img.h
    glyph = {"normal": (0xA0, 0xA0, 0xA0), "hover": WHITE, "disabled": DIM, "pressed": WHITE}[look]
    if look == "hover":
        img.round_rect(0, 0, w, h, 3, ACCENT if kind == "close" else HOVER)
    elif look == "pressed":
        img.round_rect(0, 0, w, h, 3, ACCENT_DARK)
    cx, cy = w / 2, h / 2
    if kind == "close":
        img.line(cx - 4, cy - 4, cx + 4, cy + 4, 1.6, glyph)
        img.line(cx + 4, cy - 4, cx - 4, cy + 4, 1.6, glyph)
    elif kind == "minimize":
        img.line(cx - 5, cy + 3, cx + 5, cy + 3, 1.6, glyph)
    else:
        for k in range(8):
            a = k * math.pi / 4
            img.line(cx + 3.4 * math.cos(a), cy + 3.4 * math.sin(a),
                     cx + 5.6 * math.cos(a), cy + 5.6 * math.sin(a), 2.0, glyph)
        img.ring(cx, cy, 4.4, 1.8, glyph)


def r_spinner(img, state):
    frame = int(state) % 12
    c = img.w / 2
    for k in range(12):
        age = (frame - k) % 12  # 0 = the head of the tail
        a = math.radians(k * 30 - 90)
        colour = mix(ACCENT_LIGHT, (0x2A, 0x2A, 0x2A), min(1.0, age / 7.0))
        img.circle(c + 21 * math.cos(a), c + 21 * math.sin(a), 4.2 if age == 0 else 3.4, colour)


def r_thumb(img, state):
    part, look = state.split()
    colour = MID if look == "enabled" else DIM
    w, h = img.w, img.h
    if part == "middle":
        img.rect(0, 0, w, h, colour)
    elif part == "top":
        img.round_rect(0, 0, w, h + 2, 1.5, colour)
    else:
        img.round_rect(0, -2, w, h, 1.5, colour)


def r_combo(img, state):
    look = state
    button_face(img, {"normal": "normal", "disabled": "disabled", "hover": "hover", "open": "open"}[look])
    colour = {"normal": TEXT, "disabled": DIM, "hover": WHITE, "open": ACCENT_LIGHT}[look]
    cx, cy = img.w - 16, img.h / 2
    (chevron_up if look == "open" else chevron_down)(img, cx, cy, 4, colour)


def r_listrow(img, state):
    w, h = img.w, img.h
    if state == "normal":
        img.rect(0, 0, w, h, (0x10, 0x10, 0x10))
    elif state == "hover":
        img.rect(0, 0, w, h, HOVER)
    elif state == "selected":
        img.hgradient(0, 0, w, h, ACCENT_DARK, (0x2A, 0x08, 0x10))
        img.rect(0, 0, 3, h, ACCENT)
    else:  # selected while disabled
        img.rect(0, 0, w, h, (0x22, 0x22, 0x22))
        img.rect(0, 0, 3, h, DIM)
    img.rect(0, h - 1, w, h, (0x1C, 0x1C, 0x1C))


def r_button(img, state):
    button_face(img, state)


def r_bigbutton(img, state):
    w, h = img.w, img.h
    if state == "disabled":
        button_face(img, "disabled")
        return
    top, bottom = {"normal": (ACCENT, (0xA0, 0x08, 0x22)),
                   "hover": (ACCENT_LIGHT, ACCENT),
                   "pressed": ((0x90, 0x07, 0x1F), ACCENT_DARK)}[state]
    mask = Image(w, h)
    mask.round_rect(0, 0, w, h, 4, WHITE)
    grad = Image(w, h)
    grad.vgradient(0, 0, w, h, top, bottom)
    for y in range(h):
        for x in range(w):
            a = mask.get(x, y)[3]
            if a:
                c = grad.get(x, y)
                img.blend(x, y, c[:3] + (a,))
    if state != "pressed":
        img.rect(4, 1, w - 4, 2, (255, 255, 255, 50))


def r_vdivider(img, state):
    img.vgradient(0, 0, img.w, img.h // 2, (0x18, 0x18, 0x18), LINE)
    img.vgradient(0, img.h // 2, img.w, img.h, LINE, (0x18, 0x18, 0x18))


def r_hdivider(img, state):
    img.hgradient(0, 0, img.w // 2, img.h, (0x18, 0x18, 0x18), LINE)
    img.hgradient(img.w // 2, 0, img.w, img.h, LINE, (0x18, 0x18, 0x18))
    img.rect(0, 2, img.w, 3, (0x0A, 0x0A, 0x0A))


def hue(t):
    """A saturated colour round the colour wheel, t in [0, 1)."""
    h6 = (t % 1.0) * 6
    k = int(h6)
    f = h6 - k
    seq = [(1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f)][k]
    return tuple(int(255 * v) for v in seq)


_preview_base = {}


def r_logopreview(img, state):
    w, h = img.w, img.h
    base = _preview_base.get((w, h))
    if base:
        img.px[:] = base
    else:
        preview_base(img)
        _preview_base[(w, h)] = bytes(img.px)
    preview_ring(img, state)


def preview_base(img):
    w, h = img.w, img.h
    img.round_rect(0, 0, w, h, 6, (0x24, 0x24, 0x24))
    img.round_rect(1, 1, w - 1, h - 1, 5, (0x12, 0x12, 0x12))
    # The terminal: a small box with its logo LED ring in the middle.
    img.round_rect(50, 30, 160, 82, 8, (0x2A, 0x2A, 0x2A))
    img.round_rect(51, 31, 159, 81, 7, (0x1A, 0x1A, 0x1A))
    for k in range(4):  # the four LED headers along the bottom edge
        img.rect(66 + 22 * k, 76, 78 + 22 * k, 80, (0x40, 0x40, 0x40))


def preview_ring(img, state):
    cx, cy, r = 105, 54, 15
    if state == "off":
        img.ring(cx, cy, r, 4, (0x3A, 0x3A, 0x3A))
        return
    if state == "cycle":
        for k in range(36):
            a0 = math.radians(k * 10)
            col = hue(k / 36.0)
            img.circle(cx + (r - 2) * math.cos(a0), cy + (r - 2) * math.sin(a0), 3.2, col)
        return
    col = tuple(int(v) for v in state.split())
    img.circle(cx, cy, r + 12, col + (28,))
    img.circle(cx, cy, r + 6, col + (50,))
    img.ring(cx, cy, r, 4, col)


def r_checkbox(img, state):
    checked = "checked" in state_words(state)
    look = state.split()[1]
    edge = {"normal": MID, "hover": TEXT, "disabled": DIM}[look]
    if checked:
        fill = {"normal": ACCENT, "hover": ACCENT_LIGHT, "disabled": (0x3A, 0x10, 0x18)}[look]
        img.round_rect(2, 2, 18, 18, 3, fill)
        tick(img, 5.5, 5.5, 9, WHITE if look != "disabled" else MID, 2.0)
    else:
        img.round_frame(2, 2, 18, 18, 3, 1.5, edge)


def r_radio(img, state):
    checked = "checked" in state_words(state)
    look = state.split()[1]
    edge = {"normal": MID, "hover": TEXT, "disabled": DIM}[look]
    img.ring(10, 10, 8, 1.5, edge)
    if checked:
        dot = {"normal": ACCENT, "hover": ACCENT_LIGHT, "disabled": (0x3A, 0x10, 0x18)}[look]
        img.circle(10, 10, 4.5, dot)


def r_switch(img, state):
    on, look = state.split()
    on = on == "on"
    w, h = img.w, img.h
    track = {"normal": (0x26, 0x26, 0x26), "hover": (0x30, 0x30, 0x30),
             "disabled": (0x18, 0x18, 0x18), "pressed": (0x22, 0x22, 0x22)}[look]
    if on:
        track = {"normal": ACCENT, "hover": ACCENT_LIGHT, "disabled": (0x3A, 0x10, 0x18),
                 "pressed": ACCENT_DARK}[look]
    edge = ACCENT if look == "hover" else LINE
    img.round_rect(0, 0, w, h, h / 2, edge)
    img.round_rect(1, 1, w - 1, h - 1, h / 2 - 1, track)
    knob = {"disabled": (0x50, 0x50, 0x50)}.get(look, WHITE if on else TEXT)
    shift = 3 if look == "pressed" else 0
    kx = (w - h / 2 - shift) if on else (h / 2 + shift)
    img.circle(kx, h / 2, h / 2 - 3, knob)
    # A small power sign on the free side of the track.
    px = h / 2 + 10 if on else w - h / 2 - 10
    sign = (0xFF, 0xFF, 0xFF, 170) if on else (0x80, 0x80, 0x80, 170)
    if look == "disabled":
        sign = (0x50, 0x50, 0x50, 150)
    pts = [(px + 5 * math.cos(a), h / 2 + 5 * math.sin(a)) for a in
           [math.radians(d) for d in range(-60, 241, 20)]]
    img.polyline(pts, 1.6, sign)
    img.line(px, h / 2 - 6, px, h / 2 - 1, 1.6, sign)


def r_slidertrack(img, state):
    img.round_rect(0, 0, img.w, img.h, 4, LINE)
    img.round_rect(1, 1, img.w - 1, img.h - 1, 3, (0x1A, 0x1A, 0x1A))


def r_sliderfill(img, state):
    mask = Image(img.w, img.h)
    mask.round_rect(0, 0, img.w, img.h, 4, WHITE)
    for y in range(img.h):
        for x in range(img.w):
            a = mask.get(x, y)[3]
            if a:
                img.blend(x, y, mix(ACCENT_DARK, ACCENT_LIGHT, x / (img.w - 1))[:3] + (a,))


def r_sliderscale(img, state):
    # The slider stands at left 5 of the scale, 202 wide; ticks mark 10 % steps.
    for k in range(10):
        x = 5 + 2 + k * (202 - 5) / 9.0
        tall = k in (0, 9)
        img.rect(int(x), 17, int(x) + 1, 24 if tall else 21, (0x50, 0x50, 0x50) if not tall else MID)


def r_sliderthumb(img, state):
    colour = {"normal": TEXT, "hover": WHITE, "disabled": (0x40, 0x40, 0x40), "dragged": ACCENT_LIGHT}[state]
    img.round_rect(0, 0, img.w, img.h, 1.5, colour)


def r_stripbutton(img, state):
    button_face(img, state)
    img.rect(80, 6, 81, img.h - 6, (0x34, 0x34, 0x34) if state != "disabled" else (0x1C, 0x1C, 0x1C))


def r_stripmark(img, state):
    colour = {"normal": MID, "hover": TEXT, "disabled": DIM, "open": ACCENT_LIGHT}[state]
    if state == "open":
        img.polyline([(0.5, 9.5), (2.5, 5.5), (4.5, 9.5)], 1.4, colour)
    else:
        img.polyline([(0.5, 5.5), (2.5, 9.5), (4.5, 5.5)], 1.4, colour)


def r_countframe(img, state):
    img.round_rect(0, 0, img.w, img.h, 3, LINE)
    img.round_rect(1, 1, img.w - 1, img.h - 1, 2, (0, 0, 0))


def small_button(img, look):
    if look == "hover":
        img.round_rect(0, 0, 20, 20, 3, HOVER)
    elif look == "pressed":
        img.round_rect(0, 0, 20, 20, 3, ACCENT_DARK)
    return {"normal": TEXT, "hover": WHITE, "disabled": DIM, "pressed": WHITE}[look]


def r_selectall(img, state):
    colour = small_button(img, state)
    for k in range(3):  # three lit dots under one tick: every LED on
        img.circle(5 + 5 * k, 15, 1.8, ACCENT if state != "disabled" else DIM)
    tick(img, 5, 3, 10, colour, 1.7)


def r_reverse(img, state):
    colour = small_button(img, state)
    img.line(4, 7, 16, 7, 1.6, colour)
    img.polyline([(13, 4), (16, 7), (13, 10)], 1.6, colour)
    img.line(16, 13, 4, 13, 1.6, colour)
    img.polyline([(7, 10), (4, 13), (7, 16)], 1.6, colour)


def r_ledmapframe(img, state):
    w, h = img.w, img.h
    img.round_rect(0, 0, w, h, 6, (0x2A, 0x2A, 0x2A))
    img.round_rect(1, 1, w - 1, h - 1, 5, (0x10, 0x10, 0x10))
    # Faint columns behind each group of five LEDs (checks at 114 + 115 g, frame at 104).
    for g in range(6):
        x0 = 10 + 115 * g - 4
        img.round_rect(x0, 14, x0 + 108, h - 14, 4, (0x16, 0x16, 0x16))


def r_led(img, state):
    if state == "on":
        img.circle(10, 10, 9.5, ACCENT[:3] + (60,))
        img.circle(10, 10, 6.5, ACCENT)
        img.circle(8.5, 8.5, 2.2, (255, 190, 200, 200))
    else:
        img.circle(10, 10, 6.5, (0x26, 0x26, 0x26))
        img.ring(10, 10, 6.5, 1.2, (0x44, 0x44, 0x44))


def r_setupcheck(img, state):
    words = state_words(state)
    disabled = "disabled" in words
    edge = (0xB0, 0xB0, 0xB0) if disabled else (0x50, 0x50, 0x50)
    img.rect(1, 1, 15, 15, (0xF4, 0xF4, 0xF4) if disabled else WHITE)
    img.rect(1, 1, 15, 2, edge); img.rect(1, 14, 15, 15, edge)
    img.rect(1, 1, 2, 15, edge); img.rect(14, 1, 15, 15, edge)
    mark = (0xC0, 0xA0, 0xA6) if disabled else ACCENT
    if "checked" in words:
        tick(img, 3.5, 4, 9, mark, 2.0)
    elif "third" in words:
        img.rect(4, 4, 12, 12, mark)


def r_startpicture(img, state):
    w, h = img.w, img.h
    # A monitor with its light ring glowing round it.
    mw, mh = 96, 54
    x0, y0 = (w - mw) / 2, 6
    for k, alpha in ((14, 30), (9, 50), (5, 80)):
        img.round_rect(x0 - k, y0 - k, x0 + mw + k, y0 + mh + k, 6 + k, ACCENT[:3] + (alpha,))
    img.round_rect(x0, y0, x0 + mw, y0 + mh, 4, (0x22, 0x22, 0x22))
    img.round_rect(x0 + 3, y0 + 3, x0 + mw - 3, y0 + mh - 3, 2, BG)
    img.rect(w / 2 - 6, y0 + mh, w / 2 + 6, y0 + mh + 6, (0x22, 0x22, 0x22))
    img.rect(w / 2 - 18, y0 + mh + 6, w / 2 + 18, y0 + mh + 8, (0x22, 0x22, 0x22))
    if state == "uninstall":  # the ring going dark from the right
        for x in range(int(x0 + mw * 0.5), w):
            for y in range(h):
                c = img.get(x, y)
                if c[3] and c[3] < 255:
                    img.put(x, y, c[:3] + (c[3] // 4,))
    ring_mark(img, w / 2, y0 + mh / 2, 12, ACCENT, 3)


def r_productimage(img, state):
    r_appicon(img, state)


def r_separator(img, state):
    img.polyline([(3.5, 1.5), (7.5, 5), (3.5, 8.5)], 1.8, (0xB5, 0xB5, 0xB5))


RECIPES = {name[2:]: fn for name, fn in globals().items() if name.startswith("r_")}


# Output ------------------------------------------------------------------------

def draw(row):
    w, h = int(row["width"]), int(row["height"])
    img = Image(w, h, CLEAR)
    RECIPES[row["recipe"]](img, row["state"])
    return img


def encode(row, img):
    fmt = row["format"]
    if fmt == "png":
        return png_bytes(img)
    if fmt == "bmp":
        # The bottom-left pixel must carry the key so that the picture can be drawn transparent.
        if img.get(0, img.h - 1)[3] == 255:
            raise ValueError(f"{row['id']}: bottom-left pixel is not clear")
        return bmp_bytes(img, BMP_KEY, BMP_MATTE)
    if fmt == "ico":
        sizes = [16, 32, 48]
        return ico_bytes([img.scaled(s, s) if s != img.w else img for s in sizes])
    raise ValueError(f"{row['id']}: unknown format {fmt}")


RC_TYPE = {"png": "BINRES", "bmp": "BITMAP", "ico": "ICON"}


def read_manifest(path):
    with open(path, newline="") as f:
        lines = [l for l in f if not l.startswith("#")]
    return list(csv.DictReader(lines))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rows = read_manifest(argv[1])
    out = os.path.abspath(argv[2])
    rc = {}
    index = []
    for row in rows:
        img = draw(row)
        data = encode(row, img)
        for program in row["programs"].split(";"):
            folder = os.path.join(out, program)
            os.makedirs(folder, exist_ok=True)
            name = os.path.join(folder, f"{row['id']}.{row['format']}")
            with open(name, "wb") as f:
                f.write(data)
            rc.setdefault(program, []).append(f'{row["id"]} {RC_TYPE[row["format"]]} "{name}"')
            index.append((program, row))
    for program, lines in rc.items():
        with open(os.path.join(out, program, "art.rc"), "w") as f:
            f.write("// Generated by tools/artgen from app/art/manifest.csv.\n")
            f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "art_index.h"), "w") as f:
        f.write("// Generated by tools/artgen from app/art/manifest.csv.\n#pragma once\n\n")
        f.write("struct ArtIndexEntry {\n  const char* Program;\n  const char* Id;\n"
                "  int Width;\n  int Height;\n  const char* Format;\n  const char* Shows;\n};\n\n")
        f.write("static const ArtIndexEntry kArtIndex[] = {\n")
        for program, row in index:
            shows = (row["shows"] or row["state"]).replace('"', "'")
            f.write(f'    {{"{program}", "{row["id"]}", {row["width"]}, {row["height"]}, '
                    f'"{row["format"]}", "{row["recipe"]} {row["state"]}: {shows}"}},\n')
        f.write("};\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
