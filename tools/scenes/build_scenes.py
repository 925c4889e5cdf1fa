#!/usr/bin/env python3
"""Writes the hand-laid scenes (main menu, prologue, village, safe house), the
dungeon floor's scene of pools and the two arenas as content/scenes/*.json. Tile layouts live here as code so they stay easy to
change; run it after editing: python3 tools/scenes/build_scenes.py"""
import json
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENES = os.path.join(ROOT, "content", "scenes")
TEX = os.path.join(ROOT, "content", "textures")

FLAT = [90, 0, 0]


def h(i, j, salt=0):
    """Stable hash for tile variety."""
    v = (i * 73856093) ^ (j * 19349663) ^ (salt * 83492791)
    return (v ^ (v >> 13)) & 0xFFFF


def sprite(texture, order=0, ppu=8, color=None, static=True):
    # Scenery never moves: static sprites are drawn from cached batches.
    c = {"type": "SpriteRenderer", "texture": texture, "pixelsPerUnit": ppu, "sortingOrder": order}
    if static:
        c["static"] = True
    if color:
        c["color"] = color
    return c


def piece(name, texture, x, z, y=1.0, order=0, ppu=8, extra=None, solid=None, tag=None, group=None):
    """A flat sprite at (x, y, z). Pieces of one group (a house and its chimney, a
    stall and its keeper) may overlap each other, no others (see overlaps())."""
    e = {"name": name, "position": [x, y, z], "rotation": FLAT, "components": [sprite(texture, order, ppu)]}
    if group:
        e["_group"] = group
    if tag:
        e["tag"] = tag
    if solid:
        e["components"].append({"type": "BoxCollider", "size": [solid[0], 1, solid[1]]})
    if extra:
        e["components"].extend(extra)
    return e


def trigger(size):
    return {"type": "BoxCollider", "isTrigger": True, "size": [size[0], 1, size[1]]}


def prompt(child_of_flat=True):
    """The bubble over a keeper's head, off until the hero comes near (a world
    canvas, as the keeper's first child)."""
    return {"name": "prompt", "position": [0.9, 1.3, -0.4],
            "components": [{"type": "Canvas", "screenSpace": False, "worldScale": 0.02, "sortingOrder": 12,
                            "enabled": False},
                           {"type": "RectTransform", "sizeDelta": [48, 48]}],
            "children": [{"name": "bubble", "components": [{"type": "RectTransform", "sizeDelta": [48, 48]},
                                                           {"type": "Image", "texture": "ui/prompt_talk",
                                                            "raycastTarget": False}]}]}


def talker(name, texture, x, z, component, zone=(3.2, 3.2), zone_offset=0.0, group=None, solid=(1.2, 1.2), y=2.2):
    """A character the hero talks to with the use button: solid where he
    stands, a zone around him (moved by zone_offset along z) and his prompt."""
    zone_box = trigger(zone)
    zone_box["center"] = [0, 0, zone_offset]
    extra = [zone_box, component]
    e = piece(name, texture, x, z, y=y, order=2, solid=solid, extra=extra, group=group)
    e["children"] = [prompt()]
    return e


def depot_chest(x, z):
    """The depot: used, it opens and shows the small menu of its two windows."""
    menu = {"name": "menu",
            "components": [{"type": "Canvas", "screenSpace": True, "sortingOrder": 25, "enabled": False},
                           ui_rect((0, 0), (0, 0), (0, 0), (1, 1)),
                           {"type": "keyboardMenu", "items": ["depot/menu/panel/deposit", "depot/menu/panel/withdraw"],
                            "columns": 2, "focusFrame": "depot/menu/panel/focus",
                            "onClose": [{"target": "depot", "component": "DepositInitiate", "op": "closeMenu"}]}],
            "children": [{"name": "panel", "components": [ui_rect((-40, -118), (330, 96)),
                                                          {"type": "Image", "texture": "ui/panel", "border": 16,
                                                           "borderScale": 2}],
                          "children": [
                              {"name": "title", "components": [ui_rect((0, 26), (300, 22)),
                                                               {"type": "Text", "text": "Depot", "fontSize": 16,
                                                                "color": [1, 0.9, 0.4, 1]}]},
                              {"name": "focus", "components": [ui_rect((2000, 2000), (148, 46)),
                                                               {"type": "Image", "texture": "ui/slot_selected",
                                                                "border": 3, "borderScale": 3,
                                                                "raycastTarget": False}]},
                              button("deposit", "Deposit", (-76, -10), (140, 38), "depot", "DepositInitiate",
                                     "depositItems", 15),
                              button("withdraw", "Withdraw", (76, -10), (140, 38), "depot", "DepositInitiate",
                                     "withdrawItems", 15)]}]}
    e = piece("depot", "village/depot_closed", x, z, y=2.0, order=1, solid=(1.6, 1.2),
              extra=[trigger((3.2, 3.6)), {"type": "DepositInitiate", "closedChest": "village/depot_closed",
                                           "openedChest": "village/depot_open", "depositUI": "depo_deposit",
                                           "withdrawUI": "depo_withdraw"}])
    e["components"][0]["static"] = False  # it opens and closes
    e["children"] = [menu]
    return e


