#!/usr/bin/env python3
"""Writes every sound of Runedeep: the effects of sounds.py into content/sounds/
(16-bit PCM WAV) and the tunes of tunes.py into content/music/ (IMA ADPCM WAV),
the list of names into tools/audio/manifest.txt and the list of sounds with
their descriptions into docs/sound.md (between its "sounds" markers).

    python3 tools/audio/build.py

Python's standard library only. The output depends only on the sources in this
folder, so running it twice gives the same bytes.
"""
import concurrent.futures
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOUNDS = os.path.join(ROOT, "content", "sounds")
MUSIC = os.path.join(ROOT, "content", "music")
MANIFEST = os.path.join(HERE, "manifest.txt")
DOC = os.path.join(ROOT, "docs", "sound.md")
sys.path.insert(0, HERE)

import synth  # noqa: E402
from synth import RATE, Voice  # noqa: E402

BEGIN, END = "<!-- sounds:begin (written by tools/audio/build.py) -->", "<!-- sounds:end -->"


# Effects sit this much under their own peak levels: a blow, a death and a level-up
# at once over a tune stay mostly clear of the mix's limiter.
EFFECT_TRIM_DB = -3


def render_effect(name):
    from sounds import EFFECTS
    text, level, voices = EFFECTS[name]
    samples = synth.mix([(0, v.render()) for v in voices])
    samples = synth.fade_edges(synth.normalise(samples, synth.db(level + EFFECT_TRIM_DB)))
    return name, synth.wav_pcm16(samples), len(samples) / RATE


def drum(kind):
    if kind == "k":
        return [Voice("triangle", 150, 0.07, to=45, env=(0.001, 0.05, 0.4, 0.04), gain=1.0)]
    if kind == "s":
        return [Voice("noise", 5500, 0.06, to=3000, env=(0.001, 0.03, 0.4, 0.06), gain=0.55),
                Voice("triangle", 220, 0.04, to=140, env=(0.001, 0.02, 0.5, 0.02), gain=0.6)]
    if kind == "h":
        return [Voice("noise", 14000, 0.012, env=(0.001, 0.005, 0.4, 0.015), gain=0.25)]
    if kind == "o":
        return [Voice("noise", 14000, 0.08, env=(0.001, 0.03, 0.4, 0.06), gain=0.25)]
    raise ValueError("unknown drum %r" % kind)


def render_tune(index):
    from tunes import TUNES
    t = TUNES[index]
    if (RATE * 15) % t.bpm:
        raise ValueError("%s: %d bpm gives no whole number of samples a step" % (t.name, t.bpm))
    sps = RATE * 15 // t.bpm
    step = sps / RATE
    n = t.steps * sps
    cache = {}
    parts = []

    def place(key, make, at):
        if key not in cache:
            cache[key] = synth.mix([(0, v.render()) for v in make()])
        parts.append((at * sps, cache[key]))

    def voice_line(notes, kind):
        at = 0
        for note, steps in notes:
            if note is not None:
                f = 440.0 * 2 ** ((note - 69) / 12)
                if kind == "lead":
                    make = lambda f=f, s=steps: [Voice("pulse", f, s * step * 0.9, duty=t.lead_duty,
                                                       env=(0.003, 0.06, 0.65, 0.04), vibrato=(0.12, 5.5),
                                                       gain=0.5)]
                elif kind == "harm":
                    make = lambda f=f, s=steps: [Voice("pulse", f, s * step * 0.85, duty=0.125,
                                                       env=(0.002, 0.04, 0.45, 0.03), gain=t.harm_gain)]
                else:
                    make = lambda f=f, s=steps: [Voice("triangle", f, s * step * 0.95,
                                                       env=(0.002, 0.03, 0.9, 0.02), gain=0.75)]
                place((kind, note, steps), make, at)
            at += steps

    voice_line(t.lead, "lead")
    voice_line(t.harm, "harm")
    voice_line(t.bass, "bass")
    for i, d in enumerate(t.drums):
        if d != ".":
            place(("drum", d), lambda d=d: drum(d), i)
    mixed = synth.mix(parts)
    # A loop: what rings past the end sounds over its start.
    out = mixed[:n] + [0.0] * max(0, n - len(mixed))
    for i, v in enumerate(mixed[n:]):
        out[i % n] += v
    # About -19 dBFS of loudness, below the effects, whose peaks lie higher.
    rms = (sum(v * v for v in out) / n) ** 0.5
    k = synth.db(-19) / rms
    top = max(abs(v) for v in out) * k
    if top > synth.db(-3):
        k *= synth.db(-3) / top
    out = [v * k for v in out]
    return t.name, synth.wav_ima_adpcm(out), n / RATE


def write(path, data):
    old = None
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
    if old != data:
        with open(path, "wb") as f:
            f.write(data)


def doc_table(effects, tunes):
    from sounds import EFFECTS
    from tunes import TUNES
    lines = ["Effects (`content/sounds/NAME.wav`, played with `audio().play(\"NAME\")`):", "",
             "| Name | Sound | Length |", "|---|---|---|"]
    for name, seconds in effects:
        lines.append("| `%s` | %s | %.2f s |" % (name, EFFECTS[name][0], seconds))
    lines += ["", "Tunes (`content/music/NAME.wav`, looped with `audio().playMusic(\"NAME\")`):", "",
              "| Name | Tune | Tempo | Loop |", "|---|---|---|---|"]
    by_name = {t.name: t for t in TUNES}
    for name, seconds in tunes:
        lines.append("| `%s` | %s | %d bpm | %.1f s |" % (name, by_name[name].text, by_name[name].bpm, seconds))
    return "\n".join(lines)


def update_doc(table):
    if not os.path.exists(DOC):
        return
    with open(DOC) as f:
        text = f.read()
    a, b = text.find(BEGIN), text.find(END)
    if a < 0 or b < a:
        print("build: docs/sound.md has no sounds markers; the list is not written", file=sys.stderr)
        return
    new = text[:a + len(BEGIN)] + "\n" + table + "\n" + text[b:]
    write(DOC, new.encode())


def main():
    from sounds import EFFECTS
    from tunes import TUNES
    os.makedirs(SOUNDS, exist_ok=True)
    os.makedirs(MUSIC, exist_ok=True)
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        tune_jobs = [pool.submit(render_tune, i) for i in range(len(TUNES))]
        effect_jobs = [pool.submit(render_effect, name) for name in EFFECTS]
        effects = [j.result() for j in effect_jobs]
        tunes = [j.result() for j in tune_jobs]
    made = set()
    for name, data, _ in effects:
        write(os.path.join(SOUNDS, name + ".wav"), data)
        made.add("sounds/" + name)
    for name, data, _ in tunes:
        write(os.path.join(MUSIC, name + ".wav"), data)
        made.add("music/" + name)
    # Files of sounds no longer described go, so the folders hold what the sources make.
    for folder, kind in ((SOUNDS, "sounds"), (MUSIC, "music")):
        for f in os.listdir(folder):
            if f.endswith(".wav") and kind + "/" + f[:-4] not in made:
                os.remove(os.path.join(folder, f))
    write(MANIFEST, ("\n".join(sorted(made)) + "\n").encode())
    update_doc(doc_table([(n, s) for n, _, s in effects], [(n, s) for n, _, s in tunes]))
    total = sum(len(d) for _, d, _ in effects + tunes)
    print("audio: %d effects, %d tunes, %d bytes" % (len(effects), len(tunes), total))


if __name__ == "__main__":
    main()
