#!/usr/bin/env python3
"""Synthesises Homeward's sound effects and music loops as 16-bit mono WAV files.

Usage: synth_audio.py OUTPUT_DIR

Everything is built from sines, wavetables and seeded noise, so every run writes the same
samples. make_audio.sh turns the WAV files into the game's OGG clips.
"""

import math
import os
import random
import sys
import wave

RATE = 44100

# Effects are levelled on their loudest 50 ms, because a clip's average over its silent tail
# says little about how loud its hit sounds. The music sits a little under the effects so that
# throws and captures stay on top of it.
EFFECT_LOUDNESS_DB = -14.0
MUSIC_LOUDNESS_DB = -18.0
LOUDNESS_WINDOW_S = 0.05
# The lossy encoder overshoots by a fraction of a dB; this leaves room below the -1 dBFS limit.
PEAK_CEILING_DB = -3.0
# Clicks are mostly peak; up to this much of their peak is rounded off by a soft saturator so
# that they are not left far quieter than the other effects.
MAX_SATURATION_DB = 6.0
# A loop is continuous across its seam; the seam is still dipped to silence, which keeps the
# encoder's hard edges from ticking. The loop file starts SEAM_LEAD_S before the first downbeat
# so that the dip falls on the fading tail of the last bar, not on the downbeat's attack.
SEAM_DIP_S = 0.012
SEAM_LEAD_S = 0.025
# Silence before an effect's attack; the encoder smears an attack on the very first sample into
# a tick of its own.
EFFECT_LEAD_S = 0.002

NOTE_OFFSETS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


# ---------------------------------------------------------------------------------------------
# Pitches and buffers


def Midi(name):
    """'F#5', 'Bb4' or 'C3' to a MIDI note number (A4 = 69)."""
    semitone = NOTE_OFFSETS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semitone


def Frequency(note):
    midi = Midi(note) if isinstance(note, str) else note
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def Samples(seconds):
    return int(round(seconds * RATE))


def Silence(seconds):
    return [0.0] * Samples(seconds)


def MixInto(target, signal, at_seconds, gain=1.0, wrap=False):
    """Adds signal into target; with wrap, whatever runs past the end re-enters at the start,
    which is what makes a music loop seamless."""
    start = Samples(at_seconds)
    length = len(target)
    for i, value in enumerate(signal):
        index = start + i
        if index >= length:
            if not wrap:
                break
            index %= length
        target[index] += gain * value


def FadeEdges(signal, fade_in_s, fade_out_s):
    count_in = max(1, Samples(fade_in_s))
    count_out = max(1, Samples(fade_out_s))
    for i in range(min(count_in, len(signal))):
        signal[i] *= i / count_in
    for i in range(min(count_out, len(signal))):
        signal[-1 - i] *= i / count_out
    return signal


# ---------------------------------------------------------------------------------------------
# Sources


def DampedPartials(freq, partials, seconds, attack_s=0.002, release_s=0.01):
    """A struck sound: each (ratio, amplitude, decay time) partial is an exponentially decaying
    sine, computed by the two-term recurrence so that long notes stay cheap."""
    count = Samples(seconds)
    out = [0.0] * count
    for ratio, amplitude, decay_s in partials:
        w = 2.0 * math.pi * freq * ratio / RATE
        if w >= math.pi:
            continue
        r = math.exp(-1.0 / (decay_s * RATE))
        c1 = 2.0 * r * math.cos(w)
        c2 = -r * r
        y2 = 0.0
        y1 = amplitude * r * math.sin(w)
        if count > 1:
            out[1] += y1
        for i in range(2, count):
            y = c1 * y1 + c2 * y2
            out[i] += y
            y2 = y1
            y1 = y
    return FadeEdges(out, attack_s, release_s)


def Wavetable(harmonics, size=2048):
    """One cycle of a tone made of (harmonic number, amplitude) pairs."""
    table = [0.0] * size
    for number, amplitude in harmonics:
        for i in range(size):
            table[i] += amplitude * math.sin(2.0 * math.pi * number * i / size)
    peak = max(abs(v) for v in table)
    return [v / peak for v in table]


