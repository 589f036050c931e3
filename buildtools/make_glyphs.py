#!/usr/bin/env python3
"""Writes Kerbolan's bitmap resources: the four 36x18 button glyphs,
MAINICON.bmp with its small sizes MAINICON16.bmp and MAINICON24.bmp (the
build makes the desktop's PNG icons from them), and the 32x32 symbols of the
error box and the information box (boxicons/).

Plain Python on purpose (struct + zlib only), so the output is the same
byte for byte on every machine.  Run from the repository root:

    python3 buildtools/make_glyphs.py
"""

import os
import struct

# The bitmaps go into the resources folder beside this one.
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "resources")

# The standard 16-colour VGA palette, in index order.  Everything is 4 bpp
# so the bitmaps look the same on any display depth.
PALETTE = [
    (0, 0, 0),        # 0 black
    (128, 0, 0),      # 1 maroon
    (0, 128, 0),      # 2 green
    (128, 128, 0),    # 3 olive  (transparent colour of the glyphs)
    (0, 0, 128),      # 4 navy
    (128, 0, 128),    # 5 purple
    (0, 128, 128),    # 6 teal
    (128, 128, 128),  # 7 grey
    (192, 192, 192),  # 8 silver
    (255, 0, 0),      # 9 red
    (0, 255, 0),      # 10 lime
    (255, 255, 0),    # 11 yellow
    (0, 0, 255),      # 12 blue
    (255, 0, 255),    # 13 fuchsia
    (0, 255, 255),    # 14 aqua
    (255, 255, 255),  # 15 white
]

# One letter per palette entry, used by the pixel art below.
INDEX = {
    "k": 0, "m": 1, "g": 2, ".": 3, "n": 4, "p": 5, "t": 6, "d": 7,
    "s": 8, "r": 9, "l": 10, "y": 11, "b": 12, "f": 13, "c": 14, "w": 15,
}

OLIVE, GREY, WHITE, YELLOW = 3, 7, 15, 11

# --- button glyphs, 18x18, olive = transparent ---------------------------

# Repeat sign: two green arrows chasing each other round a circle.
RETRY = [
    "..................",
    "..................",
    "..................",
    "......llllll......",
    ".....lggggggg.....",
    "....lggnnnnggg....",
    "...lggnn....ggg...",
    "....nnn....lggggl.",
    "...ll.......ggggn.",
    "..lggg.......ggnn.",
    ".lggggg.......nn..",
    "..ngggnn....lll...",
    "....ggg....lggnn..",
    ".....ggggggggnn...",
    "......ggggggnn....",
    ".......nnnnnn.....",
    "..................",
    "..................",
]

# Abort: red cross with a grey drop shadow.
ABORT = [
    "..................",
    ".rr..........rr...",
    ".rrr........rrrd..",
    "..rrr......rrrdd..",
    "...rrr....rrrdd...",
    "....rrr..rrrdd....",
    ".....rrrrrrdd.....",
    "......rrrrdd......",
    "......rrrrd.......",
    ".....rrrrrr.......",
    "....rrrddrrr......",
    "...rrrdd..rrr.....",
    "..rrrdd....rrr....",
    ".rrrdd......rrr...",
    ".rrdd........rrd..",
    "..dd..........dd..",
    "..................",
    "..................",
]

# Help: question mark, aqua face, teal edges, navy shadow.
HELP = [
    "..................",
    "......cccct.......",
    "....ccctttcct.....",
    "...ccctnnntcct....",
    "...cctnn...cctn...",
    "...tttn....cctn...",
    "....nnn...ccctn...",
    ".........ccctnn...",
    "........ccctnn....",
    ".......ccctnn.....",
    ".......cctnn......",
    ".......tttn.......",
    "........nnn.......",
    ".......cct........",
    ".......cctn.......",
    ".......tttn.......",
    "........nnn.......",
    "..................",
]

# Close: open door, purple leaf swung out of a lit doorway, green lamp above.
CLOSE = [
    "..................",
    "...........lg.....",
    "..fp.......gg.....",
    "..fppp.nnnnnnnnnn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fpyppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fppppnyyyyyyyyn.",
    "..fpp..nnnnnnnnnn.",
    "..................",
]

# --- application icon, 32x32, opaque ------------------------------------

