#!/usr/bin/env python3
"""Draws the toolbar's button pictures as 48x16 three-state XPM images (normal, disabled,
pressed side by side) and the 8x8 drop-down triangle. Run it after changing a picture:
    tools/make-glyphs.py control/glyphs
The XPM files are C source and readable as text; the control includes them."""
import sys
from pathlib import Path

PALETTE = {
    '.': None, 'k': '#000000', 'g': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF',
    'r': '#E00000', 'b': '#0030C0', 'y': '#FFD800', 'n': '#8B5A2B', 'e': '#3CA03C',
    'o': '#F0A030', 'c': '#80C0FF',
}

PRINTER = """
................
....kkkkkkkk....
....kwwwwwwk....
....kwkkkkwk....
....kwwwwwwk....
..kkkkkkkkkkkk..
.kllllllllllllk.
.klllllllllleek.
.kllllllllllllk.
.kggggggggggggk.
.kgkkkkkkkkkkgk.
.kkkwwwwwwwwkkk.
...kwkkkkkkwk...
...kwwwwwwwwk...
...kkkkkkkkkk...
................"""

LIST_PAGE = """
................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwrrrrrwkwk...
..kwwwwwwwkkkk..
..kwrrrrrrrrwk..
..kwwwwwwwwwwk..
..kwrrrrrrrrwk..
..kwwwwwwwwwwk..
..kwrrrrrrrrwk..
..kwwwwwwwwwwk..
..kwrrrrrrrrwk..
..kwwwwwwwwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................"""

ARROW = """
.......r........
......rrr.......
.....rrrrr......
....rrrrrrr.....
...rrrrrrrrr....
......rrr.......
......rrr.......
......rrr.......
......rrr......."""

QQQ = """
................
..bb...bb...bb..
.b..b.b..b.b..b.
.b..b.b..b.b..b.
.b.b..b.b..b.b..
..b.b..b.b..b.b.
................""" + ARROW

MF = """
................
...b...b.bbbb...
...bb.bb.b......
...b.b.b.bbb....
...b...b.b......
...b...b.b......
................""" + ARROW

INFO = """
................
.....kkkkkk.....
...kkyyyyyykk...
..kyyyyyyyyyyk..
..kyyyykkyyyyk..
.kyyyyykkyyyyyk.
.kyyyyyyyyyyyyk.
.kyyyykkkyyyyyk.
.kyyyyykkyyyyyk.
.kyyyyykkyyyyyk.
.kyyyyykkyyyyyk.
..kyyykkkkyyyk..
..kyyyyyyyyyyk..
...kkyyyyyykk...
.....kkkkkk.....
................"""

CONTOURS = """
................
...nnnnnnnnnn...
..n..........n..
.n...nnnnnn...n.
.n..n......n..n.
.n..n..nn..n..n.
.n..n.n..n.n..n.
.n..n..nn..n..n.
.n..n......n..n.
.n...nnnnnn...n.
..n..........n..
...nnnnnnnnnn...
................
..nnn...nnnn....
................
................"""

AREAS = """
................
.kkkkkkkkkkkkkk.
.keeeeekooooook.
.keeeeekooooook.
.keeeeeekoooook.
.keeeeeekoooook.
.kkkkeeekkkkkkk.
.kcccckkkyyyyyk.
.kcccccckyyyyyk.
.kcccccckyyyyyk.
.kcccccckkyyyyk.
.kccccccckyyyyk.
.kccccccckyyyyk.
.kkkkkkkkkkkkkk.
................
................"""

TRIANGLE = """
........
........
kkkkkkk.
.kkkkk..
..kkk...
...k....
........
........"""

GLYPHS = {
    'printer': PRINTER, 'list_page': LIST_PAGE, 'grid_qqq': QQQ, 'grid_mf': MF,
    'info': INFO, 'contours': CONTOURS, 'areas': AREAS,
}


def rows(art, size):
    lines = art.strip('\n').split('\n')
    assert len(lines) == size, (len(lines), art)
    for line in lines:
        assert len(line) == size, line
    return lines


def luma(colour):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.299 * r + 0.587 * g + 0.114 * b


def three_states(lines):
    """Normal; disabled (dark pixels grey over a white shadow, light ones gone); pressed
    (the picture one pixel right and down)."""
    size = len(lines)
    disabled = [['.'] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            c = lines[y][x]
            if PALETTE[c] is not None and luma(PALETTE[c]) < 160:
                if y + 1 < size and x + 1 < size:
                    disabled[y + 1][x + 1] = 'w'
    for y in range(size):
        for x in range(size):
            c = lines[y][x]
            if PALETTE[c] is not None and luma(PALETTE[c]) < 160:
                disabled[y][x] = 'g'
    pressed = [['.'] * size for _ in range(size)]
    for y in range(size - 1):
        for x in range(size - 1):
            pressed[y + 1][x + 1] = lines[y][x]
    return [lines[y] + ''.join(disabled[y]) + ''.join(pressed[y]) for y in range(size)]


def xpm(name, pixel_rows):
    used = sorted({c for row in pixel_rows for c in row})
    out = ['/* XPM */', f'static const char* const {name}_xpm[] = {{',
           f'"{len(pixel_rows[0])} {len(pixel_rows)} {len(used)} 1",']
    for c in used:
        out.append(f'"{c} c {PALETTE[c] or "None"}",')
    out += [f'"{row}",' for row in pixel_rows]
    out[-1] = out[-1].rstrip(',')
    out.append('};')
    return '\n'.join(out) + '\n'


def bmp(lines, background='#C0C0C0'):
    """A 24-bit Windows bitmap of a picture, transparent pixels in the background colour:
    the toolbox picture that a form designer shows for the control."""
    import struct
    size = len(lines)
    stride = (size * 3 + 3) // 4 * 4
    pixels = bytearray()
    for line in reversed(lines):  # bottom-up
        row = bytearray()
        for c in line:
            colour = PALETTE[c] or background
            r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
            row += bytes((b, g, r))
        pixels += row + bytes(stride - len(row))
    header = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def main(folder):
    folder = Path(folder)
    for name, art in GLYPHS.items():
        (folder / f'{name}.xpm').write_text(xpm(name, three_states(rows(art, 16))))
    (folder / 'triangle.xpm').write_text(xpm('triangle', rows(TRIANGLE, 8)))
    (folder / 'toolbox.bmp').write_bytes(bmp(rows(GLYPHS['grid_qqq'], 16)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'control/glyphs')
