"""Interface pictures: panels, buttons, sticks, bars, icons, title."""
from lib import add, art, blank, box, disc, fill, outline, over, parse, put, rect, stones
from palette import COLORS


def frame(w, h, border="K", rim="m", rim_hi="l", rim_lo="d", inside="s", corner=16, studs="y"):
    """A framed panel that slices cleanly into 3 x 3 pieces of `corner` px."""
    img = fill(inside, w, h)
    box(img, 0, 0, w - 1, h - 1, border)
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        put(img, x, y, ".")
    rect(img, 1, 1, w - 2, 3, rim)
    rect(img, 1, h - 4, w - 2, h - 2, rim)
    rect(img, 1, 1, 3, h - 2, rim)
    rect(img, w - 4, 1, w - 2, h - 2, rim)
    rect(img, 1, 1, w - 2, 1, rim_hi)
    rect(img, 1, 1, 1, h - 2, rim_hi)
    rect(img, 1, h - 2, w - 2, h - 2, rim_lo)
    rect(img, w - 2, 1, w - 2, h - 2, rim_lo)
    box(img, 4, 4, w - 5, h - 5, border)
    if studs:
        for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3)):
            put(img, x, y, studs)
    return img


def button(pressed):
    w, h = 32, 16
    img = blank(w, h)
    top = 1 if pressed else 0
    rect(img, 1, top, w - 2, h - 1, "K")
    rect(img, 0, top + 1, w - 1, h - 2, "K")
    face_bottom = h - 2 if pressed else h - 4
    rect(img, 1, top + 1, w - 2, face_bottom, "d" if pressed else "m")
    if not pressed:
        rect(img, 1, top + 1, w - 2, top + 1, "l")
        rect(img, 1, top + 1, 1, face_bottom, "l")
        rect(img, 1, h - 3, w - 2, h - 2, "s")
    else:
        rect(img, 1, top + 1, w - 2, top + 1, "s")
    return img


def round_button(rim, rim_dark, size=32):
    img = blank(size, size)
    c = size / 2
    disc(img, c, c, c - 1, ramp="lmd")
    disc(img, c, c, c - 3, ramp=rim + rim + rim_dark)
    disc(img, c, c, c - 5, ramp="qss", hi=0.55, lo=-9)
    return outline(img)


def with_icon(base, icon):
    dx = (base.size[0] - icon.size[0]) // 2
    dy = (base.size[1] - icon.size[1]) // 2
    return over(base, icon, dx, dy)


def bar(fill_key, hi_key, lo_key, w=60, h=4):
    img = fill(fill_key, w, h)
    rect(img, 0, 0, w - 1, 0, hi_key)
    rect(img, 0, h - 1, w - 1, h - 1, lo_key)
    return img


def bar_frame(w=64, h=8):
    img = blank(w, h)
    rect(img, 1, 0, w - 2, h - 1, "K")
    rect(img, 0, 1, w - 1, h - 2, "K")
    rect(img, 1, 1, w - 2, h - 2, "m")
    rect(img, 1, 1, w - 2, 1, "l")
    # the hole where the fill shows through
    for y in range(2, h - 2):
        for x in range(2, w - 2):
            put(img, x, y, ".")
    return img


def joystick_base():
    img = blank(32, 32)
    disc(img, 16, 16, 15, ramp="mds", hi=0.6, lo=-0.4)
    disc(img, 16, 16, 12, ramp="qss", hi=0.55, lo=-9)
    for x, y in ((16, 5), (16, 26), (5, 16), (26, 16)):   # direction marks
        put(img, x, y, "l"); put(img, x - 1, y, "l")
    return outline(img)


def joystick_knob():
    img = blank(16, 16)
    disc(img, 8, 8, 7, ramp="lmd")
    disc(img, 6, 6, 2, ramp="WWl")
    return outline(img)


def coin():
    img = blank()
    disc(img, 8, 8, 6, ramp="Yyo")
    disc(img, 8, 8, 4, ramp="oyY", hi=0.3, lo=-0.3)
    put(img, 5, 5, "W")
    return outline(img)


