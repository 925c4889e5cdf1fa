#!/usr/bin/env python3
"""Writes the window templates with many cells: the two 16 x 16 skin editors,
the 8 x 8 hero creator, the skin artist's window, the game-services window and
the leaderboard screen, as content/templates/**.json. Run it after editing:
python3 tools/scenes/build_skin_windows.py (tools/check_generated.sh checks it).

Layout units are those of the 800 x 480 screen canvas, origin at its centre."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TEMPLATES = os.path.join(ROOT, "content", "templates")

GOLD = [1, 0.9, 0.4, 1]
CLEAR = [0, 0, 0, 0]
PAPER_INK = [0.16, 0.11, 0.08, 1]

# The drawing cells of the 16 x 16 editors stand this far apart; the game
# reads a cell's pixel from its local position divided by it.
STEP16 = 20
# The 8 x 8 creator's cells.
STEP8 = 36


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def text(name, value, pos, size, font=14, color=None, align="center", valign="middle", outline=True, fit=False,
         min_font=10):
    t = {"type": "Text", "text": value, "fontSize": font, "alignment": align, "verticalAlignment": valign,
         "outline": outline}
    if color:
        t["color"] = color
    if fit:
        t["bestFit"] = True
        t["minFontSize"] = min_font
    return {"name": name, "components": [rect(pos, size), t]}


def image(name, texture, pos, size, color=None, raycast=True, border=0, border_scale=2, **kw):
    img = {"type": "Image", "texture": texture}
    if color is not None:
        img["color"] = color
    if not raycast:
        img["raycastTarget"] = False
    if border:
        img["border"] = border
        img["borderScale"] = border_scale
    e = {"name": name, "components": [rect(pos, size, **kw), img]}
    return e


def panel(name, pos, size, paper=False):
    return image(name, "ui/panel_paper" if paper else "ui/panel", pos, size, border=16)


def call(target, comp, op, arg=None):
    c = {"target": target, "component": comp, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, pos, size, target, comp, op, arg=None, font=14, active=True):
    e = {
        "name": name,
        "components": [rect(pos, size),
                       {"type": "Image", "texture": "ui/button", "border": 4, "borderScale": 2},
                       {"type": "Button", "onClick": [call(target, comp, op, arg)]}],
        "children": [{"name": "label", "components": [
            rect((0, 1), (0, 0), (0, 0), (1, 1)),
            {"type": "Text", "text": label, "fontSize": font, "alignment": "center", "outline": True,
             "bestFit": True, "minFontSize": 9}]}],
    }
    if not active:
        e["active"] = False
    return e


def window(name, comp, children, order=30, tag=None):
    root = {"name": name,
            "components": [{"type": "Canvas", "screenSpace": True, "sortingOrder": order}, full()] + comp,
            "children": children}
    if tag:
        root["tag"] = tag
    return root


def write(name, doc, comment):
    doc = {"name": doc.pop("name"), "comment": comment, **doc}
    path = os.path.join(TEMPLATES, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


# ------------------------------------------------------------------ colour grid
def color_cells(prefix, cell, gap, columns, rows, origin):
    """The palette's cells (filled at run time by paletteCells) and an eraser,
    each a createtexture that picks its own colour."""
    cells = []
    x0, y0 = origin
    names = ["eraser"] + ["c%d" % i for i in range(columns * rows - 1)]
    for i, name in enumerate(names):
        cx = x0 + (i % columns) * (cell + gap)
        cy = y0 - (i // columns) * (cell + gap)
        e = {"name": name,
             "components": [rect((cx, cy), (cell, cell)),
                            {"type": "Image", "texture": "ui/white", "color": CLEAR if name == "eraser" else [1, 1, 1, 1]},
                            {"type": "createtexture"},
                            {"type": "Button", "onClick": [call(prefix + "/" + name, "createtexture", "pickcolor")]}]}
        e["children"] = []
        if name == "eraser":
            # Transparent: a checker shows it, and a cross says it rubs out.
            e["children"] = [image("checker", "ui/checker8", (0, 0), (0, 0), raycast=False, amin=(0, 0), amax=(1, 1)),
                             text("mark", "x", (0, 1), (cell, cell), font=int(cell * 0.6), color=[0.9, 0.2, 0.2, 1])]
        rim = image("rim", "ui/cellrim", (0, 0), (0, 0), raycast=False, amin=(0, 0), amax=(1, 1))
        rim["components"][1].update({"border": 2, "borderScale": 1})
        e["children"].append(rim)
        cells.append(e)
    return cells


def color_grid(editor, pos):
    columns, rows, cell, gap = 10, 4, 30, 4
    w = columns * cell + (columns - 1) * gap + 32
    h = rows * cell + (rows - 1) * gap + 64
    origin = (-(w - 32) / 2 + cell / 2, h / 2 - 48 - cell / 2)
    children = [text("title", "Pick a colour", (0, h / 2 - 22), (w - 40, 24), font=15, color=GOLD)]
    children += color_cells("colorGrid", cell, gap, columns, rows, origin)
    return {"name": "colorGrid", "active": False,
            "components": [rect(pos, (w, h)), {"type": "Image", "texture": "ui/panel", "border": 16, "borderScale": 2},
                           {"type": "paletteCells"}],
            "children": children}


# ------------------------------------------------------------------ drawing grid
def drawing_grid(pos):
    side = 16 * STEP16
    cells = []
    for x in range(16):
        for y in range(16):
            cells.append({"name": "%d_%d" % (x, y),
                          "components": [rect((x * STEP16, y * STEP16), (STEP16, STEP16), (0, 0), (0, 0), (0, 0)),
                                         {"type": "Image", "texture": "ui/white", "color": CLEAR}]})
    grid = {"name": "grid",
            "components": [rect(pos, (side, side)), {"type": "Image", "texture": "ui/checker16"},
                           {"type": "pixelGrid", "side": 16}],
            "children": cells}
    frame = image("gridframe", "ui/panel", pos, (side + 16, side + 16), border=16, raycast=False)
    lines = image("gridlines", "ui/gridlines16", pos, (side, side), raycast=False)
    return [frame, grid, lines]


def indicator(pos, target_comp):
    """The colour indicator on a dark frame; touching it opens the colour grid."""
    return [image("currentColorFrame", "ui/white", pos, (60, 60), color=[0.08, 0.05, 0.11, 1], raycast=False),
            {"name": "currentColor",
             "components": [rect(pos, (52, 52)), {"type": "Image", "texture": "ui/white"},
                            {"type": "Button", "onClick": [call(".", target_comp, "ShowColorGrid")]}]}]


def picture(name, pos, size, label):
    """A picture of the confirmation window over a checker (transparent pixels show)."""
    return [image(name + "Back", "ui/checker8", pos, (size, size), raycast=False),
            image(name, "ui/white", pos, (size, size), color=CLEAR, raycast=False),
            text(name + "Label", label, (pos[0], pos[1] + size / 2 + 14), (size + 40, 22), font=14)]


def preview(pos):
    """The drawing at the size it is worn (a 16-pixel picture fills two cells of play, 2 x 16 = 32 units here)."""
    return [text("previewLabel", "Preview", (pos[0] - 80, pos[1]), (90, 22), font=13),
            image("previewBack", "ui/checker8", pos, (64, 64), raycast=False),
            image("preview", "ui/white", pos, (64, 64), color=CLEAR, raycast=False)]


def confirm_window(comp, title, pictures, panel_size):
    w, h = panel_size
    inner = [text("title", title, (0, h / 2 - 30), (w - 60, 28), font=17, color=GOLD),
             text("arrow", ">", (0, 0), (40, 40), font=28, color=GOLD)]
    for p in pictures:
        inner += p
    inner += [button("cancel", "Cancel", (-90, -h / 2 + 40), (150, 40), ".", comp, "CloseConfirmWindow"),
              button("accept", "Accept (1000g)", (90, -h / 2 + 40), (150, 40), ".", comp, "AcceptConfirmWindow")]
    # A dim backdrop that takes the presses meant for the editor behind it.
    return {"name": "confirmWindow", "active": False,
            "components": [full(), {"type": "Image", "texture": "ui/white", "color": [0, 0, 0, 0.55]}],
            "children": [{"name": "panel", "components": [rect((0, 0), (w, h)),
                                                          {"type": "Image", "texture": "ui/panel", "border": 16,
                                                           "borderScale": 2}],
                          "children": inner}]}


GRID_POS = (-150, -14)
RIGHT = 215


def item_editor():
    comp = "SkinCreator"
    children = [panel("panel", (0, 0), (770, 460)),
                text("title", "Repaint Your weapon or shield", (0, 206), (600, 30), font=20, color=GOLD)]
    children += drawing_grid(GRID_POS)
    children += [
        text("colorLabel", "Colour", (RIGHT, 150), (200, 22), font=14),
        *indicator((RIGHT, 110), comp),
        button("applyWeapon", "ok - weapon", (RIGHT, 48), (200, 40), ".", comp, "ApplyNewSkin", 2),
        button("applyShield", "ok - shield", (RIGHT, 0), (200, 40), ".", comp, "ApplyNewSkin", 3),
        text("fee", "1000g when You accept", (RIGHT, -44), (240, 22), font=13, color=GOLD),
        *preview((RIGHT + 20, -100)),
        button("help", "Help", (RIGHT - 55, -170), (100, 40), ".", comp, "ShowHelp"),
        button("close", "Close", (RIGHT + 55, -170), (100, 40), ".", comp, "CloseWindow"),
        color_grid(comp, (GRID_POS[0], 20)),
        confirm_window(comp, "Repaint this item for 1000g?",
                       [picture("current", (-110, 0), 128, "Now"), picture("new", (110, 0), 128, "New")],
                       (480, 330)),
    ]
    root = window("skinCreator", [{"type": comp, "colorGrid": "colorGrid", "currentColorPanel": "currentColor",
                                   "confirmWindow": "confirmWindow", "grid": "grid",
                                   "preview": "preview", "confirmWindowNewSkin": "confirmWindow/panel/new",
                                   "confirmWindowCurrentSkin": "confirmWindow/panel/current",
                                   "applyShieldButton": "applyShield", "applyWeaponButton": "applyWeapon"},
                                  {"type": "keyboardMenu"}], children)
    write("UI/skinCreator", root, "The item editor: a 16 x 16 drawing grid (cells 20 units apart, pixel (0, 0) at the "
          "grid's bottom-left), the colour indicator, the apply buttons (2 weapon, 3 shield) and the confirmation.")


def hero_editor():
    comp = "SkinCreatorCharacter"
    children = [panel("panel", (0, 0), (770, 460)),
                text("title", "Repaint Your hero", (0, 206), (600, 30), font=20, color=GOLD),
                text("frame", "Painting frame 1 of 2", (GRID_POS[0], 180), (320, 22), font=14)]
    children += drawing_grid(GRID_POS)
    children += [
        text("colorLabel", "Colour", (RIGHT, 150), (200, 22), font=14),
        *indicator((RIGHT, 110), comp),
        button("sprite1", "sprite 1", (RIGHT, 48), (200, 40), ".", comp, "CreateSpriteOne"),
        button("sprite2", "sprite 2", (RIGHT, 48), (200, 40), ".", comp, "CreateSpriteTwo", active=False),
        text("fee", "1000g when You accept", (RIGHT, 4), (240, 22), font=13, color=GOLD),
        button("restore", "Restore default (free)", (RIGHT, -44), (220, 40), ".", comp, "RestoreDefault", font=13),
        *preview((RIGHT + 20, -108)),
        button("help", "Help", (RIGHT - 55, -170), (100, 40), ".", comp, "ShowHelp"),
        button("close", "Close", (RIGHT + 55, -170), (100, 40), ".", comp, "CloseWindow"),
        color_grid(comp, (GRID_POS[0], 20)),
        confirm_window(comp, "Wear these two frames for 1000g?",
                       [picture("current1", (-205, 0), 96, "Now 1"), picture("current2", (-95, 0), 96, "Now 2"),
                        picture("new1", (95, 0), 96, "New 1"), picture("new2", (205, 0), 96, "New 2")],
                       (560, 320)),
    ]
    root = window("skinCreatorCharacter",
                  [{"type": comp, "colorGrid": "colorGrid", "currentColorPanel": "currentColor",
                    "confirmWindow": "confirmWindow", "grid": "grid", "preview": "preview", "frameLabel": "frame",
                    "confirmWindowNewSkin1": "confirmWindow/panel/new1",
                    "confirmWindowNewSkin2": "confirmWindow/panel/new2",
                    "confirmWindowCurrentSkin1": "confirmWindow/panel/current1",
                    "confirmWindowCurrentSkin2": "confirmWindow/panel/current2",
                    "sprite1btn": "sprite1", "sprite2btn": "sprite2"},
                   {"type": "keyboardMenu"}], children)
    write("UI/skinCreatorCharacter", root, "The hero editor: the same 16 x 16 grid for frame 1, then frame 2 "
          "(after 'sprite 1'), the confirmation with both frames now and new, and the free restore.")


def creator8():
    side = 8 * STEP8
    gx, gy = -170, -10
    x0, y0 = gx - side / 2, gy - side / 2
    children = [panel("panel", (0, 0), (740, 450)),
                text("title", "Hero skin", (0, 200), (400, 30), font=20, color=GOLD),
                image("gridframe", "ui/checker8", (gx, gy), (side, side))]
    # 64 cells named by column then row ("00" to "77"), children of the window
    # itself: the game finds them as "createcharui(Clone)/xy".
    for x in range(8):
        for y in range(8):
            children.append({"name": "%d%d" % (x, y),
                             "components": [rect((x0 + x * STEP8, y0 + y * STEP8), (STEP8, STEP8), pivot=(0, 0)),
                                            {"type": "Image", "texture": "ui/white", "color": CLEAR}]})
    children.append(image("gridlines", "ui/gridlines8", (gx, gy), (side, side), raycast=False))
    cx = 175
    cell, gap, columns, rows = 26, 4, 10, 4
    w = columns * cell + (columns - 1) * gap
    colors = {"name": "colors", "components": [rect((cx, 110), (w, rows * cell + (rows - 1) * gap)),
                                               {"type": "paletteCells"}],
              "children": color_cells("colors", cell, gap, columns, rows,
                                      (-w / 2 + cell / 2, (rows * cell + (rows - 1) * gap) / 2 - cell / 2))}
    children += [
        text("pick", "Pick a colour, then paint the cells", (cx, 178), (320, 18), font=13),
        colors,
        text("colorLabel", "Colour", (cx - 60, 30), (100, 22), font=14),
        image("indicatorFrame", "ui/white", (cx + 10, 30), (42, 42), color=[0.08, 0.05, 0.11, 1], raycast=False),
        image("indicator", "ui/white", (cx + 10, 30), (36, 36), raycast=False),
        button("sprite1", "sprite 1", (cx - 75, -22), (140, 38), ".", "createtexture", "createsprite1"),
        button("sprite2", "sprite 2", (cx + 75, -22), (140, 38), ".", "createtexture", "createsprite2"),
        text("spritespersec", "Sprites per second:3", (cx, -64), (300, 22), font=14),
        {"name": "Slider",
         "components": [rect((cx, -92), (280, 16)),
                        {"type": "Image", "texture": "ui/bar_frame", "border": 2, "borderScale": 2},
                        {"type": "Slider", "minValue": 1, "maxValue": 10, "wholeNumbers": True, "value": 1,
                         "fillRect": "Slider/fill", "handleRect": "Slider/handle",
                         "onValueChanged": [call(".", "createtexture", "OnValueChanged")]},
                        {"type": "setSliderValue"}],
         "children": [image("fill", "ui/bar_exp", (0, 0), (0, -8), raycast=False, amin=(0, 0), amax=(1, 1)),
                      image("handle", "ui/button", (0, 0), (18, 30), raycast=False)]},
        button("create", "Create new skin", (cx, -150), (260, 44), ".", "createtexture", "closewindow", font=16),
    ]
    root = window("createcharui", [{"type": "createtexture", "spritespersec": "spritespersec",
                                    "colorIndicator": "indicator"},
                                   {"type": "pixelGrid", "area": "gridframe", "side": 8}], children,
                  tag="createcharui")
    write("createcharui", root, "The free 8 x 8 creator of the hero's two frames: cells '00' to '77' (column, row), "
          "the palette, 'sprite 1', 'sprite 2', the speed slider and 'Create new skin'.")


def skin_artist():
    comp = "skinArtist"
    children = [panel("panel", (0, 0), (440, 290), paper=True),
                text("title", "The skin artist", (0, 112), (380, 30), font=20, color=[0.45, 0.2, 0.55, 1], outline=False),
                text("offer", "I paint what You wear, or You yourself, pixel by pixel. Each new look costs 1000g; "
                     "the old one comes back for free.", (0, 52), (380, 70), font=14, color=PAPER_INK,
                     outline=False, fit=True),
                image("focus", "ui/slot_selected", (2000, 2000), (60, 60), raycast=False, border=3, border_scale=3),
                button("item", "Repaint weapon or shield", (0, -8), (300, 40), ".", comp, "OpenItemEditor"),
                button("hero", "Repaint the hero", (0, -56), (300, 40), ".", comp, "OpenHeroEditor"),
                button("close", "Close", (0, -106), (140, 38), ".", comp, "CloseWindow")]
    write("UI/skinArtist", window("skinArtist", [{"type": comp}, {"type": "keyboardMenu", "items": ["item", "hero", "close"],
                                                                  "columns": 1, "focusFrame": "focus"}], children),
          "The skin artist's offer: the item editor or the hero editor.")


def game_services():
    comp = "GPGservices"
    children = [panel("panel", (0, 0), (460, 370)),
                text("title", "The herald", (0, 150), (400, 30), font=20, color=GOLD),
                text("status", "", (0, 116), (400, 24), font=15, color=[0.6, 1, 0.6, 1]),
                button("login", "Sign in", (0, 70), (280, 40), ".", comp, "Authenticate"),
                button("leaderboards", "Leaderboards", (0, 70), (280, 40), ".", comp, "ShowLeaderboards",
                       active=False),
                button("submit", "Submit Your level", (0, 22), (280, 40), ".", comp, "SubmitScore", active=False),
                button("arena", "Enter the arena (5000g)", (0, -34), (280, 40), ".", comp, "EnterGladiatorArena"),
                text("arenaNote", "Endless waves, until You fall.", (0, -64), (380, 20), font=12),
                button("help", "Help", (-75, -130), (130, 38), ".", comp, "ShowHelp"),
                button("close", "Close", (75, -130), (130, 38), ".", comp, "CloseWindow")]
    root = window("gameServices", [{"type": comp, "authStatus": "status", "loginButton": "login",
                                    "onlineOptions": ["leaderboards", "submit"]},
                                   {"type": "keyboardMenu"}], children)
    write("UI/gameServices", root, "The herald's window (from level 30): sign-in, the leaderboards and the manual "
          "submission (shown once signed in), the arena entry, help.")


def leaderboards():
    comp = "leaderboardScreen"
    children = [panel("panel", (0, 0), (700, 440)),
                text("title", "Leaderboards", (0, 188), (600, 30), font=20, color=GOLD)]
    for key, label, x in (("levels", "Best levels", -170), ("waves", "Best arena waves", 170)):
        rows = []
        for i in range(10):
            y = 104 - i * 28
            rows.append({"name": "row%d" % i, "active": False, "components": [rect((0, y), (300, 26))],
                         "children": [text("rank", "", (-115, 0), (50, 24), font=14, align="right"),
                                      text("score", "", (-30, 0), (100, 24), font=15, color=GOLD, align="left", fit=True,
                                           min_font=6),
                                      text("date", "", (85, 0), (120, 24), font=14, align="left")]})
        children += [text(key + "Title", label, (x, 144), (300, 26), font=16, color=[0.6, 1, 0.6, 1]),
                     {"name": key, "components": [rect((x, 0), (300, 300))], "children": rows},
                     text(key + "Empty", "No scores yet.", (x, 60), (300, 24), font=14)]
    children.append(button("close", "Close", (0, -186), (140, 38), ".", comp, "CloseWindow"))
    root = window("leaderboards", [{"type": comp, "title": "title", "levelRows": "levels", "waveRows": "waves",
                                    "levelsEmpty": "levelsEmpty", "wavesEmpty": "wavesEmpty"},
                                   {"type": "keyboardMenu"}], children, order=40)
    write("UI/leaderboards", root, "The game's own leaderboard screen for scores kept on the device: the best 10 "
          "levels and arena waves, each with the day it was first reached.")


def main():
    item_editor()
    hero_editor()
    creator8()
    skin_artist()
    game_services()
    leaderboards()


if __name__ == "__main__":
    main()
