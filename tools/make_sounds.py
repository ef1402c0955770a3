#!/usr/bin/env python3
"""Makes every sound of Sugar Spoon: effects, loops, voices and the menu tune.

    python3 tools/make_sounds.py            # all clips, then MANIFEST.md
    python3 tools/make_sounds.py click      # only the named clips (manifest refreshed)

Writes assets/sounds/*.wav (16-bit PCM, 22050 Hz, mono) and assets/sounds/MANIFEST.md.
The spoken clips (the cheer-ups and the story's lines) are also spoken in every language
Debian has a Festival voice for, from the translations in po/: assets/sounds/<language>/,
levelled as the English ones; assets/sounds/spoken.json names the spoken clips, so the
game plays no English voice over a language that has none.
Effects are synthesised here with the standard library; voices come from Festival's
HTS voice, and sox pitches, paces and cleans the voices and adds the music's room. Every random choice is seeded
from the clip's name, so a rerun writes the same files.

Loops are built on a circular buffer: events that run past the end wrap round to the
start and filters are run over two periods, so the last sample flows into the first.
"""

import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "sounds")
TWO_PI = 2.0 * math.pi

# Loudness targets in dBFS. Effects and voices are measured on their loudest 100 ms,
# loops and music over their whole length; music sits well under everything else.
TARGET_DB = {"effect": -15.0, "voice": -15.0, "loop": -20.0, "music": -25.0}
PEAK_LIMIT = 10 ** (-1.0 / 20)  # -1 dBFS


# ---------------------------------------------------------------------------
# Signal helpers. A signal is a list of floats at RATE; loops are circular.
# ---------------------------------------------------------------------------

def ns(seconds):
    return int(round(seconds * RATE))


def zeros(n):
    return [0.0] * n


