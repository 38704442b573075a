#pragma once
// File names as a Windows file system compares them. NTFS (and FAT, and a
// share of either, or a share a server keeps case-insensitive) takes two
// names for one when they are equal after each UTF-16 unit is upcased by
// the system's table, one unit for one: "ＡＢＣ商事.xml" and "ａｂｃ商事.xml" are
// one file there, and so are Greek or Cyrillic names differing in case;
// kana, "ß" against "SS", and a character with its accent are not.

#include <string>
#include <string_view>

namespace rendo::platform {

// The unit `c` upcased as a Windows file system upcases it: on Windows the
// system's own table (the one CompareStringOrdinal ignores case with); on
// other systems Unicode's simple uppercase mapping inside the Basic
// Multilingual Plane (UnicodeUpcase), for an output folder that is a share.
char16_t FileNameUpcase(char16_t c);

// Unicode's simple uppercase mapping of `c` when both lie in the Basic
// Multilingual Plane and the two are a case pair (the uppercase's simple
// lowercase is `c`: "ς", "ı", "ſ", "µ" stay, as in Windows' table), else `c`
// (platform/FileNameUpcaseTable.inc, made by platform/make-upcase-table.py).
char16_t UnicodeUpcase(char16_t c);

// The key that two names (UTF-8) share exactly when a Windows file system
// takes them for one name: every character of the plane upcased by
// FileNameUpcase; characters outside it, and bytes that are not UTF-8,
// kept as they are.
std::string FileNameCaseKey(std::string_view name);

// Whether `a` and `b` name one file on a Windows file system.
bool SameFileNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace rendo::platform
