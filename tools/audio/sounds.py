"""Every sound effect of the game, each a short description on the sound chip
of synth.py. The name is the asset name the game plays it by (content/sounds/NAME.wav);
the text is what the effect is, for docs/sound.md; the level is its peak in dBFS.
"""
from synth import Voice as V

# name: (what it is, peak dBFS, voices)
EFFECTS = {}


def effect(name, text, level, *voices):
    EFFECTS[name] = (text, level, list(voices))


# --- the hero's attacks
effect("swing", "sword swing: a falling swish of noise", -6,
       V("noise", 9000, 0.09, to=2500, env=(0.015, 0.03, 0.6, 0.05)),
       V("noise", 3000, 0.05, to=1200, env=(0.01, 0.02, 0.4, 0.03), delay=0.02, gain=0.4))
effect("arrow", "bow shot: a plucked string that drops, then the arrow's hiss", -6,
       V("pulse", "A5", 0.05, to="E5", duty=0.25, env=(0.001, 0.03, 0.3, 0.04)),
       V("noise", 7000, 0.1, to=4000, env=(0.005, 0.05, 0.2, 0.05), gain=0.35))
effect("fireball", "wand's fireball: a rising roar of low noise over a rising buzz", -5,
       V("noise", 900, 0.28, to=2200, env=(0.02, 0.1, 0.6, 0.12)),
       V("saw", 110, 0.25, to=220, env=(0.01, 0.1, 0.5, 0.1), gain=0.35))
effect("bomb_fuse", "a bomb's lit fuse: two seconds of crackling hiss", -12,
       V("noise", 12000, 1.85, env=(0.02, 0.1, 0.8, 0.1), tremolo=(0.7, 23)),
       V("noise", 5000, 1.85, short=True, env=(0.02, 0.1, 0.4, 0.1), tremolo=(0.9, 7), gain=0.3))
effect("bomb_blast", "a bomb's blast: a deep noise burst with a long rumble", -2,
       V("noise", 2200, 0.12, to=400, env=(0.001, 0.1, 0.8, 0.5)),
       V("triangle", 110, 0.25, to=35, env=(0.001, 0.15, 0.8, 0.3), gain=0.9),
       V("noise", 300, 0.6, to=120, env=(0.05, 0.3, 0.5, 0.4), gain=0.6))
effect("hit", "a blow lands: a short thump with a crack of noise", -4,
       V("pulse", 220, 0.05, to=70, duty=0.5, env=(0.001, 0.03, 0.5, 0.03)),
       V("noise", 6000, 0.02, env=(0.001, 0.01, 0.5, 0.02), gain=0.7))
effect("critical", "a critical hit: the thump, then a bright two-note ping", -3,
       V("pulse", 260, 0.05, to=70, env=(0.001, 0.03, 0.5, 0.03)),
       V("noise", 8000, 0.03, env=(0.001, 0.02, 0.6, 0.02), gain=0.7),
       V("pulse", "E6", 0.06, duty=0.25, env=(0.001, 0.02, 0.7, 0.03), delay=0.04, gain=0.45),
       V("pulse", "B6", 0.1, duty=0.25, env=(0.001, 0.03, 0.6, 0.08), delay=0.1, gain=0.45))
effect("monster_death", "a monster dies: a squeal falling away, with a puff of noise", -5,
       V("pulse", "C6", 0.32, to="C4", duty=0.25, vibrato=(1.5, 24), env=(0.002, 0.1, 0.7, 0.08)),
       V("noise", 3000, 0.2, to=600, env=(0.01, 0.1, 0.4, 0.1), gain=0.4))
effect("hero_hurt", "the hero is hurt: a low grunt dropping in pitch", -5,
       V("pulse", 320, 0.14, to=140, duty=0.125, env=(0.002, 0.05, 0.7, 0.05)),
       V("noise", 2500, 0.04, env=(0.001, 0.02, 0.4, 0.02), gain=0.4))