def white(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def svf(x, freq, q=0.707, mode="lp", circular=False):
    """State-variable filter (zero-delay form). `freq` is a number or one value per
    sample. `mode` is lp, bp (unity gain at the centre) or hp. With `circular` the
    signal is run twice and the second pass kept, so a loop's filter state wraps."""
    n = len(x)
    if n == 0:
        return []
    src = x + x if circular else x
    k = 1.0 / q
    varying = not isinstance(freq, (int, float))
    nyq_cap = 0.45 * RATE

    def coeffs(f):
        g = math.tan(math.pi * min(max(f, 5.0), nyq_cap) / RATE)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    a1, a2, a3 = coeffs(freq if not varying else freq[0])
    out = [0.0] * len(src)
    ic1 = ic2 = 0.0
    want = {"lp": 0, "bp": 1, "hp": 2}[mode]
    for i, v in enumerate(src):
        if varying:
            a1, a2, a3 = coeffs(freq[i % n])
        v3 = v - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if want == 0:
            out[i] = v2
        elif want == 1:
            out[i] = k * v1
        else:
            out[i] = v - k * v1 - v2
    return out[n:] if circular else out


def lowpass(x, f, q=0.707, circular=False):
    return svf(x, f, q, "lp", circular)


def bandpass(x, f, q=1.0, circular=False):
    return svf(x, f, q, "bp", circular)


def highpass(x, f, q=0.707, circular=False):
    return svf(x, f, q, "hp", circular)


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [v * g for v in x]


def mix(*parts):
    """Sums (gain, signal) pairs into a signal as long as the longest."""
    n = max(len(s) for _, s in parts)
    out = zeros(n)
    for g, s in parts:
        for i, v in enumerate(s):
            out[i] += g * v
    return out


def add_into(buf, sig, start, g=1.0, wrap=False):
    n = len(buf)
    for i, v in enumerate(sig):
        j = start + i
        if wrap:
            j %= n
        elif j >= n:
            break
        elif j < 0:
            continue
        buf[j] += g * v


def exp_env(n, tau, attack=0.001):
    """Linear attack, exponential decay, and a closed end."""
    a = max(1, ns(attack))
    return taper([(i / a if i < a else 1.0) * math.exp(-i / (tau * RATE)) for i in range(n)],
                 0.003)


def periodic_wobble(n, rng, cycles=(1, 2, 3, 5), depth=1.0):
    """A smooth random wave with whole cycles over n samples (so it loops), in ±depth."""
    phases = [rng.uniform(0, TWO_PI) for _ in cycles]
    amps = [rng.uniform(0.5, 1.0) / (1 + 0.3 * c) for c in cycles]
    total = sum(amps)
    return [depth * sum(a * math.sin(TWO_PI * c * i / n + p)
                        for a, c, p in zip(amps, cycles, phases)) / total
            for i in range(n)]


def osc(freqs, phase=0.0):
    """Sine following one frequency per sample."""
    out = [0.0] * len(freqs)
    step = TWO_PI / RATE
    for i, f in enumerate(freqs):
        out[i] = math.sin(phase)
        phase += step * f
    return out


def glide(f_start, f_end, seconds, glide_tau):
    """Frequency track that slides exponentially from f_start towards f_end."""
    return [f_end + (f_start - f_end) * math.exp(-i / (glide_tau * RATE))
            for i in range(ns(seconds))]


def tone(freq, seconds, partials=((1.0, 1.0, 0.3),), attack=0.003, release_at=None,
         release_tau=0.08):
    """Additive tone: partials are (ratio, amplitude, decay seconds). Optionally damped
    from `release_at` seconds on (a note let go)."""
    n = ns(seconds)
    a = max(1, ns(attack))
    rel = ns(release_at) if release_at is not None else n
    out = [0.0] * n
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f >= 0.45 * RATE:
            continue
        w = TWO_PI * f / RATE
        d = math.exp(-1.0 / (tau * RATE))
        e = amp
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= d
    rd = math.exp(-1.0 / (release_tau * RATE))
    r = 1.0
    for i in range(n):
        if i < a:
            out[i] *= i / a
        if i >= rel:
            r *= rd
            out[i] *= r
    return taper(out)


def taper(x, seconds=0.006):
    """Closes the last few ms smoothly, so a tone cut while it still rings never clicks."""
    m = min(len(x), ns(seconds))
    for i in range(m):
        x[len(x) - 1 - i] *= math.sin(0.5 * math.pi * i / m)
    return x


def noise_burst(seconds, rng, freq, q, tau, attack=0.0005, mode="bp"):
    n = ns(seconds)
    return taper(mul(svf(white(n, rng), freq, q, mode), exp_env(n, tau, attack)), 0.002)


def bubble(f0, tau, rise, amp=1.0):
    """A bubble ringing in liquid: a sine whose pitch rises while it dies away."""
    length = max(8, int(5 * tau * RATE))
    out = [0.0] * length
    phase = 0.0
    step = TWO_PI / RATE
    att = max(2, ns(0.0004))
    for i in range(length):
        t = i / length
        out[i] = amp * math.sin(phase) * math.exp(-i / (tau * RATE)) * min(1.0, i / att)
        phase += step * f0 * (1.0 + rise * t)
    return taper(out, 0.002)


def metal_ping(freq, tau, amp=1.0):
    """A small bright strike of metal: inharmonic partials dying fast."""
    return tone(freq, 5 * tau, ((1.0, amp, tau), (2.41, 0.5 * amp, tau * 0.6),
                                (3.86, 0.3 * amp, tau * 0.4)), attack=0.0005)


def impulses(n, per_second, rng, power=2.0):
    """Random clicks of random size, for grains and crackles."""
    out = zeros(n)
    count = int(per_second * n / RATE)
    for _ in range(count):
        out[rng.randrange(n)] += rng.choice((-1.0, 1.0)) * rng.random() ** power
    return out


def stroke_env(n, strokes, shape=2.0, floor=0.0):
    """Rises and falls `strokes` times over n samples (back-and-forth motions)."""
    return [floor + (1 - floor) * abs(math.sin(math.pi * strokes * i / n)) ** shape
            for i in range(n)]


def fade(x, fade_in=0.001, fade_out=0.02):
    n = len(x)
    a, b = min(n, ns(fade_in)), min(n, ns(fade_out))
    y = list(x)
    for i in range(a):
        y[i] *= i / a
    for i in range(b):
        y[n - 1 - i] *= i / b
    return y


def remove_mean(x):
    m = sum(x) / len(x)
    return [v - m for v in x]


def tile(x, times):
    return x * times


# ---------------------------------------------------------------------------
# Files, sox and Festival.
# ---------------------------------------------------------------------------

def write_wav(path, x):
    ints = [max(-32767, min(32767, int(round(v * 32767.0)))) for v in x]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1 or w.getframerate() != RATE:
            raise SystemExit("%s: expected 16-bit mono %d Hz" % (path, RATE))
        data = w.readframes(w.getnframes())
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s failed:\n%s" % (cmd[0], result.stderr))


def sox_effects(x, effects):
    """Runs samples through a sox effect chain (repeatable, no dither)."""
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.wav")
        write_wav(src, x)
        run(["sox", "-R", "-D", "-V1", src, "-r", str(RATE), "-c", "1", "-b", "16", dst]
            + effects)
        return read_wav(dst)


FESTIVAL_VOICE = "cmu_us_slt_arctic_hts"  # Festival's HTS voice (festvox-us-slt-hts)


def speak(text, voice, language=None):
    """Speaks a line with Festival's HTS voice (or the language's own voice), then sox
    gives it the character's pitch and pace: trims the silence round it, raises or
    lowers the pitch without changing the pace, slows or quickens it without changing
    the pitch, and adds a gentle low cut and a small room."""
    cents, tempo = voice.cents, voice.tempo * (language.tempo if language else 1.0)
    festival = language.festival if language else FESTIVAL_VOICE
    floor = language.floor if language else "0.3%"
    with tempfile.TemporaryDirectory() as tmp:
        words = os.path.join(tmp, "line.txt")
        raw, clean = os.path.join(tmp, "raw.wav"), os.path.join(tmp, "clean.wav")
        # Each voice reads the encoding its lexicon was written in.
        with open(words, "w", encoding=language.encoding if language else "utf-8") as f:
            f.write(text + "\n")
        run(["text2wave", "-eval", "(voice_%s)" % festival, "-o", raw, words])
        # (A voice recorded at 16 kHz is brought to the game's rate first, so that the
        # low-pass below stays under its Nyquist frequency.)
        resample = ["rate", str(RATE)] if language else []
        run(["sox", "-R", "-D", "-V1", raw, "-r", str(RATE), "-c", "1", "-b", "16", clean] + resample +
            ["silence", "1", "0.01", floor, "reverse", "silence", "1", "0.01", floor,
             "reverse", "pitch", str(cents), "tempo", "-s", str(tempo),
             "pad", "0.03", "0.2", "highpass", "90", "lowpass", "8000",
             "reverb", "10", "50", "15"])
        return read_wav(clean)


# ---------------------------------------------------------------------------
# One-shot effects.
# ---------------------------------------------------------------------------

def make_click(rng):
    # A soft bubbly "pop": a short downward pitch glide with a tiny bright tick.
    n = ns(0.09)
    body = mul(osc(glide(1500, 650, 0.09, 0.012)), exp_env(n, 0.016, 0.0008))
    tick = noise_burst(0.09, rng, 4200, 1.5, 0.0018)
    return mix((0.9, body), (0.35, tick))


def make_success_chime(rng):
    # Rising C major arpeggio on little bells, with a few sparkles after it.
    x = zeros(ns(1.35))
    bell = ((1.0, 1.0, 0.45), (2.0, 0.25, 0.25), (3.0, 0.1, 0.12), (4.17, 0.06, 0.08))
    for i, midi in enumerate((84, 88, 91, 96)):
        add_into(x, tone(midi_hz(midi), 1.0, bell, attack=0.002), ns(0.07 * i),
                 0.55 if i < 3 else 0.7)
    for _ in range(10):
        f = midi_hz(rng.choice((96, 100, 103, 108)))
        add_into(x, tone(f, 0.25, ((1.0, 1.0, 0.05),)), ns(rng.uniform(0.25, 0.8)),
                 rng.uniform(0.08, 0.16))
    return x


def make_magic_poof(rng):
    # A puff of air falling in pitch, with a twinkling glissando rising out of it.
    n = ns(0.95)
    sweep = glide(3500, 350, 0.95, 0.18)
    puff = mul(svf(white(n, rng), sweep, 1.2, "bp"), exp_env(n, 0.2, 0.012))
    x = gain(puff, 0.9)
    for i, midi in enumerate((79, 81, 84, 86, 88, 91, 93, 96)):
        add_into(x, tone(midi_hz(midi), 0.35, ((1.0, 1.0, 0.07), (2.0, 0.2, 0.04))),
                 ns(0.08 + 0.045 * i), 0.22)
    return x


def make_firework(rng):
    # A whistle going up, a soft bang, then a shower of crackles.
    x = zeros(ns(1.8))
    rise = [900 + 1100 * (i / ns(0.45)) ** 1.3 for i in range(ns(0.45))]
    whistle = taper(mul(osc(rise), [min(1.0, i / ns(0.08)) * (1 - 0.5 * i / len(rise))
                                    for i in range(len(rise))]), 0.04)
    breath = taper(svf(white(len(rise), rng), rise, 6.0, "bp"), 0.04)
    add_into(x, mix((0.3, whistle), (0.15, breath)), 0)
    bang_at = ns(0.47)
    add_into(x, mul(osc(glide(140, 55, 0.4, 0.05)), exp_env(ns(0.4), 0.09)), bang_at, 0.9)
    add_into(x, noise_burst(0.5, rng, 1400, 0.6, 0.09, mode="lp"), bang_at, 0.9)
    for _ in range(70):
        t = 0.55 + rng.expovariate(1 / 0.3)
        if t > 1.65:
            continue
        pop = noise_burst(0.02, rng, rng.uniform(2500, 6000), 1.5, 0.002)
        add_into(x, pop, ns(t), rng.uniform(0.2, 0.6) * math.exp(-(t - 0.55) / 0.6))
    return x


def make_camera_shutter(rng):
    # Click-clack of a shutter, with a whisper of the mechanism between.
    x = zeros(ns(0.32))
    for at, f, g in ((0.0, 3200, 1.0), (0.12, 2600, 0.8)):
        add_into(x, noise_burst(0.05, rng, f, 2.0, 0.004), ns(at), g)
        add_into(x, tone(f * 0.4, 0.05, ((1.0, 1.0, 0.008), (2.3, 0.5, 0.004))), ns(at), 0.6 * g)
    whirr = mul(svf(white(ns(0.1), rng), 1800, 3.0, "bp"),
                [math.sin(math.pi * i / ns(0.1)) for i in range(ns(0.1))])
    add_into(x, whirr, ns(0.015), 0.12)
    return x


def make_book_drop(rng):
    # A hard-cover book landing flat: low thud, slap of the cover, pages settling.
    x = zeros(ns(0.6))
    add_into(x, mul(osc(glide(95, 55, 0.5, 0.06)), exp_env(ns(0.5), 0.09, 0.002)), 0, 1.0)
    add_into(x, tone(180, 0.2, ((1.0, 1.0, 0.035), (2.6, 0.4, 0.02))), 0, 0.5)
    add_into(x, noise_burst(0.2, rng, 900, 0.7, 0.03, mode="lp"), 0, 0.8)
    add_into(x, noise_burst(0.25, rng, 3500, 0.8, 0.05), ns(0.012), 0.2)
    return x


def make_book_open(rng):
    # The cover swings, pages flutter past, the book settles open.
    n = ns(1.0)
    sweep = [900 + 2200 * math.sin(math.pi * min(1.0, i / (0.8 * n))) for i in range(n)]
    swish_env = [math.sin(math.pi * min(1.0, i / (0.75 * n))) ** 2 for i in range(n)]
    flutter = [0.55 + 0.45 * abs(math.sin(math.pi * 7 * i / n)) ** 3 for i in range(n)]
    x = mul(mul(svf(white(n, rng), sweep, 1.0, "bp"), swish_env), flutter)
    x = gain(x, 0.7)
    for _ in range(25):
        add_into(x, noise_burst(0.02, rng, rng.uniform(2500, 6000), 2.0, 0.003),
                 ns(rng.uniform(0.05, 0.7)), rng.uniform(0.05, 0.2))
    add_into(x, mul(osc(glide(150, 90, 0.2, 0.05)), exp_env(ns(0.2), 0.05)), ns(0.78), 0.45)
    add_into(x, noise_burst(0.15, rng, 800, 0.7, 0.03, mode="lp"), ns(0.78), 0.35)
    return x


def make_paper_scroll(rng):
    # Paper unrolling: a smooth slide under lots of little crinkles.
    n = ns(1.2)
    env = [math.sin(math.pi * min(1.0, i / (1.1 * n))) ** 0.8 for i in range(n)]
    slide = mul(svf(white(n, rng), 1600, 0.8, "bp"), env)
    x = gain(slide, 0.35)
    for _ in range(110):
        t = rng.uniform(0.02, 1.1)
        crinkle = noise_burst(0.03, rng, rng.uniform(1800, 6500), rng.uniform(1.5, 4.0),
                              rng.uniform(0.002, 0.008))
        add_into(x, crinkle, ns(t), rng.uniform(0.1, 0.45) * env[min(n - 1, ns(t))])
    add_into(x, noise_burst(0.1, rng, 700, 0.8, 0.025, mode="lp"), ns(1.05), 0.3)
    return x


def make_tissue_pull(rng):
    # A quick "ffft" of a tissue drawn from its box.
    n = ns(0.45)
    sweep = glide(1500, 5500, 0.45, 0.12)
    env = [min(1.0, i / ns(0.03)) * math.exp(-max(0, i - ns(0.12)) / (0.07 * RATE))
           for i in range(n)]
    x = gain(mul(svf(white(n, rng), sweep, 1.1, "bp"), env), 0.8)
    for _ in range(8):
        add_into(x, noise_burst(0.02, rng, rng.uniform(3000, 6000), 2.5, 0.002),
                 ns(rng.uniform(0.0, 0.2)), rng.uniform(0.1, 0.25))
    return x


def make_knife_chop(rng):
    # A short swish, then the blade crunching through onto a wooden board.
    x = zeros(ns(0.4))
    swish_n = ns(0.07)
    swish = mul(svf(white(swish_n, rng), glide(2500, 6000, 0.07, 0.03), 1.5, "bp"),
                [math.sin(math.pi * i / swish_n) ** 2 for i in range(swish_n)])
    add_into(x, swish, 0, 0.35)
    hit = ns(0.07)
    for j in range(3):
        add_into(x, noise_burst(0.03, rng, rng.uniform(2500, 4500), 1.2, 0.004),
                 hit - ns(0.012) + ns(0.005 * j), 0.35)
    add_into(x, tone(210, 0.25, ((1.0, 1.0, 0.04), (2.24, 0.5, 0.025), (4.1, 0.2, 0.01))),
             hit, 0.9)
    add_into(x, noise_burst(0.1, rng, 1500, 0.9, 0.012), hit, 0.6)
    add_into(x, metal_ping(3300, 0.04, 0.12), hit, 1.0)
    return x


def make_egg_crack(rng):
    # Shell cracking on the rim, then the egg dropping into the bowl.
    x = zeros(ns(0.7))
    for at in (0.0, 0.012, 0.021, 0.037):
        add_into(x, noise_burst(0.02, rng, rng.uniform(2200, 4200), 2.0, 0.0025),
                 ns(at), rng.uniform(0.6, 1.0))
    add_into(x, tone(900, 0.05, ((1.0, 1.0, 0.006), (2.7, 0.5, 0.003))), 0, 0.4)
    for _ in range(12):
        add_into(x, noise_burst(0.01, rng, rng.uniform(3500, 7000), 2.5, 0.001),
                 ns(rng.uniform(0.04, 0.12)), rng.uniform(0.05, 0.15))
    plop_at = ns(0.23)
    add_into(x, bubble(260, 0.035, 0.9), plop_at, 0.7)
    add_into(x, noise_burst(0.12, rng, 700, 0.8, 0.02, mode="lp"), plop_at, 0.35)
    return x


def make_cream_squeeze(rng):
    # Cream pressed from a piping bag: a wet squelch wobbling up and down.
    n = ns(0.8)
    sweep = [350 + 500 * math.sin(math.pi * i / n) + 80 * math.sin(TWO_PI * 9 * i / RATE)
             for i in range(n)]
    env = [min(1.0, i / ns(0.06)) * (1 - i / n) ** 1.2 for i in range(n)]
    bub = [0.6 + 0.4 * abs(math.sin(TWO_PI * 16 * i / RATE)) for i in range(n)]
    x = mul(mul(svf(white(n, rng), sweep, 5.0, "bp"), env), bub)
    tail = [bubble(rng.uniform(500, 900), 0.02, 0.7) for _ in range(4)]
    for i, b in enumerate(tail):
        add_into(x, b, ns(0.1 + 0.14 * i), 0.15)
    return x


def make_butter_drop(rng):
    # A piece of butter landing in a warm pan: soft plop, then a short sizzle.
    x = zeros(ns(1.0))
    add_into(x, mul(osc(glide(180, 420, 0.2, 0.04)), exp_env(ns(0.2), 0.05, 0.002)), 0, 0.8)
    add_into(x, noise_burst(0.15, rng, 600, 0.7, 0.03, mode="lp"), 0, 0.6)
    n = ns(0.85)
    hiss = mul(highpass(white(n, rng), 3000),
               [min(1.0, i / ns(0.1)) * math.exp(-i / (0.3 * RATE)) for i in range(n)])
    crackle = highpass(impulses(n, 500, rng, 3.0), 1500)
    add_into(x, mix((0.15, hiss), (0.5, mul(crackle, exp_env(n, 0.3, 0.05)))), ns(0.08))
    return x


def make_dough_plop(rng):
    # A soft heavy lump of dough set down on the slab.
    x = zeros(ns(0.45))
    add_into(x, mul(osc(glide(130, 70, 0.35, 0.05)), exp_env(ns(0.35), 0.07, 0.004)), 0, 1.0)
    add_into(x, noise_burst(0.2, rng, 450, 0.7, 0.03, mode="lp"), 0, 0.7)
    add_into(x, noise_burst(0.1, rng, 1800, 1.0, 0.012), ns(0.005), 0.2)
    return x


def make_dough_bounce(rng):
    # A little ball of dough patted from hand to hand, with a tiny cheerful boing.
    x = zeros(ns(0.3))
    add_into(x, noise_burst(0.1, rng, 1600, 0.7, 0.018, mode="lp"), 0, 0.7)
    add_into(x, tone(170, 0.15, ((1.0, 1.0, 0.035), (2.0, 0.3, 0.02))), 0, 0.6)
    boing = mul(osc(glide(330, 520, 0.2, 0.05)), exp_env(ns(0.2), 0.045, 0.004))
    add_into(x, boing, ns(0.01), 0.35)
    return x


# ---------------------------------------------------------------------------
# Loops. Each takes the loop length in samples and returns exactly that many.
# ---------------------------------------------------------------------------

def loop_pour_sugar(rng, n):
    # Countless tiny crystals tinkling into the bowl.
    fine = bandpass(impulses(n, 2600, rng), 4800, 0.9, circular=True)
    ticks = bandpass(impulses(n, 220, rng, 3.0), 2600, 3.0, circular=True)
    bed = bandpass(white(n, rng), 6500, 0.6, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (2, 3, 5, 7, 11), 0.3)]
    return mul(mix((1.0, fine), (0.8, ticks), (0.12, bed)), flutter)


