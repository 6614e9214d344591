"""Sounds: every effect and the music the game plays, synthesised.

Each sound is built from a few plain pieces (tones with decaying partials, filtered noise,
envelopes) so that it sounds like what it names: a card's flick and slide, a knock on the table,
a chime for gin, a fanfare for a won match, a click. The samples are written as 16-bit mono WAV;
the names ending in .mp3 and .ogg go through Debian's encoders (lame, oggenc from vorbis-tools;
tools/deps.sh installs them). The noise comes from a seeded generator and the encoders are run
with fixed settings, so a rebuild writes the same files.

Runs alone (rebuilding only the sounds) or from gen.py:

    /usr/bin/python3 tools/assets/area_sounds.py [RES_DIR]
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050

# Note frequencies (Hz) used by the tunes.
NOTE = {
    "G3": 196.00, "A3": 220.00, "B3": 246.94, "C4": 261.63, "D4": 293.66, "E4": 329.63,
    "F4": 349.23, "G4": 392.00, "A4": 440.00, "B4": 493.88, "C5": 523.25, "D5": 587.33,
    "E5": 659.25, "F5": 698.46, "G5": 783.99, "A5": 880.00, "B5": 987.77, "C6": 1046.50,
    "D6": 1174.66, "E6": 1318.51, "G6": 1567.98,
}


# ---- pieces ----

def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix(into, piece, at=0.0, gain=1.0):
    """Adds piece into `into` starting at `at` seconds, growing it as needed."""
    start = int(RATE * at)
    end = start + len(piece)
    if end > len(into):
        into.extend([0.0] * (end - len(into)))
    for i, v in enumerate(piece):
        into[start + i] += v * gain
    return into


def tone(freq, seconds, partials=((1.0, 1.0, 1.0),), attack=0.004, vibrato=0.0):
    """A note: partials are (frequency ratio, amplitude, decay time in seconds, 0 = held)."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        v = 0.0
        for ratio, amp, decay in partials:
            level = amp * (math.exp(-t / decay) if decay > 0 else 1.0)
            v += level * math.sin(2 * math.pi * f * ratio * t)
        rise = min(1.0, t / attack) if attack > 0 else 1.0
        out.append(v * rise)
    # a short fade at the end, so that no note stops with a click
    fade = min(n, int(RATE * 0.01))
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def sweep(f0, f1, seconds, decay):
    """A sine gliding from f0 to f1 (a bubble's pop), dying away."""
    out = []
    phase = 0.0
    n = int(RATE * seconds)
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / seconds)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * math.exp(-t / decay) * min(1.0, t / 0.002))
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(RATE * seconds))]


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def lowpass2(samples, cutoff):
    """Two one-pole low-passes in a row: a steeper fall above the cutoff, a softer sound."""
    return lowpass(lowpass(samples, cutoff), cutoff)


def bandpass(samples, low, high):
    """Keeps what lies between low and high: the low part taken away from a steep low-pass."""
    kept = lowpass2(samples, high)
    return [a - b for a, b in zip(kept, lowpass(kept, low))]


def shaped(samples, envelope):
    """Multiplies each sample by envelope(t)."""
    return [v * envelope(i / RATE) for i, v in enumerate(samples)]


def decaying(attack, decay):
    return lambda t: min(1.0, t / attack) * math.exp(-max(0.0, t - attack) / decay)


