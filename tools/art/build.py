#!/usr/bin/python3
"""Writes every Runedeep picture into content/textures/ and the list of
asset names into tools/art/manifest.txt.

    python3 tools/art/build.py

The output depends only on the sources in this folder, so running it twice
gives byte-identical PNGs.
"""
import os
import sys

try:
    import PIL  # noqa: F401
except ImportError:  # a Python without Pillow: fall back to the system one
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "content", "textures")
MANIFEST = os.path.join(HERE, "manifest.txt")
sys.path.insert(0, HERE)

import lib  # noqa: E402

SOURCES = ["art_palette", "art_hero", "art_village", "art_ui", "art_items",
           "art_dungeon", "art_monsters", "art_bosses", "art_effects", "art_ambient", "art_skins"]


def load_all():
    import importlib
    for mod in SOURCES:
        if os.path.exists(os.path.join(HERE, mod + ".py")):
            importlib.import_module(mod).build()
    return lib.ASSETS


def check(assets):
    problems = []
    for name, (img, kind) in assets.items():
        if kind == "item":
            bad = lib.outline_faults(img)
            if bad:
                problems.append(f"{name}: edge pixels not in the border palette at {bad[:6]}")
        if kind in ("item", "tile") and img.size != (16, 16):
            problems.append(f"{name}: expected 16x16, got {img.size}")
    problems += splice_faults(assets)
    return problems


def splice_faults(assets):
    """The game splices any two weapon pictures: the blade triangle (x >= row,
    counted from the top) of one onto the hilt of another. Every pair must keep
    its outline whole."""
    folder = "qelmSprites/Items/weapon/"
    weapons = {n: img for n, (img, kind) in assets.items() if n.startswith(folder) and kind == "item"}
    problems = []
    for base_name, base in sorted(weapons.items()):
        for donor_name, donor in sorted(weapons.items()):
            spliced = base.copy()
            src, dst = donor.load(), spliced.load()
            for row in range(16):
                for x in range(row, 16):
                    dst[x, row] = src[x, row]
            bad = lib.outline_faults(spliced)
            if bad:
                problems.append(f"{donor_name} spliced onto {base_name}: broken outline at {bad[:4]}")
    return problems


def main():
    assets = load_all()
    problems = check(assets)
    for p in problems:
        print("warning:", p)
    old = []
    if os.path.exists(MANIFEST):
        old = [l.strip() for l in open(MANIFEST) if l.strip()]
    for name in old:
        if name not in assets:
            path = os.path.join(OUT, name + ".png")
            if os.path.exists(path):
                os.remove(path)
    for name, (img, _) in sorted(assets.items()):
        path = os.path.join(OUT, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, optimize=False)
    with open(MANIFEST, "w") as f:
        for name in sorted(assets):
            f.write(name + "\n")
    print(f"wrote {len(assets)} pictures to {OUT}")
    return 1 if "--strict" in sys.argv and problems else 0


if __name__ == "__main__":
    sys.exit(main())
