#!/usr/bin/env python3
"""Makes every sound of the game: the two music pieces and the sound effects.

Run from anywhere:  python3 tools/make_sounds.py [--only NAME ...] [--keep-wav DIR]
                    python3 tools/make_sounds.py --verify   # writes nothing; fails on a changed sound

Everything is synthesised here from the descriptions below (a few instruments, the scores of the
two pieces as note lists, one recipe per effect), rendered at 44.1 kHz in 16 bits and encoded
with oggenc (Debian's vorbis-tools) into Resources/. Only the standard library is used; the noise
comes from a small seeded generator, so a run makes the same samples every time.

To restyle: the STYLE table holds the mix (instrument levels, reverb, loudness); the scores are
plain text (note name + octave, "/" duration in beats, "+" for chords, "r" for a rest, "|" for a
bar line, checked against the metre).

Both pieces share one identity: D minor, a music-box bell for the tunes, a soft harp for the
accompaniment, a warm detuned pad and a round plucked bass, in one small room. The music loops
exactly: notes and reverb tails that run past the end are wrapped onto the start.
"""
import argparse
import array
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

SR = 44100
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

STYLE = {
    # Instrument levels in the music (linear).
    "bell": 0.34,
    "harp": 0.20,
    "pad": 0.05,
    "bass": 0.30,
    "kick": 0.22,
    "brush": 0.20,
    # Reverb: wet level, feedback (longer tail when higher), damping of the highs (0..1).
    "music_reverb": 0.30,
    "music_feedback": 0.80,
    "effect_reverb": 0.18,
    "damping": 0.35,
    # Timing and loudness variation of the players, in seconds and as a fraction.
    "swing_time": 0.006,
    "swing_velocity": 0.10,
    # Loudness: the music is quieter than the effects.
    "music_rms_db": -24.0,
    "music_peak_db": -4.0,
    "effect_peak_db": -3.0,
    # A steady loop (the boulder) is dense, so it peaks lower to sit with the short effects.
    "loop_peak_db": -8.0,
    # oggenc quality of each kind.
    "music_quality": 3,
    "effect_quality": 3,
}


# ---------------------------------------------------------------------------------------------
# Deterministic noise

