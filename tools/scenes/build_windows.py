#!/usr/bin/env python3
"""Writes the window templates whose layouts repeat (the backpack screen's 21 slots)
as content/templates/*.json. Laid out for the 800 x 480 reference canvas, origin at
its centre; run it after editing: python3 tools/scenes/build_windows.py"""
from window_parts import GREY, YELLOW, image, label, text, widget, write


def button(name, pos, size, caption, op, keys=None, label_name="label"):
    comps = [image("ui/button", 4, 2),
             {"type": "Button", "onClick": [{"target": ".", "component": "displayitemsinbp", "op": op}]}]
    if keys:
        comps.append({"type": "Hotkey", "keys": keys})
    return widget(name, pos, size, *comps,
                  children=[widget(label_name, (0, 1), size, text(caption, 15))])


# The backpack: a 7 x 3 grid of slots on the left, the description on the right,
# the worn items, totals and money below, the buttons at the bottom.
COLUMNS, ROWS = 7, 3
PITCH, FRAME, PICTURE = 60, 56, 48
GRID_X, GRID_Y = -345, 141
WORN_Y = -37
WORN_NAMES = ["Armor", "Helmet", "Weapon", "Shield"]
WORN_FIELDS = ["ItemImageArmor", "ItemImageHelmet", "ItemImageWeapon", "ItemImageShield"]


def slot_at(k):
    return GRID_X + PITCH * (k % COLUMNS), GRID_Y - PITCH * (k // COLUMNS)


def bpui():
    children = [
        widget("panel", (0, 0), (784, 434), image("ui/panel", 16, 2)),
        label("title", (0, 195), (300, 28), "Backpack", font=20, color=YELLOW),
        widget("close", (366, 195), (32, 32), image("ui/icon_close"),
               {"type": "Button", "onClick": [{"target": ".", "component": "displayitemsinbp", "op": "closeWindow"}]}),
        # the description's inset, behind its texts
        widget("descriptionpanel", (217, 50), (326, 238), image("ui/slot", 3, 3, raycast=False)),
    ]
    for k in range(COLUMNS * ROWS):
        children.append(widget("frame%d" % k, slot_at(k), (FRAME, FRAME), image("ui/slot", 3, 3, raycast=False)))
    for i in range(4):
        children.append(widget("wornframe%d" % i, (GRID_X + PITCH * i, WORN_Y), (FRAME, FRAME),
                               image("ui/slot", 3, 3, raycast=False)))
    for k in range(COLUMNS * ROWS):
        # the slot picture: its name is its index, its press selects it
        children.append(widget("item%d" % k, slot_at(k), (PICTURE, PICTURE), image("ui/slot_empty"),
                               {"type": "Button", "onClick": [
                                   {"target": "item%d" % k, "component": "itemSelectBP", "op": "select"}]},
                               {"type": "itemSelectBP"}))
    children.append(widget("selector", slot_at(0), (FRAME + 4, FRAME + 4), image("ui/selector", raycast=False)))
    for i in range(4):
        x = GRID_X + PITCH * i
        children.append(widget("worn%d" % i, (x, WORN_Y), (PICTURE, PICTURE), image("ui/slot_empty", raycast=False)))
        children.append(label("worncaption%d" % i, (x, WORN_Y - 38), (PITCH, 16), WORN_NAMES[i], font=11, color=GREY))
    for i in range(4):
        # off screen until the screen puts them on the slot of a worn item
        children.append(widget("mark%d" % i, (2000, 2000), (16, 16), image("ui/mark_equipped", raycast=False)))

    children.append(widget("itemdescriptor", (217, 90), (304, 150),
                           text("", 14, align="left", valign="top", best_fit=True)))
    children.append(widget("evaluation", (217, -32), (304, 44),
                           text("", 13, align="left", valign="top", best_fit=True)))

    quest_x = GRID_X + PITCH * 4 + 30
    children.append(widget("questBox", (quest_x, WORN_Y), (110, 60), children=[
        widget("frame", (-25, 0), (FRAME, FRAME), image("ui/slot", 3, 3, raycast=False)),
        widget("picture", (-25, 0), (PICTURE, PICTURE), image("ui/slot_empty", raycast=False)),
        label("goal", (32, 0), (54, 24), "0/0", font=15, color=YELLOW),
        label("caption", (-25, -38), (PITCH, 16), "Quest", font=11, color=GREY),
    ]))

    stats = [("strength", "Strength", "StrengthText"), ("hp", "HP", "EnduranceText"),
             ("agility", "Agility", "AgilityText"), ("luck", "Luck", "LuckText")]
    for i, (name, caption, _) in enumerate(stats):
        x = -335 + 80 * i
        children.append(label(name + "caption", (x, -97), (78, 16), caption, font=11, color=GREY))
        children.append(label(name, (x, -115), (78, 20), "0", font=16, best_fit=True, min_font=6))

    # Two rows under the description, each figure with room for ten digits at full size.
    money = [("gold", "ui/icon_gold"), ("diamonds", "ui/icon_diamond"), ("potions", "ui/icon_potion"),
             ("arrows", "ui/icon_arrow")]
    for i, (name, icon) in enumerate(money):
        icon_x, text_x, width = ((66, 147, 130), (228, 312, 136))[i % 2]
        y = -92 - 28 * (i // 2)
        children.append(widget(name + "icon", (icon_x, y), (24, 24), image(icon, raycast=False)))
        children.append(label(name, (text_x, y), (width, 20), "x0", font=14, align="left", best_fit=True, min_font=6))

    children.append(button("equip", (-255, -157), (150, 36), "Equip", "equipitem"))
    children.append(button("drop", (-85, -157), (150, 36), "Drop", "dropitem"))
    children.append(button("mapbutton", (85, -157), (150, 36), "Map", "openMap"))
    children.append(button("character", (255, -157), (150, 36), "Character", "openCharScreen"))
    children.append(label("keys", (0, -196), (700, 16),
                          "Arrows or WASD: select     E: use     X: drop     Esc: close", font=11, color=GREY))

    screen = {
        "type": "displayitemsinbp",
        "numberofpotions": "potions", "numberofarrows": "arrows",
        "StrengthText": "strength", "EnduranceText": "hp", "AgilityText": "agility", "LuckText": "luck",
        "equipmentMarks": ["mark0", "mark1", "mark2", "mark3"],
        "empty_item": "ui/slot_empty",
        "selector": "selector",
        "itemdescriptor": "itemdescriptor",
        "GoldText": "gold", "diamondText": "diamonds",
        "questBox": "questBox", "questItemPicture": "questBox/picture", "goalCompletion": "questBox/goal",
        "evaluation": "evaluation", "useLabel": "equip/label",
        "markOffset": [22, 22],
    }
    for i, field in enumerate(WORN_FIELDS):
        screen[field] = "worn%d" % i
    for k in range(COLUMNS * ROWS):
        screen["item%d" % k] = "item%d" % k

    return {
        "name": "bpui",
        "tag": "backpackwindow",
        "comment": "The backpack screen. Generated by tools/scenes/build_windows.py: change it there.",
        "components": [
            {"type": "Canvas", "screenSpace": True, "sortingOrder": 30},
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
             "sizeDelta": [0, 0]},
            screen,
            {"type": "keyboardFocus"},
        ],
        "children": children,
    }


if __name__ == "__main__":
    write("bpui", bpui())
