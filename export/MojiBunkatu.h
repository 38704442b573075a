#pragma once
// TMojiBunkatu: splits a delimited text into its fields, the way the
// product line's string lists read a delimited text (version numbers
// "9.0.0", comma lists).
//
// The rule, with the quote character '"' and the separator Delimiter:
// - blanks and control characters (every character up to and including the
//   space) before a field and after it are skipped, and they also end an
//   unquoted field: "a b,c" gives a, b, c;
// - a field starting with '"' runs to the next single '"'; inside it a
//   doubled "" stands for one quote and separators and blanks are kept. A
//   quote that is never closed takes the rest of the text;
// - a separator at the very end adds an empty field; two separators in a
//   row give an empty field between them;
// - an empty text (or one of blanks only) gives one empty field.
// Texts are UTF-8; the characters above the space that end nothing include
// every multi-byte character, so the full-width space is part of a field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::exp {

using TMojiArray = std::vector<std::string>;

class TMojiBunkatu {
public:
    // Delimiter "," and no items.
    TMojiBunkatu() = default;

    char Delimiter = ',';
    TMojiArray Items;
    std::int32_t Count = 0;

    // No items, Count 0.
    void Clear() noexcept;
    // Items and Count := the fields of `text` (see above); at least one.
    // Throws only std::bad_alloc.
    void Split(std::string_view text);
    // Items[index] when 0 <= index < Count, else "".
    std::string GetItem(std::int32_t index) const;
};

// `s` without any half-width " " or full-width "　" space, wherever they
// stand. Item names are compared this way. Throws only std::bad_alloc.
std::string RemoveSpaces(std::string_view s);

// True when `s`, with its ASCII letters upper-cased, is "TRUE". Never throws.
bool IsTrueText(std::string_view s) noexcept;

}  // namespace rendo::exp
