"""Small pixel-art toolkit shared by the art sources.

Pictures are written as ASCII grids, one character per pixel, using the
palette keys of palette.py ('.' is transparent). Helpers add outlines,
mirror, shift and combine pictures; `add` registers a finished picture under
its asset name so build.py can write it.
"""
from PIL import Image

from palette import BORDER_SET, COLORS

CLEAR = (0, 0, 0, 0)
ASSETS = {}   # asset name -> (image, kind)


def parse(text, legend=None):
    """ASCII grid -> RGBA image. `legend` may add or override keys."""
    rows = [r.strip() for r in text.strip("\n").splitlines()]
    rows = [r for r in rows if r]
    w = max(len(r) for r in rows)
    img = Image.new("RGBA", (w, len(rows)), CLEAR)
    px = img.load()
    for y, row in enumerate(rows):
        if len(row) != w:
            raise ValueError(f"ragged row {y}: {row!r}")
        for x, ch in enumerate(row):
            if ch == ".":
                continue
            if legend and ch in legend:
                px[x, y] = legend[ch]
            elif ch in COLORS:
                px[x, y] = COLORS[ch] + (255,)
            else:
                raise ValueError(f"unknown key {ch!r} in row {y}: {row!r}")
    return img


def is_border(c):
    return tuple(c) in BORDER_SET


def outline(img, key="K", diagonal=False):
    """Add a 1-px border-colour outline on the transparent side of every
    filled edge that does not have one yet."""
    out = img.copy()
    src, dst = img.load(), out.load()
    w, h = img.size
    col = COLORS[key] + (255,)
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for y in range(h):
        for x in range(w):
            if src[x, y][3] != 0:
                continue
            for dx, dy in steps:
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h:
                    c = src[nx, ny]
                    if c[3] != 0 and not is_border(c):
                        dst[x, y] = col
                        break
    return out


def flip(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def flipv(img):
    return img.transpose(Image.FLIP_TOP_BOTTOM)


def blank(w=16, h=16):
    return Image.new("RGBA", (w, h), CLEAR)


def over(base, top, dx=0, dy=0):
    """Paste `top` over `base` (opaque pixels of top win)."""
    out = base.copy()
    _paste(out, top, dx, dy)
    return out


def _paste(out, top, dx, dy):
    # Replace, never blend: blending would make colours outside the palette.
    tp, op = top.load(), out.load()
    for y in range(top.size[1]):
        for x in range(top.size[0]):
            X, Y = x + dx, y + dy
            if 0 <= X < out.size[0] and 0 <= Y < out.size[1] and tp[x, y][3]:
                op[X, Y] = tp[x, y]


def shift(img, dx, dy):
    return over(blank(*img.size), img, dx, dy)


def recolor(img, mapping):
    """Swap palette keys: mapping {'r': 'b', ...}."""
    table = {COLORS[a] + (255,): COLORS[b] + (255,) for a, b in mapping.items()}
    out = img.copy()
    px = out.load()
    for y in range(out.size[1]):
        for x in range(out.size[0]):
            c = px[x, y]
            if c in table:
                px[x, y] = table[c]
    return out


def scale(img, f):
    return img.resize((img.size[0] * f, img.size[1] * f), Image.NEAREST)


def bob(img, rows_from=8, dy=1):
    """Second walking frame: the lower part steps, the top bobs down."""
    w, h = img.size
    out = blank(w, h)
    top = img.crop((0, 0, w, rows_from))
    bottom = img.crop((0, rows_from, w, h))
    _paste(out, bottom, 0, rows_from)
    _paste(out, top, 0, dy)
    return out


def add(name, img, kind="art"):
    """Register a picture. kind 'item' is checked for the outline rule."""
    if name in ASSETS:
        raise ValueError(f"duplicate asset {name}")
    ASSETS[name] = (img, kind)
    return img


def art(name, text, legend=None, kind="art", auto_outline=None):
    img = parse(text, legend)
    if auto_outline:
        img = outline(img, auto_outline)
    return add(name, img, kind)


def outline_faults(img):
    """Pixels that break the item rule: an opaque pixel on the silhouette
    edge that is not a border colour."""
    px = img.load()
    w, h = img.size
    bad = []
    for y in range(h):
        for x in range(w):
            c = px[x, y]
            if c[3] == 0 or is_border(c):
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < w and 0 <= ny < h) or px[nx, ny][3] == 0:
                    bad.append((x, y))
                    break
    return bad


def disc(img, cx, cy, rx, ry=None, ramp="Ggh", hi=0.45, lo=-0.25):
    """Paint a shaded ellipse (light from the top-left) into img."""
    ry = rx if ry is None else ry
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                v = -(dx + dy) * 0.7071
                key = ramp[0] if v > hi else ramp[1] if v > lo else ramp[2]
                px[x, y] = COLORS[key] + (255,)
    return img


def rect(img, x0, y0, x1, y1, key):
    """Fill the inclusive rectangle with a palette key ('.' clears)."""
    px = img.load()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if 0 <= x < img.size[0] and 0 <= y < img.size[1]:
                px[x, y] = CLEAR if key == "." else COLORS[key] + (255,)
    return img


def put(img, x, y, key):
    if 0 <= x < img.size[0] and 0 <= y < img.size[1]:
        img.load()[x, y] = CLEAR if key == "." else COLORS[key] + (255,)


def to_text(img):
    """Inverse of parse for palette pictures (handy when hand-tuning)."""
    inv = {v + (255,): k for k, v in COLORS.items()}
    px = img.load()
    return "\n".join("".join("." if px[x, y][3] == 0 else inv.get(px[x, y], "?")
                             for x in range(img.size[0])) for y in range(img.size[1]))


def stones(layout, mortar="s", hi="l", mid="m", lo="d", size=16, round_corners=True):
    """Seamless stone or brick pattern.

    layout: list of (y0, height, [(x0, width), ...]); stones wrap around the
    right edge so the tile joins itself. Each stone is lit from the top-left.
    """
    img = blank(size, size)
    rect(img, 0, 0, size - 1, size - 1, mortar)
    for y0, h, row in layout:
        for x0, w in row:
            for yy in range(h - 1):
                for xx in range(w - 1):
                    if round_corners and (xx, yy) in ((0, 0), (w - 2, 0), (0, h - 2), (w - 2, h - 2)):
                        continue
                    key = mid
                    if yy == 0 or xx == 0:
                        key = hi
                    if yy == h - 2 or xx == w - 2:
                        key = lo
                    put(img, (x0 + xx) % size, (y0 + yy) % size, key)
    return img


def speckle(img, seed, keys, count, shape=((0, 0),)):
    """Scatter small marks with a fixed seed; wraps so the tile stays seamless.
    keys: list of palette keys, one per offset in shape."""
    import random
    rnd = random.Random(seed)
    w, h = img.size
    for _ in range(count):
        x, y = rnd.randrange(w), rnd.randrange(h)
        for (dx, dy), k in zip(shape, keys):
            put(img, (x + dx) % w, (y + dy) % h, k)
    return img


def fill(key, w=16, h=16):
    return rect(blank(w, h), 0, 0, w - 1, h - 1, key)


def box(img, x0, y0, x1, y1, key):
    """Outline of the inclusive rectangle."""
    rect(img, x0, y0, x1, y0, key)
    rect(img, x0, y1, x1, y1, key)
    rect(img, x0, y0, x0, y1, key)
    rect(img, x1, y0, x1, y1, key)
    return img
