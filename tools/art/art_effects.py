"""Projectiles, bullets and short-lived effects. Effects may use partly
transparent pixels (smoke, glow); everything else is opaque or clear."""
import math
import random

from lib import add, blank, disc, outline, parse, put
from palette import COLORS


def rgba(key, a=255):
    return COLORS[key] + (a,)


def glow_orb(core, mid, rim, r=3.2, size=16, halo=None):
    img = blank(size, size)
    c = size / 2
    if halo:
        px = img.load()
        for y in range(size):
            for x in range(size):
                d = math.hypot(x + 0.5 - c, y + 0.5 - c)
                if r < d <= r + 1.6:
                    px[x, y] = rgba(halo, 110)
    disc(img, c, c, r, ramp=core + mid + rim)
    put(img, int(c - r / 2), int(c - r / 2), "W")
    return img


SEEKER = """
................
.......Z........
.......M........
......zMZ.......
......zMz.......
..K...zWz...K...
...KzzMWMzz.K...
.ZMMMWWWWWMMMZ..
...KzzMWMzzK....
...K..zWz...K...
......zMz.......
......zMZ.......
.......M........
.......Z........
................
................
"""


def seeker():
    """A dark four-pointed star with a glow: its turning shows as it creeps."""
    img = glow_orb("M", "z", "Z", r=2.2, halo="z")
    star = parse(SEEKER)
    px, sp = img.load(), star.load()
    for y in range(16):
        for x in range(16):
            if sp[x, y][3]:
                px[x, y] = sp[x, y]
    return img


def shot_orb(core, mid, rim, halo):
    """A monster's shot: lit from its centre, so it looks the same however it turns."""
    img = blank()
    px = img.load()
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
            if d <= 1.5:
                key = "W"
            elif d <= 2.6:
                key = core
            elif d <= 3.6:
                key = mid
            elif d <= 4.4:
                key = rim
            elif d <= 6.2:
                px[x, y] = rgba(halo, 110 if d <= 5.3 else 55)
                continue
            else:
                continue
            px[x, y] = rgba(key)
    return img


def arrow_proj(shaft="u", head="l", fletch="W"):
    """Flies up-right as drawn; the game turns it along its flight."""
    img = blank()
    for i in range(3, 12):
        put(img, i, 15 - i, shaft)
    for x, y in ((11, 3), (12, 3), (12, 4), (12, 2), (13, 2), (11, 4)):
        put(img, x, y, head)
    for x, y in ((2, 11), (3, 11), (4, 13), (4, 14), (2, 12), (3, 14)):
        put(img, x, y, fletch)
    return outline(img)


def fireball(phase):
    img = blank()
    # tail streams down-left, away from the flight direction
    rnd = random.Random(100 + phase)
    for i in range(6):
        t = i + rnd.random() * 0.6
        disc(img, 9.5 - t * 1.1, 6.5 + t * 1.1, max(0.9, 3.2 - i * 0.5), ramp="Yoo" if i < 2 else "ooR")
    disc(img, 10, 6, 3.4, ramp="WYo")
    return outline(img, "K")


def swing():
    """A slash crescent bowed toward the up-right, the way projectiles fly as
    drawn: bright on its outer edge, fading toward its tips and inward."""
    img = blank()
    px = img.load()
    cx, cy = 3.0, 13.0  # the crescent's centre, bottom-left
    for y in range(16):
        for x in range(16):
            dx, dy = x + 0.5 - cx, cy - (y + 0.5)
            d = math.hypot(dx, dy)
            off = abs(math.degrees(math.atan2(dy, dx)) - 45)
            if off > 58:
                continue
            fade = 1 - off / 70
            if 10.2 <= d <= 11.6:
                px[x, y] = rgba("W", int(240 * fade))
            elif 8.9 <= d < 10.2:
                px[x, y] = rgba("B", int(170 * fade))
            elif 7.8 <= d < 8.9 and off < 40:
                px[x, y] = rgba("B", int(80 * fade))
    return img


def big_rock():
    """The debug key's test boulder."""
    img = blank()
    disc(img, 8, 8.5, 6.8, 6.0, ramp="lmd")
    disc(img, 6.5, 6.5, 2.4, 1.6, ramp="Wll")
    for x, y in ((9, 7), (10, 8), (10, 9), (11, 10), (5, 11), (6, 11), (7, 12)):
        put(img, x, y, "s")
    for x, y in ((12, 12), (11, 13), (4, 9)):
        put(img, x, y, "d")
    return outline(img)