class Noise:
    """xorshift32: a tiny generator whose output depends only on its seed."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self):
        """A value in [-1, 1)."""
        return self.next() / 2147483648.0 - 1.0

    def samples(self, n):
        return [self.uniform() for _ in range(n)]


# ---------------------------------------------------------------------------------------------
# Buffers (lists of floats) and envelopes

def secs(t):
    return int(round(t * SR))


def mix_into(dst, src, at, gain=1.0):
    """Adds src into dst from sample `at`, cutting what falls outside."""
    start = max(0, at)
    end = min(len(dst), at + len(src))
    if end <= start:
        return
    offset = start - at
    dst[start:end] = [d + gain * s for d, s in zip(dst[start:end], src[offset:offset + end - start])]


def mix_wrapped(dst, src, at, gain=1.0):
    """Adds src into the loop dst from sample `at`, wrapping round its end (and its start)."""
    n = len(dst)
    at %= n
    pos = 0
    while pos < len(src):
        take = min(len(src) - pos, n - at)
        mix_into(dst, src[pos:pos + take], at, gain)
        pos += take
        at = 0


def multiply(x, env):
    return [a * b for a, b in zip(x, env)]


def envelope(points, n):
    """Piecewise-linear envelope through (time in seconds, level) points, held after the last."""
    out = [0.0] * n
    pts = [(secs(t), v) for t, v in points]
    for (i0, v0), (i1, v1) in zip(pts, pts[1:]):
        i1c = min(i1, n)
        if i1 > i0:
            step = (v1 - v0) / (i1 - i0)
            out[i0:i1c] = [v0 + step * k for k in range(i1c - i0)]
    last_i, last_v = pts[-1]
    if last_i < n:
        out[last_i:] = [last_v] * (n - last_i)
    return out


def decay(n, tau, attack=0.004):
    """A short linear attack, then an exponential decay with time constant tau (seconds)."""
    a = max(1, secs(attack))
    k = math.exp(-1.0 / (tau * SR))
    out = [i / a for i in range(min(a, n))]
    out += [k ** i for i in range(n - len(out))]
    return out


def fade_edges(x, fade_in=0.0015, fade_out=0.01):
    """Starts and ends a sound at silence, so that it never clicks."""
    n = len(x)
    fi = min(n, secs(fade_in))
    fo = min(n, secs(fade_out))
    for i in range(fi):
        x[i] *= i / fi
    for i in range(fo):
        x[n - 1 - i] *= i / fo
    return x


# ---------------------------------------------------------------------------------------------
# Filters

def lowpass(x, cutoff, state=0.0):
    """One-pole low-pass; cutoff in Hz, or a list of cutoffs (one per sample) for sweeps."""
    out = [0.0] * len(x)
    y = state
    if isinstance(cutoff, (int, float)):
        a = 1.0 - math.exp(-2.0 * math.pi * cutoff / SR)
        for i, v in enumerate(x):
            y += a * (v - y)
            out[i] = y
    else:
        c = -2.0 * math.pi / SR
        for i, v in enumerate(x):
            y += (1.0 - math.exp(c * cutoff[i])) * (v - y)
            out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, centre, q):
    """Resonant band-pass (state-variable filter); centre in Hz or one per sample."""
    out = [0.0] * len(x)
    low = band = 0.0
    damp = 1.0 / q
    sweep = not isinstance(centre, (int, float))
    f = 2.0 * math.sin(math.pi * min(centre, SR / 6) / SR) if not sweep else 0.0
    for i, v in enumerate(x):
        if sweep:
            f = 2.0 * math.sin(math.pi * min(centre[i], SR / 6) / SR)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out[i] = band
    return out


def comb(x, delay, feedback, damping):
    """Feedback comb with a two-tap average in the loop (the highs die sooner). Block by block:
    every block is no longer than the delay, so it only reads samples already made."""
    pad = delay + 1
    y = [0.0] * (pad + len(x))
    g0 = feedback * (1.0 - damping * 0.5)
    g1 = feedback * damping * 0.5
    for b in range(pad, len(y), delay):
        e = min(b + delay, len(y))
        y[b:e] = [v + g0 * p + g1 * q for v, p, q in
                  zip(x[b - pad:e - pad], y[b - delay:e - delay], y[b - delay - 1:e - delay - 1])]
    return y[pad:]


def allpass(x, delay, g):
    pad = delay
    xs = [0.0] * pad + list(x)
    y = [0.0] * len(xs)
    for b in range(pad, len(xs), delay):
        e = min(b + delay, len(xs))
        y[b:e] = [-g * v + xd + g * yd for v, xd, yd in
                  zip(xs[b:e], xs[b - delay:e - delay], y[b - delay:e - delay])]
    return y[pad:]


def reverb(x, feedback, damping, spread=0):
    """A small Schroeder room: four combs in parallel, two all-passes in series. `spread` shifts
    the delays, so that the two channels of a stereo sound differ."""
    combs = [1116, 1277, 1422, 1557]
    wet = [0.0] * len(x)
    for d in combs:
        c = comb(x, d + spread, feedback, damping)
        wet = [a + b for a, b in zip(wet, c)]
    wet = [v * 0.25 for v in wet]
    for d in (556, 341):
        wet = allpass(wet, d + spread // 2, 0.5)
    return wet


# ---------------------------------------------------------------------------------------------
# Instruments. Each returns a mono note, at most `n` samples long plus its release.

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_of(name):
    """"D5", "C#4", "Bb3" -> MIDI number (A4 = 69)."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


TABLE_BITS = 13
TABLE_SIZE = 1 << TABLE_BITS
_tables = {}


def table(harmonics):
    """One period of a sum of harmonics (amplitudes of harmonic 1, 2, ...)."""
    key = tuple(harmonics)
    if key not in _tables:
        w = 2.0 * math.pi / TABLE_SIZE
        _tables[key] = [sum(a * math.sin(w * (k + 1) * i) for k, a in enumerate(harmonics))
                        for i in range(TABLE_SIZE)]
    return _tables[key]


def oscillator(tab, freq, n, phase=0.0):
    inc = freq * TABLE_SIZE / SR
    mask = TABLE_SIZE - 1
    start = phase * TABLE_SIZE
    return [tab[int(start + inc * i) & mask] for i in range(n)]


def partial(freq, n, tau, phase=0.0):
    """A decaying sine; tau in seconds."""
    w = 2.0 * math.pi * freq / SR
    k = math.exp(-1.0 / (tau * SR))
    return [math.sin(phase + w * i) * k ** i for i in range(n)]


