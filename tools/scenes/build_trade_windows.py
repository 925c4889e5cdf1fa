#!/usr/bin/env python3
"""Writes the village's trade windows (the shops, the buy-back trader, the two
quest windows, the depot's two windows) as content/templates/*.json. Laid out for
the 800 x 480 reference canvas, origin at its centre; every control can be
pressed and reached by keys. Run it after editing:
python3 tools/scenes/build_trade_windows.py"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TEMPLATES = os.path.join(ROOT, "content", "templates")

YELLOW = [1, 0.9, 0.4, 1]
GREY = [0.72, 0.7, 0.66, 1]
WHITE = [1, 1, 1, 1]
KEYS_FONT = 11
# The slot pictures select through the backpack screen's itemSelectBP, and the
# windows hold the walking keys with its keyboardFocus, once those exist.
SHARED_SLOTS = os.path.exists(os.path.join(ROOT, "src", "inventory", "itemSelectBP.h"))
EMPTY_SLOT = "ui/slot_empty" if SHARED_SLOTS else "ui/white"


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


def text(value, font=14, align="center", color=WHITE, valign="middle", best_fit=False):
    c = {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
         "outline": True, "verticalAlignment": valign}
    if best_fit:
        c["bestFit"] = True
        c["minFontSize"] = 9
    return c


def widget(name, pos, size, *components, children=None):
    e = {"name": name, "components": [rect(pos, size)] + list(components)}
    if children:
        e["children"] = children
    return e


def label(name, pos, size, value, **kw):
    return widget(name, pos, size, text(value, **kw))


def call(component, op, arg=None, target="."):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, pos, size, caption, binding, font=15):
    return widget(name, pos, size, image("ui/button", 4, 2), {"type": "Button", "onClick": [binding]},
                  children=[widget("label", (0, 1), size, text(caption, font))])


def close_button(pos):
    return widget("close", pos, (32, 32), image("ui/icon_close"),
                  {"type": "Button", "onClick": [call("windowcloser", "close", target="close")]},
                  {"type": "windowcloser"})


def deal(name, y, icon, caption, price, binding, width=420):
    """One purchase: a wide button with the goods' picture, their name and the price."""
    h = 50
    return widget(name, (0, y), (width, h), image("ui/button", 4, 2), {"type": "Button", "onClick": [binding]},
                  children=[
                      widget("icon", (-width / 2 + 30, 1), (36, 36), image(icon, raycast=False)),
                      widget("label", (-width / 2 + 60 + 100, 1), (200, h - 8),
                             text(caption, 15, align="left")),
                      widget("price", (width / 2 - 80, 1), (140, h - 8), text(price, 15, align="right", color=YELLOW)),
                  ])


def slider(name, pos, size, lo, hi, binding):
    return widget(name, pos, size, image("ui/bar_empty"),
                  {"type": "Slider", "minValue": lo, "maxValue": hi, "wholeNumbers": True, "value": lo,
                   "onValueChanged": [binding], "fillRect": name + "/fill", "handleRect": name + "/handle"},
                  children=[
                      {"name": "fill", "components": [rect((0, 0), (0, -8), (0, 0), (0, 1)),
                                                      image("ui/bar_mp", raycast=False)]},
                      {"name": "handle", "components": [rect((0, 0), (20, 28)), image("ui/button", 4, 2, raycast=False)]},
                  ])


def wallet(x, y, diamonds=True):
    """The hero's gold (and diamonds), kept current while the window is open."""
    out = [widget("goldicon", (x, y), (20, 20), image("ui/icon_gold", raycast=False)),
           label("gold", (x + 52, y), (80, 20), "0", font=14, align="left")]
    if diamonds:
        out += [widget("diamondicon", (x + 110, y), (20, 20), image("ui/icon_diamond", raycast=False)),
                label("diamonds", (x + 162, y), (80, 20), "0", font=14, align="left")]
    return out


def wallet_component(diamonds=True):
    c = {"type": "walletText", "gold": "gold"}
    if diamonds:
        c["diamonds"] = "diamonds"
    return c


def frame_widget():
    """The frame the keys move from control to control."""
    return widget("focus", (2000, 2000), (60, 60), image("ui/slot_selected", 3, 3, raycast=False))


def focus():
    return [{"type": "keyboardFocus"}] if SHARED_SLOTS else []


def keys_component(items, columns=1):
    return {"type": "keyboardMenu", "items": items, "columns": columns, "focusFrame": "focus"}


def window(name, comment, components, children):
    root = [{"type": "Canvas", "screenSpace": True, "sortingOrder": 30},
            rect((0, 0), (0, 0), (0, 0), (1, 1))] + components
    return {"name": name, "comment": comment + " Generated by tools/scenes/build_trade_windows.py: change it there.",
            "components": root, "children": children}


