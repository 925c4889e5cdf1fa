#!/usr/bin/python3
"""Contact sheet of every picture at 4x for review: writes /tmp/sheet.png.

    python3 tools/art/sheet.py [glob ...] [--scale N] [--out PATH]
"""
import fnmatch
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    from PIL import Image, ImageDraw
except ImportError:
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import build  # noqa: E402


def pack(names, assets, scale, width=1600, label=True):
    pad, text_h = 6, (10 if label else 0)
    rows, row, x, row_h = [], [], pad, 0
    for n in names:
        img = assets[n][0]
        w, h = img.size[0] * scale, img.size[1] * scale
        cw = max(w, 64 if label else 0) + pad
        if x + cw > width and row:
            rows.append((row, row_h))
            row, x, row_h = [], pad, 0
        row.append((n, x))
        x += cw
        row_h = max(row_h, h + text_h + pad)
    if row:
        rows.append((row, row_h))
    total_h = sum(h for _, h in rows) + pad
    sheet = Image.new("RGBA", (width, total_h), (96, 120, 104, 255))
    draw = ImageDraw.Draw(sheet)
    y = pad
    for row, row_h in rows:
        for n, x in row:
            img = assets[n][0]
            big = img.resize((img.size[0] * scale, img.size[1] * scale), Image.NEAREST)
            # checker behind so transparency shows
            for cy in range(0, big.size[1], 4 * scale):
                for cx in range(0, big.size[0], 4 * scale):
                    if (cx // (4 * scale) + cy // (4 * scale)) % 2:
                        draw.rectangle([x + cx, y + cy, x + cx + 4 * scale - 1, y + cy + 4 * scale - 1],
                                       fill=(104, 130, 112, 255))
            sheet.alpha_composite(big, (x, y))
            if label:
                draw.text((x, y + big.size[1] + 1), n.split("/")[-1][:12], fill=(20, 20, 20, 255))
        y += row_h
    return sheet


def main(argv):
    scale, out, pats = 4, "/tmp/sheet.png", []
    it = iter(argv)
    for a in it:
        if a == "--scale":
            scale = int(next(it))
        elif a == "--out":
            out = next(it)
        else:
            pats.append(a)
    assets = build.load_all()
    names = [n for n in sorted(assets) if not pats or any(fnmatch.fnmatch(n, p) for p in pats)]
    pack(names, assets, scale).save(out)
    print(f"{len(names)} pictures -> {out}")


if __name__ == "__main__":
    main(sys.argv[1:])