_note_cache = {}


def cached(fn):
    def wrapper(*args):
        key = (fn.__name__,) + args
        if key not in _note_cache:
            _note_cache[key] = fn(*args)
        return _note_cache[key]
    return wrapper


@cached
def bell(midi, length):
    """A music-box tine: a pure fundamental, a soft octave, a faint metallic upper partial."""
    f = hz(midi)
    tau = 1.3 * (523.0 / f) ** 0.35
    n = min(secs(6 * tau), secs(length + 2.5))
    out = partial(f, n, tau)
    for ratio, amp, t in ((2.0, 0.22, 0.40), (3.0, 0.06, 0.22), (5.43, 0.035, 0.06)):
        if f * ratio < SR / 2.5:
            out = [a + amp * b for a, b in zip(out, partial(f * ratio, n, tau * t, 0.7))]
    return fade_edges(multiply(out, decay(n, 1e9, 0.003)), 0.0, 0.05)


@cached
def harp(midi, length):
    """A plucked string: harmonics that fade the faster the higher they are, slightly stretched
    like a real string, with a soft pluck point (no strong upper harmonics)."""
    f = hz(midi)
    tau = 1.6 * (220.0 / f) ** 0.5
    n = min(secs(5 * tau), secs(length + 1.5))
    out = [0.0] * n
    for k in range(1, 9):
        fk = f * k * math.sqrt(1.0 + 0.00012 * k * k)
        if fk > SR / 2.5:
            break
        amp = math.sin(math.pi * k * 0.22) / k ** 1.4
        out = [a + amp * b for a, b in zip(out, partial(fk, n, tau / (1.0 + 0.35 * (k - 1) ** 1.3), 0.3 * k))]
    return fade_edges(multiply(out, decay(n, 1e9, 0.0025)), 0.0, 0.08)


@cached
def pad_voice(midi, length, detune):
    """A warm sustained voice (soft harmonics, slow swell); two detuned copies make a pad."""
    f = hz(midi) * 2.0 ** (detune / 1200.0)
    release = 1.2
    n = secs(length + release)
    tone = oscillator(table([1.0, 0.32, 0.14, 0.07, 0.04, 0.02]), f, n, phase=(detune % 1.0))
    env = envelope([(0, 0), (0.7, 0.8), (length * 0.6 + 0.3, 1.0), (length, 0.85), (length + release, 0)], n)
    return multiply(tone, env)


@cached
def bass(midi, length):
    """A round plucked bass: a sine body, a touch of its octave and twelfth."""
    f = hz(midi)
    n = secs(length + 0.25)
    tone = oscillator(table([1.0, 0.3, 0.1, 0.03]), f, n)
    body = decay(n, 1.1, 0.008)
    tail = envelope([(0, 1), (length, 1), (length + 0.25, 0)], n)
    return multiply(multiply(tone, body), tail)


@cached
def kick(seed):
    """A soft felt beater on a low drum: a falling sine and a breath of noise."""
    n = secs(0.35)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / SR
        f = 48.0 + 60.0 * math.exp(-t / 0.035)
        phase += 2.0 * math.pi * f / SR
        out.append(math.sin(phase) * math.exp(-t / 0.12))
    noise = lowpass(Noise(seed).samples(n), 900)
    out = [a + 0.5 * b * math.exp(-i / (0.01 * SR)) for i, (a, b) in enumerate(zip(out, noise))]
    return fade_edges(out, 0.001, 0.05)


@cached
def brush(seed):
    """A brush on a snare head: bright noise, a quick fall."""
    n = secs(0.12)
    noise = highpass(Noise(seed).samples(n), 2500)
    return fade_edges(multiply(noise, decay(n, 0.03, 0.002)), 0.001, 0.02)


# ---------------------------------------------------------------------------------------------
# Scores

def parse_part(text, beats_per_bar):
    """Note list -> [(start beat, [midi...], length in beats)]. Bar lines are checked."""
    events = []
    beat = 0.0
    bar_start = 0.0
    for token in text.split():
        if token == "|":
            if abs(beat - bar_start - beats_per_bar) > 1e-9:
                raise ValueError("bar of %g beats before beat %g" % (beat - bar_start, beat))
            bar_start = beat
            continue
        name, _, length = token.partition("/")
        length = float(length)
        if name != "r":
            events.append((beat, [midi_of(p) for p in name.split("+")], length))
        beat += length
    if abs(beat - bar_start) > 1e-9 and abs(beat - bar_start - beats_per_bar) > 1e-9:
        raise ValueError("last bar of %g beats" % (beat - bar_start))
    return events, beat


CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "sus4": (0, 5, 7)}


def chord_tones(symbol):
    """"Dm" -> root pitch class and intervals."""
    root = symbol[0]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += rest[0]
        rest = rest[1:]
    return midi_of(root + "0") % 12, CHORDS[rest]


def place(pitch_class, low):
    """The first MIDI note of that pitch class at or above `low`."""
    return low + (pitch_class - low) % 12


def arpeggio(chords, pattern, beats_per_bar, step, low):
    """One arpeggio per bar: pattern items are chord degrees (1 root, 3 third, 5 fifth, 8 octave,
    10 tenth, 12 twelfth) or "-" for a rest, one every `step` beats."""
    degree = {1: (0, 0), 3: (1, 0), 5: (2, 0), 8: (0, 12), 10: (1, 12), 12: (2, 12), 15: (0, 24)}
    events = []
    for bar, symbol in enumerate(chords.split()):
        pc, intervals = chord_tones(symbol)
        root = place(pc, low)
        for i, item in enumerate(pattern.split()):
            if item == "-":
                continue
            which, octave = degree[int(item)]
            midi = root + intervals[which] + octave
            events.append((bar * beats_per_bar + i * step, [midi], step * 2.5))
    return events


def chord_events(chords, beats_per_bar, low, bass_low, bass_rhythm):
    """A sustained pad chord per bar, and the bass on the beats of `bass_rhythm`
    ("1 3" -> root on beat 1 and 3; "5" after a colon for the fifth: "1 3:5")."""
    pad, low_notes = [], []
    for bar, symbol in enumerate(chords.split()):
        pc, intervals = chord_tones(symbol)
        root = place(pc, low)
        pad.append((bar * beats_per_bar, [root + iv for iv in intervals], beats_per_bar))
        broot = place(pc, bass_low)
        hits = bass_rhythm.split()
        for j, hit in enumerate(hits):
            beat, _, deg = hit.partition(":")
            b = float(beat) - 1
            nxt = float(hits[j + 1].partition(":")[0]) - 1 if j + 1 < len(hits) else beats_per_bar
            midi = broot + (intervals[2] if deg == "5" else 0)
            low_notes.append((bar * beats_per_bar + b, [midi], nxt - b))
    return pad, low_notes


def beats_events(pattern, bars, beats_per_bar, step):
    """Percussion: one character per step ("x" hit, "." nothing), repeated every bar."""
    return [bar * beats_per_bar + i * step for bar in range(bars) for i, c in enumerate(pattern) if c == "x"]


# The main menu and the closing level: a slow waltz in D minor. A tune (A), the tune again with
# a close (A'), a brighter middle in F major (B), the tune with a rising turn that leads back.
MAIN = {
    "tempo": 72,
    "beats_per_bar": 3,
    "chords": """
        Dm Dm Bb Bb F C Gm A
        Dm Dm Bb Bb F C Gm Dm
        F C Dm Bb F C Gm A
        Dm Dm Bb Bb F C Gm A
    """,
    "bell": """
        r/1 A4/1 D5/1 | F5/2 E5/1 | D5/2 C5/1 | D5/3 |
        C5/1 A4/1 C5/1 | E5/2 D5/1 | Bb4/1 D5/1 G5/1 | E5/2 C#5/1 |
        D5/1 A4/1 D5/1 | F5/2 G5/1 | A5/2 G5/0.5 F5/0.5 | D5/3 |
        C5/1 F5/1 A5/1 | G5/2 E5/1 | G5/1 F5/1 E5/1 | D5/3 |
        A5/1 C6/1 A5/1 | G5/2 E5/1 | F5/1 A5/1 F5/1 | D5/3 |
        C5/1 F5/1 A5/1 | G5/1.5 A5/0.5 G5/1 | Bb5/2 A5/0.5 G5/0.5 | A5/1 E5/1 C#5/1 |
        r/1 A4/1 D5/1 | F5/2 E5/1 | D5/1 F5/1 Bb5/1 | A5/3 |
        C6/1 A5/1 F5/1 | G5/2 E5/1 | D5/1 Bb4/1 G4/1 | A4/2 r/1 |
    """,
    # Harp: "1 5 8 10 8 5" in eighths over each bar.
    "harp_pattern": "1 5 8 10 8 5",
    "harp_step": 0.5,
    "harp_low": 50,   # D3
    "pad_low": 57,    # A3
    "bass_low": 38,   # D2
    "bass_rhythm": "1",
    # From this bar the bass also plays the fifth on beat 3 (the waltz gets its lilt).
    "lilt_from": 9,
    "lilt_rhythm": "1 3:5",
    "kick": "",
    "brush": "",
}