def bomb():
    img = blank()
    disc(img, 7, 9.5, 5.5, ramp="mds")
    rect(img, 8, 3, 10, 4, "d")
    put(img, 9, 3, "m")
    put(img, 5, 7, "l")
    img = outline(img)
    for x, y, k in ((11, 2, "u"), (12, 1, "u"), (13, 1, "o"), (14, 0, "Y"), (14, 2, "Y"), (13, 0, "Y")):
        put(img, x, y, k)
    return img


def arrow(shaft="u", head="l", fletch="W"):
    img = blank()
    for i in range(3, 12):
        put(img, i, 15 - i, shaft)
    for x, y in ((10, 3), (11, 3), (12, 3), (12, 4), (12, 5), (11, 4), (13, 2)):
        put(img, x, y, head)
    for x, y in ((2, 11), (3, 11), (4, 13), (4, 14), (2, 12), (3, 14)):
        put(img, x, y, fletch)
    return outline(img)


LETTERS = {
    "R": ["######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##", "##...##"],
    "U": ["##...##"] * 8 + [".#####."],
    "N": ["##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##", "##...##"],
    "E": ["#######", "##.....", "##.....", "##.....", "######.", "##.....", "##.....", "##.....", "#######"],
    "D": ["#####..", "##..##.", "##...##", "##...##", "##...##", "##...##", "##...##", "##..##.", "#####.."],
    "P": ["######.", "##...##", "##...##", "##...##", "######.", "##.....", "##.....", "##.....", "##....."],
}


def title(word="RUNEDEEP"):
    w, h = 128, 32
    img = blank(w, h)
    top = 5
    ramp = ["W", "Y", "Y", "Y", "Y", "Y", "y", "y", "y", "y", "y", "y", "o", "o", "o", "o", "R", "R"]
    for i, ch in enumerate(word):
        x0 = 1 + i * 16
        for ly, row in enumerate(LETTERS[ch]):
            for lx, c in enumerate(row):
                if c == "#":
                    for sy in range(2):
                        for sx in range(2):
                            y = ly * 2 + sy
                            put(img, x0 + lx * 2 + sx, top + y, ramp[y])
    img = outline(img, diagonal=True)
    # drop shadow two pixels down
    shadow = blank(w, h)
    px, sp = img.load(), shadow.load()
    for y in range(h - 2):
        for x in range(w):
            if px[x, y][3]:
                sp[x, y + 2] = COLORS["x"] + (255,)
    return over(shadow, img)


def menu_background():
    img = stones([
        (0, 8, [(0, 12), (12, 10), (22, 10)]),
        (8, 8, [(5, 9), (14, 12), (26, 6)]),
        (16, 8, [(2, 11), (13, 8), (21, 11)]),
        (24, 8, [(8, 10), (18, 9), (27, 13)]),
    ], mortar="K", hi="d", mid="s", lo="q", size=32)
    for x, y in ((3, 2), (17, 12), (25, 21), (9, 27), (30, 6)):
        put(img, x, y, "j")
        put(img, x + 1, y, "h")
    return img


NULL_ARMOR = """
................
................
...##......##...
..####....####..
..#####..#####..
..############..
...##########...
....########....
....###xx###....
....########....
....###xx###....
....########....
....########....
.....######.....
................
................
"""

NULL_HELMET = """
................
................
................
......####......
....########....
...##########...
...##########...
..############..
..###xxxxxx###..
..###x....x###..
..###x....x###..
..###......###..
...##......##...
................
................
................
"""

NULL_WEAPON = """
................
.............##.
............###.
...........###..
..........###...
.........###....
........###.....
.......###......
..#...###.......
..##.###........
...####.........
....##..........
...####.........
..##..##........
.##.............
................
"""

NULL_SHIELD = """
................
................
...##########...
..############..
..#####xx#####..
..#####xx#####..
..##xxxxxxxx##..
..##xxxxxxxx##..
..#####xx#####..
...####xx####...
...####xx####...
....###xx###....
.....######.....
......####......
................
................
"""