def camera(follow=True, size=5):
    comps = [{"type": "Camera", "orthographicSize": size}]
    if follow:
        comps.append({"type": "CameraController"})
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, 0], "components": comps}


def ui_rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def button(name, label, pos, size, target, comp, op, font=18, anchor=(0.5, 0.5)):
    return {
        "name": name,
        "components": [ui_rect(pos, size, anchor, anchor),
                       {"type": "Image", "texture": "ui/button", "border": 5, "borderScale": 3},
                       {"type": "Button", "onClick": [{"target": target, "component": comp, "op": op}]}],
        "children": [{"name": "label", "components": [ui_rect((0, 2), size), {"type": "Text", "text": label,
                                                                                "fontSize": font}]}],
    }


def grass(i, j):
    r = h(i, j) % 20
    if r < 8:
        return "village/grass1"
    if r < 14:
        return "village/grass2"
    if r < 18:
        return "village/grass3"
    return "village/grass_flowers"


def ground(x0, x1, z0, z1, path=lambda i, j: None):
    out = []
    for i in range(x0, x1 + 1):
        for j in range(z0, z1 + 1):
            tex = path(i, j) or grass(i, j)
            out.append(piece("ground", tex, 2 * i, 2 * j, y=1.0))
    return out


def bounds(x0, x1, z0, z1):
    """Invisible walls just outside a tile rectangle, so the hero stays on the map."""
    w = 2 * (x1 - x0 + 3)
    d = 2 * (z1 - z0 + 3)
    cx = (x0 + x1)
    cz = (z0 + z1)
    out = []
    for name, x, z, sx, sz in [("edge_s", cx, 2 * z0 - 2, w, 2), ("edge_n", cx, 2 * z1 + 2, w, 2),
                               ("edge_w", 2 * x0 - 2, cz, 2, d), ("edge_e", 2 * x1 + 2, cz, 2, d)]:
        out.append({"name": name, "position": [x, 2, z],
                    "components": [{"type": "BoxCollider", "size": [sx, 1, sz]}]})
    return out


def house(x, z, w, door_name=None, door_scene=None, roof="roof"):
    """A house seen from above: two roof rows over a wall row; (x, z) is the wall's left tile."""
    group = "house at %d,%d" % (x, z)
    out = []
    for k in range(w):
        kind = "left" if k == 0 else ("right" if k == w - 1 else "mid")
        for row, dz in (("top", 6), ("mid", 4), ("bottom", 2)):
            out.append(piece("roof", "village/%s_%s_%s" % (roof, row, kind), x + 2 * k, z + dz, y=2.5, order=2,
                             solid=(2, 2), group=group))
    mid = w // 2
    for k in range(w):
        if k == mid and door_name:
            tex = "village/wall_door"
        elif k in (0, w - 1):
            tex = "village/wall_left" if k == 0 else "village/wall_right"
        else:
            tex = "village/wall_window" if (k % 2) else "village/wall_mid"
        out.append(piece("wall", tex, x + 2 * k, z, y=2.0, order=1, solid=(2, 2), group=group))
    if door_name:
        out.append({"name": door_name, "position": [x + 2 * mid, 2, z - 1.2],
                    "components": [trigger((1.6, 1.2)), {"type": "doorscript", "scenetoload": door_scene}]})
    return out


