"""The sound chip the game's effects and tunes are made on: a few voices of the
8-bit kind (pulse, triangle, saw, sine, LFSR noise) with an envelope, a pitch
sweep, an arpeggio, vibrato and tremolo; plus the WAV writers.

Everything is plain floats in lists at RATE samples a second, mono. The output
depends only on the arguments, so a rebuild gives the same bytes.
"""
import math
import struct

RATE = 22050
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_freq(note):
    """'A4' -> 440.0; 'C#5', 'Eb3'; a number is taken as Hz."""
    if isinstance(note, (int, float)):
        return float(note)
    return 440.0 * 2 ** ((midi(note) - 69) / 12)


def midi(note):
    name, rest = note[0].upper(), note[1:]
    semi = NOTE_NAMES[name]
    while rest and rest[0] in "#b":
        semi += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return semi + 12 * (int(rest) + 1)


def _blep(t, dt):
    """Band-limited step correction: keeps the edges of pulses and saws from aliasing."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


class Voice:
    """One sound source of an effect.

    wave     "pulse" (with duty), "triangle", "saw", "sine" or "noise"
    freq     start pitch (Hz or note name); for noise the clock of the shift register
    to       end pitch of an exponential sweep over the voice's length (None: no sweep)
    dur      seconds the voice sounds (the release comes after)
    env      (attack, decay, sustain level, release) in seconds / 0..1
    arp      semitone offsets stepped through every arp_step seconds
    vibrato  (depth in semitones, rate in Hz)
    tremolo  (depth 0..1, rate in Hz)
    short    noise with the short (metallic) shift-register period
    duty_to  end duty of a pulse (a sweep of its width)
    delay    seconds of silence before the voice starts
    gain     linear level within the effect
    """

    def __init__(self, wave, freq, dur, to=None, env=(0.002, 0.05, 0.7, 0.05), arp=None, arp_step=0.05,
                 vibrato=None, tremolo=None, duty=0.5, duty_to=None, short=False, delay=0.0, gain=1.0):
        self.wave, self.freq, self.dur, self.to = wave, note_freq(freq), dur, None if to is None else note_freq(to)
        self.env, self.arp, self.arp_step = env, arp, arp_step
        self.vibrato, self.tremolo = vibrato, tremolo
        self.duty, self.duty_to, self.short = duty, duty_to, short
        self.delay, self.gain = delay, gain

    def length(self):
        return self.delay + self.dur + self.env[3]

    def render(self):
        attack, decay, sustain, release = self.env
        n_on = max(1, int(self.dur * RATE))
        n = n_on + int(release * RATE)
        out = [0.0] * n
        a_n, d_n, r_n = max(1, int(attack * RATE)), max(1, int(decay * RATE)), max(1, int(release * RATE))
        f0 = self.freq
        ratio = (self.to / f0) if self.to else 1.0
        phase = 0.0
        lfsr = 1
        noise_val = 1.0
        level = 0.0
        for i in range(n):
            # envelope
            if i < a_n:
                env = i / a_n
            elif i < a_n + d_n:
                env = 1.0 - (1.0 - sustain) * (i - a_n) / d_n
            else:
                env = sustain
            if i < n_on:
                level = env
            else:
                env = level * max(0.0, 1.0 - (i - n_on) / r_n)
            if env <= 0.0:
                continue
            # pitch
            t = i / RATE
            f = f0 * (ratio ** min(1.0, i / n_on)) if ratio != 1.0 else f0
            if self.arp:
                f *= 2 ** (self.arp[int(t / self.arp_step) % len(self.arp)] / 12)
            if self.vibrato:
                depth, rate = self.vibrato
                f *= 2 ** (depth * math.sin(2 * math.pi * rate * t) / 12)
            dt = f / RATE
            if self.wave == "noise":
                # The shift register is clocked at f: each clock shifts in a new bit.
                phase += dt
                while phase >= 1.0:
                    phase -= 1.0
                    bit = (lfsr ^ (lfsr >> (6 if self.short else 1))) & 1
                    lfsr = (lfsr >> 1) | (bit << 14)
                    noise_val = 1.0 if lfsr & 1 else -1.0
                v = noise_val
            else:
                phase += dt
                if phase >= 1.0:
                    phase -= math.floor(phase)
                if self.wave == "pulse":
                    duty = self.duty
                    if self.duty_to is not None:
                        duty += (self.duty_to - self.duty) * min(1.0, i / n_on)
                    v = 1.0 if phase < duty else -1.0
                    v += _blep(phase, dt)
                    v -= _blep((phase - duty) % 1.0, dt)
                elif self.wave == "triangle":
                    v = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
                elif self.wave == "saw":
                    v = 2.0 * phase - 1.0 - _blep(phase, dt)
                else:
                    v = math.sin(2 * math.pi * phase)
            if self.tremolo:
                depth, rate = self.tremolo
                env *= 1.0 - depth * (0.5 + 0.5 * math.sin(2 * math.pi * rate * t))
            out[i] = v * env * self.gain
        return [0.0] * int(self.delay * RATE) + out


def mix(parts, length=None):
    """Sums (offset in samples, samples) pairs into one list."""
    n = length if length is not None else max((o + len(s) for o, s in parts), default=0)
    out = [0.0] * n
    for offset, samples in parts:
        for i, v in enumerate(samples, offset):
            if i >= n:
                break
            out[i] += v
    return out


def normalise(samples, peak):
    top = max((abs(v) for v in samples), default=0.0)
    if top == 0.0:
        return samples
    k = peak / top
    return [v * k for v in samples]


def db(x):
    return 10 ** (x / 20)


def fade_edges(samples, ms=2.0):
    """A short ramp at both ends, so no effect starts or stops with a click."""
    n = min(len(samples) // 2, int(RATE * ms / 1000))
    for i in range(n):
        k = i / n
        samples[i] *= k
        samples[-1 - i] *= k
    return samples


def to_pcm16(samples):
    return [max(-32767, min(32767, int(round(v * 32767)))) for v in samples]


def _wav(fmt_chunk, data, extra=b""):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + extra
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_pcm16(samples):
    pcm = to_pcm16(samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return _wav(fmt, struct.pack("<%dh" % len(pcm), *pcm))


IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428,
    4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
    22385, 24623, 27086, 29794, 32767]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]


def ima_block_size(n):
    """Samples per block for n samples: an exact divisor of n (so a loop ends on a
    block's end, with no padding to hear), of the form 8k + 1 that the format
    wants for one channel. None if n has no such divisor of a useful size."""
    best = None
    for spb in range(9, 8186, 8):
        if n % spb == 0:
            best = spb
    return best if best and best >= 65 else None


def wav_ima_adpcm(samples):
    """IMA ADPCM, four bits a sample: a quarter of the size of 16-bit PCM, read by
    SDL and by the game's own reader."""
    pcm = to_pcm16(samples)
    spb = ima_block_size(len(pcm))
    if spb is None:
        raise ValueError("%d samples have no block size that divides them" % len(pcm))
    block_align = (spb - 1) // 2 + 4
    out = bytearray()
    index = 0
    for start in range(0, len(pcm), spb):
        block = pcm[start:start + spb]
        predicted = block[0]
        out += struct.pack("<hBB", predicted, index, 0)
        nibbles = []
        for s in block[1:]:
            step = IMA_STEPS[index]
            diff = s - predicted
            code = 0
            if diff < 0:
                code = 8
                diff = -diff
            delta = step >> 3
            if diff >= step:
                code |= 4
                diff -= step
                delta += step
            step >>= 1
            if diff >= step:
                code |= 2
                diff -= step
                delta += step
            step >>= 1
            if diff >= step:
                code |= 1
                delta += step
            predicted = predicted - delta if code & 8 else predicted + delta
            predicted = max(-32768, min(32767, predicted))
            index = max(0, min(88, index + IMA_INDEX[code & 7]))
            nibbles.append(code)
        for i in range(0, len(nibbles), 2):
            out.append(nibbles[i] | (nibbles[i + 1] << 4))
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, RATE, RATE * block_align // spb, block_align, 4, 2, spb)
    fact = b"fact" + struct.pack("<II", 4, len(pcm))
    return _wav(fmt, bytes(out), fact)
