"""The skin artist and the herald in the village, and the drawing grids of the
skin editors (the transparency checker and the cell lines)."""
from lib import add, blank, outline, over, parse
from palette import COLORS
from art_village import person, stall

BERET = """
................
....KKKKKKKK....
...KzzzzzzzzK...
..KzzMzzzzzzzK..
...KKKKKKKKKK...
"""

SMOCK_SPOTS = """
................
................
................
................
................
................
................
................
................
................
.....r....B.....
........Y.......
......g.........
"""

FEATHER_CAP = """
..........Y.....
.........YW.....
....KKKKKYK.....
...KRRRRRRRK....
..KKKKKKKKKKK...
"""

TABARD = """
................
................
................
................
................
................
................
................
................
.....KRRRRK.....
.....RRYYRR.....
.....RYyyYR.....
.....RRYYRR.....
"""

NOTICEBOARD = """
................
.KKKKKKKKKKKKKK.
.KnuuuuuuuuuunK.
.KuKKKKKuKKKKuK.
.KuKaaaKuKaaKuK.
.KuKdddKuKddKuK.
.KuKaaaKuKaaKuK.
.KuKddaKuKdaKuK.
.KuKaaaKuKaaKuK.
.KuKKKKKuKKKKuK.
.KnuuuuuuuuuunK.
.KKKKuKKKKKuKKK.
....KuK...KuK...
....KuK...KuK...
....KnK...KnK...
....KKK...KKK...
"""

PALETTE = """
.tttt.
trtgtt
tttttb
tYt..t
.tttt.
......
"""

BRUSH = """
.....u
....u.
...u..
..K...
.Kr...
Kr....
"""

PICTURE = """
KKKKKK
KBBBYK
KBBBBK
KgghgK
KKKKKK
......
"""


def skin_stall():
    img = stall("z", "Y", [])
    for i, ware in enumerate((PALETTE, PICTURE, BRUSH)):
        img = over(img, parse(ware), 5 + i * 8, 14)
    return outline(img)


# Two pale cool greys outside the palette: a painted cell (one solid colour of the
# palette) never looks like a piece of the checker.
CHECK_LIGHT = (244, 245, 250, 255)
CHECK_DARK = (222, 225, 234, 255)


def checker(size):
    """Transparency shown as a checker, one pixel per check (the widget scales it)."""
    img = blank(size, size)
    px = img.load()
    for y in range(size):
        for x in range(size):
            px[x, y] = CHECK_LIGHT if (x + y) % 2 == 0 else CHECK_DARK
    return img


def grid_lines(cells, step):
    """Thin lines between cells, at one pixel per layout unit of the grid."""
    size = cells * step
    img = blank(size, size)
    px = img.load()
    ink = COLORS["K"] + (110,)
    for y in range(size):
        for x in range(size):
            if x % step == 0 or y % step == 0 or x == size - 1 or y == size - 1:
                px[x, y] = ink
    return img


def cell_rim():
    """A light rim with a clear middle, drawn over a colour cell so dark colours
    stand out from the panel."""
    img = blank(8, 8)
    px = img.load()
    for i in range(8):
        for (x, y) in ((i, 0), (i, 7), (0, i), (7, i)):
            px[x, y] = COLORS["l"] + (255,)
    return img


def build():
    add("village/stall_skinartist", skin_stall())
    add("village/npc_skinartist", over(over(person("n", "M", "s"), parse(BERET)), parse(SMOCK_SPOTS)))
    add("village/npc_herald", over(over(person("y", "W", "v"), parse(FEATHER_CAP)), parse(TABARD)))
    add("village/noticeboard", parse(NOTICEBOARD))
    add("ui/checker16", checker(32))
    add("ui/checker8", checker(16))
    add("ui/gridlines16", grid_lines(16, 20))
    add("ui/gridlines8", grid_lines(8, 36))
    add("ui/cellrim", cell_rim())
