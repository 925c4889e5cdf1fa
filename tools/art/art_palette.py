"""The two palette pictures the game reads its recolouring colours from."""
from lib import add, blank
from palette import ALL_COLORS_COLUMNS, BORDER_COLUMNS, COLORS, FILL, BORDER


def _picture(columns, size):
    img = blank(size, size)
    px = img.load()
    for x, ramp in enumerate(columns):
        for i, key in enumerate(ramp):
            # the game reads each column from the bottom up
            px[x, size - 1 - i] = COLORS[key] + (255,)
    return img


def build():
    used = "".join(ALL_COLORS_COLUMNS)
    assert sorted(used) == sorted(FILL), "every fill colour exactly once"
    assert sorted("".join(BORDER_COLUMNS)) == sorted(BORDER)
    add("palette/allColors", _picture(ALL_COLORS_COLUMNS, 8), "palette")
    add("palette/borderColors", _picture(BORDER_COLUMNS, 2), "palette")