def blood(frame):
    """Four frames of a blood puff growing and thinning out."""
    img = blank()
    rnd = random.Random(7)
    drops = [(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(0.6, 1.0)) for _ in range(9)]
    spread = [1.5, 3.0, 4.5, 5.5][frame]
    size = [2.4, 1.8, 1.3, 0.9][frame]
    disc(img, 8, 8, [3.0, 2.5, 1.5, 0.0][frame] + 0.01, ramp="rRx")
    for dx, dy, s in drops:
        disc(img, 8 + dx * spread, 8 + dy * spread, size * s + 0.3, ramp="rRR")
    return img


def sparks(frame):
    img = blank()
    rays = 8
    for i in range(rays):
        a = i * math.tau / rays + 0.3
        for t in range(frame + 1, frame + 3):
            r = 2 + t * 1.5
            put(img, int(8 + math.cos(a) * r), int(8 + math.sin(a) * r), "Y" if t == frame + 2 else "W")
    if frame == 0:
        disc(img, 8, 8, 2, ramp="WWY")
    return img


def smoke(frame, key="l", alpha=170):
    img = blank()
    rnd = random.Random(30 + frame)
    r = 2.5 + frame * 1.2
    for _ in range(5):
        disc(img, 8 + rnd.uniform(-2, 2), 8 + rnd.uniform(-2, 2), r * rnd.uniform(0.6, 1.0), ramp="lmd")
    a = alpha - frame * 35
    px = img.load()
    for y in range(16):
        for x in range(16):
            if px[x, y][3]:
                px[x, y] = px[x, y][:3] + (max(40, a),)
    return img


def blast():
    """A bomb's blast, 40 px across at the pixel size of everything else: a
    ball of fire with billowing lobes, a white-hot heart and flying embers."""
    size = 40
    img = blank(size, size)
    c = size / 2
    lobes = 9
    for i in range(lobes):
        a = i * math.tau / lobes + 0.35
        r = 11.5 + (i % 3) * 1.2
        disc(img, c + math.cos(a) * r, c + math.sin(a) * r, 6.2 - (i % 2) * 0.9, ramp="oRx")
    for i in range(lobes):
        a = i * math.tau / lobes + 0.7
        disc(img, c + math.cos(a) * 8.5, c + math.sin(a) * 8.5, 5.5, ramp="Yor")
    disc(img, c, c, 11, ramp="YYo")
    disc(img, c - 1.5, c - 1.5, 6.5, ramp="WWY")
    disc(img, c - 2.5, c - 2.5, 3.2, ramp="WWW")
    img = outline(img)
    for i in range(14):
        a = i * math.tau / 14 + 0.2
        r = 18.2 + (i % 3) * 0.6
        x, y = int(c + math.cos(a) * r), int(c + math.sin(a) * r)
        if 0 <= x < size and 0 <= y < size:
            put(img, x, y, "Y" if i % 2 else "o")
    return img


def explosion(frame):
    """Five frames: flash, fireball, burst, smoke ring, last wisps."""
    img = blank()
    if frame == 0:
        disc(img, 8, 8, 3.5, ramp="WWY")
    elif frame == 1:
        disc(img, 8, 8, 6, ramp="YoR")
        disc(img, 7, 7, 3.5, ramp="WYY")
    elif frame == 2:
        for cx, cy, r in ((8, 8, 6.5), (4, 6, 3.5), (12, 6, 3.5), (5, 11, 3.5), (11, 11, 3.5)):
            disc(img, cx, cy, r, ramp="YoR")
        disc(img, 8, 8, 3, ramp="YYo")
    elif frame == 3:
        for cx, cy, r in ((8, 8, 7), (3, 5, 3), (13, 5, 3), (4, 12, 3), (12, 12, 3)):
            disc(img, cx, cy, r, ramp="mds")
        disc(img, 8, 8, 3.5, ramp="oRx")
    else:
        return smoke(3, alpha=160)
    return outline(img) if frame in (1, 2) else img


def flame(frame):
    img = blank()
    shapes = [
        """
................
.......Y........
......YY........
......YoY.......
.....YooY...Y...
.....YooY..YY...
....YooRoY.Yo...
...YooRRooYYo...
...YoRRRRooooY..
..YooRRYRRRooY..
..YoRRYYYRRooY..
..YoRRYWYYRRoY..
..YoRYWWWYRRoY..
...YoRYWWYRoY...
....YooooooY....
................
""",
        """
................
................
.........Y......
..Y......YY.....
..YY....YoY.....
..YoY...YoY.....
...YoY.YooY.....
...YooYYoRoY....
..YooRRooRoY....
..YoRRRRRRooY...
..YoRRYYYRRoY...
..YoRYYWYYRoY...
..YoRYWWWYRoY...
...YoRYWWYRoY...
....YooooooY....
................
""",
        """
................
......Y.........
......YY....Y...
.....YoY....Y...
.....YoY...YoY..
....YooY...YoY..
....YoRoY.YooY..
...YooRRoYYoY...
...YoRRRooooY...
..YooRRYRRRooY..
..YoRRYYYRRooY..
..YoRYYWYYRRoY..
..YoRYWWWYRRoY..
...YoRYWWYRoY...
....YooooooY....
................
""",
    ]
    return parse(shapes[frame])


