#!/usr/bin/env python3
"""Writes resources/correct.wav: the margin bell, a short bright ding.

16-bit mono PCM at 22050 Hz, about 150 ms: a 1320 Hz tone with a softer
octave and a fifth above it, a 3 ms rise to avoid a click and an exponential
decay to silence. Run it again only to change the sound; the .wav is committed.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050
DURATION = 0.15
BASE = 1320.0
PARTIALS = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12))  # (frequency ratio, amplitude)
PEAK = 0.6 * 32767
ATTACK = 0.003
DECAY = 0.035  # time constant of the fade, in seconds


def sample(i):
    t = i / RATE
    envelope = min(1.0, t / ATTACK) * math.exp(-t / DECAY)
    # The last millisecond is faded to zero so the sound ends without a click.
    envelope *= min(1.0, (DURATION - t) / 0.001)
    tone = sum(a * math.sin(2 * math.pi * BASE * r * t) for r, a in PARTIALS)
    return tone / sum(a for _, a in PARTIALS) * envelope


def main():
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "resources" / "correct.wav"
    frames = b"".join(struct.pack("<h", round(PEAK * sample(i))) for i in range(int(RATE * DURATION)))
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