def footprint(e):
    """The ground a standing flat piece covers: (x0, x1, z0, z1), or None for the
    ground itself and for what draws nothing."""
    pos = e.get("position")
    shown = [c for c in e.get("components", []) if c["type"] == "SpriteRenderer" and c.get("texture")]
    if not pos or not shown or pos[1] <= 1.05:
        return None
    with open(os.path.join(TEX, shown[0]["texture"] + ".png"), "rb") as f:
        w, h = struct.unpack(">II", f.read(24)[16:24])
    ppu = shown[0].get("pixelsPerUnit", 100)
    return (pos[0] - w / ppu / 2, pos[0] + w / ppu / 2, pos[2] - h / ppu / 2, pos[2] + h / ppu / 2)


def overlaps(name, entities):
    """Scenery standing on another piece's ground: a stall half under a roof, a
    villager on a house. Pieces that only touch are fine, as are pieces of one
    group and pieces with one name (the tiles of a wall or a fence)."""
    placed = [(e, footprint(e)) for e in entities]
    placed = [(e, f) for e, f in placed if f]
    problems = []
    for i, (a, fa) in enumerate(placed):
        for b, fb in placed[i + 1:]:
            if a.get("_group") and a.get("_group") == b.get("_group"):
                continue
            if a["name"] == b["name"] and not a.get("_group") and not b.get("_group"):
                continue
            if fa[0] < fb[1] - 1e-6 and fb[0] < fa[1] - 1e-6 and fa[2] < fb[3] - 1e-6 and fb[2] < fa[3] - 1e-6:
                problems.append("%s: %s at %s overlaps %s at %s" % (name, a["name"], a["position"], b["name"],
                                                                     b["position"]))
    return problems


CHECK_ONLY = "--check" in sys.argv
PROBLEMS = []


def write(name, entities):
    PROBLEMS.extend(overlaps(name, entities))
    entities = [{k: v for k, v in e.items() if not k.startswith("_")} for e in entities]
    if CHECK_ONLY:
        return
    with open(os.path.join(SCENES, name + ".json"), "w") as f:
        json.dump({"entities": entities}, f, indent=1)
        f.write("\n")


# ------------------------------------------------------------------ main menu
def main_menu():
    ents = [camera(follow=False, size=6)]
    ents += ground(-9, 9, -6, 6, lambda i, j: "village/dirt" if j == -1 or j == 0 else None)
    for (i, j, t) in [(-7, 4, "village/tree_big"), (6, 4, "village/tree"), (-5, -4, "village/pine"),
                      (7, -4, "village/tree_big"), (-8, -1, "village/bush"), (3, 3, "village/bush_berries"),
                      (-2, 4, "village/pine"), (8, 1, "village/pine"), (-3, -5, "village/flowers")]:
        ents.append(piece("scenery", t, 2 * i, 2 * j, y=2.0, order=1))
    ents.append({"name": "LoadColors", "components": [{"type": "LoadColors"}]})
    menu = {
        "name": "MainMenu",
        "components": [{"type": "Canvas", "screenSpace": True, "sortingOrder": 10},
                       ui_rect((0, 0), (0, 0), (0, 0), (1, 1)),
                       {"type": "mainmenu", "gpgOff": "MainMenu/gpg/gpgOff", "gpgON": "MainMenu/gpg/gpgON"}],
        "children": [
            {"name": "title", "components": [ui_rect((0, 150), (512, 128)),
                                             {"type": "Image", "texture": "ui/title_logo", "raycastTarget": False}]},
            {"name": "buttons", "components": [ui_rect((0, -40), (240, 220))], "children": [
                button("newgame", "New game", (0, 60), (220, 52), "MainMenu", "mainmenu", "startgame"),
                button("continue", "Continue", (0, 0), (220, 52), "MainMenu", "mainmenu", "loadgame"),
                button("credits", "Credits", (0, -60), (220, 52), "MainMenu", "mainmenu", "showCredits"),
            ]},
            {"name": "gpg", "components": [ui_rect((300, -200), (180, 44))], "children": [
                button("gpgOff", "Scores: off", (0, 0), (180, 44), "MainMenu", "mainmenu", "EnableGPG", 14),
                button("gpgON", "Scores: on", (0, 0), (180, 44), "MainMenu", "mainmenu", "DisableGPG", 14),
            ]},
            button("settings", "Settings", (-300, -200), (180, 44), "MainMenu", "mainmenu", "openSettings", 14),
            button("restore", "Restore", (-100, -200), (180, 44), "MainMenu", "mainmenu", "openRestore", 14),
        ],
    }
    ents.append(menu)
    write("mainmenu", ents)