effect("poisoned", "poisoned: a sick, wobbling bubble going down", -7,
       V("triangle", "E5", 0.45, to="E4", vibrato=(2.0, 11), env=(0.01, 0.1, 0.8, 0.1)),
       V("pulse", "B4", 0.4, to="B3", duty=0.125, vibrato=(2.0, 13), env=(0.02, 0.1, 0.5, 0.1), gain=0.3))
effect("burned", "set on fire: a whoosh of flame with crackles", -6,
       V("noise", 1500, 0.35, to=4000, env=(0.03, 0.1, 0.7, 0.15), tremolo=(0.5, 31)),
       V("noise", 9000, 0.3, short=True, env=(0.01, 0.1, 0.3, 0.1), tremolo=(0.9, 17), gain=0.3))
effect("paralysed", "paralysed: a buzzing electric zap", -7,
       V("pulse", "A5", 0.4, duty=0.125, arp=[0, 12, 5, 17], arp_step=0.025, env=(0.001, 0.1, 0.6, 0.1)),
       V("noise", 11000, 0.4, short=True, env=(0.001, 0.1, 0.3, 0.1), tremolo=(1.0, 40), gain=0.35))
effect("hero_death", "the hero falls: a slow minor arpeggio sinking to a low note", -4,
       V("pulse", "A4", 0.9, duty=0.25, arp=[0, -3, -7, -12], arp_step=0.22, vibrato=(0.3, 6),
         env=(0.005, 0.2, 0.7, 0.3)),
       V("triangle", "A2", 1.0, to="A1", env=(0.01, 0.3, 0.8, 0.4), gain=0.8))
# --- loot
effect("coin", "a gold coin: two bright notes, B5 up to E6", -7,
       V("pulse", "B5", 0.06, duty=0.5, env=(0.001, 0.02, 0.8, 0.01)),
       V("pulse", "E6", 0.14, duty=0.5, env=(0.001, 0.05, 0.6, 0.12), delay=0.06))
effect("diamond", "a diamond: a glittering run of high notes", -7,
       V("triangle", "E6", 0.36, arp=[0, 4, 7, 12, 16, 19], arp_step=0.045, env=(0.001, 0.1, 0.7, 0.15)),
       V("pulse", "E7", 0.3, duty=0.125, arp=[0, 7, 12], arp_step=0.03, env=(0.001, 0.1, 0.3, 0.15),
         delay=0.05, gain=0.25))
effect("potion", "a potion drunk: three gulps rising", -6,
       V("sine", "C4", 0.08, to="G4", env=(0.005, 0.03, 0.8, 0.03)),
       V("sine", "D4", 0.08, to="A4", env=(0.005, 0.03, 0.8, 0.03), delay=0.12),
       V("sine", "F4", 0.1, to="C5", env=(0.005, 0.03, 0.8, 0.06), delay=0.24),
       V("pulse", "C6", 0.12, to="G6", duty=0.25, env=(0.005, 0.05, 0.5, 0.08), delay=0.36, gain=0.3))
effect("chest_open", "a chest opens: a creaking lid, then a sparkle", -5,
       V("pulse", 95, 0.22, to=140, duty=0.125, vibrato=(1.0, 30), env=(0.01, 0.05, 0.7, 0.04)),
       V("triangle", "C6", 0.3, arp=[0, 4, 7, 12], arp_step=0.05, env=(0.001, 0.1, 0.7, 0.15), delay=0.22,
         gain=0.8))
effect("mimic", "a chest that was a mimic: a snapping growl", -4,
       V("pulse", 180, 0.45, to=70, duty=0.25, vibrato=(2.5, 17), env=(0.002, 0.1, 0.8, 0.1)),
       V("noise", 600, 0.45, to=200, env=(0.005, 0.1, 0.6, 0.1), tremolo=(0.8, 17), gain=0.6),
       V("noise", 5000, 0.03, env=(0.001, 0.01, 0.8, 0.02), gain=0.6))
effect("pickup", "an item picked up: a quick rising blip", -8,
       V("pulse", "C5", 0.09, to="C6", duty=0.25, env=(0.001, 0.03, 0.7, 0.03)))
