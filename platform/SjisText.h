#pragma once
// Text helpers of the product line: cutting and padding to CP932 byte
// lengths, blanks, fields, full-width forms. Strings are UTF-8; where a
// helper is defined on byte lengths (names cut to a column width, padded
// fields) the length is that of the text's CP932 bytes, the form it has in
// the databases and the intermediate file: one byte for ASCII, the
// half-width katakana and the yen sign / overline (which CP932 writes as
// 5C / 7E), two bytes for every other character. A character CP932 cannot
// hold counts two bytes, so a text cut to n bytes always fits n bytes once
// written.
//
// None of these helpers throws, except where stated below.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::platform {

// The first n bytes of the text, padded on the right with blanks when it is
// shorter. A double-byte character cut in half becomes one blank (so the
// result is always exactly n bytes; n ≤ 0 gives "").
std::string LeftStrB(std::string_view text, int n);

// The length of the text in CP932 bytes (the counting above).
int LengthB(std::string_view text);

// The last n bytes, padded on the left with blanks when shorter. A
// double-byte character cut in half becomes one blank, as in LeftStrB.
std::string RightStrB(std::string_view text, int n);

// Repairs raw CP932 bytes (not UTF-8) that were cut by byte count: a lead
// byte (81-9F, E0-FC) not followed by a trail byte (40-7E, 80-FC) becomes a
// blank together with the byte after it; a lead byte in the last position
// becomes a blank. The length never changes.
std::string FixSjis(std::string_view cp932);

// n half-width blanks; "" when n is above 510 or negative.
std::string SpaceStr(int n);

// Removes half-width " " and full-width "　" blanks from both ends.
std::string TrimZen(std::string_view text);

// Removes every half-width and full-width blank.
std::string DeleteBlanks(std::string_view text);

// Cuts everything from the first "//" on, then splits the rest at each
// delimiter into `fields` (an empty field stays empty). Returns the number of
// delimiters, so `fields` holds the result + 1 entries; a rest that is empty
// returns 0 with no fields. An empty delimiter does not split.
int SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& fields);

// "#,##0" form of a whole amount: "-1,234,567".
std::string FormatAmount(std::int64_t value);

// The last n characters of the text, padded on the left with "0" to n
// characters; "" for n ≤ 0.
std::string ZeroPadRight(std::string_view text, int n);

// Removes every TAB, CR and LF.
std::string DeleteLineBreaks(std::string_view text);

// The n-th (1-based) field of the text, fields being separated by the
// delimiter and by the line breaks already in the text (CR LF, CR or LF);
// "" when there is no such field or for n ≤ 0.
std::string DelimitedField(std::string_view text, std::string_view delimiter, int n);

// The full-width form of a text, upper-cased: half-width ASCII becomes its
// full-width twin (the blank becomes "　"), half-width katakana become
// full-width katakana with a following voiced or semi-voiced mark composed
// into the letter (ｶﾞ → ガ, ﾊﾟ → パ, ｳﾞ → ヴ), ¢ £ ¥ ¦ ¬ ¯ become ￠ ￡ ￥ ￤ ￢ ￣,
// and full-width a-z become Ａ-Ｚ. Everything else is kept.
std::string ToFullWidthUpper(std::string_view text);

}  // namespace rendo::platform
