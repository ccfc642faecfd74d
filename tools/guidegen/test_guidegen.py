#!/usr/bin/env python3
"""Checks a generated guide as a reader would: the cross-reference table, the
objects it points at, the page tree and the text streams.

    test_guidegen.py [GUIDE.pdf]   checks GUIDE.pdf as built, then the generator
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "guidegen.py")
BUILT = None


def read_xref(data):
    """(offsets by object number, trailer text); raises AssertionError on any
    inconsistency a PDF reader would trip over."""
    tail = data[-64:]
    m = re.search(rb"startxref\s+(\d+)\s+%%EOF\s*$", tail)
    assert m, "no startxref at the end"
    xref = int(m.group(1))
    assert data[xref:xref + 5] == b"xref\n", "startxref does not point at the table"
    header = re.match(rb"xref\n0 (\d+)\n", data[xref:])
    assert header, "no subsection header"
    count = int(header.group(1))
    pos = xref + header.end()
    entries = [data[pos + 20 * i: pos + 20 * (i + 1)] for i in range(count)]
    assert entries[0] == b"0000000000 65535 f \n", "entry 0 is not the free head"
    offsets = {}
    for number, entry in enumerate(entries[1:], 1):
        assert re.fullmatch(rb"\d{10} 00000 n \n", entry), "entry %d malformed" % number
        offset = int(entry[:10])
        assert data.startswith(b"%d 0 obj\n" % number, offset), "object %d not at %d" % (number, offset)
        offsets[number] = offset
    trailer = data[pos + 20 * count:]
    assert trailer.startswith(b"trailer\n"), "no trailer after the table"
    size = int(re.search(rb"/Size (\d+)", trailer).group(1))
    assert size == count, "trailer size %d, table %d" % (size, count)
    return offsets, trailer


def object_body(data, offsets, number):
    start = offsets[number]
    end = data.index(b"endobj", start)
    return data[start:end]


def page_texts(data):
    offsets, trailer = read_xref(data)
    root = int(re.search(rb"/Root (\d+) 0 R", trailer).group(1))
    pages = int(re.search(rb"/Pages (\d+) 0 R", object_body(data, offsets, root)).group(1))
    tree = object_body(data, offsets, pages)
    kids = [int(k) for k in re.findall(rb"(\d+) 0 R", re.search(rb"/Kids \[(.*?)\]", tree).group(1))]
    assert int(re.search(rb"/Count (\d+)", tree).group(1)) == len(kids)
    texts = []
    for kid in kids:
        page = object_body(data, offsets, kid)
        assert b"/Type /Page" in page
        content = int(re.search(rb"/Contents (\d+) 0 R", page).group(1))
        body = object_body(data, offsets, content)
        length = int(re.search(rb"/Length (\d+)", body).group(1))
        start = body.index(b"stream\n") + 7
        assert body[start + length:start + length + 10] == b"\nendstream", "stream length wrong"
        stream = body[start:start + length]
        texts.append([re.sub(rb"\\(.)", rb"\1", t).decode("latin-1")
                      for t in re.findall(rb"\(((?:\\.|[^\\)])*)\) Tj", stream)])
    return texts


def generate(source_text):
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "g.txt"), os.path.join(tmp, "g.pdf")
        with open(src, "w", encoding="utf-8") as f:
            f.write(source_text)
        run = subprocess.run([sys.executable, GENERATOR, src, out], capture_output=True)
        data = open(out, "rb").read() if run.returncode == 0 else None
        return run.returncode, data


class BuiltGuide(unittest.TestCase):
    @unittest.skipUnless(len(sys.argv) > 1, "no built guide given")
    def test_built_guide_reads_and_tells_what_20056_means(self):
        data = open(BUILT, "rb").read()
        self.assertTrue(data.startswith(b"%PDF-1.4\n"))
        text = " ".join(line for page in page_texts(data) for line in page)
        for needed in ("tray", "Display page", "direction", "logo", "20056", "header"):
            self.assertIn(needed, text)


class Generator(unittest.TestCase):
    def test_long_text_spreads_over_pages_and_every_offset_holds(self):
        words = " ".join("word%d" % i for i in range(3000))
        rc, data = generate("# Title\n\n## Part (one)\n" + words + "\n")
        self.assertEqual(rc, 0)
        pages = page_texts(data)
        self.assertGreater(len(pages), 1)
        flat = [line for page in pages for line in page]
        self.assertEqual(flat[:2], ["Title", "Part (one)"])
        self.assertEqual(" ".join(flat[2:]), words)  # wrapped, nothing lost

    def test_special_characters_are_escaped(self):
        rc, data = generate("a (b) c\\d e\xe9\n")
        self.assertEqual(rc, 0)
        self.assertEqual(page_texts(data), [["a (b) c\\d e\xe9"]])

    def test_text_outside_the_font_is_refused(self):
        rc, data = generate("\u0416\n")
        self.assertNotEqual(rc, 0)
        self.assertIsNone(data)

    def test_damaged_offset_is_noticed(self):
        rc, data = generate("hello\n")
        self.assertEqual(rc, 0)
        broken = data.replace(b"1 0 obj\n", b"1 0 obj \n", 1)
        with self.assertRaises(AssertionError):
            read_xref(broken)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        BUILT = sys.argv.pop(1)
    unittest.main()