# The levels: steadier and a little forward, in the same key, colours and room. The descending
# Dm-C-Bb-A line under a harp figure; the tune enters after four bars, climbs in the middle and
# comes home low, so that the loop starts again with the harp alone.
LEVEL = {
    "tempo": 84,
    "beats_per_bar": 4,
    "chords": """
        Dm C Bb A Dm C Bb A
        Bb F C Dm Bb F Gm A
        Dm C Bb A Dm C Bb A
    """,
    "bell": """
        r/4 | r/4 | r/4 | r/4 |
        D5/1.5 E5/0.5 F5/1 A5/1 | G5/1.5 F5/0.5 E5/2 | F5/1.5 E5/0.5 D5/1 F5/1 | E5/3 r/1 |
        D5/1 F5/1 Bb5/2 | A5/1.5 G5/0.5 F5/1 C5/1 | E5/1 G5/1 C6/1.5 Bb5/0.5 | A5/4 |
        Bb5/1.5 A5/0.5 G5/1 F5/1 | A5/1.5 G5/0.5 F5/2 | G5/1 Bb5/1 D6/1 Bb5/1 | A5/3 r/1 |
        D5/1.5 E5/0.5 F5/1 A5/1 | G5/1.5 F5/0.5 E5/1 C5/1 | D5/1.5 C5/0.5 Bb4/1 D5/1 | C#5/2 E5/2 |
        F5/1.5 E5/0.5 D5/1 A4/1 | E5/1.5 D5/0.5 C5/1 G4/1 | D5/1 F5/1 E5/1 D5/1 | C#5/2 r/2 |
    """,
    "harp_pattern": "1 5 8 5 10 5 8 5",
    "harp_step": 0.5,
    "harp_low": 50,
    "pad_low": 57,
    "bass_low": 38,
    "bass_rhythm": "1 3",
    "lilt_from": 9,
    "lilt_rhythm": "1 2.5 3:5",
    # Percussion, one character per eighth.
    "kick": "x...x...",
    "brush": "..x...x.",
}


def render_piece(score, seed):
    """Renders a score into an exactly looping stereo pair (lists of floats)."""
    bpb = score["beats_per_bar"]
    beat_s = 60.0 / score["tempo"]
    rng = Noise(seed)
    bell_events, total_beats = parse_part(score["bell"], bpb)
    chords = score["chords"].split()
    bars = len(chords)
    if abs(total_beats - bars * bpb) > 1e-9:
        raise ValueError("the tune has %g beats, the chords %d bars" % (total_beats, bars))
    n = secs(total_beats * beat_s)
    left = [0.0] * n
    right = [0.0] * n

    def put(note, beat, gain, pan):
        at = secs(beat * beat_s + rng.uniform() * STYLE["swing_time"])
        g = gain * (1.0 + rng.uniform() * STYLE["swing_velocity"])
        mix_wrapped(left, note, at, g * math.cos((pan + 1) * math.pi / 4))
        mix_wrapped(right, note, at, g * math.sin((pan + 1) * math.pi / 4))

    for beat, notes, length in bell_events:
        for m in notes:
            put(bell(m, length * beat_s), beat, STYLE["bell"], 0.15)

    lilt = score["lilt_from"] - 1
    first = " ".join(chords[:lilt])
    rest = " ".join(chords[lilt:])
    harp_events = arpeggio(" ".join(chords), score["harp_pattern"], bpb, score["harp_step"],
                           score["harp_low"])
    for beat, notes, length in harp_events:
        accent = 1.0 if abs(beat % bpb) < 1e-9 else 0.8
        for m in notes:
            put(harp(m, length * beat_s), beat, STYLE["harp"] * accent, -0.3)

    pad1, bass1 = chord_events(first, bpb, score["pad_low"], score["bass_low"], score["bass_rhythm"])
    pad2, bass2 = chord_events(rest, bpb, score["pad_low"], score["bass_low"], score["lilt_rhythm"])
    offset = lilt * bpb
    pads = pad1 + [(b + offset, m, l) for b, m, l in pad2]
    basses = bass1 + [(b + offset, m, l) for b, m, l in bass2]
    for beat, notes, length in pads:
        for m in notes:
            for detune, pan in ((-5.0, -0.7), (5.0, 0.7)):
                put(pad_voice(m, length * beat_s, detune), beat, STYLE["pad"], pan)
    for beat, notes, length in basses:
        for m in notes:
            put(bass(m, length * beat_s * 0.92), beat, STYLE["bass"], 0.0)

    if score["kick"]:
        for i, beat in enumerate(beats_events(score["kick"], bars, bpb, 0.5)):
            put(kick(i % 4 + 1), beat, STYLE["kick"], 0.0)
    if score["brush"]:
        for i, beat in enumerate(beats_events(score["brush"], bars, bpb, 0.5)):
            put(brush(i % 8 + 11), beat, STYLE["brush"], 0.25)

    # The room: the reverb runs over the loop and five seconds of silence, and the tail that
    # spills past the end is laid over the start, as if the loop had been playing before.
    tail = secs(5.0)
    wet_l = reverb(left + [0.0] * tail, STYLE["music_feedback"], STYLE["damping"], 0)
    wet_r = reverb(right + [0.0] * tail, STYLE["music_feedback"], STYLE["damping"], 23)
    for wet in (wet_l, wet_r):
        for i in range(tail):
            wet[i % n] += wet[n + i]
    mix = STYLE["music_reverb"]
    left = [d + mix * w for d, w in zip(left, wet_l[:n])]
    right = [d + mix * w for d, w in zip(right, wet_r[:n])]
    return [left, right]


