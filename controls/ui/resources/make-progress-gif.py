#!/usr/bin/env python3
"""Draws the progress animation of rendo: a sheet of paper on which rows of
figures are written one after the other, 32 x 32 pixels, looping. Writes an
animated GIF (GIF89a, LZW of our own, no libraries) to the path given, by
default progress.gif beside this script. The GIF is committed; run this only
to change the drawing."""

import os
import struct
import sys

SIZE = 32

# Palette index -> RGB. Index 0 is transparent.
PALETTE = [
    (255, 255, 255),  # 0 transparent
    (90, 100, 112),   # 1 outline of the sheet
    (255, 255, 255),  # 2 paper
    (214, 220, 228),  # 3 folded corner
    (0, 0, 128),      # 4 figures (navy, the selection colour of the wizard)
    (150, 170, 205),  # 5 figures just being written
    (200, 60, 40),    # 6 the pen
    (0, 0, 0),        # 7 unused
]

SHEET = (7, 3, 24, 28)  # left, top, right, bottom (inclusive)
FOLD = 5
ROWS = [(8, 21), (11, 19), (14, 21), (17, 17), (20, 21), (23, 20)]  # y, last x
ROW_LEFT = 10


def blank():
    return [[0] * SIZE for _ in range(SIZE)]


def draw_sheet(img):
    left, top, right, bottom = SHEET
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x > right - FOLD + (y - top) and y < top + FOLD:
                continue  # cut off by the folded corner
            edge = x in (left, right) or y in (top, bottom)
            img[y][x] = 1 if edge else 2
    # The folded corner and its diagonal edge.
    for i in range(FOLD + 1):
        img[top + i][right - FOLD + i] = 1
        for x in range(right - FOLD, right - FOLD + i):
            img[top + i][x] = 3
    for i in range(FOLD):
        img[top + FOLD][right - FOLD + i] = 1
        img[top + i][right - FOLD] = 1


def draw_row(img, y, right, colour):
    for x in range(ROW_LEFT, right + 1):
        # Figures in groups of three, like amounts with thousands separators.
        if (x - ROW_LEFT) % 4 != 3:
            img[y][x] = colour


def draw_pen(img, x, y):
    for i in range(4):
        if 0 <= y - i < SIZE and 0 <= x + i < SIZE:
            img[y - i][x + i] = 6
        if 0 <= y - i - 1 < SIZE and 0 <= x + i < SIZE:
            img[y - i - 1][x + i] = 6


def frames():
    out = []
    for row in range(len(ROWS) + 1):
        for half in (0, 1):
            if row == len(ROWS) and half == 1:
                break
            img = blank()
            draw_sheet(img)
            for done in range(row):
                draw_row(img, ROWS[done][0], ROWS[done][1], 4)
            if row < len(ROWS):
                y, last = ROWS[row]
                reach = ROW_LEFT + (last - ROW_LEFT) // 2 if half == 0 else last
                draw_row(img, y, reach, 5)
                draw_pen(img, reach + 1, y)
            out.append((img, 12 if row < len(ROWS) else 80))
    return out


def lzw(pixels, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = bits = 0

    def emit(code, width):
        nonlocal acc, bits
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, width = reset()
    emit(clear, width)
    w = bytes([pixels[0]])
    for p in pixels[1:]:
        wc = w + bytes([p])
        if wc in table:
            w = wc
            continue
        emit(table[w], width)
        table[wc] = next_code
        # The decoder adds its entries one code later: it reads wider codes
        # once the entry 2^width exists on this side.
        if next_code == (1 << width) and width < 12:
            width += 1
        next_code += 1
        if next_code == 4096:
            emit(clear, width)
            table, next_code, width = reset()
        w = bytes([p])
    emit(table[w], width)
    emit(end, width)
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif(frame_list):
    out = bytearray(b"GIF89a")
    # Logical screen with a global colour table of 8 entries.
    out += struct.pack("<HHBBB", SIZE, SIZE, 0xF2, 0, 0)
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    # Loop forever.
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    for img, delay in frame_list:
        # Graphic control: restore to background, transparent index 0.
        out += b"\x21\xF9\x04" + bytes((0x09,)) + struct.pack("<H", delay) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out.append(3)
        out += sub_blocks(lzw([p for row in img for p in row], 3))
    out += b"\x3B"
    return bytes(out)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "progress.gif")
    with open(target, "wb") as f:
        f.write(gif(frames()))


if __name__ == "__main__":
    main()