PANEL_W, PANEL_H = 540, 420
TOP = PANEL_H / 2


def shop(name, title, keeper, greeting, component, rows, keys_text, extra=(), diamonds=False, extra_items=()):
    """A keeper's window: his picture and words at the top, a row per deal, the
    hero's money and the keys at the bottom."""
    children = [
        widget("panel", (0, 0), (PANEL_W, PANEL_H), image("ui/panel", 16, 2)),
        label("title", (0, TOP - 30), (300, 28), title, font=20, color=YELLOW),
        close_button((PANEL_W / 2 - 30, TOP - 30)),
        widget("portraitframe", (-PANEL_W / 2 + 62, TOP - 92), (64, 64), image("ui/slot", 3, 3, raycast=False)),
        widget("portrait", (-PANEL_W / 2 + 62, TOP - 92), (48, 48), image(keeper, raycast=False)),
        widget("greeting", (40, TOP - 92), (380, 56), text(greeting, 14, align="left", best_fit=True)),
    ]
    # under the controls, so that its rim shows around the framed one
    children.append(frame_widget())
    children += list(extra)
    children += rows
    children += wallet(-PANEL_W / 2 + 40, -TOP + 30, diamonds)
    children.append(label("keys", (PANEL_W / 2 - 200, -TOP + 30), (350, 16), keys_text, font=KEYS_FONT, color=GREY,
                          align="right"))
    items = list(extra_items) + [r["name"] for r in rows]
    comps = [component, wallet_component(diamonds), keys_component(items)] + focus()
    return window(name, "A keeper's window.", comps, children)


ROW_Y = [42, -16, -74, -132]
SHOP_KEYS = "W/S: choose   E: buy   Esc: close"
SLIDER_KEYS = "W/S: choose   A/D: amount   E: buy   Esc: close"


def blacksmith():
    c = "blacksmith"
    rows = [deal("weapon", ROW_Y[0], "qelmSprites/Items/weapon/broadsword", "Weapon", "200g", call(c, "buyWeapon")),
            deal("armor", ROW_Y[1], "qelmSprites/Items/armor/chain", "Armour", "200g", call(c, "buyArmor")),
            deal("shield", ROW_Y[2], "qelmSprites/Items/shield/round", "Shield", "200g", call(c, "buyShield")),
            deal("helmet", ROW_Y[3], "qelmSprites/Items/helmet/knight", "Helmet", "200g", call(c, "buyHelmet"))]
    return shop("shop_blacksmith", "Blacksmith", "village/npc_weaponsmith",
                "Fresh from my forge, each piece a surprise. The lucky ones get a masterwork.",
                {"type": "blacksmith"}, rows, SHOP_KEYS)


def potion_shop():
    c = "potionShop"
    extra = [label("amountcaption", (-150, ROW_Y[0] + 26), (120, 18), "How many?", font=12, color=GREY),
             slider("Slider", (-40, ROW_Y[0]), (260, 16), 1, 30, call(c, "OnValueChanged"))]
    rows = [deal("potions", ROW_Y[1], "ui/icon_potion", "1 potions = 50g", "Buy", call(c, "buy")),
            deal("key", ROW_Y[2], "qelmSprites/Items/key", "Key", "500g", call(c, "buyKey")),
            deal("rope", ROW_Y[3], "qelmSprites/Items/rope", "Escape rope", "100g", call(c, "buyTownScroll"))]
    doc = shop("potionShop", "Potions", "village/npc_potionseller",
               "Potions at 50 gold each, keys for locked chests, and a rope to climb home.",
               {"type": "potionShop", "dealDescription": "potions/label"}, rows, SLIDER_KEYS, extra=extra,
               extra_items=["Slider"])
    return doc


def arrow_shop():
    c = "arrowshop"
    extra = [label("amountcaption", (-150, ROW_Y[0] + 26), (160, 18), "How many hundreds?", font=12, color=GREY),
             slider("Slider", (-40, ROW_Y[0]), (260, 16), 1, 10, call(c, "OnValueChanged"))]
    rows = [deal("arrows", ROW_Y[1], "ui/icon_arrow", "100 arrows = 50g", "Buy", call(c, "buy")),
            deal("bow", ROW_Y[2], "qelmSprites/Items/weapon_bow/shortbow", "Bow", "200g", call(c, "buyBow")),
            deal("help", ROW_Y[3], "ui/icon_help", "Help", "", call(c, "showHelp"))]
    return shop("arrowShop", "Arrows", "village/npc_arrowseller",
                "Arrows by the hundred, two for a coin, and bows for those who shoot from afar.",
                {"type": "arrowshop", "dealDescription": "arrows/label"}, rows, SLIDER_KEYS, extra=extra,
                extra_items=["Slider"])


