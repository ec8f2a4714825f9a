#!/usr/bin/env python3
"""Writes the seed corpora of the sound reader harnesses: python3 fuzz/make_sound_seeds.py
(needs oggenc from vorbis-tools for the Ogg seeds)."""
import math
import os
import struct
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
wave_dir = os.path.join(here, "corpus", "sound_wave_reader")
ogg_dir = os.path.join(here, "corpus", "sound_ogg_reader")
os.makedirs(wave_dir, exist_ok=True)
os.makedirs(ogg_dir, exist_ok=True)


def chunk(ident, body):
    return ident + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def riff(*chunks):
    inner = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(inner)) + inner


def fmt(channels, rate, bits, mask=None):
    block = channels * bits // 8
    body = struct.pack("<HHIIHH", 1 if mask is None else 0xFFFE, channels, rate, rate * block, block, bits)
    if mask is not None:
        guid = bytes([1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        body += struct.pack("<HHI", 22, bits, mask) + guid
    return chunk(b"fmt ", body)


def tone(channels, frames, bits=16):
    out = bytearray()
    for i in range(frames):
        for c in range(channels):
            v = math.sin(2 * math.pi * (300 + 100 * c) * i / 8000)
            out += struct.pack("<h", int(v * 16000)) if bits == 16 else struct.pack("<B", int(128 + v * 100))
    return bytes(out)


waves = {
    "mono16.wav": riff(fmt(1, 8000, 16), chunk(b"data", tone(1, 24))),
    "stereo8_odd.wav": riff(fmt(2, 8000, 8), chunk(b"LIST", b"abc"), chunk(b"data", tone(2, 11, 8)[:21])),
    "ext51.wav": riff(fmt(6, 8000, 16, 0x3F), chunk(b"data", tone(6, 6))),
    "data_first.wav": riff(chunk(b"data", tone(1, 16)), fmt(1, 8000, 16)),
    # A data size far beyond the file, as streaming writers leave it.
    "long_size.wav": b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + fmt(1, 8000, 16) + b"data"
    + struct.pack("<I", 0xFFFFFFFF) + tone(1, 8),
}
for name, data in waves.items():
    with open(os.path.join(wave_dir, name), "wb") as f:
        f.write(data)

with tempfile.TemporaryDirectory() as tmp:
    for name, channels in (("mono.ogg", 1), ("stereo.ogg", 2), ("surround.ogg", 6)):
        source = os.path.join(tmp, "in.wav")
        with open(source, "wb") as f:
            f.write(riff(fmt(channels, 8000, 16), chunk(b"data", tone(channels, 400))))
        subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", "7", source, "-o", os.path.join(ogg_dir, name)],
                       check=True)