# ------------------------------------------------------------------ prologue
def prologue():
    ents = [camera()]
    path = lambda i, j: "village/dirt" if i in (0, 1) and j >= -1 else None
    ents += ground(-6, 7, -6, 6, path)
    ents += bounds(-6, 7, -6, 6)
    for (i, j, t) in [(-5, 5, "village/tree_big"), (6, 5, "village/tree"), (-5, -5, "village/pine"),
                      (6, -5, "village/tree_big"), (-6, 0, "village/pine"), (7, 1, "village/pine"),
                      (-3, 4, "village/bush"), (4, -4, "village/bush_berries"), (3, 3, "village/flowers")]:
        ents.append(piece("scenery", t, 2 * i, 2 * j, y=2.0, order=1, solid=(1.4, 1.4)))
    starters = [
        ("item (1)", "weapon", "qelmSprites/Items/weapon/broadsword", "Rusty sword", (-2, -2), 2),
        ("item (2)", "food", "qelmSprites/Items/food/apple", "", (0, -4), 0),
        ("item (3)", "food", "qelmSprites/Items/food/bread", "", (2, -4), 0),
        ("item (4)", "townscroll", "qelmSprites/Items/rope", "", (4, -2), 0),
    ]
    descs = {
        "weapon": "Rusty sword\n\nStrength: +2\n\nAn old blade. Better than bare hands.",
        "food": "It's an ordinary %s.",
        "townscroll": "Rope\n\nClimb out of a dungeon and return to the village.",
    }
    for name, kind, tex, iname, (x, z), strength in starters:
        desc = descs[kind] % tex.split("/")[-1] if kind == "food" else descs[kind]
        ents.append({"template": "Item", "name": name, "position": [x, 2, z],
                     "components": [{"type": "SpriteRenderer", "texture": tex},
                                    {"type": "itemstats", "typeOfItem": kind, "itemName": iname,
                                     "description": desc, "randomized": True, "itemstrength": strength}]})
    ents.append({"template": "player", "name": "player", "position": [1, 3, 0]})
    ents.append({"template": "UI/hud", "name": "Canvas"})
    ents.append({"template": "UI/MobileSingleStickControl", "name": "MobileSingleStickControl",
                 "components": [{"type": "dontdestroy"}]})
    ents.append({"name": "prologue", "components": [{"type": "prologuescript"}]})
    ents.append({"name": "exitdoor", "position": [1, 2, 12.5],
                 "components": [trigger((4, 1.5)), {"type": "doorscript", "scenetoload": "village"}]})
    ents.append({"name": "signpost", "position": [4, 2, 10], "rotation": FLAT,
                 "components": [sprite("village/signpost", 1), trigger((2.4, 2.4)),
                                {"type": "signScript", "message": "North: the village.\n\nTake what lies on the "
                                 "grass before you go: it is yours."}]})
    ents.append({
        "name": "PrologueUI",
        "components": [{"type": "Canvas", "screenSpace": True, "sortingOrder": 5},
                       ui_rect((0, 0), (0, 0), (0, 0), (1, 1))],
        # At the bottom's middle, clear of the attack stick and the use button.
        "children": [button("exit", "To the village", (0, 40), (180, 44), "prologue", "prologuescript",
                            "loadVillage", 14, anchor=(0.5, 0))],
    })
    write("prologue", ents)


# ------------------------------------------------------------------ village
X0, X1, Z0, Z1 = -13, 13, -16, 8


def village_path(i, j):
    if i in (1, 2) and -15 <= j <= 4:
        return "village/dirt"
    if j in (-3, -4) and -10 <= i <= 11:
        return "village/dirt"
    if j in (-9, -10) and -9 <= i <= 10:
        return "village/dirt2"
    if -1 <= i <= 4 and 1 <= j <= 4:
        return "village/cobblestone"
    return None