def bomb_shop():
    rows = [deal("bomb", ROW_Y[0], "qelmSprites/Items/bomb1", "Bomb", "200g", call("bombShop", "buyBomb"))]
    extra = [label("advice", (0, ROW_Y[2]), (420, 60),
                   "Plant a bomb with the bomb button. Mind your fingers: it does not choose whom it hurts.",
                   font=13, color=GREY)]
    return shop("shop_bombs", "Bombs", "village/npc_bombseller",
                "Bombs! They open walls, and monsters too.", {"type": "bombShop"}, rows, SHOP_KEYS, extra=extra)


def epic_shop():
    c = "epicitemsshop"
    price = "7500g  2500"
    goods = [("weapon", "qelmSprites/Items/weapon/broadsword", "Epic weapon", price, "buyWeapon"),
             ("armor", "qelmSprites/Items/armor/chain", "Epic armour", price, "buyArmor"),
             ("shield", "qelmSprites/Items/shield/round", "Epic shield", price, "buyShield"),
             ("helmet", "qelmSprites/Items/helmet/knight", "Epic helmet", price, "buyHelmet"),
             ("questpart", "qelmSprites/Items/questItem", "Quest part", "1000g  250", "buyQuestItem")]
    rows = []
    for i, (name, icon, caption, cost, op) in enumerate(goods):
        r = deal(name, 48 - 48 * i, icon, caption, cost, call(c, op))
        r["components"][0]["sizeDelta"] = [420, 42]
        # a diamond after the price
        r["children"].append(widget("diamond", (190, 1), (22, 22), image("ui/icon_diamond", raycast=False)))
        r["children"][2]["components"][0]["anchoredPosition"] = [86, 1]
        rows.append(r)
    doc = shop("shop_epic", "Epic trader", "village/npc_epicmerchant",
               "One deal, then I am gone. Gold and diamonds only.", {"type": "epicitemsshop"}, rows, SHOP_KEYS,
               diamonds=True)
    doc["components"].append({"type": "destroyShopkeeper"})
    return doc


def quest_offer():
    children = [
        widget("panel", (0, 0), (PANEL_W, 300), image("ui/panel", 16, 2)),
        label("title", (0, 120), (300, 28), "The prisoner", font=20, color=YELLOW),
        close_button((PANEL_W / 2 - 30, 120)),
        frame_widget(),
        widget("portraitframe", (-PANEL_W / 2 + 62, 58), (64, 64), image("ui/slot", 3, 3, raycast=False)),
        widget("portrait", (-PANEL_W / 2 + 62, 58), (48, 48), image("village/npc_questgiver", raycast=False)),
        widget("offer", (40, 48), (380, 84),
               text("He has work for you: parts of one kind of monster, brought back from the dungeon. Bring them, "
                    "and a reward chest is yours.", 14, align="left", best_fit=True)),
        button("accept", (-100, -50), (180, 44), "Accept", call("QuestWindow", "StartNewQuest")),
        button("decline", (100, -50), (180, 44), "Not now", call("windowcloser", "close", target="close")),
        label("keys", (0, -118), (400, 16), "A/D: choose   E: press   Esc: close", font=KEYS_FONT, color=GREY),
    ]
    comps = [{"type": "QuestWindow"}, keys_component(["accept", "decline"], columns=2)] + focus()
    return window("quest_offer", "The prisoner's quest offer.", comps, children)


def quest_completed():
    children = [
        widget("panel", (0, 0), (PANEL_W, 320), image("ui/panel", 16, 2)),
        label("title", (0, 130), (300, 28), "Quest complete", font=20, color=YELLOW),
        close_button((PANEL_W / 2 - 30, 130)),
        label("caption", (0, 88), (420, 24), "Your reward waits in the chest.", font=15),
        frame_widget(),
        widget("chest", (0, 0), (112, 112), image("qelmSprites/Objects/chest"),
               {"type": "Button", "onClick": [call("questCompletedWindow", "OpenChest", "chest")]}),
        button("open", (0, -92), (200, 40), "Open the chest", call("questCompletedWindow", "OpenChest", "chest")),
        label("keys", (0, -138), (400, 16), "E: open   Esc: close", font=KEYS_FONT, color=GREY),
    ]
    comps = [{"type": "questCompletedWindow"}, keys_component(["open"])] + focus()
    return window("quest_completed", "The prisoner's reward.", comps, children)