def loop_pour_flour(rng, n):
    # A soft powdery "shhh", puffing a little as the stream breaks up.
    bed = lowpass(bandpass(white(n, rng), 1800, 0.5, circular=True), 3800, circular=True)
    puffs = lowpass(impulses(n, 500, rng), 1300, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (1, 2, 3, 5), 0.35)]
    return mul(mix((1.0, bed), (0.6, puffs)), flutter)


def loop_pour_seeds(rng, n):
    # Little seeds pattering: crisper and sparser than sugar.
    a = bandpass(impulses(n, 650, rng), 3100, 6.0, circular=True)
    b = bandpass(impulses(n, 280, rng), 1900, 8.0, circular=True)
    bed = bandpass(white(n, rng), 4500, 0.7, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (2, 3, 5), 0.25)]
    return mul(mix((1.0, a), (0.8, b), (0.06, bed)), flutter)


def loop_pour_nuts(rng, n):
    # Chopped nuts tumbling: small hard knocks on the tray.
    x = zeros(n)
    for _ in range(int(38 * n / RATE)):
        f = rng.uniform(1100, 2700)
        knock = tone(f, 0.06, ((1.0, 1.0, 0.01), (2.3, 0.4, 0.005)), attack=0.0005)
        add_into(x, knock, rng.randrange(n), rng.uniform(0.2, 1.0) ** 1.5, wrap=True)
    clicks = bandpass(impulses(n, 120, rng), 4000, 2.0, circular=True)
    return mix((1.0, x), (0.5, clicks))


def loop_pour_fruit(rng, n):
    # Pieces of fruit sliding off the plate: soft juicy thuds and plops.
    x = zeros(n)
    for _ in range(int(13 * n / RATE)):
        at = rng.randrange(n)
        thud = mul(osc(glide(rng.uniform(220, 380), rng.uniform(140, 200), 0.15, 0.03)),
                   exp_env(ns(0.15), 0.035, 0.002))
        add_into(x, thud, at, rng.uniform(0.4, 1.0), wrap=True)
        squish = mul(lowpass(white(ns(0.06), rng), 1400), exp_env(ns(0.06), 0.012))
        add_into(x, squish, at, 0.5, wrap=True)
        if rng.random() < 0.4:
            add_into(x, bubble(rng.uniform(350, 650), 0.03, 0.8), at + ns(0.02), 0.4, wrap=True)
    return x


def bubbly_liquid(rng, n, per_second, f_lo, f_hi, tau_scale, rise):
    x = zeros(n)
    lo, hi = math.log(f_lo), math.log(f_hi)
    for _ in range(int(per_second * n / RATE)):
        f0 = math.exp(rng.uniform(lo, hi))
        tau = tau_scale * rng.uniform(0.6, 1.4) * math.sqrt(1000.0 / f0)
        b = bubble(f0, tau, rng.uniform(*rise), rng.random() ** 2.5)
        add_into(x, b, rng.randrange(n), 1.0, wrap=True)
    return x