# A white tile showing "A -> 65" (the letter and its character code).
MAINICON = [
    "tttttttttttttttttttttttttttttttt",
    "ttkkkkkkkkkkkkkkkkkkkkkkkkkktttt",
    "tkkwwwwwwwwwwwwwwwwwwwwwwwwkkttt",
    "tkwwwwwwwwwwwnnnnwwwwwwwwwwwkddt",
    "tkwwwwwwwwwwwnnnnwwwwwwwwwwwkddt",
    "tkwwwwwwwwwwnnnnnnwwwwwwwwwwkddt",
    "tkwwwwwwwwwwnnnnnnwwwwwwwwwwkddt",
    "tkwwwwwwwwwnnnwwnnnwwwwwwwwwkddt",
    "tkwwwwwwwwwnnnwwnnnwwwwwwwwwkddt",
    "tkwwwwwwwwwnnnwwnnnwwwwwwwwwkddt",
    "tkwwwwwwwwnnnwwwwnnnwwwwwwwwkddt",
    "tkwwwwwwwwnnnwwwwnnnwwwwwwwwkddt",
    "tkwwwwwwwnnnwwwwwwnnnwwwwwwwkddt",
    "tkwwwwwwwnnnnnnnnnnnnwwwwwwwkddt",
    "tkwwwwwwwnnnnnnnnnnnnwwwwwwwkddt",
    "tkwwwwwwnnnwwwwwwwwnnnwwwwwwkddt",
    "tkwwwwwwnnnwwwwwwwwnnnwwwwwwkddt",
    "tkwwwwwnnnwwwwwwwwwwnnnwwwwwkddt",
    "tkwwwwwwwwwwwwwwwwwwwwwwwwwwkddt",
    "tkwwwwwwwwwwwwwwwwwwwwwwwwwwkddt",
    "tkwwwwwwwwwwwwrrrrwrrrrrwwwwkddt",
    "tkwwwwwwwmwwwrrwwwwrrwwwwwwwkddt",
    "tkwwwwwwwmmwwrrwwwwrrrrwwwwwkddt",
    "tkwwwmmmmmmmwrrrrwwwwwrrwwwwkddt",
    "tkwwwwwwwmmwwrrwrrwwwwrrwwwwkddt",
    "tkwwwwwwwmwwwrrwrrwrrwrrwwwwkddt",
    "tkwwwwwwwwwwwwrrrwwwrrrwwwwwkddt",
    "tkkwwwwwwwwwwwwwwwwwwwwwwwwkkddt",
    "ttkkkkkkkkkkkkkkkkkkkkkkkkkkdddt",
    "tttddddddddddddddddddddddddddddt",
    "tttddddddddddddddddddddddddddddt",
    "tttttttttttttttttttttttttttttttt",
]

# The same tile for 16 pixels, where the desktop would shrink the 32-pixel one until the
# digits run together: no margin or shadow, one-pixel strokes, digits three pixels wide,
# the arrow's head open so that it does not read as a plus.
MAINICON16 = [
    "tkkkkkkkkkkkkkkt",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwnnwwwwwwk",
    "kwwwwwnwwnwwwwwk",
    "kwwwwnwwwwnwwwwk",
    "kwwwwnnnnnnwwwwk",
    "kwwwwnwwwwnwwwwk",
    "kwwwwnwwwwnwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwmwwwrrrwrrrwk",
    "kwwwmwwrwwwrwwwk",
    "kwmmmmwrrrwrrrwk",
    "kwwwmwwrwrwwwrwk",
    "kwwmwwwrrrwrrrwk",
    "kwwwwwwwwwwwwwwk",
    "tkkkkkkkkkkkkkkt",
]

# And for 24 pixels (48 is it doubled): a one-pixel margin and shadow, the letter in
# two-pixel strokes, the 32-pixel icon's digits and a shorter arrow with an open head.
MAINICON24 = [
    "tttttttttttttttttttttttt",
    "ttkkkkkkkkkkkkkkkkkkkttt",
    "tkwwwwwwwwwwwwwwwwwwwktt",
    "tkwwwwwwwwnnnwwwwwwwwkdt",
    "tkwwwwwwwnnwnnwwwwwwwkdt",
    "tkwwwwwwwnnwnnwwwwwwwkdt",
    "tkwwwwwwnnwwwnnwwwwwwkdt",
    "tkwwwwwwnnnnnnnwwwwwwkdt",
    "tkwwwwwwnnwwwnnwwwwwwkdt",
    "tkwwwwwnnwwwwwnnwwwwwkdt",
    "tkwwwwwnnwwwwwnnwwwwwkdt",
    "tkwwwwwwwwwwwwwwwwwwwkdt",
    "tkwwwwwwwwwwwwwwwwwwwkdt",
    "tkwwwwwwwwrrrrwrrrrrwkdt",
    "tkwwwmwwwrrwwwwrrwwwwkdt",
    "tkwwwwmwwrrwwwwrrrrwwkdt",
    "tkwmmmmmwrrrrwwwwwrrwkdt",
    "tkwwwwmwwrrwrrwwwwrrwkdt",
    "tkwwwmwwwrrwrrwrrwrrwkdt",
    "tkwwwwwwwwrrrwwwrrrwwkdt",
    "tkwwwwwwwwwwwwwwwwwwwkdt",
    "ttkkkkkkkkkkkkkkkkkkkddt",
    "tttddddddddddddddddddddt",
    "tttttttttttttttttttttttt",
]


# --- message box icons, 32x32, olive = transparent --------------------------
# The classic error and information symbols, each over a grey drop shadow two pixels down
# and right. They are drawn from their geometry, so every pixel follows from a few figures.

BLACK, RED, BLUE = 0, 9, 12
BOX_ICON = 32