# ---------------------------------------------------------------------------------------------
# Effects (mono)

def with_room(x, amount, tail=0.8):
    x = x + [0.0] * secs(tail)
    wet = reverb(x, 0.72, STYLE["damping"])
    return fade_edges([d + amount * w for d, w in zip(x, wet)], 0.0005, 0.15)


def menu_button_click():
    """A soft wooden tock: a short knock of noise and a small hollow body."""
    n = secs(0.14)
    knock = bandpass(Noise(101).samples(n), 2400, 3.0)
    knock = multiply(knock, decay(n, 0.006, 0.0005))
    body = [a + 0.5 * b for a, b in zip(partial(1320.0, n, 0.025), partial(620.0, n, 0.04, 1.0))]
    out = [0.8 * k + 0.6 * b for k, b in zip(knock, body)]
    return with_room(fade_edges(out, 0.0005, 0.02), 0.10, 0.25)


def footstep():
    """A step on packed earth: a muffled thump and a little grit, short so that it repeats well."""
    n = secs(0.16)
    grit = lowpass(bandpass(Noise(202).samples(n), 1100, 1.2), 3000)
    grit = multiply(grit, decay(n, 0.025, 0.003))
    thump = multiply(lowpass(Noise(203).samples(n), 180), decay(n, 0.04, 0.004))
    low = partial(85.0, n, 0.035)
    out = [0.9 * g + 3.0 * t + 0.5 * l for g, t, l in zip(grit, thump, low)]
    return fade_edges(out, 0.002, 0.03)


def arrow():
    """A bowstring's twang, then the arrow hissing past (a swept band of noise)."""
    n = secs(0.55)
    twang = [0.0] * n
    for k, amp in ((1, 1.0), (2, 0.35), (3, 0.15)):
        twang = [a + amp * b for a, b in zip(twang, partial(98.0 * k * 1.003 ** k, n, 0.09 / k, 0.5 * k))]
    twang = multiply(twang, envelope([(0, 0), (0.002, 1), (0.55, 1)], n))
    sweep = envelope([(0, 1800), (0.18, 4200), (0.55, 1500)], n)
    hiss = lowpass(bandpass(Noise(303).samples(n), sweep, 2.5), 7000)
    hiss = multiply(hiss, envelope([(0, 0), (0.02, 0.2), (0.16, 1.0), (0.32, 0.35), (0.55, 0)], n))
    out = [0.55 * t + 0.9 * h for t, h in zip(twang, hiss)]
    return with_room(fade_edges(out, 0.001, 0.05), 0.10, 0.35)


