#pragma once
// Text helpers of the framework. Strings are UTF-8; where a helper is defined
// on byte lengths (names cut to a column width, padded fields) the length is
// that of the text's CP932 bytes, the form it has in the databases and the
// intermediate file: one byte for ASCII, the half-width katakana and the
// yen sign / overline (which CP932 writes as 5C / 7E), two bytes for every
// other character. A character CP932 cannot hold counts two bytes, so a text
// cut to n bytes always fits n bytes once written.
//
// None of these helpers throws, except where stated below.

#include "db/MessageService.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

// The first n bytes of the text, padded on the right with blanks when it is
// shorter. A double-byte character cut in half becomes one blank (so the
// result is always exactly n bytes; n ≤ 0 gives "").
std::string LeftStrB(std::string_view text, int n);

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

// value × designDpi / currentDpi rounded half away from zero; unchanged when
// the two are equal or either is not positive. currentDpi 0 means the
// display's dpi as the front end set it with SetDisplayDpi (96 until then).
int ScaleToDpi(int value, int designDpi, int currentDpi = 0);
void SetDisplayDpi(int dpi);
int DisplayDpi();

// Shows the comma-separated parts of the text, each followed by the line
// break "\r", with an OK button, through Messages(). Every part is shown,
// however many there are. Passes on whatever the installed service throws.
void ShowCommaMessage(std::string_view text, MsgIcon icon);

// The bytes SortCodeItems compares for a code: its CP932 form.
std::string SortCodeKey(std::string_view sortCode);

// The permutation that SortCodeItems applies: positions low..high of `keys`
// (CP932 bytes) in the order the quicksort leaves them. Throws
// std::out_of_range when low..high is not inside `keys`.
std::vector<std::size_t> SortCodeOrder(const std::vector<std::string>& cp932Keys, int low, int high);

// Sorts items[low..high] ascending by their `SortCode`, comparing the CP932
// bytes of the codes as unsigned bytes. The quicksort takes the middle
// element's code as pivot and scans from both ends, swapping (Hoare); the
// order in which equal codes end up is part of the output (statement rows
// with the same code are printed in that order), so this exact algorithm is
// kept, not merely any sort. Nothing happens for
// low ≥ high. Throws std::out_of_range when low..high is not inside items.
template <typename Item>
void SortCodeItems(std::vector<Item>& items, int low, int high) {
    if (low >= high) return;
    if (low < 0 || static_cast<std::size_t>(high) >= items.size()) {
        throw std::out_of_range("SortCodeItems: range outside the list");
    }
    std::vector<std::string> keys(items.size());
    for (int i = low; i <= high; ++i) {
        keys[static_cast<std::size_t>(i)] = SortCodeKey(items[static_cast<std::size_t>(i)].SortCode);
    }
    const std::vector<std::size_t> order = SortCodeOrder(keys, low, high);
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        items[static_cast<std::size_t>(low) + k] = std::move(sorted[k]);
    }
}

}  // namespace rendo::db
