#!/usr/bin/env python3
"""Writes the keyboard's own resources into this folder, named by resource id: the key click
(168.wav) and the pictures 168-171 (arrows), 173 (mini key) and 178 (product icon).
Run again only to change them; the files are kept in the repository."""
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)
INK = (40, 40, 40, 255)


def arrow(direction, size=16):
    """A filled triangle pointing up, down, left or right, with a one-pixel margin."""
    def pixel(x, y):
        # Map to "pointing up" coordinates.
        u, v = {"up": (x, y), "down": (x, size - 1 - y), "left": (y, x),
                "right": (y, size - 1 - x)}[direction]
        top, bottom = 3, size - 4
        if v < top or v > bottom:
            return CLEAR
        half = (v - top + 1) * (size / 2 - 2) / (bottom - top + 1)
        centre = (size - 1) / 2
        return INK if abs(u - centre) <= half else CLEAR
    return pixel


def mini_key(x, y, w=24, h=12):
    """A small key with a bar: the keyboard shrinks to the mini window."""
    if x in (0, w - 1) or y in (0, h - 1):
        return (90, 90, 90, 255)
    if 4 <= x < w - 4 and h - 5 <= y < h - 3:
        return INK
    return (235, 235, 235, 255)


def product_icon(x, y, size=128):
    """A keyboard seen from above: a rounded body with three rows of keys and a space bar."""
    left, top, right, bottom, radius = 8, 32, size - 9, size - 33, 10
    inside_x = left + radius <= x <= right - radius
    inside_y = top + radius <= y <= bottom - radius
    corner = min((x - cx) ** 2 + (y - cy) ** 2
                 for cx in (left + radius, right - radius) for cy in (top + radius, bottom - radius))
    body = (left <= x <= right and top <= y <= bottom) and (inside_x or inside_y or corner <= radius ** 2)
    if not body:
        return CLEAR
    # Keys: a grid of 10 x 3 keys and a space bar row.
    kx, ky = x - (left + 6), y - (top + 6)
    pitch = 10.6
    col, row = int(kx // pitch), int(ky // 12)
    in_key = kx >= 0 and ky >= 0 and (kx % pitch) < pitch - 2.5 and (ky % 12) < 9.5
    if in_key and row < 3 and col < 10:
        return (250, 250, 250, 255)
    if in_key and row == 3 and 2 <= col < 8:
        return (250, 250, 250, 255)
    return (46, 92, 160, 255)


def write_click(name, rate=44100, ms=18):
    """A short key click: a decaying burst of filtered noise over a low thump, 16-bit mono."""
    rng = random.Random(168)
    n = rate * ms // 1000
    samples, last = [], 0.0
    for i in range(n):
        t = i / rate
        decay = math.exp(-t * 380)
        noise = rng.uniform(-1, 1)
        last = 0.6 * last + 0.4 * noise  # soften the hiss
        thump = math.sin(2 * math.pi * 180 * t) * math.exp(-t * 200)
        samples.append(max(-1.0, min(1.0, 0.55 * last * decay + 0.35 * thump)))
    data = b"".join(struct.pack("<h", int(s * 32000)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + data)


if __name__ == "__main__":
    write_click("168.wav")
    write_png("168.png", 16, 16, arrow("up"))
    write_png("169.png", 16, 16, arrow("down"))
    write_png("170.png", 16, 16, arrow("left"))
    write_png("171.png", 16, 16, arrow("right"))
    write_png("173.png", 24, 12, mini_key)
    write_png("178.png", 128, 128, product_icon)