def Envelope(count, attack_s, decay_s, sustain, release_s):
    """ADSR that ends inside the note, so a note is silent at its own end."""
    attack = max(1, Samples(attack_s))
    decay = max(1, Samples(decay_s))
    release = max(1, Samples(release_s))
    env = [0.0] * count
    for i in range(count):
        if i < attack:
            level = i / attack
        elif i < attack + decay:
            level = 1.0 - (1.0 - sustain) * (i - attack) / decay
        else:
            level = sustain
        remaining = count - i
        if remaining < release:
            level *= remaining / release
        env[i] = level
    return env


def Voice(table, freq, seconds, adsr, vibrato=(0.0, 0.0, 0.0), glide_to=None):
    """A sustained tone read from a wavetable. vibrato is (rate Hz, depth in semitones, delay s);
    glide_to bends the pitch exponentially to another frequency over the note."""
    count = Samples(seconds)
    env = Envelope(count, *adsr)
    size = len(table)
    rate_hz, depth, delay_s = vibrato
    delay = Samples(delay_s)
    phase = 0.0
    out = [0.0] * count
    for i in range(count):
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (i / count)
        if depth and i > delay:
            f *= 2.0 ** (depth * math.sin(2.0 * math.pi * rate_hz * (i - delay) / RATE) / 12.0)
        position = phase * size
        index = int(position)
        frac = position - index
        a = table[index % size]
        b = table[(index + 1) % size]
        out[i] = env[i] * (a + (b - a) * frac)
        phase += f / RATE
        phase -= int(phase)
    return out


def Noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(Samples(seconds))]


