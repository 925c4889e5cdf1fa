"""The game's tunes, composed as note patterns for four voices of the sound chip:
a lead (pulse), a harmony (thin pulse), a bass (triangle) and drums (noise).

A line of notes is "NOTE:STEPS ..." (a step is a sixteenth note; "r" rests);
drums are one character a step: k kick, s snare, h hat, o open hat, . nothing.
Chords ("Am", "F", "B7", one a bar unless split with "/") drive the bass and the
harmony's figures. Each tune is one loop: its last note runs into its first.
"""
from synth import midi

CHORDS = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "dim": [0, 3, 6], "sus4": [0, 5, 7],
          "5": [0, 7, 12]}


def chord(name, octave):
    """'Am' in octave 2 -> the MIDI notes of A2 minor."""
    root = name[0]
    rest = name[1:]
    if rest[:1] in ("#", "b"):
        root += rest[0]
        rest = rest[1:]
    base = midi(root + str(octave))
    return [base + i for i in CHORDS[rest]]


def bars(chords):
    """'Am F/G C' -> one list of chord names per bar (a split bar has two)."""
    return [c.split("/") for c in chords.split()]


def line(text):
    """'A4:4 r:2 C5:2' -> [(midi or None, steps)]."""
    out = []
    for token in text.replace("|", " ").split():
        note, steps = token.split(":")
        out.append((None if note == "r" else midi(note), int(steps)))
    return out