def loop_pour_liquid(rng, n):
    # Water: a stream of tiny ringing bubbles over a splashy hiss.
    bubbles = bubbly_liquid(rng, n, 320, 600, 3000, 0.008, (0.1, 0.5))
    splash = bandpass(white(n, rng), 1300, 0.7, circular=True)
    hiss = highpass(white(n, rng), 4000, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (2, 3, 5, 7), 0.25)]
    return mul(mix((1.0, bubbles), (0.12, splash), (0.04, hiss)), flutter)


def loop_pour_milk(rng, n):
    # Milk and cream: like water but rounder and softer.
    bubbles = bubbly_liquid(rng, n, 200, 400, 1700, 0.011, (0.1, 0.5))
    body = lowpass(white(n, rng), 900, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (2, 3, 5), 0.2)]
    return lowpass(mul(mix((1.0, bubbles), (0.18, body)), flutter), 3200, circular=True)


def loop_pour_syrup(rng, n):
    # Thick liquids (syrup, oil, batter, yolks): slow glugs over a smooth low stream.
    glugs = bubbly_liquid(rng, n, 9, 160, 450, 0.03, (0.6, 1.2))
    stream = lowpass(white(n, rng), 500, circular=True)
    sheen = bandpass(white(n, rng), 1100, 1.5, circular=True)
    flutter = [1 + v for v in periodic_wobble(n, rng, (1, 2, 3), 0.3)]
    return mul(mix((1.0, glugs), (0.35, stream), (0.05, sheen)), flutter)


def loop_pour_drops(rng, n):
    # Drip, drop: essence falling a drop at a time into the mixture.
    x = zeros(n)
    count = int(round(5 * n / RATE))
    for i in range(count):
        at = int((i + rng.uniform(-0.25, 0.25)) * n / count)
        add_into(x, bubble(rng.uniform(900, 1500), 0.022, rng.uniform(0.8, 1.4)), at,
                 rng.uniform(0.6, 1.0), wrap=True)
        add_into(x, noise_burst(0.02, rng, 4500, 1.0, 0.003), at, 0.12, wrap=True)
    trickle = bandpass(white(n, rng), 2500, 1.0, circular=True)
    return mix((1.0, x), (0.015, trickle))


def loop_pour_lemon(rng, n):
    # Squeezing a lemon: a squelch and a squirt, then juice dripping; twice a loop.
    x = zeros(n)
    half = n // 2
    for k in range(2):
        start = k * half
        m = ns(0.4)
        sweep = [500 + 1100 * (i / m) ** 0.7 for i in range(m)]
        env = [min(1.0, i / ns(0.06)) * math.exp(-i / (0.12 * RATE)) for i in range(m)]
        wet = [0.6 + 0.4 * abs(math.sin(TWO_PI * 23 * i / RATE)) for i in range(m)]
        squelch = mul(mul(svf(white(m, rng), sweep, 4.0, "bp"), env), wet)
        add_into(x, squelch, start, 0.9, wrap=True)
        squirt = mul(bandpass(white(ns(0.35), rng), 3500, 1.2),
                     [math.sin(math.pi * i / ns(0.35)) ** 2 for i in range(ns(0.35))])
        add_into(x, squirt, start + ns(0.05), 0.08, wrap=True)
        for _ in range(6):
            add_into(x, bubble(rng.uniform(1200, 2600), 0.012, rng.uniform(0.5, 1.0)),
                     start + ns(rng.uniform(0.2, 0.9)), rng.uniform(0.3, 0.6), wrap=True)
    return x