def die_sfx():
    """A dull fall to the ground and three bells going down the D minor chord, slowly."""
    n = secs(2.6)
    out = [0.0] * n
    thud = multiply(lowpass(Noise(404).samples(secs(0.4)), 250), decay(secs(0.4), 0.08, 0.003))
    body = partial(62.0, secs(0.4), 0.12)
    mix_into(out, [3.0 * a + 0.7 * b for a, b in zip(thud, body)], 0)
    for i, (name, when) in enumerate((("A4", 0.10), ("F4", 0.42), ("D4", 0.80))):
        note = bell(midi_of(name), 1.5)
        mix_into(out, note, secs(when), 0.55 - 0.05 * i)
        mix_into(out, harp(midi_of(name) - 12, 1.5), secs(when), 0.25)
    return with_room(fade_edges(out, 0.001, 0.3), 0.25, 1.0)


def girl_fall():
    """The girl falls: a rush of air rising as a soft whistle slides down, then a far-off landing
    and one low, sad bell."""
    n = secs(2.8)
    fall = 1.5
    wind_cut = envelope([(0, 500), (fall, 2600), (fall + 0.1, 400), (2.8, 400)], n)
    wind = lowpass(bandpass(Noise(505).samples(n), wind_cut, 1.4), 5000)
    wind = multiply(wind, envelope([(0, 0), (0.2, 0.25), (fall, 0.9), (fall + 0.05, 0.0), (2.8, 0)], n))
    phase = 0.0
    whistle = []
    for i in range(n):
        t = i / SR
        f = 880.0 * 2.0 ** (-2.0 * min(t, fall) / fall) * (1.0 + 0.006 * math.sin(2 * math.pi * 5.5 * t))
        phase += 2.0 * math.pi * f / SR
        whistle.append(math.sin(phase))
    whistle = multiply(whistle, envelope([(0, 0), (0.08, 0.5), (fall - 0.2, 0.35), (fall, 0.0), (2.8, 0)], n))
    out = [0.8 * w + 0.5 * s for w, s in zip(wind, whistle)]
    land = multiply(lowpass(Noise(506).samples(secs(0.5)), 160), decay(secs(0.5), 0.1, 0.004))
    mix_into(out, land, secs(fall), 2.2)
    mix_into(out, bell(midi_of("D4"), 1.2), secs(fall + 0.05), 0.4)
    mix_into(out, harp(midi_of("D3"), 1.2), secs(fall + 0.05), 0.3)
    return with_room(fade_edges(out, 0.001, 0.3), 0.28, 1.0)


def boulder_push():
    """Stone dragged over stone: low rumble with a slow grind and sparse grit, one second that
    loops (its last tenth is faded over its start)."""
    length = secs(1.0)
    over = secs(0.1)
    n = length + over
    rng = Noise(606)
    rumble = lowpass(lowpass(rng.samples(n), 220), 300)
    grind_env = [0.7 + 0.3 * math.sin(2 * math.pi * 4.0 * i / SR) * math.sin(2 * math.pi * 1.0 * i / SR)
                 for i in range(n)]
    grind = multiply(bandpass(rng.samples(n), 650, 2.0), grind_env)
    grit = [0.0] * n
    i = 0
    while i < n:
        i += 300 + rng.next() % 2200
        if i < n:
            click = multiply(bandpass(rng.samples(300), 2000 + rng.next() % 1500, 4.0), decay(300, 0.002, 0.0003))
            mix_into(grit, click, i, 0.4 + 0.3 * (rng.next() % 100) / 100.0)
    raw = lowpass([3.0 * r + 0.6 * g + 0.5 * c for r, g, c in zip(rumble, grind, grit)], 3500)
    out = raw[:length]
    for k in range(over):
        t = k / over
        out[k] = raw[k] * math.sin(t * math.pi / 2) + raw[length + k] * math.cos(t * math.pi / 2)
    return out


def checkpoint():
    """A warm rising chime: the notes of D minor climbing to the octave, on bell and harp."""
    n = secs(2.4)
    out = [0.0] * n
    for i, name in enumerate(("D5", "F5", "A5", "D6")):
        mix_into(out, bell(midi_of(name), 1.2), secs(0.09 * i), 0.45 + 0.05 * i)
    for name in ("D4", "A4"):
        mix_into(out, harp(midi_of(name), 1.2), 0, 0.3)
    return with_room(fade_edges(out, 0.001, 0.3), 0.25, 0.8)


