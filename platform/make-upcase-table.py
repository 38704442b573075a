#!/usr/bin/env python3
"""Writes FileNameUpcaseTable.inc to standard output: the upcase table file
names are folded with where the system has none of its own
(platform/FileNameCase.cpp). From Unicode's UnicodeData.txt (the first
argument; ICU's source carries it as icu4c/source/data/unidata/; the second
argument names its Unicode version, 15.0 in ICU 72): every character of the
Basic Multilingual Plane with a simple uppercase mapping inside that plane,
whose uppercase has the character itself for its simple lowercase mapping,
as the pair {character, uppercase}, in the order of the characters. A file
system of Windows upcases a name one UTF-16 unit at a time by such a table
(NTFS keeps it in its $UpCase file): no unit becomes two ("ß" stays), a
unit outside the table is itself, and only the two letters of a case pair
meet: a variant with an uppercase of another letter's ("ς" and "σ" both
have "Σ"; "ı", "ſ", "µ", the title-case digraphs) is kept as it is, as
Windows' table keeps it.
Run: platform/make-upcase-table.py UnicodeData.txt 15.0 >platform/FileNameUpcaseTable.inc"""
import sys

uppers = {}
lowers = {}
for line in open(sys.argv[1], encoding="ascii"):
    fields = line.split(";")
    code = int(fields[0], 16)
    if fields[12]:
        uppers[code] = int(fields[12], 16)
    if fields[13]:
        lowers[code] = int(fields[13], 16)
pairs = [(code, upper) for code, upper in sorted(uppers.items())
         if code <= 0xFFFF and upper <= 0xFFFF and lowers.get(upper) == code]

out = ["// Made by platform/make-upcase-table.py from UnicodeData.txt of Unicode "
       + sys.argv[2] + ": {character, uppercase}, " + str(len(pairs)) + " pairs."]
for i in range(0, len(pairs), 6):
    out.append(" ".join("{0x%04X, 0x%04X}," % p for p in pairs[i:i + 6]))
sys.stdout.write("\n".join(out) + "\n")