# The slot windows: the 21 slots as the backpack screen lays them out.
COLUMNS, ROWS = 7, 3
PITCH, FRAME, PICTURE = 60, 56, 48
GRID_X, GRID_Y = -345, 115


def slot_at(k):
    return GRID_X + PITCH * (k % COLUMNS), GRID_Y - PITCH * (k // COLUMNS)


def slot_window(name, title, component, fields, buttons, keys_text, comment, marks=True, note=None):
    children = [
        widget("panel", (0, 0), (784, 434), image("ui/panel", 16, 2)),
        label("title", (0, 188), (400, 28), title, font=20, color=YELLOW),
        close_button((366, 188)),
        widget("descriptionpanel", (217, 38), (326, 244), image("ui/slot", 3, 3, raycast=False)),
    ]
    for k in range(COLUMNS * ROWS):
        children.append(widget("frame%d" % k, slot_at(k), (FRAME, FRAME), image("ui/slot", 3, 3, raycast=False)))
    selector = "ui/selector" if SHARED_SLOTS else "ui/slot_selected"
    # under the pictures: its rim shows around the selected one
    children.append(widget("selector", slot_at(0), (FRAME + 4, FRAME + 4), image(selector, 3, 3, raycast=False)))
    for k in range(COLUMNS * ROWS):
        # the slot picture: its name is its index, its press selects it
        if SHARED_SLOTS:
            select = [{"type": "Button", "onClick": [call("itemSelectBP", "select", target="item%d" % k)]},
                      {"type": "itemSelectBP"}]
        else:
            select = [{"type": "Button", "onClick": [call(component, "highlightitem", k)]}]
        children.append(widget("item%d" % k, slot_at(k), (PICTURE, PICTURE), image(EMPTY_SLOT), *select))
    if marks:
        for i in range(4):
            children.append(widget("mark%d" % i, (2000, 2000), (16, 16), image("ui/mark_equipped", raycast=False)))
    children.append(widget("itemdescriptor", (217, 38), (304, 226),
                           text("", 14, align="left", valign="top", best_fit=True)))
    if note:
        children.append(label("note", (-165, -84), (360, 34), note, font=12, color=GREY))
    children += wallet(-345, -120, diamonds=False)
    x0 = -(len(buttons) - 1) * 85
    for i, (bname, caption, op) in enumerate(buttons):
        children.append(button(bname, (x0 + 170 * i, -160), (150, 36), caption, call(component, op)))
    children.append(label("keys", (0, -196), (700, 16), keys_text, font=KEYS_FONT, color=GREY))
    screen = {"type": component, "empty_item": EMPTY_SLOT, "selector": "selector",
              "itemdescriptor": "itemdescriptor", "markOffset": [22, 22]}
    screen.update(fields)
    if marks:
        screen["equipmentMarks"] = ["mark0", "mark1", "mark2", "mark3"]
    for k in range(COLUMNS * ROWS):
        screen["item%d" % k] = "item%d" % k
    comps = [screen, wallet_component(diamonds=False)] + focus()
    return window(name, comment, comps, children)


SLOT_KEYS = "Arrows or WASD: select     E: %s     Esc: close"


def greed_shop():
    return slot_window("greedShop", "Greed buys everything", "greedShop", {},
                       [("sell", "Sell", "sellItem")], SLOT_KEYS % "sell",
                       "The buy-back trader: the backpack's items for gold.",
                       note="E marks what you wear: sold, a plain one takes its place.")


def depot_deposit():
    return slot_window("depo_deposit", "Deposit: your backpack", "DepositScript", {},
                       [("ok", "OK", "depositItem"), ("save", "Save", "saveDepo"), ("help", "Help", "displayHelp")],
                       SLOT_KEYS % "put in the chest", "The depot's deposit window: the backpack, into the chest.")


def depot_withdraw():
    return slot_window("depo_withdraw", "Withdraw: the chest", "WithdrawScript", {},
                       [("ok", "OK", "withdrawItem"), ("save", "Save", "saveDepo"), ("help", "Help", "displayHelp")],
                       SLOT_KEYS % "take out", "The depot's withdraw window: the chest, into the backpack.",
                       marks=False)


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


WINDOWS = {
    "shop_blacksmith": blacksmith, "potionShop": potion_shop, "arrowShop": arrow_shop, "shop_bombs": bomb_shop,
    "shop_epic": epic_shop, "quest_offer": quest_offer, "quest_completed": quest_completed,
    "greedShop": greed_shop, "depo_deposit": depot_deposit, "depo_withdraw": depot_withdraw,
}

if __name__ == "__main__":
    for name, build in WINDOWS.items():
        write(name, build())