def village():
    ents = [camera()]
    ents.append({"name": "village", "components": [{"type": "village"}]})
    ents += ground(X0, X1, Z0, Z1, village_path)
    ents += bounds(X0, X1, Z0, Z1)
    # Pond in the north-west corner.
    for i in range(-12, -7):
        for j in range(5, 8):
            edge_n, edge_s = j == 7, j == 5
            edge_w, edge_e = i == -12, i == -8
            side = ("n" if edge_n else "s" if edge_s else "") + ("w" if edge_w else "e" if edge_e else "")
            tex = "village/shore_" + side if side else ("village/water1" if h(i, j) % 2 else "village/water2")
            ents.append(piece("pond", tex, 2 * i, 2 * j, y=1.05, solid=(2, 2)))
    # Ripples start along two lines of the pond and drift south across it.
    for z in (14, 11.5):
        ents.append({"name": "pondwaves", "position": [-20, 2, z], "components": [{"type": "water_waves"}]})
    # Houses: the hero's own house leads to the safe house. Each has a chimney on
    # its roof that now and then puffs smoke.
    for x, z, w, door, scene, roof, chimney in [(-18, 2, 5, "safehousedoor", "safehouse", "roof", (-12, 7)),
                                                (8, 4, 4, None, None, "roofblue", (12, 9)),
                                                (-22, -14, 4, None, None, "roofblue", (-18, -9))]:
        ents += house(x, z, w, door, scene, roof=roof)
        ents.append(piece("chimney", "village/chimney", chimney[0], chimney[1], y=2.6, order=3,
                          extra=[{"type": "chimney"}], group="house at %d,%d" % (x, z)))
    # Shops and traders: each keeper stands behind his counter, under the awning
    # and drawn below the stall (so the counter hides his legs), and his zone
    # reaches the counter's front, where the hero talks to him.
    for name, tex, npc, x, z, shop in [
        ("blacksmith", "village/stall_weapons", "village/npc_weaponsmith", 12, -2, "shop_blacksmith"),
        ("bombshop", "village/stall_bombs", "village/npc_bombseller", 18, -2, "shop_bombs"),
        ("potionshop", "village/stall_potions", "village/npc_potionseller", -12, -12, "potionShop"),
        ("arrowshop", "village/stall_arrows", "village/npc_arrowseller", -6, -12, "arrowShop"),
        ("buybacktrader", "village/stall_trader", "village/npc_trader", 12, -14, "greedShop"),
    ]:
        ents.append(piece(name, tex, x, z, y=2.0, order=1, ppu=8, solid=(3.6, 2.4), group=name))
        ents.append(talker(name + "_keeper", npc, x, z + 0.2, {"type": "shopKeeper", "shopWindow": shop},
                           zone=(4.4, 4.4), zone_offset=-1.8, group=name, solid=None, y=1.9))
    # A step west of Greed's stall: one press of use between the two opens one window.
    ents.append(talker("questgiver", "village/npc_questgiver", 7.0, -15,
                       {"type": "linkQuestManager", "newQuest": "quest_offer", "currentQuest": "quest_completed"},
                       group="questgiver"))
    # Over the prisoner until the first reward of a visit is rolled.
    ents.append({"name": "questmarker", "tag": "Respawn", "position": [6.1, 2.3, -13.7], "rotation": FLAT,
                 "components": [sprite("ui/prompt_quest", 3, ppu=12, static=False)], "_group": "questgiver"})
    ents.append(depot_chest(-6, 2))
    ents.append(talker("beggar", "village/npc_beggar", -2, -20, {"type": "npc_lumpy"}))
    # The skin artist behind his stall and the herald by his notice board open
    # the skin editors and the game-services window (docs/skins_and_scores.md).
    ents.append(piece("skinartist", "village/stall_skinartist", -16, -3, y=2.0, order=1, ppu=8, solid=(3.6, 2.4),
                      group="skinartist"))
    ents.append(talker("skinartist_keeper", "village/npc_skinartist", -16, -3 + 2.6,
                       {"type": "shopKeeper", "shopWindow": "UI/skinArtist"}, zone=(4.4, 4.4), zone_offset=-4.2,
                       group="skinartist", solid=None))
    # The herald stands clear of the blacksmith's zone, his board behind him, off the road.
    ents.append(piece("noticeboard", "village/noticeboard", 6.6, -0.2, y=2.0, order=1, solid=(1.6, 1.0),
                      group="herald"))
    ents.append(talker("herald_keeper", "village/npc_herald", 6.6, -2, {"type": "shopKeeper", "shopWindow": "UI/gameServices"},
                       zone=(3.6, 3.6), group="herald"))
    for k, (x, z) in enumerate([(-10, -6), (6, -18), (20, 10), (-4, 8)]):
        ents.append(piece("villager", "village/npc_villager%d" % (k % 3 + 1), x, z, y=2.2, order=2,
                          solid=(1.2, 1.2)))
    ents.append(piece("well", "village/well", 5, 6, y=2.0, order=1, solid=(1.8, 1.8)))
    ents.append(piece("signpost", "village/signpost", 6, -8, y=2.0, order=1, extra=[trigger((2.4, 2.4)), {
        "type": "signScript", "message": "Market square\n\nWest: potions and arrows.\nEast: the blacksmith, bombs "
        "and Greed, who buys anything.\nSouth: the prisoner with his quests, and the stairs down into the dungeon."}]))
    # The way down: stairs at the south end of the main path.
    ents.append(piece("dungeonentrance", "objects/stairs", 3, -29, y=2.0, order=1,
                      extra=[trigger((2.4, 2.4)), {"type": "doorscript", "scenetoload": "dungeon2"}]))
    for x in range(16, 25, 2):
        ents.append(piece("fence", "village/fence_h", x, 6, y=2.0, order=1, solid=(2, 0.6)))
    for (x, z, t) in [(-2, 0, "village/barrel"), (0, 0, "village/crate"), (-22, -6, "village/sack"),
                      (22, -6, "village/barrel"), (9, -8, "village/crate")]:
        ents.append(piece("prop", t, x, z, y=2.0, order=1, solid=(1.4, 1.4)))
    # Trees and bushes around the edges, on ground no other piece stands on.
    taken = [f for f in map(footprint, ents) if f]

    def free(x, z):
        return not any(f[0] < x + 1 and x - 1 < f[1] and f[2] < z + 1 and z - 1 < f[3] for f in taken)

    for i in range(X0, X1 + 1):
        for j in range(Z0, Z1 + 1):
            if village_path(i, j) or (-12 <= i <= -8 and 5 <= j <= 7) or not free(2 * i, 2 * j):
                continue
            border = i in (X0, X1) or j in (Z0, Z1)
            r = h(i, j, 7) % 100
            if border and r < 70 and not (j == Z0 and i in (1, 2)):
                t = "village/pine" if r < 35 else "village/tree"
                ents.append(piece("tree", t, 2 * i, 2 * j, y=2.6, order=3, solid=(1.4, 1.4)))
            elif not border and r < 3 and abs(i) > 3:
                ents.append(piece("bush", "village/bush" if r < 2 else "village/flowers", 2 * i, 2 * j, y=1.5))
    write("village", ents)