def loop_stir(rng, n):
    # A spoon going round a pan: scrape, swish of the liquid, now and then a clink.
    strokes = 4
    per = n // strokes
    sweep = [1200 + 450 * math.sin(TWO_PI * strokes * i / n) for i in range(n)]
    scrape = mul(svf(white(n, rng), sweep, 2.5, "bp", circular=True),
                 stroke_env(n, strokes, 2.0, 0.1))
    slosh_env = [0.2 + 0.8 * abs(math.cos(math.pi * strokes * i / n)) ** 2 for i in range(n)]
    slosh = mul(lowpass(white(n, rng), 420, circular=True), slosh_env)
    x = mix((0.7, scrape), (0.45, slosh))
    for s in (1, 3):
        add_into(x, metal_ping(rng.uniform(2200, 2500), 0.08), s * per + rng.randrange(per // 2),
                 0.18, wrap=True)
    add_into(x, bubbly_liquid(rng, n, 7, 300, 700, 0.02, (0.3, 0.8)), 0, 0.4, wrap=True)
    return x


def loop_whisk(rng, n):
    # A hand whisk beating in a pan: wires ticking on the metal, wet slaps, swishes.
    strokes = int(round(4 * n / RATE))
    per = n / strokes
    x = zeros(n)
    for s in range(strokes):
        at = int(s * per)
        g = 1.0 if s % 2 == 0 else 0.75
        for _ in range(rng.randint(3, 5)):
            add_into(x, metal_ping(rng.uniform(2600, 4800), 0.006), at + rng.randrange(ns(0.02)),
                     0.25 * g, wrap=True)
        add_into(x, noise_burst(0.1, rng, 1200, 1.0, 0.03), at, 0.5 * g, wrap=True)
    swish = mul(bandpass(white(n, rng), 3000, 0.8, circular=True), stroke_env(n, strokes, 1.5))
    return mix((1.0, x), (0.25, swish))


def loop_beater(rng, n):
    # An electric egg beater: motor whirr, beaters clattering in the bowl, froth.
    seconds = n / RATE
    f0 = round(150 * seconds) / seconds          # whole cycles per loop
    rot = round(15 * seconds) / seconds
    motor = zeros(n)
    for k in range(1, 26):
        w = TWO_PI * f0 * k / RATE
        a = 1.0 / k
        for i in range(n):
            motor[i] += a * math.sin(w * i)
    motor = bandpass(motor, 1100, 0.7, circular=True)
    motor = mul(motor, [1 + 0.3 * math.sin(TWO_PI * rot * i / RATE) for i in range(n)])
    clatter = zeros(n)
    hits = int(round(2 * rot * seconds))
    for h in range(hits):
        at = int(h * n / hits) + rng.randrange(ns(0.004))
        add_into(clatter, metal_ping(rng.uniform(3000, 4200), 0.004), at,
                 rng.uniform(0.3, 1.0), wrap=True)
    froth = mul(bandpass(white(n, rng), 2500, 0.8, circular=True),
                [0.6 + 0.4 * math.sin(TWO_PI * rot * i / RATE + 1.0) for i in range(n)])
    return mix((0.55, motor), (0.3, clatter), (0.25, froth))


def loop_knead(rng, n):
    # Hands squishing soft dough: wet squelches, sticky little pops, gentle presses.
    squishes = 6
    per = n // squishes
    x = zeros(n)
    for s in range(squishes):
        at = s * per + rng.randrange(ns(0.03))
        m = ns(0.4)
        top = rng.uniform(550, 750)
        sweep = [220 + (top - 220) * math.sin(math.pi * i / m) for i in range(m)]
        env = [min(1.0, i / ns(0.05)) * math.exp(-i / (0.12 * RATE)) for i in range(m)]
        add_into(x, mul(svf(white(m, rng), sweep, 3.0, "bp"), env), at, 1.0, wrap=True)
        add_into(x, mul(osc([90.0] * ns(0.2)), exp_env(ns(0.2), 0.05, 0.01)), at, 0.4, wrap=True)
        for _ in range(3):
            pop = lowpass(noise_burst(0.01, rng, 1500, 1.0, 0.0015), 2500)
            add_into(x, pop, at + ns(rng.uniform(0.12, 0.3)), rng.uniform(0.15, 0.3), wrap=True)
    dust = bandpass(white(n, rng), 2000, 0.6, circular=True)
    return mix((1.0, x), (0.02, dust))


def loop_brush(rng, n):
    # A pastry brush swept back and forth, laying on butter.
    strokes = 6
    bristle = bandpass(highpass(white(n, rng), 2000, circular=True), 4500, 0.8, circular=True)
    env = [abs(math.sin(math.pi * strokes * i / n)) ** 1.5 *
           (1.0 if int(strokes * i / n) % 2 == 0 else 0.8) for i in range(n)]
    slick = lowpass(white(n, rng), 800, circular=True)
    return mix((1.0, mul(bristle, env)), (0.25, mul(slick, env)))


def loop_rolling_pin(rng, n):
    # A wooden pin rolling over dough: low rumble, a soft knock at each turn.
    passes = 4
    per = n // passes
    rumble = mix((1.0, lowpass(white(n, rng), 300, circular=True)),
                 (0.8, bandpass(white(n, rng), 140, 2.0, circular=True)))
    x = mul(rumble, stroke_env(n, passes, 1.5, 0.15))
    squish = mul(bandpass(white(n, rng), 550, 1.5, circular=True), stroke_env(n, passes, 2.0))
    x = mix((1.0, x), (0.15, squish))
    for p in range(passes):
        knock = tone(380, 0.12, ((1.0, 1.0, 0.025), (2.7, 0.4, 0.012)))
        add_into(x, knock, p * per, 0.15, wrap=True)
    return x


def loop_sizzle(rng, n):
    # Frying in hot oil: a fizzing hiss, dense crackle and the odd spitting pop.
    bed = bandpass(highpass(white(n, rng), 2500, circular=True), 5000, 0.6, circular=True)
    bed = mul(bed, [1 + v for v in periodic_wobble(n, rng, (1, 2, 3, 5, 8), 0.35)])
    crackle = zeros(n)
    for _ in range(int(380 * n / RATE)):
        length = rng.randint(6, 60)
        amp = min(1.0, rng.expovariate(3.0) ** 1.5)
        at = rng.randrange(n)
        for j in range(length):
            crackle[(at + j) % n] += amp * rng.uniform(-1, 1) * (1 - j / length)
    crackle = highpass(crackle, 1500, circular=True)
    pops = zeros(n)
    for _ in range(int(5 * n / RATE)):
        add_into(pops, noise_burst(0.03, rng, rng.uniform(1500, 3000), 2.0, 0.004),
                 rng.randrange(n), rng.uniform(0.5, 1.0), wrap=True)
    # The very top is rolled off: frying should fizz, not hurt.
    return lowpass(mix((0.15, bed), (0.8, crackle), (0.6, pops)), 8500, circular=True)


def harmonic_hum(n, f_target, amps):
    """A steady hum whose fundamental is nudged to whole cycles over the loop."""
    seconds = n / RATE
    f0 = round(f_target * seconds) / seconds
    out = zeros(n)
    for k, a in enumerate(amps, start=1):
        w = TWO_PI * f0 * k / RATE
        for i in range(n):
            out[i] += a * math.sin(w * i)
    return out


def loop_oven(rng, n):
    # A warm oven: the fan's soft hum and the rush of hot air, gently swelling.
    hum = harmonic_hum(n, 120, (0.6, 0.5, 0.35, 0.2, 0.1))
    air = mix((1.0, lowpass(white(n, rng), 650, circular=True)),
              (0.35, bandpass(white(n, rng), 1500, 0.5, circular=True)))
    swell = [1 + v for v in periodic_wobble(n, rng, (1, 2), 0.15)]
    x = mul(mix((0.18, hum), (0.9, air)), swell)
    for _ in range(2):
        add_into(x, noise_burst(0.02, rng, 3000, 2.0, 0.002), rng.randrange(n), 0.08, wrap=True)
    return x


def loop_freezer(rng, n):
    # A freezer: a deep compressor hum, cool air and a faint high whine.
    hum = harmonic_hum(n, 60, (0.3, 0.6, 0.45, 0.35, 0.2, 0.1))
    whine = harmonic_hum(n, 1400, (1.0,))
    air = bandpass(white(n, rng), 420, 0.6, circular=True)
    pulse = [1 + v for v in periodic_wobble(n, rng, (1,), 0.12)]
    return mul(mix((0.3, hum), (0.015, whine), (0.7, air)), pulse)


def loop_boil(rng, n):
    # Water boiling in a pot: big bubbles blooping, bursts at the top, a low rumble.
    bubbles = bubbly_liquid(rng, n, 45, 180, 700, 0.028, (0.5, 1.0))
    bursts = zeros(n)
    for _ in range(int(20 * n / RATE)):
        add_into(bursts, noise_burst(0.02, rng, 2000, 1.5, 0.003), rng.randrange(n),
                 rng.uniform(0.2, 0.6), wrap=True)
    rumble = lowpass(white(n, rng), 250, circular=True)
    hiss = bandpass(white(n, rng), 700, 0.8, circular=True)
    return mix((1.0, bubbles), (0.35, bursts), (0.3, rumble), (0.05, hiss))


def loop_peeler(rng, n):
    # An apple peeling machine: motor, ratcheting gears, the blade scraping round.
    seconds = n / RATE
    motor = bandpass(harmonic_hum(n, 130, [1.0 / k for k in range(1, 21)]), 900, 0.8,
                     circular=True)
    gears = zeros(n)
    clicks = int(round(8 * seconds))
    for c in range(clicks):
        add_into(gears, metal_ping(rng.uniform(2800, 3200), 0.004), int(c * n / clicks),
                 rng.uniform(0.7, 1.0), wrap=True)
    turns = int(round(2 * seconds))
    scrape = mul(bandpass(white(n, rng), 2800, 1.5, circular=True),
                 [0.3 + 0.7 * math.sin(math.pi * turns * i / n) ** 2 for i in range(n)])
    crunch = bandpass(impulses(n, 150, rng), 4000, 2.0, circular=True)
    return mix((0.35, motor), (0.3, gears), (0.5, scrape), (0.4, crunch))


def loop_plane_engine(rng, n):
    """A toy propeller plane. The sound repeats every 3 s, so any 3 s cut of it (the
    map plays seconds 4 to 7) loops seamlessly, and so does the whole file."""
    period = ns(3.0)
    f0 = 110.0                      # 330 whole cycles in 3 s
    blade = f0 / 3.0                # propeller chop, 110 cycles in 3 s
    step = 1.0 / RATE
    phase = 0.0
    buzz = zeros(period)
    harmonics = [(k, 1.0 / k ** 0.75) for k in range(1, 31)]
    for i in range(period):
        t = i / period
        # The pitch wanders a little; its integral over the period is whole cycles.
        f = f0 * (1 + 0.012 * math.sin(TWO_PI * t) + 0.006 * math.sin(TWO_PI * 2 * t + 1.3))
        p = TWO_PI * phase
        buzz[i] = sum(a * math.sin(k * p) for k, a in harmonics)
        phase += f * step
    buzz = mix((0.4, lowpass(buzz, 1800, circular=True)),
               (0.8, bandpass(buzz, 900, 0.9, circular=True)))
    chop = [0.55 + 0.45 * math.sin(TWO_PI * blade * i / RATE) for i in range(period)]
    chop_air = [0.3 + 0.7 * math.sin(TWO_PI * blade * i / RATE + 0.5) ** 2
                for i in range(period)]
    whoosh = mul(bandpass(white(period, rng), 500, 0.8, circular=True), chop_air)
    one = mix((0.6, mul(buzz, chop)), (0.5, whoosh))
    return tile(one, n // period)


# ---------------------------------------------------------------------------
# Menu music: a gentle 16-bar tune in C, 4/4, lightly swung; it loops by design.
# ---------------------------------------------------------------------------

def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


BEAT = 0.45
SWING = 0.56            # share of the beat taken by the first eighth
CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm", "G",
          "F", "G", "Em", "Am", "F", "G", "C", "G7"]
CHORD_TONES = {"C": (0, 4, 7), "Am": (9, 0, 4), "F": (5, 9, 0), "G": (7, 11, 2),
               "Dm": (2, 5, 9), "Em": (4, 7, 11), "G7": (7, 11, 2, 5)}
N = {"G4": 67, "A4": 69, "B4": 71, "C5": 72, "D5": 74, "E5": 76, "F5": 77, "G5": 79,
     "A5": 81, "B5": 83, "C6": 84}
MELODY = [  # one list of (note, beats) per bar; None is a rest
    [("C5", 1), ("E5", 1), ("G5", 1.5), ("E5", 0.5)],
    [("A5", 1), ("G5", 1), ("E5", 2)],
    [("F5", 1), ("A5", 1), ("G5", 1), ("F5", 1)],
    [("D5", 1.5), ("E5", 0.5), ("D5", 1), ("B4", 1)],
    [("C5", 1), ("E5", 1), ("G5", 1.5), ("E5", 0.5)],
    [("A5", 1), ("C6", 1), ("A5", 1), ("G5", 1)],
    [("F5", 1), ("E5", 1), ("D5", 1), ("F5", 1)],
    [("E5", 1.5), ("D5", 0.5), ("D5", 2)],
    [("A5", 0.5), ("A5", 0.5), ("A5", 1), ("G5", 1), ("F5", 1)],
    [("G5", 0.5), ("G5", 0.5), ("G5", 1), ("F5", 1), ("E5", 1)],
    [("E5", 1), ("G5", 1), ("B5", 1), ("G5", 1)],
    [("A5", 2), (None, 1), ("E5", 1)],
    [("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1)],
    [("B5", 1), ("A5", 1), ("G5", 1), ("D5", 1)],
    [("E5", 1), ("G5", 0.5), ("E5", 0.5), ("C5", 2)],
    [("D5", 1), ("F5", 1), ("B4", 1), ("G4", 1)],
]


def swung(beats):
    """Seconds from the bar start for a position in beats, off-beat eighths delayed."""
    whole = math.floor(beats)
    frac = beats - whole
    if abs(frac - 0.5) < 1e-9:
        frac = SWING
    return (whole + frac) * BEAT


def music_menu(rng, n):
    bar_s = 4 * BEAT
    x = zeros(n)
    mallet = ((1.0, 1.0, 0.55), (2.0, 0.12, 0.25), (3.98, 0.08, 0.06))
    keys = ((1.0, 1.0, 0.35), (2.0, 0.25, 0.2), (3.0, 0.08, 0.1))
    bass = ((1.0, 1.0, 0.4), (2.0, 0.35, 0.2), (3.0, 0.1, 0.1))
    kick = mul(osc(glide(120, 50, 0.3, 0.03)), exp_env(ns(0.3), 0.1, 0.002))
    snap = mix((1.0, noise_burst(0.15, rng, 2000, 1.2, 0.03)),
               (0.3, tone(190, 0.1, ((1.0, 1.0, 0.03),))))
    shaker = noise_burst(0.08, rng, 6500, 0.8, 0.025, attack=0.008, mode="hp")

    for bar, notes in enumerate(MELODY):
        start = bar * bar_s
        pos = 0.0
        for name, beats in notes:
            if name is not None:
                f = midi_hz(N[name])
                at = start + swung(pos)
                hold = beats * BEAT * 0.9
                vel = 0.9 + 0.1 * rng.random()
                add_into(x, tone(f, hold + 0.7, mallet, 0.003, hold + 0.1, 0.15),
                         ns(at), 0.30 * vel, wrap=True)
                flute = tone(f, hold + 0.2, ((1.0, 1.0, 3.0), (2.0, 0.08, 1.0)), 0.03,
                             hold, 0.06)
                add_into(x, flute, ns(at), 0.10 * vel, wrap=True)
            pos += beats

        tones = CHORD_TONES[CHORDS[bar]]
        for beat in (1, 3):
            for j, pc in enumerate(tones):
                m = 55 + (pc - 55) % 12
                add_into(x, tone(midi_hz(m), 0.9, keys, 0.005, 0.35, 0.1),
                         ns(start + beat * BEAT + 0.012 * j), 0.06, wrap=True)
        root = 36 + (tones[0] - 36) % 12
        for beat, m, g in ((0, root, 1.0), (1.5, root, 0.6), (2, root + 7, 0.9),
                           (3.5, root + 12, 0.6)):
            dur = (1.4 if beat in (0, 2) else 0.45) * BEAT
            add_into(x, tone(midi_hz(m), dur + 0.3, bass, 0.008, dur, 0.06),
                     ns(start + swung(beat)), 0.28 * g, wrap=True)

        for beat, g in ((0, 1.0), (2, 0.8)):
            add_into(x, kick, ns(start + beat * BEAT), 0.35 * g, wrap=True)
        for beat in (1, 3):
            add_into(x, snap, ns(start + beat * BEAT), 0.08, wrap=True)
        for e in range(8):
            add_into(x, shaker, ns(start + swung(e / 2)), 0.05 if e % 2 == 0 else 0.08,
                     wrap=True)

    # A small room. Run over two periods and keep the second, so the tail of the last
    # bar rings into the first one as it will when the tune repeats.
    wet = sox_effects(x + x, ["reverb", "30", "50", "60", "100", "8"])
    return wet[n:2 * n]


# ---------------------------------------------------------------------------
# Voices.
# ---------------------------------------------------------------------------

class Voice:
    """One character's voice: Festival's HTS voice moved by `cents` (100 to a
    semitone) and played at `tempo` (below 1 is slower)."""

    def __init__(self, who, cents, tempo):
        self.who, self.cents, self.tempo = who, cents, tempo

    def describe(self, language=None):
        if language:
            return "Festival voice %s (%s), pitch %+d cents, tempo %.2f" % (
                language.festival, language.package, self.cents, self.tempo * language.tempo)
        return "Festival HTS voice %s, pitch %+d cents, tempo %.2f" % (
            FESTIVAL_VOICE, self.cents, self.tempo)


# A child hears a bright, unhurried grown-up: the host is a little higher and slower
# than the plain voice, the cheer-ups are the host at a lively pace, the first
# customer is a deeper, grumbly voice and the second a small, squeaky one.
CHEF = Voice("the host", 250, 0.88)
CHEER = Voice("the host, cheering", 350, 0.85)
CUSTOMER_1 = Voice("first customer", -300, 0.9)
CUSTOMER_2 = Voice("second customer", 500, 0.9)

CHEERS = [("cheer_yummy", "Yummy!"), ("cheer_great_job", "Great job!"),
          ("cheer_well_done", "Well done!"), ("cheer_wow", "Wow!"),
          ("cheer_super", "Super!")]

# The opening story: a little dessert shop opens, two customers are grumpy because
# there is nothing sweet to eat yet, and the host asks the player to help cook.
# The bubbles stay 7, 5.5, 6 and 4 s; each line must finish well inside its bubble.
STORY = [
    ("Welcome to Sugar Spoon, the sweetest little shop in town!", CHEF, 7.0),
    ("Oh no, I'm so hungry! Where are all the desserts?", CUSTOMER_1, 5.5),
    ("We have waited for ages! We want something sweet!", CUSTOMER_2, 6.0),
    ("Don't worry! Let's cook together!", CHEF, 4.0),
]
# The bubbles' texts as the scene writes them: the translations' keys (po/).
STORY_BUBBLES = [
    "Welcome to Sugar Spoon,\nthe sweetest little\nshop in town!",
    "Oh no, I'm so hungry!\nWhere are all\nthe desserts?",
    "We have waited for ages!\nWe want something sweet!",
    "Don't worry!\nLet's cook together!",
]


class LanguageVoice:
    """A language Debian has a Festival voice for: the voice, the package that brings
    it, the encoding it reads, a pace that keeps its lines inside their bubbles, and
    the game's name as that voice says it right."""

    def __init__(self, code, festival, package, encoding, tempo, name, floor="0.3%", marks=None):
        self.marks = marks or {}  # punctuation the voice reads better as another mark
        self.code, self.festival, self.package = code, festival, package
        self.encoding, self.tempo, self.name = encoding, tempo, name
        self.floor = floor  # below this the ends are silence (a voice with a hiss needs more)


LANGUAGE_VOICES = [
    LanguageVoice("it", "lp_diphone", "festvox-italp16k", "iso-8859-1", 1.0, "Sciùgar Spun"),
    LanguageVoice("ru", "msu_ru_nsh_clunits", "festvox-ru", "utf-8", 1.15, "Шугар Спун"),
    LanguageVoice("cs", "czech_dita", "festvox-czech-dita", "iso-8859-2", 1.0, "Šugr Spún"),
    LanguageVoice("fi", "suo_fi_lj_diphone", "festvox-suopuhe-lj", "iso-8859-1", 1.0, "Sugar Spuun"),
    LanguageVoice("hi", "hindi_NSK_diphone", "festvox-hi-nsk festival-hi", "utf-8", 1.15, "शुगर स्पून",
                  floor="3%", marks={"!": "।"}),  # (its "!" is a long pause)
]
VOICE_DIRS = {"it": "italian/lp_diphone", "ru": "russian/msu_ru_nsh_clunits", "cs": "czech/czech_dita",
              "fi": "finnish/suo_fi_lj_diphone", "hi": "hindi/hindi_NSK_diphone"}


def po_messages(code):
    """po/<code>.po as {msgid: msgstr} (the game's catalogs: plain strings, no plurals)."""
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}

    def unquote(line):
        body, out, i = line[line.index('"') + 1:line.rindex('"')], [], 0
        while i < len(body):
            if body[i] == "\\" and i + 1 < len(body):
                out.append(escapes.get(body[i + 1], body[i + 1]))
                i += 2
            else:
                out.append(body[i])
                i += 1
        return "".join(out)

    messages, key, value, field = {}, None, None, None
    with open(os.path.join(ROOT, "po", code + ".po"), encoding="utf-8") as f:
        for line in f.read().splitlines() + [""]:
            if line.startswith("msgid "):
                if key is not None:
                    messages[key] = value
                key, value, field = unquote(line), "", "id"
            elif line.startswith("msgstr "):
                value, field = unquote(line), "str"
            elif line.startswith('"') and field == "id":
                key += unquote(line)
            elif line.startswith('"') and field == "str":
                value += unquote(line)
    if key is not None:
        messages[key] = value
    return messages


def spoken_text(language, english_key):
    """A line as `language` says it: its translation, the bubble's line breaks as
    pauses, the game's name spelt for the voice."""
    text = po_messages(language.code).get(english_key)
    if not text:
        raise SystemExit("po/%s.po has no translation of %r" % (language.code, english_key))
    text = text.replace("\n", " ")
    for written in ("Sugar Spoon", "शुगर स्पून"):
        text = text.replace(written, language.name)
    for mark, said in language.marks.items():
        text = text.replace(mark, said)
    return text


# ---------------------------------------------------------------------------
# The clip table: file name, kind, length, builder, and where the scenes use it.
# ---------------------------------------------------------------------------

class Clip:
    def __init__(self, name, kind, make, uses, seconds=None, text=None, slot=None):
        self.name, self.kind, self.make, self.uses = name, kind, make, uses
        self.seconds, self.text, self.slot = seconds, text, slot
        self.voice, self.longest, self.language = None, None, None

    @property
    def loops(self):
        return self.kind in ("loop", "music")


def voice_clip(name, text, voice, uses, slot=None, longest=None, language=None):
    clip = Clip(name, "voice", lambda rng: speak(text, voice, language), uses, text=text, slot=slot)
    clip.voice, clip.longest, clip.language = voice, longest, language
    return clip


POUR_SUGAR = ("PavlovaCakeMaking_2.sugerPouringSound, SweetMochi_1.sugerPouringSound, "
              "SweetMochi_2.sugerPouringSound, "
              "GulabJamun_1.oilPouringSound (it plays while the sugar pours), "
              "GulabJamun_2.sugerPouringSound, Baklava_1.sugerPouringSound, "
              "CremeBrulee_1.sugerPouringSound, CremeBrulee_3.sugerPouringSound, "
              "ApplePie_3.sugerPouringSound, ApplePie_3.brownSugerPouringSound, "
              "ApplePie_4.sugerPouringSound (bound, unused)")

CLIPS = [
    Clip("click", "effect", make_click,
         "SoundManager.buttonClick (every pick-up and navigation button); "
         "ExitPopUp.buttonClickSound"),
    Clip("success_chime", "effect", make_success_chime,
         "SoundManager.hitPSEffect (a step lands, with its particle burst)"),
    Clip("magic_poof", "effect", make_magic_poof,
         "spare: a richer burst for magicPoofPS / smokePoofPS moments"),
    Clip("firework", "effect", make_firework,
         "spare: end-of-level fireworks (fireworkPS) when the next button shows"),
    Clip("camera_shutter", "effect", make_camera_shutter, "ScreenRecorder.CameraPicClickSound"),
    Clip("book_drop", "effect", make_book_drop, "RecepieBook.bookDropingSound"),
    Clip("book_open", "effect", make_book_open, "RecepieBook.bookOpeningSound"),
    Clip("paper_scroll", "effect", make_paper_scroll,
         "MapScene.paperOpenning (the scroll opening and closing)"),
    Clip("tissue_pull", "effect", make_tissue_pull,
         "spare: tissue and pastry-sheet pick-ups (PavlovaCakeMaking_1, Baklava_3), which the "
         "levels play as buttonClick"),
    Clip("knife_chop", "effect", make_knife_chop,
         "Baklava_3.VegeCutSound, ApplePie_2.appleCutSound"),
    Clip("egg_crack", "effect", make_egg_crack, "PavlovaCakeMaking_2.eggBreakingSound"),
    Clip("cream_squeeze", "effect", make_cream_squeeze,
         "PavlovaCakeMaking_3.creamPuttingSound (bound, never played); cream painting"),
    Clip("butter_drop", "effect", make_butter_drop, "Baklava_2.butterPouringSound"),
    Clip("dough_plop", "effect", make_dough_plop, "SweetMochi_4.doughPouredSound"),
    Clip("dough_bounce", "effect", make_dough_bounce, "GulabJamun_4.doughBounceSound"),

    Clip("pour_sugar", "loop", loop_pour_sugar, POUR_SUGAR, 2.5),
    Clip("pour_flour", "loop", loop_pour_flour,
         "PavlovaCakeMaking_1.floorPouringSound, SweetMochi_2.floorPouringSound, "
         "SweetMochi_4.floorPouringSound (starch), GulabJamun_1.floorPouringSound, "
         "GulabJamun_3.floorPouringSound, GulabJamun_3.bakingSodePouringSound, "
         "ApplePie_3.floorPouringSound", 2.5),
    Clip("pour_seeds", "loop", loop_pour_seeds,
         "SweetMochi_1.blackSeedsPouringSound, GulabJamun_2.cardimonPouringSound, "
         "GulabJamun_2.zafraanPouringSound", 2.5),
    Clip("pour_nuts", "loop", loop_pour_nuts, "Baklava_3.cardimonPouringSound (pistachios)", 2.5),
    Clip("pour_fruit", "loop", loop_pour_fruit, "PavlovaCakeMaking_4.fruitPouringSound", 3.0),
    Clip("pour_liquid", "loop", loop_pour_liquid,
         "SweetMochi_1.waterPouringSound, SweetMochi_2.waterPouringSound, "
         "GulabJamun_2.waterPouringSound, "
         "Baklava_1.waterPouringSound, ApplePie_3.waterPouringSound", 2.5),
    Clip("pour_milk", "loop", loop_pour_milk,
         "GulabJamun_1.milkPouringSound, GulabJamun_2.milkPouringSound, "
         "CremeBrulee_2.creamPouringSound", 2.5),
    Clip("pour_syrup", "loop", loop_pour_syrup,
         "PavlovaCakeMaking_3.mixturePouringSound (pour and spatula), Baklava_2.oilPouringSound, "
         "Baklava_3.oilPouringSound, CremeBrulee_1.eggsPouringSound, "
         "CremeBrulee_2.newMixturePouringSound, ApplePie_4.thickLiquidPouringSound", 3.0),
    Clip("pour_lemon", "loop", loop_pour_lemon,
         "PavlovaCakeMaking_2.lemonPouringSound, GulabJamun_2.lemonPouringSound, "
         "Baklava_1.lemonPouringSound", 2.0),
    Clip("pour_drops", "loop", loop_pour_drops, "PavlovaCakeMaking_2.vanillaPouringSound", 2.0),
    Clip("stir_loop", "loop", loop_stir,
         "Baklava_1.mixingSpoonSound, SweetMochi_3.mixingSound, GulabJamun_2.spoonMixingSound, "
         "ApplePie_3.spoonMixingSound", 3.0),
    Clip("whisk_loop", "loop", loop_whisk, "Baklava_2.eggBeatingSound (the hand beats in the pan)",
         2.0),
    Clip("beater_loop", "loop", loop_beater,
         "PavlovaCakeMaking_2.eggBeatingSound, CremeBrulee_1.eggBeaterSound, "
         "CremeBrulee_2.eggBeatingSound", 2.0),
    Clip("knead_loop", "loop", loop_knead,
         "SweetMochi_1.mixingSound, SweetMochi_2.mixingSound (hand mixing), "
         "SweetMochi_4.mixingSound, "
         "GulabJamun_1.eggBeatingSound (the hand rubs the dough), GulabJamun_3.mixingSound", 3.0),
    Clip("brush_loop", "loop", loop_brush, "Baklava_3.mixingSound (the brush in the tray)", 3.0),
    Clip("rolling_pin_loop", "loop", loop_rolling_pin, "SweetMochi_5.rollingPinSound", 3.0),
    Clip("sizzle_loop", "loop", loop_sizzle,
         "GulabJamun_6 fryingSound object (loops while shown); frying in GulabJamun_5", 3.0),
    Clip("oven_loop", "loop", loop_oven,
         "PavlovaCakeMaking_4.ovenWorkingSound, Baklava_4.ovenWorkingSound, "
         "CremeBrulee_3.ovenWorkingSound, ApplePie_5.ovenWorkingSound", 3.0),
    Clip("freezer_loop", "loop", loop_freezer, "CremeBrulee_3.freezerWorkingSound", 3.0),
    Clip("boil_loop", "loop", loop_boil,
         "spare: a pan bubbling on the stove (Baklava_1 waterBubblePS, SweetMochi_3)", 3.0),
    Clip("peeler_loop", "loop", loop_peeler, "ApplePie_1.peelerMachineSound", 3.0),
    Clip("plane_engine", "loop", loop_plane_engine,
         "MapScene.aeroPlaneSound (the map cuts seconds 4-7 and loops that cut; repeats every 3 s)",
         9.0),
    Clip("menu_music", "music", music_menu,
         "the main menu's music player (MainScene.bgMusic), looping across scenes",
         16 * 4 * BEAT),
]
# A cheer-up plays over the step's chime and particles, so it stays short.
CHEER_LONGEST = 1.5
CLIPS += [voice_clip(name, text, CHEER, "SoundManager.arrayOfCheerUps[%d]" % i,
                     longest=CHEER_LONGEST)
          for i, (name, text) in enumerate(CHEERS)]
CLIPS += [voice_clip("story_line_%d" % (i + 1), text, voice,
                     "OpenningScene.arrayOfInstructionSounds[%d] (bubble %d, shown %g s)"
                     % (i, i, slot), slot=slot)
          for i, (text, voice, slot) in enumerate(STORY)]
ENGLISH_CLIPS = list(CLIPS)
SPOKEN = [c.name for c in CLIPS if c.kind == "voice"]


def language_clips(language):
    """The spoken clips in `language`: assets/sounds/<code>/<name>.wav."""
    clips = [voice_clip("%s/%s" % (language.code, name), spoken_text(language, text), CHEER,
                        "SoundManager.arrayOfCheerUps[%d] in %s" % (i, language.code),
                        longest=CHEER_LONGEST, language=language)
             for i, (name, text) in enumerate(CHEERS)]
    clips += [voice_clip("%s/story_line_%d" % (language.code, i + 1),
                         spoken_text(language, STORY_BUBBLES[i]), voice,
                         "OpenningScene.arrayOfInstructionSounds[%d] in %s (bubble %d, shown %g s)"
                         % (i, language.code, i, slot), slot=slot, language=language)
              for i, (text, voice, slot) in enumerate(STORY)]
    return clips


for _language in LANGUAGE_VOICES:
    CLIPS += language_clips(_language)


# ---------------------------------------------------------------------------
# Levels, checks and output.
# ---------------------------------------------------------------------------

def rms_db(x):
    r = math.sqrt(sum(v * v for v in x) / max(1, len(x)))
    return 20 * math.log10(max(r, 1e-9))


def short_term_db(x, window=0.1):
    w = ns(window)
    if len(x) <= w:
        return rms_db(x)
    squares = [v * v for v in x]
    best = acc = sum(squares[:w])
    for i in range(w, len(x), 1):
        acc += squares[i] - squares[i - w]
        best = max(best, acc)
    return 20 * math.log10(max(math.sqrt(best / w), 1e-9))


def loudness_db(x, loops):
    return rms_db(x) if loops else short_term_db(x)


def soft_limit(x, ceiling):
    """Rounds off the rare loud crackle or drop of a noisy loop instead of turning the
    whole loop down for it; samples below 60 % of the ceiling pass untouched."""
    t = 0.6 * ceiling
    span = ceiling - t
    return [v if abs(v) <= t else math.copysign(t + span * math.tanh((abs(v) - t) / span), v)
            for v in x]


def level(x, clip):
    """Brings a clip to its kind's loudness, never above -1 dBFS peak. Loops other than
    music may have their few highest peaks rounded off; one-shots are only turned down."""
    x = remove_mean(x) if clip.loops else fade(highpass(x, 30))
    x = gain(x, 10 ** ((TARGET_DB[clip.kind] - loudness_db(x, clip.loops)) / 20))
    if clip.kind == "loop":
        x = soft_limit(x, PEAK_LIMIT)
        x = gain(x, 10 ** ((TARGET_DB[clip.kind] - loudness_db(x, True)) / 20))
    peak = max(abs(v) for v in x)
    return gain(x, PEAK_LIMIT / peak) if peak > PEAK_LIMIT else x


def seam_ok(x):
    """A loop is seamless when the step from its last sample to its first is no bigger
    than the ordinary steps inside it."""
    steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
    typical = steps[int(0.999 * (len(steps) - 1))]
    return abs(x[0] - x[-1]) <= typical, abs(x[0] - x[-1]), typical


def build(clip):
    rng = random.Random(zlib.crc32(clip.name.encode()))
    if clip.loops:
        n = ns(clip.seconds)
        x = clip.make(rng, n)
        if len(x) != n:
            raise SystemExit("%s: built %d samples, wanted %d" % (clip.name, len(x), n))
    else:
        x = clip.make(rng)
    x = level(x, clip)
    seconds = len(x) / RATE
    if clip.kind == "effect" and seconds > 2.0:
        raise SystemExit("%s: %.2f s is too long for an effect" % (clip.name, seconds))
    if clip.longest is not None and seconds > clip.longest:
        raise SystemExit("%s: %.2f s is too long (at most %g s)" % (clip.name, seconds,
                                                                   clip.longest))
    if clip.slot is not None and seconds > clip.slot - 0.5:
        raise SystemExit("%s: %.2f s does not fit its %g s bubble"
                         % (clip.name, seconds, clip.slot))
    if clip.loops:
        ok, jump, typical = seam_ok(x)
        if not ok:
            raise SystemExit("%s: loop seam jumps %.4f (typical step %.4f)"
                             % (clip.name, jump, typical))
    return x


def write_manifest():
    lines = ["# Sounds", "",
             "Made by `python3 tools/make_sounds.py` (see tools/README.md); do not edit the WAV "
             "files by hand. All files are 16-bit PCM WAV, 22050 Hz, mono. Loops repeat "
             "seamlessly. Scene files name a clip by its file name without the extension "
             "(\"pour_sugar\").", "",
             "| file | length | kind | used for |", "|---|---|---|---|"]
    for clip in ENGLISH_CLIPS:
        path = os.path.join(OUT_DIR, clip.name + ".wav")
        with wave.open(path, "rb") as w:
            seconds = w.getnframes() / w.getframerate()
        kind = "loop" if clip.loops else "one-shot"
        uses = clip.uses + (' — "%s"' % clip.text if clip.text else "")
        if clip.voice:
            uses += " (%s)" % clip.voice.describe()
        lines.append("| %s.wav | %.2f s | %s | %s |" % (clip.name, seconds, kind, uses))
    lines += ["", "## Opening story lines", "",
              "A little dessert shop opens its doors; two customers are grumpy because there "
              "is nothing sweet to eat yet, so the host asks the player to cook with them.", ""]
    for i, (text, voice, slot) in enumerate(STORY):
        lines.append('%d. "%s" (%s; %s)' % (i + 1, text, voice.who, voice.describe()))
    lines += ["", "## Voices in other languages", "",
              "The same clips in each language Debian has a Festival voice for, in "
              "`<language>/` (the game plays them in that language: `spoken.json` names "
              "the spoken clips). Their words are the translations in `po/`. The other "
              "languages have no voice: the game plays none over their texts and shows "
              "the story's bubbles longer.", "",
              "| file | length | words | voice |", "|---|---|---|---|"]
    for clip in CLIPS:
        if not clip.language:
            continue
        with wave.open(os.path.join(OUT_DIR, clip.name + ".wav"), "rb") as w:
            seconds = w.getnframes() / w.getframerate()
        lines.append('| %s.wav | %.2f s | "%s" | %s, %s |' % (
            clip.name, seconds, clip.text, clip.voice.who, clip.voice.describe(clip.language)))
    lines.append("")
    with open(os.path.join(OUT_DIR, "MANIFEST.md"), "w") as f:
        f.write("\n".join(lines))
    with open(os.path.join(OUT_DIR, "spoken.json"), "w") as f:
        json.dump({"comment": "Made by tools/make_sounds.py: the clips that are spoken words, "
                              "played in the player's language from <language>/ where it has a voice",
                   "spoken": SPOKEN,
                   "voices": {l.code: l.festival for l in LANGUAGE_VOICES}}, f, indent=2,
                  ensure_ascii=False)
        f.write("\n")


def main(names):
    for tool in ("text2wave", "sox"):
        if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
            raise SystemExit("%s is missing: apt-get install festival festvox-us-slt-hts sox"
                             % tool)
    if not os.path.isdir(os.path.join("/usr/share/festival/voices/us", FESTIVAL_VOICE)):
        raise SystemExit("Festival's voice %s is missing: apt-get install festvox-us-slt-hts"
                         % FESTIVAL_VOICE)
    for language in LANGUAGE_VOICES:
        if not os.path.isdir(os.path.join("/usr/share/festival/voices", VOICE_DIRS[language.code])):
            raise SystemExit("Festival's %s voice is missing: apt-get install %s"
                             % (language.code, language.package))
    known = {c.name for c in CLIPS}
    unknown = [n for n in names if n not in known]
    if unknown:
        raise SystemExit("unknown clip(s): %s" % ", ".join(unknown))
    os.makedirs(OUT_DIR, exist_ok=True)
    for clip in CLIPS:
        if names and clip.name not in names:
            continue
        x = build(clip)
        os.makedirs(os.path.dirname(os.path.join(OUT_DIR, clip.name + ".wav")), exist_ok=True)
        write_wav(os.path.join(OUT_DIR, clip.name + ".wav"), x)
        print("%-18s %6.2f s  %-8s peak %6.1f dBFS  rms %6.1f dBFS" % (
            clip.name, len(x) / RATE, "loop" if clip.loops else "one-shot",
            20 * math.log10(max(abs(v) for v in x)), rms_db(x)))
    write_manifest()


if __name__ == "__main__":
    main(sys.argv[1:])