def button():
    """An in-level switch: a stone latch pressed down, click and then a low clunk."""
    n = secs(0.3)
    click = multiply(bandpass(Noise(707).samples(n), 3200, 2.5), decay(n, 0.004, 0.0005))
    clunk = multiply(lowpass(Noise(708).samples(n), 400), decay(n, 0.03, 0.002))
    body = partial(180.0, n, 0.05, 0.3)
    out = [0.0] * n
    mix_into(out, click, 0, 0.7)
    mix_into(out, [2.5 * c + 0.6 * b for c, b in zip(clunk, body)], secs(0.045), 1.0)
    return with_room(fade_edges(out, 0.0005, 0.05), 0.12, 0.3)


# ---------------------------------------------------------------------------------------------
# Output

MUSIC = os.path.join("Resources", "MyJukeBoxes", "JukeBox0")
SOUNDS = os.path.join("Resources", "Sounds")

# name -> (folder, maker, kind)
CATALOGUE = {
    "Main_music": (MUSIC, lambda: render_piece(MAIN, 1), "music"),
    "menu_button_click": (MUSIC, menu_button_click, "effect"),
    "die_sfx": (SOUNDS, die_sfx, "effect"),
    "footstep": (SOUNDS, footstep, "effect"),
    "arrow": (SOUNDS, arrow, "effect"),
    "level_bgm": (SOUNDS, lambda: render_piece(LEVEL, 2), "music"),
    "girl_fall": (SOUNDS, girl_fall, "effect"),
    "boulder_push": (SOUNDS, boulder_push, "loop"),
    "checkpoint": (SOUNDS, checkpoint, "effect"),
    "button": (SOUNDS, button, "effect"),
}


def db(v):
    return 10.0 ** (v / 20.0)


def level(channels, kind):
    """Scales the sound: effects and loops to their peak, music to its loudness within its peak."""
    peak = max(max(abs(v) for v in ch) for ch in channels) or 1.0
    if kind == "music":
        count = sum(len(ch) for ch in channels)
        rms = math.sqrt(sum(v * v for ch in channels for v in ch) / count) or 1.0
        gain = min(db(STYLE["music_rms_db"]) / rms, db(STYLE["music_peak_db"]) / peak)
    else:
        gain = db(STYLE["loop_peak_db" if kind == "loop" else "effect_peak_db"]) / peak
    return [[v * gain for v in ch] for ch in channels]


def write_wave(path, channels):
    frames = array.array("h", [0]) * (len(channels[0]) * len(channels))
    for c, ch in enumerate(channels):
        frames[c::len(channels)] = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in ch))
    if sys.byteorder != "little":
        frames.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(SR)
        out.writeframes(frames.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--only", nargs="*", choices=sorted(CATALOGUE), help="make only these")
    parser.add_argument("--keep-wav", metavar="DIR", help="also keep the WAV files in DIR")
    parser.add_argument("--verify", action="store_true",
                        help="write nothing; fail when a shipped sound is not what this makes (channels, rate"
                             " and length: another oggenc may write other bytes)")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("oggenc is missing: apt-get install vorbis-tools (tools/deps.sh installs it)")
    names = args.only or list(CATALOGUE)
    if args.verify:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import content_check
        return content_check.verify("tools/make_sounds.py", lambda scratch: make(names, scratch, None), ROOT)
    make(names, ROOT, args.keep_wav)
    return 0


def make(names, root, keep_wav):
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            folder, maker, kind = CATALOGUE[name]
            sound = maker()
            channels = sound if kind == "music" else [sound]
            channels = level(channels, kind)
            wav = os.path.join(keep_wav or tmp, name + ".wav")
            if keep_wav:
                os.makedirs(keep_wav, exist_ok=True)
            write_wave(wav, channels)
            out_dir = os.path.join(root, folder)
            os.makedirs(out_dir, exist_ok=True)
            ogg = os.path.join(out_dir, name + ".ogg")
            quality = STYLE["music_quality"] if kind == "music" else STYLE["effect_quality"]
            # A fixed stream serial number and no encoder date keep the file the same every run.
            subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", "1",
                            "-o", ogg, wav], check=True)
            print("%-18s %6.2f s  %d ch  %7d bytes  %s" % (
                name, len(channels[0]) / SR, len(channels), os.path.getsize(ogg),
                os.path.relpath(ogg, root)))


if __name__ == "__main__":
    sys.exit(main())