# ------------------------------------------------------------------ safe house
def safehouse():
    ents = [camera(size=4)]
    ents.append({"name": "safehouse", "components": [{"type": "safehouseScript"}]})
    for i in range(-3, 5):
        for j in range(-1, 5):
            ents.append(piece("floor", "village/plank_floor", 2 * i, 2 * j, y=1.0))
    ents += bounds(-3, 4, -1, 4)
    ents.append(piece("bed", "village/bed", 6, 7, y=2.0, order=1,
                      extra=[trigger((2.4, 2.4)), {"type": "bedScript"}]))
    for (x, z, t) in [(-6, 8, "village/barrel"), (-4, 8, "village/crate"), (0, 8, "village/sack")]:
        ents.append(piece("prop", t, x, z, y=2.0, order=1, solid=(1.4, 1.4)))
    ents.append({"name": "exitdoor", "position": [3, 2, -2.2],
                 "components": [trigger((2, 1.2)), {"type": "doorscript", "scenetoload": "village"}]})
    write("safehouse", ents)


# ------------------------------------------------------------------ dungeon floor
# The floor generator lays each new floor out of these pools: it moves pieces from
# (-1000, y, -1000) into place and parks what it does not use. The sizes hold the
# fullest floor the layouts make (a rooms floor, checked by the floor tests).
DUNGEON_POOLS = {"chest": 8, "debris": 40, "bossSpawner": 1, "mobSpawner": 28, "destroyableRock1616": 600,
                 "ground1616": 1312}