def figure(chords, octave, steps, pattern, step_len=16):
    """A repeated figure over each bar's chord: pattern indexes the chord's notes
    (an index past the end goes up an octave), each note `steps` long."""
    out = []
    for bar in bars(chords):
        part = step_len // len(bar)
        for name in bar:
            tones = chord(name, octave)
            i = 0
            for _ in range(part // steps):
                k = pattern[i % len(pattern)]
                note = tones[k % len(tones)] + 12 * (k // len(tones))
                out.append((note, steps))
                i += 1
    return out


def bass(chords, octave, pattern, steps=2):
    """Intervals above each bar's root: [0, 7, 12, 7] walks root, fifth, octave, fifth."""
    out = []
    for bar in bars(chords):
        part = 16 // len(bar)
        for name in bar:
            root = chord(name, octave)[0]
            for i in range(part // steps):
                iv = pattern[i % len(pattern)]
                out.append((None if iv is None else root + iv, steps))
    return out


def offbeats(chords, octave):
    """Chord stabs on the off-beat eighths: rest, chord tone, rest, next tone."""
    out = []
    for i, bar in enumerate(bars(chords)):
        part = 16 // len(bar)
        for name in bar:
            tones = chord(name, octave)
            for j in range(part // 4):
                out += [(None, 2), (tones[(j + i) % len(tones)], 2)]
    return out


def gallop(chords, octave):
    """The galloping bass: two short roots and a long octave, four times a bar."""
    out = []
    for bar in bars(chords):
        part = 16 // len(bar)
        for name in bar:
            root = chord(name, octave)[0]
            for _ in range(part // 4):
                out += [(root, 1), (root, 1), (root + 12, 2)]
    return out


def echo(notes, delay_steps):
    """The same line later (for an echo on the harmony voice); wraps around the loop."""
    total = sum(s for _, s in notes)
    flat = []
    for n, s in notes:
        flat += [(n, s)] + [None] * (s - 1)
    shifted = flat[-delay_steps:] + flat[:-delay_steps]
    out = []
    i = 0
    while i < total:
        cell = shifted[i]
        if cell is None:
            # the tail of a note cut by the shift: a rest till the next note
            j = i
            while j < total and shifted[j] is None:
                j += 1
            out.append((None, j - i))
            i = j
        else:
            # a note moved to the end stops there; its rest rang over the start
            steps = min(cell[1], total - i)
            out.append((cell[0], steps))
            i += steps
    return out


class Tune:
    def __init__(self, name, text, bpm, lead, harm, bass_line, drums, lead_duty=0.25, harm_gain=0.22):
        self.name, self.text, self.bpm = name, text, bpm
        self.lead, self.harm, self.bass, self.drums = lead, harm, bass_line, drums.replace(" ", "").replace("|", "")
        self.lead_duty, self.harm_gain = lead_duty, harm_gain
        self.steps = sum(s for _, s in lead)
        for voice, notes in (("harm", harm), ("bass", bass_line)):
            n = sum(s for _, s in notes)
            if n != self.steps:
                raise ValueError("%s: %s has %d steps, the lead %d" % (name, voice, n, self.steps))
        if len(self.drums) != self.steps:
            raise ValueError("%s: drums have %d steps, the lead %d" % (name, len(self.drums), self.steps))


TUNES = []

# --- the main menu: calm and heroic
menu_chords = "Am F C G Am F G E"
TUNES.append(Tune(
    "menu", "main menu: a calm, heroic theme in A minor over Am-F-C-G, the lead over gentle arpeggios", 98,
    line("A4:4 C5:4 E5:6 D5:2 | C5:4 A4:4 F4:8 | G4:4 C5:4 E5:4 G5:4 | F5:4 E5:4 D5:8 |"
         "A4:4 C5:4 E5:6 A5:2 | G5:4 F5:4 E5:4 C5:4 | D5:4 E5:4 F5:4 D5:4 | E5:4 G#4:4 B4:8"),
    figure(menu_chords, 4, 2, [0, 1, 2, 3, 2, 1, 0, 1]),
    bass(menu_chords, 2, [0, 7, 12, 7], steps=4),
    "k.......h.......|" * 7 + "k.......h...s.s.", lead_duty=0.5))

# --- the village: cheerful, bouncing
village_chords = "C Am F G C Am F/G C F G Em Am F G C C"
TUNES.append(Tune(
    "village", "village: a cheerful, bouncing tune in C major with a walking bass and off-beat chords", 126,
    line("E5:2 G5:2 E5:2 C5:2 D5:2 E5:2 G5:4 | A5:4 G5:2 E5:2 C5:4 r:4 |"
         "F5:2 A5:2 F5:2 C5:2 D5:2 F5:2 A5:4 | G5:4 F5:2 D5:2 B4:4 r:4 |"
         "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4 | A5:2 G5:2 E5:2 C5:2 A4:4 C5:4 |"
         "F5:4 E5:2 D5:2 G5:4 B4:4 | C5:8 G4:2 A4:2 B4:4 |"
         "C5:2 F5:2 A5:2 F5:2 C6:4 A5:4 | B5:2 G5:2 D5:2 G5:2 B5:4 D6:4 |"
         "E5:2 G5:2 B5:4 A5:2 G5:2 E5:4 | C6:4 B5:2 A5:2 E5:8 |"
         "F5:2 G5:2 A5:2 F5:2 C6:6 A5:2 | B5:2 A5:2 G5:2 F5:2 D5:4 G5:4 |"
         "E5:4 G5:2 E5:2 C5:4 D5:2 E5:2 | C5:8 r:8"),
    offbeats(village_chords, 4),
    bass(village_chords, 2, [0, 7, 12, 7]),
    "k.h.s.h.k.k.s.h.|" * 15 + "k.h.s.h.k...s.ss", lead_duty=0.5))

# --- the dungeon floors: dark and creeping, with an echo
floor_chords = "Dm Dm Bb A Dm Dm Gm A"
floor_lead = line("D5:6 F5:2 E5:4 A4:4 | D5:4 r:4 C5:2 D5:2 F5:4 | G5:6 F5:2 D5:8 | E5:4 C#5:4 A4:8 |"
                  "D5:6 F5:2 A5:4 G5:4 | F5:4 E5:4 D5:8 | Bb4:4 D5:4 G5:4 F5:4 | E5:6 D5:2 C#5:8")
TUNES.append(Tune(
    "floors", "dungeon floors: a dark, creeping theme in D minor, a low pulsing bass and an echoing lead", 90,
    floor_lead,
    echo(floor_lead, 3),
    bass(floor_chords, 2, [0, 0, 12, 0, 7, 0, 8, 7]),
    "k.........k.....|k...............|k.........k.....|k...........s...|" * 2, harm_gain=0.3))

# --- the gladiator arena: fast and driving
arena_chords = "Em Em C D Em Em C B Am Am Em Em C D B7 B7"
TUNES.append(Tune(
    "arena", "gladiator arena: a driving battle tune in E minor, a galloping bass and fast drums", 147,
    line("E5:2 G5:2 B5:2 G5:2 E5:2 G5:2 B5:4 | C6:2 B5:2 A5:2 G5:2 F#5:4 E5:4 |"
         "E5:2 G5:2 C6:4 B5:2 A5:2 G5:4 | F#5:2 A5:2 D6:4 C6:2 A5:2 F#5:4 |"
         "E5:2 G5:2 B5:2 E6:2 D6:2 B5:2 G5:4 | A5:2 G5:2 F#5:2 E5:2 B4:4 E5:4 |"
         "G5:4 E5:4 C5:4 E5:4 | F#5:4 D#5:4 B4:8 |"
         "A5:4 C6:4 B5:2 A5:2 E5:4 | A5:2 B5:2 C6:2 D6:2 E6:8 |"
         "D6:2 B5:2 G5:2 B5:2 E6:4 B5:4 | G5:2 F#5:2 E5:2 F#5:2 G5:4 B5:4 |"
         "C6:4 G5:4 E5:4 G5:4 | D6:4 A5:4 F#5:4 A5:4 | B5:4 A5:4 F#5:4 D#5:4 | B5:8 F#5:4 D#5:4"),
    figure(arena_chords, 4, 1, [0, 1, 2, 1]),
    gallop(arena_chords, 2),
    "k.h.s.hkk.h.s.h.|" * 7 + "k.h.s.hkk.s.s.ss|" + "k.h.s.hkk.h.s.h.|" * 7 + "k.s.k.s.kkssskss"))

# --- the boss room before the boss: an ominous drone and a heartbeat
TUNES.append(Tune(
    "bossroom", "boss room: an ominous low drone, a slow chromatic figure and a heartbeat drum", 75,
    line("r:8 G4:4 Ab4:4 | G4:12 r:4 | F4:4 Ab4:4 G4:8 | Eb4:8 D4:8 |"
         "C4:4 Eb4:4 G4:4 Ab4:4 | B4:8 C5:8 | Db5:8 C5:4 Ab4:4 | G4:16"),
    figure("Cm Cm Db Cm Cm Cm Db C", 3, 2, [0, 1, 0, 2]),
    line("C2:16 C2:16 Db2:16 C2:16 C2:16 C2:16 Db2:16 B1:16"),
    "k..k............|" * 8, harm_gain=0.18))

# --- a boss fight: fast and fierce
boss_chords = "Cm Cm Ab Bb Cm Cm Ab G Fm Fm Cm Cm Ab Bb G G"
TUNES.append(Tune(
    "boss", "boss fight: a fast, fierce tune in C minor, a pounding octave bass and an urgent lead", 150,
    line("C5:2 Eb5:2 G5:2 C6:2 B5:2 G5:2 Eb5:4 | D5:2 Eb5:2 F5:2 G5:2 Ab5:4 G5:4 |"
         "Ab5:2 G5:2 F5:2 Eb5:2 C5:4 Eb5:4 | D5:2 F5:2 Bb5:4 Ab5:2 F5:2 D5:4 |"
         "C6:2 G5:2 Eb5:2 G5:2 C6:2 D6:2 Eb6:4 | D6:2 C6:2 B5:2 G5:2 Ab5:4 G5:4 |"
         "F5:2 Ab5:2 C6:4 Eb6:4 C6:4 | B5:4 D6:4 G5:8 |"
         "F5:4 Ab5:4 C6:4 Ab5:4 | F6:4 Eb6:2 C6:2 Ab5:8 | G5:4 C6:4 Eb6:4 D6:2 C6:2 | B5:4 G5:4 Eb5:8 |"
         "C6:2 Eb6:2 Ab6:4 G6:2 Eb6:2 C6:4 | D6:2 F6:2 Bb6:4 Ab6:2 F6:2 D6:4 | G6:4 F6:4 D6:4 B5:4 |"
         "G5:2 B5:2 D6:2 F6:2 G6:8"),
    figure(boss_chords, 4, 1, [0, 2, 1, 2]),
    bass(boss_chords, 2, [0, 12], steps=1),
    "k.hks.hkk.hks.hk|" * 15 + "k.k.s.k.s.s.ssss"))