SAVE = """
................
..KKKKKKKKKKKK..
..KbvKllllKvbK..
..KbvKlsKlKvbK..
..KbvKlsKlKvbK..
..KbvKllllKvbK..
..KbbvvvvvvvbK..
..KbbbbbbbbbbK..
..KbKWWWWWWKbK..
..KbKWddddWKbK..
..KbKWWWWWWKbK..
..KbKWddddWKbK..
..KbKWWWWWWKvK..
..KKKKKKKKKKKK..
................
................
"""

POTION = """
................
......KKKK......
.....KttunK.....
......KKKK......
......KlWK......
......KlmK......
.....KKlmKK.....
....KrWrrrrK....
...KrWrrrrrRK...
...KrrrrrrrRK...
...KrrrrrrRRK...
...KrrrrrRRRK...
....KRRRRRRK....
.....KKKKKK.....
................
................
"""

HAND = """
................
......KK.KK.....
.....KpKKpK.KK..
.....KpKKpKKpK..
..KK.KpKKpKKpK..
..KpKKpKKpKKpK..
..KpKKpKKpKKpK..
..KpKKppppppPK..
..KppppppppPPK..
..KppppppppPPK..
...KpppppppPK...
...KpppppPPPK...
....KPPPPPPK....
....KKKKKKKK....
................
................
"""

BACKPACK = """
................
......KKKK......
.....KnKKnK.....
....KKKKKKKK....
...KtttttttuK...
..KttttttttuuK..
..KtKKKKKKKKuK..
..KtKuuuuuuKuK..
..KtKuuYYuuKuK..
..KtKKKKKKKKuK..
..KttttttttuuK..
..KtuuuuuuuunK..
..KunnnnnnnnnK..
...KKKKKKKKKK...
................
................
"""

MAP = """
................
................
..KKKKKKKKKKKK..
..KaataaaataaK..
..KataRaaaatsK..
..KaaaaRaaaaaK..
..KataaaRRaatK..
..KaaaaaaaRaaK..
..KtaaaaaaaRaK..
..KaaaaataaaxK..
..KaataaaaaaaK..
..KtaaaaatataK..
..KKKKKKKKKKKK..
................
................
................
"""

CLOSE = """
................
................
..KKK......KKK..
..KrrK....KrrK..
..KKrrK..KrrKK..
...KKrrKKrrKK...
....KKrrrrKK....
.....KKrrKK.....
....KKrrrrKK....
...KKrrKKrrKK...
..KKrrK..KrrKK..
..KrrK....KrrK..
..KKK......KKK..
................
................
................
"""

PLUS = """
................
................
................
......KKKK......
......KGGK......
......KGgK......
...KKKKGgKKKK...
...KGGGGgggGK...
...KGgggggghK...
...KKKKGhKKKK...
......KGhK......
......KghK......
......KKKK......
................
................
................
"""

EXPLOSION = """
................
.......K........
......KYK...K...
..K...KYK..KYK..
.KYK.KYWYKKYK...
..KYKYWWWYYK....
...KYWWWWWYK.KK.
.KKYWWWWWWWYKYK.
KYYYWWWWWWWYYK..
.KKoYWWWWWYoKK..
...KoYWWWYoK....
..KoKoYYYoKoK...
.KoK.KoYoK.KoK..
..K...KoK...K...
.......K........
................
"""

RAGE = """
................
..........KKK...
.........KlWK...
........KlWK....
..K....KlWK.....
.KrK..KlWK......
.KrrKKlWK.......
..KrrlWK........
...KrKK.........
..KrKrrK........
.KyKKKrrK.......
KyK...KrK.......
.KK....KK.......
................
................
................
"""

DIVINE = """
................
....KKKKKKKK....
...KYYYYYYYyK...
..KYyyyyyyyyyK..
..KYyyWWWWyyoK..
..KYyyWWWWyyoK..
..KYWWWWWWWWoK..
..KYWWWWWWWWoK..
..KYyyWWWWyyoK..
...KyyWWWWyoK...
...KyyWWWWyoK...
....KyyWWyoK....
.....KyyyoK.....
......KooK......
.......KK.......
................
"""

SNOWFLAKE = """
.....KK...
....KBBK..
...KBWcBK.
....KBBK..
.....KK...
"""


