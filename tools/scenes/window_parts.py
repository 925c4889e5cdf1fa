"""Pieces shared by the window generators: the 800 x 480 reference canvas's
widgets as template JSON, and the writer that keeps one child a line."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TEMPLATES = os.path.join(ROOT, "content", "templates")

YELLOW = [1, 0.9, 0.4, 1]
GREY = [0.72, 0.7, 0.66, 1]
WHITE = [1, 1, 1, 1]


def rect(pos, size, amin=(0.5, 0.5), amax=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(texture, border=0, scale=2, raycast=True):
    c = {"type": "Image", "texture": texture}
    if border:
        c["border"] = border
        c["borderScale"] = scale
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, font=14, align="center", color=WHITE, valign="middle", best_fit=False, min_font=9):
    c = {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
         "outline": True, "verticalAlignment": valign}
    if best_fit:
        c["bestFit"] = True
        c["minFontSize"] = min_font
    return c


def widget(name, pos, size, *components, children=None):
    e = {"name": name, "components": [rect(pos, size)] + list(components)}
    if children:
        e["children"] = children
    return e


def label(name, pos, size, value, **kw):
    return widget(name, pos, size, text(value, **kw))


def write(name, doc):
    """The root's own lines, then one child a line: a window of many widgets stays readable in a diff."""
    children = doc.pop("children", [])
    with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
        f.write("{\n")
        for key, value in doc.items():
            f.write(" %s: %s,\n" % (json.dumps(key), json.dumps(value)))
        f.write(' "children": [\n')
        f.write(",\n".join("  " + json.dumps(c) for c in children))
        f.write("\n ]\n}\n")