effect("equip", "an item worn: a metallic double clink", -8,
       V("pulse", "A6", 0.03, duty=0.125, env=(0.001, 0.01, 0.5, 0.03)),
       V("noise", 9000, 0.02, short=True, env=(0.001, 0.01, 0.4, 0.02), gain=0.5),
       V("pulse", "E7", 0.04, duty=0.125, env=(0.001, 0.01, 0.5, 0.05), delay=0.06),
       V("noise", 9000, 0.02, short=True, env=(0.001, 0.01, 0.4, 0.02), delay=0.06, gain=0.5))
effect("levelup", "a level gained: a rising fanfare, C major up to the octave", -4,
       V("pulse", "C5", 0.72, duty=0.5, arp=[0, 4, 7, 12, 16, 19, 24, 24], arp_step=0.09,
         env=(0.002, 0.05, 0.8, 0.25)),
       V("pulse", "G4", 0.72, duty=0.25, arp=[0, 4, 9, 12, 16, 21, 24, 24], arp_step=0.09,
         env=(0.002, 0.05, 0.6, 0.25), gain=0.5),
       V("triangle", "C3", 0.8, to="C4", env=(0.01, 0.1, 0.8, 0.2), gain=0.6))
# --- the world
effect("door", "a door: a wooden knock and a low creak", -5,
       V("noise", 900, 0.05, to=300, env=(0.001, 0.03, 0.6, 0.05)),
       V("pulse", 70, 0.25, to=110, duty=0.125, vibrato=(0.8, 25), env=(0.02, 0.05, 0.6, 0.06), delay=0.06,
         gain=0.7))
effect("stairs", "going down the stairs: four footfalls, each lower", -5,
       *[V("noise", 1600 - 250 * i, 0.04, to=500, env=(0.001, 0.02, 0.6, 0.05), delay=0.13 * i) for i in range(4)],
       *[V("triangle", 160 - 20 * i, 0.04, to=60, env=(0.001, 0.02, 0.6, 0.04), delay=0.13 * i, gain=0.7)
         for i in range(4)])
effect("bed", "a night's sleep: a soft falling lullaby", -8,
       V("triangle", "E5", 1.0, arp=[0, -5, -8, -12, -17], arp_step=0.2, env=(0.02, 0.2, 0.7, 0.4)),
       V("sine", "C3", 1.1, env=(0.2, 0.3, 0.6, 0.4), gain=0.5))
effect("rock_break", "a wall gives way: a crunch of falling stone", -4,
       V("noise", 1800, 0.1, to=500, env=(0.001, 0.05, 0.7, 0.2)),
       V("noise", 700, 0.25, to=150, short=True, env=(0.01, 0.1, 0.4, 0.2), gain=0.6, delay=0.03))
effect("enemy_shot", "a monster shoots: a small spitting zap", -9,
       V("pulse", "E5", 0.08, to="A4", duty=0.25, env=(0.001, 0.03, 0.6, 0.03)),
       V("noise", 5000, 0.03, env=(0.001, 0.01, 0.4, 0.02), gain=0.4))
effect("teleport", "a monster blinks away: a warbling rise", -8,
       V("pulse", "C5", 0.22, to="C7", duty=0.25, vibrato=(1.0, 30), env=(0.005, 0.05, 0.6, 0.05)))
effect("fall", "the hero falls off the floor: a long whistle down", -6,
       V("pulse", "C6", 0.7, to="C3", duty=0.25, env=(0.01, 0.1, 0.7, 0.2)))
# --- trade and quests
effect("buy", "a purchase: a register's tick and two bright notes", -6,
       V("noise", 8000, 0.02, short=True, env=(0.001, 0.01, 0.6, 0.02)),
       V("pulse", "G5", 0.06, duty=0.5, env=(0.001, 0.02, 0.8, 0.02), delay=0.04),
       V("pulse", "G6", 0.16, duty=0.5, env=(0.001, 0.05, 0.6, 0.12), delay=0.1))
effect("refuse", "refused (too little gold, no room): two low buzzes", -7,
       V("pulse", "E3", 0.09, duty=0.5, env=(0.002, 0.02, 0.8, 0.02)),
       V("pulse", "C3", 0.14, duty=0.5, env=(0.002, 0.02, 0.8, 0.05), delay=0.12))
