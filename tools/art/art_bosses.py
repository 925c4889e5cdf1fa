"""The five bosses with fights of their own, 32 x 32: twice a monster's size at the
same pixel size, facing left like the monsters (the game mirrors them). Shapes are
built from masks lit from the top-left (a light rim on the top and left edges, two
pixels of shade on the bottom and right), then details, then the ink outline.
Each has a second frame `<name>_2` for its two-frame loop.
"""
import math

from lib import add, blank, outline, put
from palette import COLORS

E = "enemies/"
S = 32


class Mask:
    """A set of pixels; shapes are added to it, then it is painted with a ramp."""

    def __init__(self):
        self.px = set()

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        for y in range(S):
            for x in range(S):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.px.add((x, y))
        return self

    def rect(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px.add((x, y))
        return self

    def poly(self, pts):
        """Even-odd fill of a polygon given as pixel corners."""
        n = len(pts)
        for y in range(S):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(S):
                    if a <= x + 0.5 <= b:
                        self.px.add((x, y))
        return self

    def line(self, x0, y0, x1, y1, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.px.add((int(x) + dx, int(y) + dy))
        return self

    def paint(self, img, ramp, rim=1, shade=2):
        """ramp: light, mid, shade keys."""
        hi, mid, lo = ramp
        for (x, y) in self.px:
            if not (0 <= x < S and 0 <= y < S):
                continue
            key = mid
            if any((x + k, y + k) not in self.px and (x + k + 1, y + k) not in self.px for k in range(1, shade + 1)):
                key = lo
            if any((x - k, y) not in self.px or (x, y - k) not in self.px for k in range(1, rim + 1)):
                key = hi
            put(img, x, y, key)
        return img


def dots(img, pts, key):
    for x, y in pts:
        put(img, x, y, key)


def shifted(img, dx, dy):
    out = blank(S, S)
    src, dst = img.load(), out.load()
    for y in range(S):
        for x in range(S):
            X, Y = x + dx, y + dy
            if 0 <= X < S and 0 <= Y < S and src[x, y][3]:
                dst[X, Y] = src[x, y]
    return out


# ------------------------------------------------------------------ evil eye
def evil_eye(frame):
    img = blank(S, S)
    bob = frame  # the eye floats a pixel lower in the second frame
    # Stalks hanging below, swaying between the frames.
    for i, x in enumerate((9, 13, 17, 21, 24)):
        sway = (1 if (i + frame) % 2 else -1)
        m = Mask()
        m.line(x, 22 + bob, x + sway, 26 + bob, 2).line(x + sway, 26 + bob, x - sway, 30, 2)
        m.paint(img, "MzZ", shade=1)
    Mask().ellipse(16, 14 + bob, 12.5, 12).paint(img, "Wlm")
    # Veins from the rim.
    for (x0, y0, x1, y1) in ((5, 9, 9, 11), (4, 16, 8, 15), (23, 5, 21, 8), (27, 14, 24, 15), (20, 24, 19, 21),
                             (9, 22, 11, 20)):
        m = Mask().line(x0, y0 + bob, x1, y1 + bob)
        for p in m.px:
            put(img, p[0], p[1], "r")
    Mask().ellipse(14, 14 + bob, 7).paint(img, "rRx")
    Mask().ellipse(13.5, 13.5 + bob, 3.6).paint(img, "ZZs", rim=0, shade=1)
    dots(img, [(11, 10 + bob), (12, 10 + bob), (11, 11 + bob)], "W")
    dots(img, [(8, 6 + bob), (9, 5 + bob), (10, 5 + bob)], "W")
    # Brow ridge: the eye glares.
    m = Mask().poly([(5, 6 + bob), (16, 1 + bob), (27, 5 + bob), (27, 7 + bob), (16, 4 + bob), (6, 8 + bob)])
    m.paint(img, "zZZ", shade=1)
    return outline(img, "K")


# ------------------------------------------------------------------ skull shaman
def skull_shaman(frame):
    img = blank(S, S)
    step = frame
    # Staff, held before it: a crooked wooden staff with a burning gem.
    m = Mask().line(5, 8, 6, 30, 2)
    m.paint(img, "tun", shade=1)
    Mask().ellipse(5.5, 6.5, 2.6).paint(img, "Yor")
    # Robe.
    Mask().poly([(10, 15), (24, 15), (28, 30), (7, 30)]).paint(img, "ooR")
    for x in range(8, 28):
        if (x + step) % 3:
            put(img, x, 30 - (x % 2), "y")
    Mask().rect(15, 16, 17, 28).paint(img, "YyR", shade=1)  # the sash
    # Bony hands: one on the staff.
    Mask().ellipse(7, 18, 2.2).paint(img, "Wat")
    # Skull.
    Mask().ellipse(17, 9, 7, 6.5).paint(img, "Wat")
    Mask().rect(13, 13, 20, 16).paint(img, "Wat", shade=1)
    for x in (14, 16, 18):
        put(img, x, 15, "q")
    Mask().ellipse(14, 9, 2).paint(img, "sss", rim=0, shade=0)
    Mask().ellipse(19.5, 9, 2).paint(img, "sss", rim=0, shade=0)
    dots(img, [(14, 9), (19, 9)], "r")
    put(img, 17, 12, "q")
    # Horned headdress with feathers.
    for (x0, y0, x1, y1, k) in ((11, 5, 7, 0, "R"), (23, 5, 27, 0, "R"), (14, 3, 12, 0, "Y"), (20, 3, 22, 0, "Y"),
                                (17, 2, 17, 0, "r")):
        m = Mask().line(x0, y0 - step, x1, y1, 2 if k == "R" else 1)
        m.paint(img, {"R": "arR", "Y": "YYy", "r": "rrR"}[k], shade=0)
    return outline(img, "K")


# ------------------------------------------------------------------ old mage
def old_mage(frame):
    img = blank(S, S)
    # Staff with a glowing orb, held out in front.
    Mask().line(5, 10, 5, 30, 2).paint(img, "tun", shade=1)
    glow = "cBb" if frame == 0 else "WcB"
    Mask().ellipse(6, 7, 3.2).paint(img, glow)
    # Robe, flaring to the ground.
    Mask().poly([(11, 14), (23, 14), (29, 31), (8, 31)]).paint(img, "MzZ")
    for x in range(9, 29):
        put(img, x, 30, "y")
    # Sleeve and hand on the staff.
    Mask().poly([(11, 16), (15, 17), (9, 22), (7, 21)]).paint(img, "MzZ", shade=1)
    Mask().ellipse(6.5, 20.5, 1.8).paint(img, "pPP", shade=0)
    # Face and beard.
    Mask().ellipse(17, 11, 4.5, 4).paint(img, "pPP")
    Mask().poly([(12, 12), (22, 12), (20, 24 + frame), (17, 27 + frame), (14, 24 + frame)]).paint(img, "Wll")
    dots(img, [(15, 10), (19, 10)], "s")
    Mask().rect(14, 8, 20, 8).paint(img, "lll", rim=0, shade=0)  # the brows
    # Pointed hat with its brim and a star.
    Mask().poly([(9, 8), (26, 8), (24, 6), (20, 6), (16, -1), (13, 2), (14, 6), (11, 6)]).paint(img, "MzZ")
    dots(img, [(17, 3), (16, 4), (17, 4), (18, 4), (17, 5)], "Y")
    return outline(img, "K")


# ------------------------------------------------------------------ big zombie
def big_zombie(frame):
    img = blank(S, S)
    lift = frame
    # Legs, stepping.
    Mask().rect(10, 24, 14, 30 - lift).paint(img, "nnq", shade=1)
    Mask().rect(18, 24, 22, 30 - (1 - lift)).paint(img, "nnq", shade=1)
    Mask().rect(9, 30 - lift, 15, 31 - lift).paint(img, "hhj", rim=0, shade=0)
    Mask().rect(17, 31 - (1 - lift), 23, 31 - (1 - lift)).paint(img, "hhj", rim=0, shade=0)
    # Hulking torso in a torn shirt, green skin showing through its rents.
    Mask().poly([(7, 11), (25, 11), (27, 23), (24, 25), (21, 23), (17, 26), (13, 23), (9, 25), (6, 23)]).paint(
        img, "tfq")
    for (x0, y0, x1, y1) in ((12, 15, 14, 19), (20, 14, 21, 18), (16, 20, 19, 22)):
        m = Mask().line(x0, y0, x1, y1, 2)
        m.paint(img, "Ggh", rim=0, shade=0)
    for (x, y) in ((13, 16), (20, 15), (17, 21)):
        put(img, x, y, "h")
    # Arms reaching forward, one higher than the other.
    Mask().poly([(7, 12), (11, 13), (4, 19 - lift), (1, 18 - lift)]).paint(img, "Ggh")
    Mask().poly([(8, 17), (12, 18), (4, 23 + lift), (1, 22 + lift)]).paint(img, "Ggh")
    Mask().ellipse(2, 18.5 - lift, 2).paint(img, "Ggh", shade=1)
    Mask().ellipse(2, 22.5 + lift, 2).paint(img, "Ggh", shade=1)
    # Head, lolling forward.
    Mask().ellipse(13, 7, 7, 6).paint(img, "Ggh")
    Mask().rect(8, 9, 15, 12).paint(img, "Ggh", shade=1)
    dots(img, [(10, 6), (11, 6), (15, 6), (16, 6)], "r")
    dots(img, [(10, 7), (15, 7)], "R")
    for x in range(9, 15):
        put(img, x, 11, "x" if x % 2 else "a")  # teeth
    dots(img, [(16, 3), (18, 4), (12, 2)], "h")  # patches of rot
    return outline(img, "K")


# ------------------------------------------------------------------ possessed spider
def possessed_spider(frame):
    img = blank(S, S)
    # Eight legs, jointed, stepping between the frames.
    legs = [((11, 15), (4, 8), (1, 16)), ((11, 17), (3, 14), (0, 23)), ((12, 19), (5, 21), (2, 29)),
            ((14, 20), (9, 25), (7, 31)), ((19, 15), (26, 7), (30, 15)), ((19, 17), (28, 13), (31, 22)),
            ((18, 19), (26, 21), (29, 29)), ((17, 20), (22, 25), (24, 31))]
    for i, (root, knee, foot) in enumerate(legs):
        dy = (1 if (i + frame) % 2 else -1)
        m = Mask()
        m.line(root[0], root[1], knee[0], knee[1] + dy, 2).line(knee[0], knee[1] + dy, foot[0], foot[1], 1)
        m.paint(img, "dss", shade=1)
    # Abdomen, swollen, with a glowing rune.
    Mask().ellipse(18, 21, 8.5, 8).paint(img, "MzZ")
    rune = "r" if frame == 0 else "Y"
    dots(img, [(18, 17), (18, 18), (18, 19), (18, 20), (18, 21), (16, 19), (20, 19), (17, 22), (19, 22),
               (16, 23), (20, 23)], rune)
    # Head and its eyes.
    Mask().ellipse(12, 12, 6, 5.5).paint(img, "MzZ")
    dots(img, [(9, 10), (11, 10), (13, 11), (10, 12), (12, 13), (14, 9)], "Y")
    dots(img, [(9, 11), (11, 11)], "o")
    # Fangs.
    dots(img, [(8, 16), (8, 17), (11, 17), (11, 18)], "a")
    return outline(img, "K")


DRAW = {
    "enemy_boss_evileye": evil_eye,
    "enemy_boss_skullshaman": skull_shaman,
    "enemy_boss_oldmage": old_mage,
    "enemy_boss_bigzombie": big_zombie,
    "enemy_uboss_possessedspider": possessed_spider,
}


def build():
    for name, draw in DRAW.items():
        add(E + name, draw(0), "monster")
        add(E + name + "_2", draw(1), "monster")