HELP = """
................
.....KKKKKK.....
....KBBBBBBK....
...KBWWBBBBbK...
...KBBKKKBBbK...
...KKK...KBbK...
........KBBbK...
.......KBBbK....
......KBBbK.....
......KBbK......
......KKKK......
................
......KKKK......
......KBbK......
......KKKK......
................
"""

BUBBLE_TALK = """
................
................
..KKKKKKKKKKKK..
.KWWWWWWWWWWWlK.
.KWWWWWWWWWWWlK.
.KWWssWssWssWlK.
.KWWssWssWssWlK.
.KWWWWWWWWWWWlK.
.KlWWWWWWWWWllK.
..KKKKWWKKKKKK..
.....KWlK.......
.....KlK........
.....KK.........
................
................
................
"""

BUBBLE_QUEST = """
................
..KKKKKKKKKKKK..
.KWWWWWrrWWWWlK.
.KWWWWWrrWWWWlK.
.KWWWWWrrWWWWlK.
.KWWWWWrRWWWWlK.
.KWWWWWRRWWWWlK.
.KWWWWWWWWWWWlK.
.KWWWWWrrWWWWlK.
.KlWWWWRRWWWllK.
..KKKKWWKKKKKK..
.....KWlK.......
.....KlK........
.....KK.........
................
................
"""


def build():
    add("ui/panel", frame(48, 48))
    add("ui/panel_paper", frame(48, 48, rim="u", rim_hi="t", rim_lo="n", inside="a", studs="Y"))
    add("ui/slot", _slot())
    add("ui/slot_selected", _slot(sel=True))
    # the backpack: an empty slot shows its frame through a clear picture, and
    # the selection is a frame drawn over the item
    add("ui/slot_empty", blank())
    add("ui/selector", _selector())
    add("ui/button", button(False))
    add("ui/button_pressed", button(True))
    add("ui/joystick_base", joystick_base())
    add("ui/joystick_knob", joystick_knob())
    add("ui/bar_frame", bar_frame())
    add("ui/bar_hp", bar("r", "i", "R"))
    add("ui/bar_mp", bar("b", "B", "v"))
    add("ui/bar_exp", bar("G", "Y", "g"))
    add("ui/bar_empty", bar("s", "d", "K"))
    add("ui/title_logo", title())
    add("ui/menu_bg", menu_background())
    add("ui/fade", fill("K"))
    # tinted by widgets (colour and drawing cells), so pure white rather than
    # the palette's warm white: a tint must come out exactly
    white = blank()
    white.paste((255, 255, 255, 255), (0, 0, 16, 16))
    add("ui/white", white)
    add("ui/icon_gold", coin())
    add("ui/icon_diamond", parse(DIAMOND))
    add("ui/icon_potion", parse(POTION))
    add("ui/icon_arrow", arrow())
    add("ui/icon_bomb", bomb())
    art("ui/icon_save", SAVE)
    art("ui/icon_use", HAND)
    art("ui/icon_backpack", BACKPACK)
    art("ui/icon_map", MAP)
    art("ui/icon_close", CLOSE)
    art("ui/icon_plus", PLUS)
    art("ui/icon_help", HELP)
    add("ui/mark_equipped", _mark())
    # over a keeper's head while the hero can talk to him; the prisoner's
    # marker while his first reward of a visit waits
    art("ui/prompt_talk", BUBBLE_TALK)
    art("ui/prompt_quest", BUBBLE_QUEST)
    add("ui/labyrinth_map", labyrinth_map())
    add("ui/toggle_on", toggle(True))
    add("ui/toggle_off", toggle(False))

    base = round_button("m", "d")
    add("ui/btn_round", base)
    add("ui/btn_round_pressed", round_button("d", "s"))
    add("ui/btn_use", with_icon(base, parse(HAND)))
    add("ui/btn_backpack", with_icon(base, parse(BACKPACK)))
    add("ui/btn_bomb", with_icon(base, bomb()))
    add("ui/btn_potion", with_icon(base, parse(POTION)))
    add("ui/btn_attack", with_icon(base, arrow()))
    add("buttons/ultimateexplosion", with_icon(round_button("o", "R"), parse(EXPLOSION)))
    add("buttons/rageattack", with_icon(round_button("r", "x"), parse(RAGE)))
    add("buttons/divineprotect", with_icon(round_button("Y", "y"), parse(DIVINE)))
    slow = over(arrow(), parse(SNOWFLAKE), 0, 10)
    add("buttons/arrowslow", with_icon(round_button("B", "v"), slow))

    for name, text in (("armor", NULL_ARMOR), ("helmet", NULL_HELMET),
                       ("weapon", NULL_WEAPON), ("shield", NULL_SHIELD)):
        # faint: one muted grey with a darker detail, no outline
        add(f"itemicons/null_{name}", parse(text, {"#": COLORS["d"] + (255,), "x": COLORS["s"] + (255,)}))


