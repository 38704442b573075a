#!/usr/bin/env python3
"""Writes cp932-table.txt, the code page 932 table both builds are checked
against (tests/platform/Cp932TableTest.cpp): Python's own cp932 codec (the
Windows table), with the rules of platform/Cp932.h applied on top:
  - the single bytes 80, A0, FD-FF are not characters;
  - on the way in, the characters with a second Unicode candidate and the yen
    sign / overline are written as their CP932 twin;
  - a character of the NEC-selected IBM extensions (ED 40-EE FC) is written
    as its IBM extension code (FA 40-FC 4B), as Windows does.
Lines:
  D <bytes hex> <code point hex>   a CP932 code and the character it reads as
  E <code point hex> <bytes hex>   a character and the bytes it is written as
Every 1- and 2-byte code not listed with D is refused when read; every code
point of the Basic Multilingual Plane not listed with E is refused when
written."""
import sys

NOT_CHARACTERS = {0x80, 0xA0, 0xFD, 0xFE, 0xFF}
EXTRA_IN = {0x00A5: b"\x5c", 0x203E: b"\x7e", 0x301C: b"\x81\x60", 0x2212: b"\x81\x7c",
            0x2016: b"\x81\x61", 0x2014: b"\x81\x5c", 0x00A2: b"\x81\x91", 0x00A3: b"\x81\x92",
            0x00AC: b"\x81\xca"}

def lead(b): return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC

IBM = {}
for code in range(0xFA40, 0xFC4C):
    try:
        IBM.setdefault(bytes([code >> 8, code & 0xFF]).decode("cp932"), bytes([code >> 8, code & 0xFF]))
    except UnicodeDecodeError:
        pass

out = []
for b in range(256):
    if lead(b) or b in NOT_CHARACTERS:
        continue
    out.append("D %02X %04X" % (b, ord(bytes([b]).decode("cp932"))))
for l in range(256):
    if not lead(l):
        continue
    for t in range(0x40, 0xFD):
        if t == 0x7F:
            continue
        try:
            ch = bytes([l, t]).decode("cp932")
        except UnicodeDecodeError:
            continue
        out.append("D %02X%02X %04X" % (l, t, ord(ch)))
for cp in range(0x10000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    if cp in EXTRA_IN:
        b = EXTRA_IN[cp]
    else:
        try:
            b = chr(cp).encode("cp932")
        except UnicodeEncodeError:
            continue
        if len(b) == 1 and b[0] in NOT_CHARACTERS:
            continue
        if len(b) == 2 and 0xED <= b[0] <= 0xEE:
            b = IBM[chr(cp)]
    out.append("E %04X %s" % (cp, b.hex().upper()))
sys.stdout.write("\n".join(out) + "\n")