effect("quest_done", "a quest fulfilled: a short triumphant jingle", -5,
       V("pulse", "G5", 0.5, duty=0.5, arp=[0, 0, 5, 9, 12, 12], arp_step=0.08, env=(0.002, 0.05, 0.8, 0.2)),
       V("triangle", "C4", 0.55, arp=[0, 7, 12], arp_step=0.16, env=(0.005, 0.05, 0.8, 0.2), gain=0.6))
effect("wave", "an arena wave begins: a gong-like low strike", -4,
       V("pulse", "A2", 0.7, duty=0.5, vibrato=(0.2, 5), env=(0.001, 0.3, 0.4, 0.6)),
       V("pulse", "E3", 0.7, duty=0.25, env=(0.001, 0.3, 0.3, 0.6), gain=0.5),
       V("noise", 2000, 0.05, env=(0.001, 0.05, 0.3, 0.2), gain=0.5))
effect("wave_cleared", "an arena wave cleared: a horn call up a fifth and the octave over a low ring", -5,
       V("pulse", "E4", 0.7, duty=0.25, arp=[0, 0, 7, 12, 12, 12], arp_step=0.1, env=(0.004, 0.08, 0.7, 0.25)),
       V("triangle", "E3", 0.7, env=(0.004, 0.2, 0.6, 0.3), gain=0.6),
       V("noise", 3000, 0.04, env=(0.001, 0.03, 0.3, 0.02), gain=0.3))
effect("boss_appears", "a boss enters: a rumbling low chord swelling", -3,
       V("saw", "D2", 1.0, to="D1", env=(0.3, 0.3, 0.8, 0.4), vibrato=(0.3, 4)),
       V("pulse", "Ab2", 1.0, duty=0.25, env=(0.3, 0.3, 0.6, 0.4), gain=0.6),
       V("noise", 400, 1.0, env=(0.4, 0.3, 0.5, 0.4), gain=0.4))
# --- the interface
effect("type", "a letter of a message typed: a tiny tick", -14,
       V("pulse", "C7", 0.012, duty=0.5, env=(0.001, 0.005, 0.5, 0.008)))
effect("click", "a button pressed: a short click", -10,
       V("pulse", "G6", 0.015, duty=0.25, env=(0.001, 0.005, 0.6, 0.01)),
       V("noise", 9000, 0.01, env=(0.001, 0.005, 0.5, 0.005), gain=0.5))
# --- the skills
effect("skill_attack", "sword skill, a power strike: a heavy swish and a rising ring", -4,
       V("noise", 6000, 0.15, to=1500, env=(0.005, 0.05, 0.7, 0.05)),
       V("pulse", "C5", 0.3, to="C6", duty=0.25, env=(0.005, 0.1, 0.7, 0.1), gain=0.6))
effect("skill_shield", "shield skill, divine protection: a shimmering major chord", -6,
       V("triangle", "C5", 0.6, arp=[0, 4, 7], arp_step=0.03, env=(0.02, 0.1, 0.8, 0.3)),
       V("pulse", "G5", 0.6, duty=0.125, vibrato=(0.2, 7), env=(0.05, 0.1, 0.5, 0.3), gain=0.3))
effect("skill_slow", "bow skill, the slowing shot: a frosty falling chime", -6,
       V("triangle", "B6", 0.5, to="B5", arp=[0, 3, 7], arp_step=0.04, env=(0.002, 0.1, 0.7, 0.2)),
       V("noise", 10000, 0.3, short=True, env=(0.01, 0.1, 0.2, 0.2), gain=0.25))
effect("skill_wand", "wand skill, the magic burst: a swirl of fast arpeggios", -5,
       V("pulse", "E5", 0.55, duty=0.25, arp=[0, 7, 12, 19, 24, 19, 12, 7], arp_step=0.025,
         env=(0.005, 0.1, 0.8, 0.2)),
       V("noise", 1200, 0.5, to=4000, env=(0.05, 0.1, 0.4, 0.2), gain=0.3))
