#!/usr/bin/env python3
"""Renders the quick-start guide's text into a PDF (standard library only).

    guidegen.py SOURCE.txt OUTPUT.pdf

The source is plain text: "# " starts the title, "## " a heading, a blank line
ends a paragraph. The PDF uses the standard Helvetica fonts in WinAnsi
encoding, so the text must be Latin-1; pages are A4, wrapped by measured width.
"""
import sys

PAGE_W, PAGE_H = 595, 842
MARGIN = 56
STYLES = {  # kind: (font resource, size, space before, leading)
    "title": ("F2", 20, 0, 26),
    "heading": ("F2", 13, 14, 18),
    "body": ("F1", 10.5, 6, 14),
}

# Advance widths (1/1000 em) of Helvetica and Helvetica-Bold for 32..126;
# other characters count as the widest lower-case letter, which only makes a
# line wrap a little early.
_HELV = [278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
         556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
         1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
         667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
         333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
         556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584]
_HELV_BOLD = [278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
              556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
              975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
              667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
              333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
              611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584]
WIDTHS = {"F1": _HELV, "F2": _HELV_BOLD}


def text_width(text, font, size):
    table = WIDTHS[font]
    units = sum(table[ord(c) - 32] if 32 <= ord(c) <= 126 else 944 for c in text)
    return units * size / 1000.0


def wrap(text, font, size, width):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if line and text_width(candidate, font, size) > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def parse(source):
    """Blocks of (kind, text) from the guide's plain text."""
    blocks, para = [], []

    def flush():
        if para:
            blocks.append(("body", " ".join(para)))
            para.clear()

    for raw in source.splitlines():
        line = raw.strip()
        if not line:
            flush()
        elif line.startswith("## "):
            flush()
            blocks.append(("heading", line[3:].strip()))
        elif line.startswith("# "):
            flush()
            blocks.append(("title", line[2:].strip()))
        else:
            para.append(line)
    flush()
    return blocks


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout(blocks):
    """Content streams, one per page."""
    pages, ops = [], []
    y = PAGE_H - MARGIN
    for kind, text in blocks:
        font, size, before, leading = STYLES[kind]
        lines = wrap(text, font, size, PAGE_W - 2 * MARGIN)
        y -= before
        for line in lines:
            if y - leading < MARGIN:
                pages.append(ops)
                ops, y = [], PAGE_H - MARGIN
            y -= leading
            ops.append("BT /%s %g Tf %d %.1f Td (%s) Tj ET" % (font, size, MARGIN, y, escape(line)))
    pages.append(ops)
    return ["\n".join(p).encode("latin-1") for p in pages]


def build_pdf(streams):
    """The document's bytes: objects numbered from 1, a cross-reference table
    whose offsets are the byte positions of the objects as written."""
    objects = []  # bodies, object number = index + 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_obj = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for stream in streams:
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] "
                         "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                         % (pages_obj, PAGE_W, PAGE_H, regular, bold, content)).encode()))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_obj
    objects[pages_obj - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                              % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode()
    info = add(b"<< /Title (RIMO quick-start guide) /Producer (guidegen) >>")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n" % (len(objects) + 1)
    out += b"0000000000 65535 f \n"  # each entry is exactly 20 bytes
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, info, xref))
    return bytes(out)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: guidegen.py SOURCE.txt OUTPUT.pdf\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        source = f.read()
    try:
        source.encode("latin-1")
    except UnicodeEncodeError as e:
        sys.stderr.write("guidegen: %s: not in the guide's character set: %s\n" % (argv[1], e))
        return 1
    data = build_pdf(layout(parse(source)))
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