def inside_disc(x, y, centre, radius):
    return (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2 <= radius ** 2


def with_shadow(shape, colour_at):
    """The shape's own colours over its shadow, the shape moved by two pixels."""
    img = [[OLIVE] * BOX_ICON for _ in range(BOX_ICON)]
    for y in range(BOX_ICON):
        for x in range(BOX_ICON):
            if shape(x, y):
                img[y][x] = colour_at(x, y)
            elif x >= 2 and y >= 2 and shape(x - 2, y - 2):
                img[y][x] = GREY
    return img


def error_icon():
    """A red disc with a white diagonal cross."""
    centre, radius, arm = 15.5, 13.5, 7

    def colour_at(x, y):
        u, v = x + 0.5 - centre, y + 0.5 - centre
        on_cross = max(abs(u), abs(v)) <= arm and (abs(u - v) <= 2 or abs(u + v) <= 2)
        return WHITE if on_cross else RED

    return with_shadow(lambda x, y: inside_disc(x, y, centre, radius), colour_at)


def information_icon():
    """A white speech bubble outlined in black, its tail down on the left, with a blue "i"."""
    cx, cy, rx, ry = 15.5, 13.0, 14.0, 11.4

    def in_bubble(x, y):
        if x < 0 or y < 0 or x >= BOX_ICON or y >= BOX_ICON:
            return False
        px, py = x + 0.5, y + 0.5
        if abs((px - cx) / rx) ** 2.4 + abs((py - cy) / ry) ** 2.4 <= 1:
            return True
        # The tail: from the bubble's lower edge between x 8 and 15 down to its tip at (8, 29).
        if 20 <= py <= 29.5:
            return 8 <= px <= 15 - 6 * (py - 20) / 9.5
        return False

    def in_letter(x, y):
        dot = 14 <= x <= 17 and 5 <= y <= 8 and not ((x in (14, 17)) and (y in (5, 8)))
        stem = 14 <= x <= 17 and 11 <= y <= 20
        serif = 12 <= x <= 13 and 11 <= y <= 12
        base = 12 <= x <= 19 and 20 <= y <= 21
        return dot or stem or serif or base

    def colour_at(x, y):
        edge = not all(in_bubble(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            return BLACK
        return BLUE if in_letter(x, y) else WHITE

    return with_shadow(in_bubble, colour_at)


def to_indices(art, width, height):
    assert len(art) == height, len(art)
    rows = []
    for line in art:
        assert len(line) == width, line
        rows.append([INDEX[ch] for ch in line])
    return rows


def disabled(img, shadow=()):
    """Classic embossed disabled look: the outline in white, moved one
    pixel right and down, under the same outline in grey.  White and
    yellow count as "light" and stay out of the outline, so the door
    opening stays hollow; a glyph's drop shadow is left out as well,
    otherwise the grey shape comes out fat and blurry."""
    h, w = len(img), len(img[0])
    skip = {OLIVE, WHITE, YELLOW} | {INDEX[ch] for ch in shadow}
    mask = [[c not in skip for c in row] for row in img]
    out = [[OLIVE] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if mask[y][x] and x + 1 < w and y + 1 < h:
                out[y + 1][x + 1] = WHITE
    for y in range(h):
        for x in range(w):
            if mask[y][x]:
                out[y][x] = GREY
    return out


def side_by_side(left, right):
    return [a + b for a, b in zip(left, right)]


def write_bmp4(path, img):
    """Uncompressed 4 bpp BMP with BITMAPINFOHEADER, rows bottom-up."""
    h, w = len(img), len(img[0])
    stride = ((w * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(img):
        line = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            line.append((hi << 4) | lo)
        line.extend(b"\0" * (stride - len(line)))
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(pixels),
                       0, 0, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + palette + bytes(pixels))


# name -> (art, colours that only serve as drop shadow)
GLYPHS = {
    "BBRETRY": (RETRY, "n"),
    "BBABORT": (ABORT, "d"),
    "BBHELP": (HELP, "n"),
    "BBCLOSE": (CLOSE, ""),
}


def main():
    glyph_dir = os.path.join(HERE, "glyphs")
    os.makedirs(glyph_dir, exist_ok=True)
    for name, (art, shadow) in GLYPHS.items():
        normal = to_indices(art, 18, 18)
        # Left half normal, right half disabled: the button picks one.
        write_bmp4(os.path.join(glyph_dir, name + ".bmp"),
                   side_by_side(normal, disabled(normal, shadow)))
    for name, art, size in [("MAINICON", MAINICON, 32), ("MAINICON16", MAINICON16, 16),
                            ("MAINICON24", MAINICON24, 24)]:
        write_bmp4(os.path.join(HERE, name + ".bmp"), to_indices(art, size, size))
    box_dir = os.path.join(HERE, "boxicons")
    os.makedirs(box_dir, exist_ok=True)
    write_bmp4(os.path.join(box_dir, "ERROR.bmp"), error_icon())
    write_bmp4(os.path.join(box_dir, "INFORMATION.bmp"), information_icon())


if __name__ == "__main__":
    main()
