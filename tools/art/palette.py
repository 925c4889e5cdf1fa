"""The one palette every Runedeep picture is drawn from.

Each colour has a one-letter key used by the ASCII pictures. The four
border colours are the only colours allowed on outlines; recolouring at run
time keeps them and cracks on walls are drawn with them, so they must stay
dark and must never be used as a fill.
"""

# Outline colours: kept by recolouring, used for cracks.
BORDER = {
    "K": (20, 12, 28),     # ink, the default outline
    "N": (46, 26, 20),     # umber, warm outline for wood and skin
    "V": (22, 26, 54),     # deep navy, cold outline for metal and water
    "O": (15, 36, 24),     # deep forest, outline for plants and slime
}

# Fill colours: everything recolouring may pick.
FILL = {
    # neutrals
    "W": (251, 245, 239),  # white
    "l": (199, 196, 208),  # light grey
    "m": (142, 139, 158),  # mid grey
    "d": (93, 90, 110),    # dark grey
    "s": (59, 56, 74),     # charcoal
    # warm stone and wood
    "a": (236, 219, 170),  # bone / parchment
    "t": (214, 161, 92),   # tan, light wood, sand
    "u": (156, 98, 51),    # wood
    "n": (100, 58, 34),    # dark wood
    "f": (125, 98, 82),    # warm stone
    "q": (74, 58, 60),     # dark warm stone
    # skin
    "p": (246, 207, 165),  # skin
    "P": (216, 151, 106),  # skin shade
    # reds, oranges, yellows
    "r": (228, 71, 60),    # red
    "R": (165, 42, 51),    # dark red
    "x": (94, 26, 44),     # maroon
    "o": (243, 137, 44),   # orange
    "Y": (251, 215, 74),   # yellow
    "y": (208, 154, 36),   # gold
    # greens
    "G": (155, 216, 74),   # lime
    "g": (76, 162, 60),    # green
    "h": (43, 107, 53),    # dark green
    "j": (30, 74, 46),     # deep green
    # blues
    "c": (95, 208, 200),   # cyan
    "B": (111, 180, 240),  # sky blue
    "b": (58, 111, 208),   # blue
    "v": (42, 63, 140),    # navy
    # purples and pink
    "M": (192, 122, 224),  # lilac
    "z": (112, 67, 160),   # purple
    "Z": (68, 42, 106),    # deep purple
    "i": (245, 154, 192),  # pink
}

COLORS = {**BORDER, **FILL}
BORDER_SET = {c + (255,) for c in BORDER.values()}

assert not set(BORDER) & set(FILL)
assert len({*COLORS.values()}) == len(COLORS), "palette colours must differ"


def rgba(key, alpha=255):
    return COLORS[key] + (alpha,)


# Colours a recoloured item may take, besides the lighter drawing fills. The
# drawing palette's dark shades (charcoal, dark wood, navy, deep green, ...) are
# left out of recolouring: a whole item in one of them melts into its outline.
# Every colour of the allColors picture keeps a contrast of at least 3:1 with
# every border colour (the game's palette test checks it).
RECOLOR_EXTRA = {
    "steel": (120, 130, 152),
    "stone": (160, 140, 124),
    "rust": (190, 92, 48),
    "salmon": (238, 128, 110),
    "mauve": (168, 110, 140),
    "crimson": (214, 52, 76),
    "magenta": (204, 70, 168),
    "olive": (138, 150, 58),
    "teal": (36, 150, 150),
    "indigo": (100, 104, 228),
    "violet": (152, 92, 218),
    "mint": (128, 216, 168),
}

# Layout of the two palette pictures. The game reads them column by column,
# bottom to top, so the order below only matters for the reading order; each
# column is one ramp to keep the picture readable for a person. Entries are
# drawing-palette letters or names of RECOLOR_EXTRA.
ALL_COLORS_COLUMNS = [
    ["W", "l", "m", "steel", "stone"],         # neutrals
    ["a", "p", "P", "t", "u", "rust"],         # skin and earth
    ["salmon", "r", "crimson", "mauve"],       # reds
    ["o", "Y", "y", "olive"],                  # yellows
    ["G", "g", "mint", "teal"],                # greens
    ["c", "B", "b", "indigo"],                 # blues
    ["M", "violet", "magenta", "i"],           # purples and pink
]
BORDER_COLUMNS = [["K", "N"], ["V", "O"]]


def palette_rgb(entry):
    """An entry of the palette pictures as RGB."""
    return RECOLOR_EXTRA[entry] if entry in RECOLOR_EXTRA else COLORS[entry]