def normalized(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


# ---- instruments ----

def bell(freq, seconds, decay):
    """A struck bell: partials at the inharmonic ratios of a bell, the high ones dying first."""
    return tone(freq, seconds, ((1.0, 1.0, decay), (2.0, 0.5, decay * 0.6), (2.76, 0.35, decay * 0.4),
                                (5.4, 0.12, decay * 0.2)), attack=0.002)


def mallet(freq, seconds, decay):
    """A soft mallet on a wooden bar: the fundamental and a faint fourth partial."""
    return tone(freq, seconds, ((1.0, 1.0, decay), (4.0, 0.25, decay * 0.3)), attack=0.003)


def brass(freq, seconds):
    """A bright held horn: harmonics falling as 1/k, a slight vibrato, a soft swell."""
    partials = tuple((float(k), 1.0 / k, 0.0) for k in range(1, 9))
    return shaped(tone(freq, seconds, partials, attack=0.03, vibrato=0.004),
                  lambda t: 0.8 + 0.2 * math.exp(-t / 0.08))


def flick(rng, seconds=0.09, bright=1.0):
    """A card flicked off the deck: a snap and a short rustle."""
    body = shaped(bandpass(noise(seconds, rng), 700 * bright, 5000 * bright), decaying(0.003, 0.022))
    snap = shaped(bandpass(noise(0.01, rng), 2000, 9000), decaying(0.0005, 0.002))
    return mix(body, snap, 0.0, 0.6)


def slide(rng, seconds, cutoff):
    """A card sliding over the felt: a swish that swells and fades, ending in a soft tap."""
    swish = shaped(bandpass(noise(seconds, rng), 250, cutoff),
                   lambda t: math.sin(math.pi * min(1.0, t / seconds)) ** 1.5)
    return mix(swish, tap(rng, 0.4), seconds * 0.85, 0.5)


def tap(rng, weight=1.0):
    """A card laid down: a low thud under a short paper slap."""
    thud = tone(140, 0.12, ((1.0, 1.0, 0.035), (2.3, 0.4, 0.015)), attack=0.001)
    slap = shaped(lowpass2(noise(0.12, rng), 900 + 1500 * weight), decaying(0.001, 0.018))
    return mix(thud, slap, 0.0, 1.2)


def knock(rng):
    """A knuckle on the wooden table: a low body resonance and a hard, brief attack."""
    body = tone(185, 0.16, ((1.0, 1.0, 0.04), (2.27, 0.6, 0.025), (3.9, 0.25, 0.012)), attack=0.0015)
    hit = shaped(lowpass2(noise(0.05, rng), 1400), decaying(0.0008, 0.006))
    return lowpass2(mix(body, hit, 0.0, 0.9), 3000)


# ---- the sounds ----

def s_button_click(rng):
    tick = tone(2600, 0.025, ((1.0, 1.0, 0.003),), attack=0.0005)
    return mix(tick, shaped(bandpass(noise(0.02, rng), 1500, 8000), decaying(0.0005, 0.002)), 0.0, 0.7)


def s_card_deal(rng):
    return flick(rng, 0.1)


def s_card_deal_for_discard(rng):
    # flicked off the deck, then turned face up on the pile
    return mix(flick(rng, 0.1), tap(rng, 0.6), 0.08, 0.5)


def s_card_drop(rng):
    return tap(rng)


def s_card_slide(rng):
    return slide(rng, 0.22, 2600)


def s_card_slide_opponent(rng):
    return slide(rng, 0.25, 1900)


def s_card_slide_player(rng):
    return slide(rng, 0.2, 3300)


def s_card_layoff(rng):
    out = slide(rng, 0.13, 2600)
    return mix(out, tap(rng, 0.8), 0.13, 0.8)


def s_cards_arrange(rng):
    out = []
    for k, bright in enumerate((1.0, 0.85, 1.1, 0.9, 1.05)):
        mix(out, flick(rng, 0.07, bright), 0.045 * k, 0.8 + 0.05 * k)
    return out


def s_card_remain(rng):
    beep = tone(NOTE["A5"], 0.06, ((1.0, 1.0, 0.0), (3.0, 0.15, 0.0)), attack=0.004)
    return mix(mix([], beep), beep, 0.13)


def s_knock(rng):
    return mix(mix([], knock(rng)), knock(rng), 0.17, 0.85)


def s_go_gin(rng):
    out = []
    for k, note in enumerate(("C6", "E6", "G6")):
        mix(out, bell(NOTE[note], 1.3 - 0.12 * k, 0.45), 0.12 * k, 1.0 - 0.1 * k)
    return out


def s_can_gin(rng):
    return mix(mix([], bell(NOTE["E5"], 0.25, 0.12)), bell(NOTE["B5"], 0.3, 0.15), 0.09)


def s_can_knock(rng):
    return mix(mix([], mallet(NOTE["G4"], 0.2, 0.09)), mallet(NOTE["D5"], 0.25, 0.11), 0.1)


def s_meld_made(rng):
    out = mix([], bell(NOTE["G5"], 0.5, 0.22))
    return mix(out, bell(NOTE["D6"], 0.5, 0.2), 0.0, 0.6)


def s_pass_turn(rng):
    soft = ((1.0, 1.0, 0.12), (3.0, 0.1, 0.05))
    return mix(mix([], tone(NOTE["E5"], 0.16, soft)), tone(NOTE["B4"], 0.25, soft), 0.13)


def s_point_collect(rng):
    coin = ((1.0, 1.0, 0.0), (3.0, 0.3, 0.0), (5.0, 0.15, 0.0))
    first = tone(NOTE["B5"], 0.07, coin, attack=0.002)
    second = shaped(tone(NOTE["E6"], 0.38, coin, attack=0.002), decaying(0.002, 0.12))
    return mix(mix([], first), second, 0.07)


def s_bubble1(rng):
    return sweep(380, 1150, 0.09, 0.025)


def s_bubble2(rng):
    out = mix([], sweep(300, 900, 0.08, 0.02))
    mix(out, sweep(330, 1000, 0.08, 0.02), 0.05, 0.9)
    return mix(out, sweep(220, 700, 0.18, 0.05), 0.1, 0.8)


def s_game_completed(rng):
    out = []
    for k, note in enumerate(("C5", "E5", "G5", "C6")):
        mix(out, mallet(NOTE[note], 0.6 if k == 3 else 0.25, 0.25 if k == 3 else 0.1), 0.1 * k)
    return out


def s_game_win(rng):
    out = []
    at = 0.0
    for note, length in (("G4", 0.14), ("C5", 0.14), ("E5", 0.14), ("G5", 0.36), ("E5", 0.14)):
        mix(out, brass(NOTE[note], length * 0.92), at)
        at += length
    for note in ("C5", "E5", "G5", "C6"):
        mix(out, shaped(brass(NOTE[note], 1.0), lambda t: 1.0 - 0.6 * t), at, 0.45)
    return lowpass(out, 3500)


def s_background_music(rng):
    """A calm loop of four bars (C, A minor, F, G): a soft pad and a picked arpeggio."""
    chords = (("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F4", "A4", "C5"), ("G3", "B3", "D4"))
    bar = 2.0
    out = silence(bar * len(chords))
    pad = ((1.0, 1.0, 0.0), (2.0, 0.2, 0.0))
    for b, chord in enumerate(chords):
        for note in chord:
            mix(out, shaped(tone(NOTE[note] / 2, bar, pad, attack=0.3),
                            lambda t: 1.0 - 0.5 * (t / bar)), b * bar, 0.18)
        pattern = chord + (chord[1],)
        for step in range(8):
            note = pattern[step % 4]
            mix(out, mallet(NOTE[note] * 2, 0.4, 0.12), b * bar + step * bar / 8, 0.3)
    return out[:int(RATE * bar * len(chords))]


# Every sound file the game plays: its path under res/, how it is made and its peak level.
SOUNDS = [
    ("Sounds/bubble1.wav", s_bubble1, 0.6),
    ("Sounds/bubble2.wav", s_bubble2, 0.6),
    ("Sounds/buttonClick.wav", s_button_click, 0.5),
    ("Sounds/canGin.wav", s_can_gin, 0.55),
    ("Sounds/canKnock.wav", s_can_knock, 0.55),
    ("Sounds/cardDeal.wav", s_card_deal, 0.6),
    ("Sounds/cardDealForDiscard.wav", s_card_deal_for_discard, 0.6),
    ("Sounds/cardDrop.wav", s_card_drop, 0.7),
    ("Sounds/cardLayoff.wav", s_card_layoff, 0.6),
    ("Sounds/cardRemain.wav", s_card_remain, 0.35),
    ("Sounds/cardSlide.wav", s_card_slide, 0.55),
    ("Sounds/cardSlideOpponent.wav", s_card_slide_opponent, 0.5),
    ("Sounds/cardSlideplayer.wav", s_card_slide_player, 0.55),
    ("Sounds/cardsArrange.wav", s_cards_arrange, 0.55),
    ("Sounds/gameCompleted.wav", s_game_completed, 0.6),
    ("Sounds/goGin.wav", s_go_gin, 0.7),
    ("Sounds/meldMade.wav", s_meld_made, 0.55),
    ("Sounds/passTurn.wav", s_pass_turn, 0.5),
    ("Sounds/pointCollect.wav", s_point_collect, 0.5),
    ("Sounds/knock.mp3", s_knock, 0.8),
    ("Sounds/GameWin.mp3", s_game_win, 0.7),
    ("audio/bgmusic.ogg", s_background_music, 0.4),
]


# ---- writing ----

def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


# The encoder of each compressed format.
ENCODERS = {".mp3": "lame", ".ogg": "oggenc"}


def write_encoded(path, samples, program):
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "source.wav")
        write_wav(source, samples)
        if path.endswith(".mp3"):
            command = [program, "--quiet", "-m", "m", "-b", "48", source, path]
        else:
            # a fixed stream serial number: oggenc picks a random one otherwise
            command = [program, "--quiet", "-q", "1", "--serial", "1", "-o", path, source]
        subprocess.run(command, check=True)


def generate(root):
    """Writes every sound; returns how many. Without an encoder, the files it would make are
    left as they are (the committed ones), with a warning."""
    written = 0
    for rel, make, peak in SOUNDS:
        path = os.path.join(root, rel)
        extension = os.path.splitext(rel)[1]
        program = shutil.which(ENCODERS[extension]) if extension in ENCODERS else None
        if extension in ENCODERS and not program:
            print(f"area_sounds: {ENCODERS[extension]} is missing (tools/deps.sh installs it); "
                  f"{rel} is kept as it is", file=sys.stderr)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # one seeded generator per file: changing one sound leaves the others' noise alone
        samples = normalized(make(random.Random(rel)), peak)
        if program:
            write_encoded(path, samples, program)
        else:
            write_wav(path, samples)
        written += 1
    return written


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "res")
    print(f"area_sounds: {generate(os.path.abspath(target))} sounds")