def ring(color, inner, outer, alpha=200, size=16, core_alpha=0, core=None):
    img = blank(size, size)
    px = img.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if inner <= d <= outer:
                px[x, y] = rgba(color, alpha)
            elif core and d < inner:
                px[x, y] = rgba(core, core_alpha)
    return img


def fire_aura(frame):
    img = ring("o", 9.5, 13.5, alpha=150, size=32, core="R", core_alpha=50)
    px = img.load()
    for i in range(12):
        a = i * math.tau / 12 + frame * 0.26
        for r, k in ((14.2, "Y"), (12.8, "o"), (11.4, "R")):
            x, y = int(16 + math.cos(a) * r), int(16 + math.sin(a) * r)
            if 0 <= x < 32 and 0 <= y < 32:
                px[x, y] = rgba(k, 230)
    return img


def tp_effect(frame):
    img = blank()
    for i in range(6):
        a = i * math.tau / 6 + frame * 0.5
        r = 6 - frame * 1.5
        x, y = 8 + math.cos(a) * r, 8 + math.sin(a) * r
        put(img, int(x), int(y), "M")
        put(img, int(x), int(y) - 1, "W")
    return img


def heal(frame):
    img = blank()
    for x, y in ((4, 10), (11, 8), (7, 5), (9, 12)):
        yy = y - frame * 2
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            put(img, x + dx, yy + dy, "G" if (dx, dy) != (0, 0) else "W")
    return img


def poison_bubbles(frame):
    img = blank()
    for x, y, r in ((5, 11, 1.6), (10, 9, 2.0), (7, 5, 1.3), (12, 13, 1.2)):
        disc(img, x, y - frame * 2, r, ramp="Ggh")
    return outline(img, "O")


def bomb_lit(frame):
    img = blank()
    disc(img, 7.5, 9.5, 5.2, ramp="mds")
    put(img, 5, 7, "l")
    for x, y in ((7, 4), (8, 4), (9, 4)):
        put(img, x, y, "d")
    img = outline(img)
    for x, y in ((10, 3), (11, 2)):
        put(img, x, y, "u")
    spark = ((12, 1, "Y"), (13, 1, "o"), (12, 0, "W")) if frame == 0 else ((12, 1, "o"), (13, 0, "Y"), (11, 0, "Y"))
    for x, y, k in spark:
        put(img, x, y, k)
    return img


def build():
    add("effects/arrow", arrow_proj())
    add("effects/arrow_slow", arrow_proj(shaft="v", head="B", fletch="c"))
    add("effects/fireball1", fireball(0))
    add("effects/fireball2", fireball(1))
    add("effects/swing", swing())
    add("objects/bigrock", big_rock())
    for i in range(4):
        add(f"effects/blood{i + 1}", blood(i))
    for i in range(3):
        add(f"effects/spark{i + 1}", sparks(i))
        add(f"effects/smoke{i + 1}", smoke(i))
        add(f"effects/fire{i + 1}", flame(i))
        add(f"effects/heal{i + 1}", heal(i))
        add(f"effects/poison{i + 1}", poison_bubbles(i))
        add(f"effects/teleport{i + 1}", tp_effect(i))
    for i in range(5):
        add(f"effects/explosion{i + 1}", explosion(i))
    add("effects/blast", blast())
    for i in range(2):
        add(f"effects/fireaura{i + 1}", fire_aura(i))
        add(f"objects/bomb_lit{i + 1}", bomb_lit(i))
    add("effects/divineprotection", ring("Y", 10, 13.5, alpha=170, size=32, core="Y", core_alpha=45))
    add("effects/burning", flame(1))

    # enemy projectiles
    add("bullets/enemy_bullet", shot_orb("i", "r", "R", halo="r"))
    add("bullets/enemy_poison", shot_orb("G", "g", "h", halo="g"))
    add("bullets/enemy_fire", shot_orb("Y", "o", "R", halo="o"))
    add("bullets/enemy_paralyze", shot_orb("W", "Y", "y", halo="Y"))
    add("bullets/enemy_dark", glow_orb("M", "z", "Z", halo="z"))
    add("bullets/enemy_seeker", seeker())
    add("bullets/enemy_small", glow_orb("W", "r", "R", r=2.0))
    add("bullets/enemy_arrow", arrow_proj(shaft="n", head="d", fletch="r"))
    add("bullets/mimics_bullet", glow_orb("W", "Y", "y", r=2.6))
