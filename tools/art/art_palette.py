"""The two palette pictures the game reads its recolouring colours from."""
from lib import add, blank
from palette import ALL_COLORS_COLUMNS, BORDER, BORDER_COLUMNS, RECOLOR_EXTRA, palette_rgb


def _picture(columns, size):
    img = blank(size, size)
    px = img.load()
    for x, ramp in enumerate(columns):
        for i, entry in enumerate(ramp):
            # the game reads each column from the bottom up
            px[x, size - 1 - i] = palette_rgb(entry) + (255,)
    return img


def build():
    used = [e for column in ALL_COLORS_COLUMNS for e in column]
    assert len(used) == len(set(used)), "every recolouring colour once"
    assert len({palette_rgb(e) for e in used}) == len(used), "recolouring colours must differ"
    assert set(RECOLOR_EXTRA) <= set(used)
    assert sorted(e for column in BORDER_COLUMNS for e in column) == sorted(BORDER)
    add("palette/allColors", _picture(ALL_COLORS_COLUMNS, 8), "palette")
    add("palette/borderColors", _picture(BORDER_COLUMNS, 2), "palette")