DEBRIS_PICTURES = ["debris/floor/bones", "debris/floor/brokenbarrel", "debris/floor/cobweb", "debris/floor/mushrooms",
                   "debris/floor/puddle", "debris/floor/skull", "debris/floor/tuft"]


def write_compact(name, entities):
    """One entity a line: a scene of thousands of pool pieces stays readable in a diff."""
    if CHECK_ONLY:
        return
    with open(os.path.join(SCENES, name + ".json"), "w") as f:
        f.write('{\n "entities": [\n')
        f.write(",\n".join("  " + json.dumps(e) for e in entities))
        f.write("\n ]\n}\n")


def dungeon2():
    parked = [-1000, 2, -1000]
    ents = [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, 0],
             "components": [{"type": "Camera", "orthographicSize": 5}, {"type": "CameraController"}]},
            {"name": "dungeon", "comment": "Lays out the floor from the pools below when the scene starts.",
             "components": [{"type": "initiateDungeon2", "debrisGFX": DEBRIS_PICTURES}]}]
    ents += [{"template": "chest", "position": parked}] * DUNGEON_POOLS["chest"]
    ents += [{"name": "debris", "tag": "debris", "position": parked, "rotation": FLAT,
              "components": [{"type": "SpriteRenderer"}]}] * DUNGEON_POOLS["debris"]
    # First of the monster pool, so that a floor short of cells still has its chance of a boss.
    ents += [{"name": "bossSpawner", "tag": "enemy", "position": parked,
              "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 1, 12]},
                             {"type": "bossSpawner"}]}] * DUNGEON_POOLS["bossSpawner"]
    ents += [{"name": "mobSpawner", "tag": "enemy", "position": parked,
              "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 1, 12]},
                             {"type": "mobSpawner"}]}] * DUNGEON_POOLS["mobSpawner"]
    ents += [{"template": "destroyableRock1616", "position": parked}] * DUNGEON_POOLS["destroyableRock1616"]
    ents += [{"template": "ground1616", "position": [-1000, 1, -1000]}] * DUNGEON_POOLS["ground1616"]
    write_compact("dungeon2", ents)


# ------------------------------------------------------------------ arenas
# Both lay their fixed plans out of these templates when the scene starts.
ARENA_GLADIATORS = ["enemies/enemy_orc", "enemies/enemy_orcNaked", "enemies/enemy_armedSkeleton",
                    "enemies/enemy_cyclops", "enemies/enemy_hipman", "enemies/enemy_littleDevil",
                    "enemies/enemy_mummy", "enemies/enemy_viper", "enemies/enemy_blackskull",
                    "enemies/enemy_mimic"]


def gladiator_arena():
    ents = [camera(),
            {"name": "arena", "comment": "Builds one of the three layouts and sends the waves.",
             "components": [{"type": "gladiatorArenaController", "wall": "destroyableRock1616", "ground": "ground1616",
                             "gladiators": ARENA_GLADIATORS, "spawnEffect": "effects/arena_spawn"}]}]
    write("gladiatorArena", ents)


def uber_boss_room():
    parked = [-1000, 2, -1000]
    ents = [camera(),
            {"name": "bossroom", "comment": "Builds the room and brings in its boss a second after the hero.",
             "components": [{"type": "bossArena", "debrisGFX": DEBRIS_PICTURES, "wall": "destroyableRock1616",
                             "ground": "ground1616", "spawnEffect": "enemies/teleport_puff",
                             "boss": "enemies/enemy_uboss_possessedspider"}]}]
    ents += [{"name": "debris", "tag": "debris", "position": parked, "rotation": FLAT,
              "components": [{"type": "SpriteRenderer", "sortingOrder": 1}]}] * 14
    write("uberBossRoom", ents)


if __name__ == "__main__":
    os.makedirs(SCENES, exist_ok=True)
    main_menu()
    prologue()
    village()
    safehouse()
    dungeon2()
    gladiator_arena()
    uber_boss_room()
    for p in PROBLEMS:
        print("scenery overlaps:", p, file=sys.stderr)
    sys.exit(1 if PROBLEMS else 0)