def Biquad(signal, kind, freq, q=0.707):
    """Second-order lowpass, highpass or bandpass (constant peak gain) filter."""
    w = 2.0 * math.pi * freq / RATE
    cw = math.cos(w)
    alpha = math.sin(w) / (2.0 * q)
    if kind == "lowpass":
        b0, b1, b2 = (1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0
    elif kind == "highpass":
        b0, b1, b2 = (1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0
    else:
        b0, b1, b2 = alpha, 0.0, -alpha
    a0 = 1.0 + alpha
    a1 = -2.0 * cw / a0
    a2 = (1.0 - alpha) / a0
    b0, b1, b2 = b0 / a0, b1 / a0, b2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(signal)
    for i, x in enumerate(signal):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        out[i] = y
        x2, x1 = x1, x
        y2, y1 = y1, y
    return out


def DecayEnvelope(signal, attack_s, decay_s):
    attack = max(1, Samples(attack_s))
    for i in range(len(signal)):
        level = i / attack if i < attack else math.exp(-(i - attack) / (decay_s * RATE))
        signal[i] *= level
    return signal


def FilteredNoiseHit(seconds, rng, kind, freq, q, attack_s, decay_s):
    hit = DecayEnvelope(Biquad(Noise(seconds, rng), kind, freq, q), attack_s, decay_s)
    return FadeEdges(hit, 0.0, seconds / 5)


def PitchDrop(seconds, start_hz, end_hz, drop_s, decay_s):
    """A sine whose pitch falls from start_hz towards end_hz with time constant drop_s."""
    count = Samples(seconds)
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = end_hz + (start_hz - end_hz) * math.exp(-t / drop_s)
        out[i] = math.sin(2.0 * math.pi * phase) * math.exp(-t / decay_s)
        phase += f / RATE
    return FadeEdges(out, 0.0005, 0.01)


def Seam(loop):
    lead = Samples(SEAM_LEAD_S)
    loop = loop[-lead:] + loop[:-lead]
    count = Samples(SEAM_DIP_S)
    for i in range(count):
        level = 0.5 - 0.5 * math.cos(math.pi * i / count)
        loop[i] *= level
        loop[-1 - i] *= level
    return loop


def CircularEcho(signal, delay_s, feedback, wet):
    """Feedback echo of a loop whose repeats run round the loop boundary: three passes settle
    the repeats, and the last pass is the loop's steady state."""
    length = len(signal)
    delay = Samples(delay_s)
    line = [0.0] * (3 * length)
    for i in range(3 * length):
        line[i] = signal[i % length] + (feedback * line[i - delay] if i >= delay else 0.0)
    tail = line[2 * length :]
    return [dry + wet * (echo - dry) for dry, echo in zip(signal, tail)]


# ---------------------------------------------------------------------------------------------
# Instruments

SOFT_TRIANGLE = Wavetable([(1, 1.0), (3, 1.0 / 9), (5, 1.0 / 25)])
FLUTE = Wavetable([(1, 1.0), (2, 0.22), (3, 0.08), (4, 0.03)])
BASS = Wavetable([(1, 1.0), (2, 0.35), (3, 0.12)])
BRASS = Wavetable([(k, 1.0 / k) for k in range(1, 13)])
SQUARISH = Wavetable([(k, 1.0 / k) for k in (1, 3, 5, 7, 9)])


def ElectricPiano(note, seconds):
    return DampedPartials(
        Frequency(note), [(1, 1.0, 0.9), (2, 0.3, 0.35), (3, 0.1, 0.18), (7.1, 0.03, 0.03)],
        seconds, attack_s=0.003, release_s=0.08)


def Pluck(note, seconds, brightness=1.0):
    partials = [(k, brightness ** (k - 1) / k, 0.5 / k) for k in range(1, 9)]
    return DampedPartials(Frequency(note), partials, seconds, attack_s=0.002, release_s=0.05)


def Bell(note, seconds, ring_s=0.35):
    partials = [(1, 1.0, ring_s), (2, 0.3, ring_s * 0.45), (3, 0.12, ring_s * 0.25),
                (4.2, 0.06, ring_s * 0.15), (1.003, 0.5, ring_s)]
    return DampedPartials(Frequency(note), partials, seconds, attack_s=0.001, release_s=0.03)


def DrumKick(loudness=1.0):
    return [loudness * v for v in PitchDrop(0.32, 150.0, 48.0, 0.03, 0.12)]


def DrumSnare(rng):
    noise = FilteredNoiseHit(0.2, rng, "bandpass", 2200.0, 0.6, 0.001, 0.05)
    body = DampedPartials(185.0, [(1, 0.6, 0.05), (1.6, 0.3, 0.03)], 0.2)
    return [n + b for n, b in zip(noise, body)]


def DrumHat(rng):
    return FilteredNoiseHit(0.06, rng, "highpass", 7500.0, 0.7, 0.0005, 0.018)


def Shaker(rng):
    return FilteredNoiseHit(0.11, rng, "bandpass", 5500.0, 1.2, 0.012, 0.035)


# ---------------------------------------------------------------------------------------------
# Sound effects


def DiceRoll():
    """Two dice dropped on a table: each bounce comes sooner and softer than the last."""
    rng = random.Random(1101)
    out = Silence(0.62)
    for first_hit, gaps in ((0.0, (0.12, 0.09, 0.07, 0.05, 0.04)),
                            (0.035, (0.14, 0.1, 0.06, 0.045))):
        at = first_hit
        level = 1.0
        for gap in gaps + (None,):
            pitch = rng.uniform(0.85, 1.2)
            click = DampedPartials(2300.0 * pitch, [(1, 0.7, 0.008), (1.55, 0.5, 0.006),
                                                   (2.4, 0.35, 0.004)], 0.04)
            tick = FilteredNoiseHit(0.02, rng, "bandpass", 3800.0 * pitch, 2.0, 0.0003, 0.003)
            thud = DampedPartials(190.0 * pitch, [(1, 0.6, 0.018)], 0.06)
            for part, gain in ((click, 1.0), (tick, 0.8), (thud, 0.7)):
                MixInto(out, part, at, level * gain)
            if gap is None:
                break
            at += gap * rng.uniform(0.9, 1.1)
            level *= 0.78
    return FadeEdges(out, 0.0, 0.02)


def ChipMove():
    """A soft wooden tap; low and short so that a run of steps does not tire the ear."""
    rng = random.Random(1202)
    out = DampedPartials(520.0, [(1, 1.0, 0.02), (2.32, 0.4, 0.009), (4.1, 0.12, 0.005)], 0.12,
                         attack_s=0.0008, release_s=0.03)
    MixInto(out, FilteredNoiseHit(0.01, rng, "lowpass", 3000.0, 0.7, 0.0003, 0.0015), 0.0, 0.25)
    return out


def GetHome():
    out = Silence(0.6)
    for index, note in enumerate(("G5", "C6", "E6", "G6", "C7")):
        MixInto(out, Bell(note, 0.6 - index * 0.055, ring_s=0.22 + 0.05 * index),
                index * 0.055, 0.55 + 0.1 * index)
    return FadeEdges(out, 0.0, 0.08)


def PlayerWins():
    """A brass fanfare in C: three pick-up notes, a call, an answer and a held chord."""
    rng = random.Random(1404)
    out = Silence(2.0)
    brass_calls = [(0.0, "C5", 0.11), (0.12, "E5", 0.11), (0.24, "G5", 0.11), (0.36, "C6", 0.36),
                   (0.75, "G5", 0.13)]
    for at, note, length in brass_calls:
        MixInto(out, Voice(BRASS, Frequency(note), length, (0.012, 0.05, 0.8, 0.03)), at, 0.5)
    for note, gain in (("C6", 0.5), ("G5", 0.3), ("E5", 0.3), ("C5", 0.25)):
        held = Voice(BRASS, Frequency(note), 1.08, (0.015, 0.15, 0.75, 0.45), (5.5, 0.12, 0.3))
        MixInto(out, held, 0.9, gain)
    MixInto(out, Voice(BASS, Frequency("C3"), 1.08, (0.01, 0.3, 0.7, 0.45)), 0.9, 0.5)
    for at, note in ((0.0, "C3"), (0.36, "G2")):
        MixInto(out, Voice(BASS, Frequency(note), 0.34, (0.005, 0.1, 0.6, 0.05)), at, 0.45)
    brass = Biquad(out, "lowpass", 3200.0, 0.7)
    MixInto(brass, FilteredNoiseHit(1.0, rng, "highpass", 5000.0, 0.7, 0.002, 0.25), 0.9, 0.12)
    for index, note in enumerate(("C7", "E7", "G7", "C8")):
        MixInto(brass, Bell(note, 0.5, ring_s=0.18), 0.95 + index * 0.06, 0.1)
    MixInto(brass, DrumKick(), 0.9, 0.6)
    return FadeEdges(brass, 0.0, 0.05)


def Kick():
    """A capture: a pop, a short crash and a swoop down to a low thump."""
    rng = random.Random(1505)
    out = Silence(0.5)
    MixInto(out, DampedPartials(1300.0, [(1, 1.0, 0.004), (1.7, 0.5, 0.003)], 0.03), 0.0, 0.9)
    MixInto(out, FilteredNoiseHit(0.35, rng, "highpass", 2500.0, 0.7, 0.0008, 0.07), 0.0, 0.55)
    MixInto(out, FilteredNoiseHit(0.2, rng, "bandpass", 900.0, 0.8, 0.0008, 0.03), 0.0, 0.7)
    swoop = Voice(SOFT_TRIANGLE, 900.0, 0.46, (0.004, 0.4, 0.35, 0.12), glide_to=70.0)
    MixInto(out, swoop, 0.005, 0.8)
    MixInto(out, DampedPartials(62.0, [(1, 1.0, 0.09)], 0.3), 0.0, 0.6)
    return FadeEdges(out, 0.0, 0.04)


def TurnCue():
    """A person's turn: two soft bell notes a fourth apart, rising, short enough to sit under
    the dice and a move."""
    out = Silence(0.42)
    MixInto(out, Bell("E6", 0.3, ring_s=0.16), 0.0, 0.55)
    MixInto(out, Bell("A6", 0.32, ring_s=0.2), 0.09, 0.7)
    return FadeEdges(out, 0.0, 0.06)


def MenuClick():
    rng = random.Random(1606)
    out = DampedPartials(2400.0, [(1, 1.0, 0.007), (1.62, 0.5, 0.004), (0.5, 0.5, 0.012)], 0.08,
                         attack_s=0.0003, release_s=0.015)
    MixInto(out, FilteredNoiseHit(0.01, rng, "highpass", 4000.0, 0.7, 0.0002, 0.0012), 0.0, 0.4)
    return out


def GameStart():
    """An upbeat run up the C major chord with a bass under it and a tick on every note."""
    rng = random.Random(1707)
    out = Silence(1.0)
    run = [(0.0, "C5"), (0.1, "E5"), (0.2, "G5"), (0.3, "C6"), (0.55, "G5"), (0.65, "C6")]
    for index, (at, note) in enumerate(run):
        length = 0.35 if index == len(run) - 1 else 0.2
        lead = Voice(SQUARISH, Frequency(note), length, (0.004, 0.06, 0.6, 0.06))
        MixInto(out, lead, at, 0.3)
        MixInto(out, Pluck(note, 1.0 - at, brightness=0.8), at, 0.45)
        MixInto(out, DrumHat(rng), at, 0.25)
    for at, note, length in ((0.0, "C3", 0.28), (0.3, "G2", 0.24), (0.65, "C3", 0.35)):
        MixInto(out, Voice(BASS, Frequency(note), length, (0.005, 0.08, 0.6, 0.06)), at, 0.5)
    MixInto(out, DrumKick(), 0.0, 0.6)
    MixInto(out, DrumKick(), 0.65, 0.6)
    MixInto(out, DrumSnare(rng), 0.3, 0.3)
    return FadeEdges(out, 0.0, 0.06)


# ---------------------------------------------------------------------------------------------
# Music
#
# A song is a list of bars: (bass root, chord tones, melody), the melody as (beat, note, beats).
# Each loop ends on the dominant so that its last bar leads back into its first.

MENU_SONG = {
    "bpm": 100,
    "bars": [
        ("F2", ("F4", "A4", "C5"), [(0, "A4", 1), (1, "C5", 1), (2, "F5", 1.5), (3.5, "E5", 0.5)]),
        ("A2", ("E4", "A4", "C5"), [(0, "E5", 1.5), (1.5, "C5", 0.5), (2, "A4", 2)]),
        ("Bb2", ("F4", "Bb4", "D5"), [(0, "D5", 1), (1, "F5", 1), (2, "D5", 1), (3, "Bb4", 1)]),
        ("C3", ("E4", "G4", "C5"), [(0, "C5", 1.5), (1.5, "D5", 0.5), (2, "E5", 1), (3, "G5", 1)]),
        ("F2", ("F4", "A4", "C5"), [(0, "A5", 1.5), (1.5, "G5", 0.5), (2, "F5", 1), (3, "C5", 1)]),
        ("D3", ("D4", "F4", "A4"), [(0, "D5", 1), (1, "F5", 1), (2, "A5", 2)]),
        ("G2", ("D4", "G4", "Bb4"),
         [(0, "Bb5", 1), (1, "A5", 0.5), (1.5, "G5", 0.5), (2, "D5", 1), (3, "G5", 1)]),
        ("C3", ("E4", "G4", "C5"), [(0, "E5", 2), (2, "G5", 1), (3, "E5", 1)]),
        ("Bb2", ("F4", "Bb4", "D5"),
         [(0, "F5", 1.5), (1.5, "D5", 0.5), (2, "Bb4", 1), (3, "D5", 1)]),
        ("A2", ("E4", "A4", "C5"), [(0, "C5", 1.5), (1.5, "E5", 0.5), (2, "A5", 2)]),
        ("G2", ("D4", "G4", "Bb4"), [(0, "G5", 1), (1, "F5", 1), (2, "D5", 1), (3, "Bb4", 1)]),
        ("C3", ("E4", "G4", "Bb4"), [(0, "C5", 2), (2, "E5", 1.5)]),
    ],
}

MATCH_SONG = {
    "bpm": 120,
    "bars": [
        ("G2", ("G4", "B4", "D5"),
         [(0, "B4", 0.5), (0.5, "D5", 0.5), (1, "G5", 1), (2, "F#5", 0.5), (2.5, "G5", 0.5),
          (3, "D5", 1)]),
        ("E2", ("E4", "G4", "B4"),
         [(0, "E5", 0.5), (0.5, "G5", 0.5), (1, "B5", 1), (2, "A5", 0.5), (2.5, "G5", 0.5),
          (3, "E5", 1)]),
        ("C3", ("E4", "G4", "C5"),
         [(0, "E5", 1), (1, "G5", 0.5), (1.5, "E5", 0.5), (2, "C5", 1), (3, "E5", 0.5),
          (3.5, "G5", 0.5)]),
        ("D3", ("D4", "F#4", "A4"),
         [(0, "F#5", 1.5), (1.5, "E5", 0.5), (2, "D5", 1), (3, "A4", 1)]),
        ("G2", ("G4", "B4", "D5"),
         [(0, "G5", 0.5), (0.5, "B5", 0.5), (1, "D6", 1), (2, "B5", 0.5), (2.5, "A5", 0.5),
          (3, "G5", 1)]),
        ("B2", ("F#4", "B4", "D5"),
         [(0, "F#5", 0.5), (0.5, "D5", 0.5), (1, "B4", 1), (2, "D5", 0.5), (2.5, "F#5", 0.5),
          (3, "B5", 1)]),
        ("C3", ("E4", "G4", "C5"),
         [(0, "C6", 1), (1, "B5", 0.5), (1.5, "A5", 0.5), (2, "G5", 1), (3, "E5", 1)]),
        ("D3", ("D4", "F#4", "A4"),
         [(0, "F#5", 0.5), (0.5, "G5", 0.5), (1, "A5", 1.5), (2.5, "F#5", 0.5), (3, "D5", 1)]),
        ("E2", ("E4", "G4", "B4"),
         [(0, "G5", 1), (1, "E5", 0.5), (1.5, "G5", 0.5), (2, "B5", 1.5), (3.5, "A5", 0.5)]),
        ("C3", ("E4", "G4", "C5"), [(0, "G5", 1), (1, "E5", 1), (2, "C5", 1), (3, "E5", 1)]),
        ("A2", ("E4", "A4", "C5"),
         [(0, "A5", 0.5), (0.5, "G5", 0.5), (1, "E5", 1), (2, "C5", 0.5), (2.5, "E5", 0.5),
          (3, "A5", 1)]),
        ("D3", ("D4", "F#4", "C5"),
         [(0, "F#5", 1), (1, "A5", 1), (2, "A5", 0.5), (2.5, "F#5", 0.5), (3, "D5", 0.5)]),
    ],
}

# Chord-tone indices of the menu's arpeggio; 3 is the lowest tone an octave up.
MENU_ARPEGGIO = (0, 2, 1, 2, 3, 2, 1, 2)
# Semitones above the root for the match bass's eighth notes.
MATCH_BASS_LINE = (0, 0, 12, 0, 7, 0, 12, 7)


def Transpose(note, semitones):
    return Midi(note) + semitones


def MenuMusic():
    """Calm: a soft triangle pad, an electric-piano arpeggio, a flute tune, a round bass and
    only a shaker and a soft kick for rhythm."""
    rng = random.Random(2101)
    beat = 60.0 / MENU_SONG["bpm"]
    bar_s = 4 * beat
    bars = MENU_SONG["bars"]
    length = len(bars) * bar_s
    backing = Silence(length)
    melody = Silence(length)
    for index, (root, chord, tune) in enumerate(bars):
        start = index * bar_s
        for tone in chord:
            pad = Voice(SOFT_TRIANGLE, Frequency(Transpose(tone, -12)), bar_s + 0.3,
                        (0.5, 0.5, 0.8, 0.6))
            MixInto(backing, pad, start, 0.07, wrap=True)
        tones = [Midi(t) for t in chord] + [Midi(chord[0]) + 12]
        for step, tone_index in enumerate(MENU_ARPEGGIO):
            MixInto(backing, ElectricPiano(tones[tone_index], 1.2), start + step * beat / 2,
                    0.16, wrap=True)
        for at_beat, note in ((0, root), (2, Transpose(root, 7))):
            bass = Voice(BASS, Frequency(note), 1.8 * beat, (0.01, 0.25, 0.7, 0.15))
            MixInto(backing, bass, start + at_beat * beat, 0.42, wrap=True)
        for at_beat in (0, 2):
            MixInto(backing, DrumKick(), start + at_beat * beat, 0.35, wrap=True)
        for step in range(8):
            accent = 0.09 if step % 2 else 0.05
            MixInto(backing, Shaker(rng), start + step * beat / 2, accent, wrap=True)
        for at_beat, note, beats in tune:
            voice = Voice(FLUTE, Frequency(note), beats * beat, (0.04, 0.15, 0.75, 0.12),
                          vibrato=(5.0, 0.12, 0.18))
            MixInto(melody, voice, start + at_beat * beat, 0.3, wrap=True)
    melody = CircularEcho(melody, 0.75 * beat, 0.3, 0.3)
    return Seam([b + m for b, m in zip(backing, melody)])


def MatchMusic():
    """Livelier: a bouncing bass, off-beat chord stabs, a plucked tune with an echo, and a kick,
    snare and hi-hat beat."""
    rng = random.Random(2202)
    beat = 60.0 / MATCH_SONG["bpm"]
    bar_s = 4 * beat
    bars = MATCH_SONG["bars"]
    length = len(bars) * bar_s
    backing = Silence(length)
    melody = Silence(length)
    for index, (root, chord, tune) in enumerate(bars):
        start = index * bar_s
        for step, semitones in enumerate(MATCH_BASS_LINE):
            bass = Voice(BASS, Frequency(Transpose(root, semitones)), 0.45 * beat,
                         (0.005, 0.08, 0.6, 0.05))
            MixInto(backing, bass, start + step * beat / 2, 0.4, wrap=True)
        for at_beat in (0.5, 1.5, 2.5, 3.5):
            for tone in chord:
                stab = Voice(SQUARISH, Frequency(tone), 0.16, (0.004, 0.05, 0.5, 0.05))
                MixInto(backing, stab, start + at_beat * beat, 0.06, wrap=True)
        kicks = (0, 2, 2.5) if index % 2 else (0, 2)
        for at_beat in kicks:
            MixInto(backing, DrumKick(), start + at_beat * beat, 0.5, wrap=True)
        for at_beat in (1, 3):
            MixInto(backing, DrumSnare(rng), start + at_beat * beat, 0.28, wrap=True)
        for step in range(8):
            MixInto(backing, DrumHat(rng), start + step * beat / 2, 0.14 if step % 2 else 0.08,
                    wrap=True)
        for at_beat, note, beats in tune:
            MixInto(melody, Pluck(note, beats * beat + 0.25, brightness=0.75),
                    start + at_beat * beat, 0.4, wrap=True)
            lead = Voice(FLUTE, Frequency(note), beats * beat, (0.01, 0.1, 0.55, 0.06))
            MixInto(melody, lead, start + at_beat * beat, 0.12, wrap=True)
    melody = CircularEcho(melody, 0.75 * beat, 0.25, 0.25)
    return Seam([b + m for b, m in zip(backing, melody)])


# ---------------------------------------------------------------------------------------------
# Levelling and output

CLIPS = [
    ("dice_roll", DiceRoll, "effect"),
    ("chip_move", ChipMove, "effect"),
    ("get_home", GetHome, "effect"),
    ("player_wins", PlayerWins, "effect"),
    ("kick", Kick, "effect"),
    ("menu_click", MenuClick, "effect"),
    ("turn_cue", TurnCue, "effect"),
    ("game_start", GameStart, "effect"),
    ("menu_music", MenuMusic, "music"),
    ("match_music", MatchMusic, "music"),
]


def Decibels(value):
    return 20.0 * math.log10(value) if value > 0 else float("-inf")


def LoudestWindowRms(signal):
    window = min(len(signal), Samples(LOUDNESS_WINDOW_S))
    energy = sum(v * v for v in signal[:window])
    loudest = energy
    for i in range(window, len(signal)):
        energy += signal[i] * signal[i] - signal[i - window] * signal[i - window]
        loudest = max(loudest, energy)
    return math.sqrt(max(loudest, 0.0) / window)


def WholeRms(signal):
    return math.sqrt(sum(v * v for v in signal) / len(signal))


def Level(signal, kind):
    """Scales to the kind's loudness; an effect whose peak would then pass the ceiling is
    saturated softly (within MAX_SATURATION_DB), music is scaled down instead."""
    if kind == "effect":
        measure, target_db, saturation_db = (LoudestWindowRms, EFFECT_LOUDNESS_DB,
                                             MAX_SATURATION_DB)
    else:
        measure, target_db, saturation_db = (WholeRms, MUSIC_LOUDNESS_DB, 0.0)
    ceiling = 10.0 ** (PEAK_CEILING_DB / 20.0)
    peak = max(abs(v) for v in signal)
    gain = min(10.0 ** (target_db / 20.0) / measure(signal),
               ceiling * 10.0 ** (saturation_db / 20.0) / peak)
    scaled = [v * gain for v in signal]
    if peak * gain > ceiling:
        scaled = [ceiling * math.tanh(v / ceiling) for v in scaled]
    return scaled, Decibels(measure(scaled)), Decibels(max(abs(v) for v in scaled))


def WriteWav(path, signal):
    frames = bytearray()
    for v in signal:
        sample = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += sample.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def Main(arguments):
    if len(arguments) != 1:
        sys.exit("usage: synth_audio.py OUTPUT_DIR")
    out_dir = arguments[0]
    os.makedirs(out_dir, exist_ok=True)
    for name, render, kind in CLIPS:
        signal = render()
        if kind == "effect":
            signal = Silence(EFFECT_LEAD_S) + signal
        signal, loudness_db, peak_db = Level(signal, kind)
        WriteWav(os.path.join(out_dir, name + ".wav"), signal)
        print(f"{name}: {len(signal) / RATE:.3f} s, loudness {loudness_db:.1f} dB, "
              f"peak {peak_db:.1f} dBFS")


if __name__ == "__main__":
    Main(sys.argv[1:])