DIAMOND = """
................
................
................
.....KKKKKK.....
....KWBcBBbK....
...KWBBcBbbvK...
..KccccccbbbvK..
..KKcBBBBbbvKK..
...KKcBBbbvKK...
....KKcBbvKK....
.....KKcbvK.....
......KKvK......
.......KK.......
................
................
................
"""


def labyrinth_map():
    """What the map shows on a labyrinth floor: an old sheet with a maze
    that fades out, and a question mark where the way should be."""
    import random
    rnd = random.Random(25)
    size = 64
    img = fill("a", size, size)
    box(img, 0, 0, size - 1, size - 1, "n")
    box(img, 1, 1, size - 2, size - 2, "t")
    n = 25
    grid = [[1 if not (r % 2 and c % 2) else 0 for c in range(n)] for r in range(n)]
    seen, stack = {(1, 1)}, [(1, 1)]
    while stack:
        r, c = stack[-1]
        steps = [(dr, dc) for dr, dc in ((2, 0), (-2, 0), (0, 2), (0, -2))
                 if 0 < r + dr < n and 0 < c + dc < n and (r + dr, c + dc) not in seen]
        if not steps:
            stack.pop()
            continue
        dr, dc = rnd.choice(steps)
        grid[r + dr // 2][c + dc // 2] = 0
        seen.add((r + dr, c + dc))
        stack.append((r + dr, c + dc))
    for r in range(n):
        for c in range(n):
            # the ink fades towards the lower right
            if grid[r][c] and rnd.random() > (r + c) / (2.4 * n):
                rect(img, 7 + c * 2, 7 + r * 2, 8 + c * 2, 8 + r * 2, "u")
    q = parse("""
.KKKKK.
KRRRRRK
KRKKKRK
KKK.KRK
..KRRRK
..KRKK.
..KKK..
..KRK..
..KKK..
""")
    img = over(img, q, 28, 26)
    return img


def toggle(on):
    """The game-services switch of the main menu, 32 x 16."""
    img = blank(32, 16)
    rect(img, 2, 3, 29, 12, "G" if on else "d")
    rect(img, 2, 3, 29, 3, "Y" if on else "m")
    rect(img, 2, 12, 29, 12, "g" if on else "s")
    knob_x = 19 if on else 3
    rect(img, knob_x, 1, knob_x + 9, 14, "l")
    rect(img, knob_x, 1, knob_x + 9, 1, "W")
    rect(img, knob_x, 14, knob_x + 9, 14, "m")
    rect(img, knob_x + 9, 1, knob_x + 9, 14, "m")
    return outline(img)


def _slot(sel=False):
    img = fill("q")
    box(img, 0, 0, 15, 15, "K")
    rect(img, 1, 1, 14, 1, "s")
    rect(img, 1, 1, 1, 14, "s")
    rect(img, 1, 14, 14, 14, "d")
    rect(img, 14, 1, 14, 14, "d")
    if sel:
        box(img, 0, 0, 15, 15, "Y")
        box(img, 1, 1, 14, 14, "y")
    return img


def _selector():
    img = blank()
    box(img, 0, 0, 15, 15, "K")
    box(img, 1, 1, 14, 14, "Y")
    box(img, 2, 2, 13, 13, "y")
    # brighter corners, so the frame reads over light pictures too
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        put(img, x, y, "W")
    return img


def _mark():
    return parse("""
KKKKKKK.
KYYYYYK.
KYKKKKK.
KYYYYK..
KYKKKK..
KYYYYYK.
KKKKKKK.
........
""")
