/*
 * Filters and orders data-list entries in memory. The SelectDataList overloads differ in where the
 * entries sit and whether they are copied or moved out. Each has SelectedPositions work out the
 * indices of the entries that pass PassesConditions, in display order, and then builds its result
 * from those indices. Sorting works on small keyed records that point into the list, so the list
 * must stay untouched until the positions are complete.
 */
#include "datasel/DataListFilter.h"

#include <algorithm>
#include <charconv>
#include <compare>
#include <tuple>
#include <string>
#include <stdexcept>

#include "platform/Cp932.h"
#include "platform/SjisText.h"
#include "platform/Text.h"

namespace rendo::datasel {
namespace {

bool PassesListKind(const TDataListRec& rec, TListKind kind) {
    switch (kind) {
        case TListKind::Named: return !rec.ENTTEXT.empty();
        case TListKind::Unnamed: return rec.ENTTEXT.empty();
        case TListKind::All: break;
    }
    return true;
}

// The type and code type are compared as two numbers: written one after the
// other as text they would let type 1 with code type 12 pass for type 11
// with code type 2.
bool PassesDataType(const TDataListRec& rec, const TDataListConditions& c) {
    // Without a data type every type passes. kDataTypeCorporations is not compared itself but
    // accepts types 1 and 3.
    if (c.DataType) {
        const bool typeOk =
            *c.DataType == kDataTypeCorporations ? rec.DATATYPE == 1 || rec.DATATYPE == 3 : rec.DATATYPE == *c.DataType;
        if (!typeOk) return false;
    }
    return c.CodeType == 0 || rec.CODETYPE == c.CodeType;
}

// "9" or "9.1" as (major, minor); anything else is no version.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseMajorMinor(std::string_view text) {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, major);
    // Empty text ends here, since from_chars finds no digits.
    if (ec != std::errc{} || p == text.data()) return std::nullopt;
    // A text that ends after the first number keeps minor 0, so "9" means (9, 0). "9." and "9.1.2"
    // are both turned down below.
    if (p != end) {
        if (*p != '.') return std::nullopt;
        const char* start = ++p;
        auto [q, ec2] = std::from_chars(start, end, minor);
        if (ec2 != std::errc{} || q == start || q != end) return std::nullopt;
    }
    return std::pair{major, minor};
}

bool PassesVersion(const TDataListRec& rec, TVersionRule rule, const std::string& text) {
    switch (rule) {
        case TVersionRule::None: return true;
        case TVersionRule::MajorMinor:
            // Compared as exact text: an entry of version 9.1 matches "9.1" but neither "9" nor
            // "9.01".
            return std::to_string(rec.VER_MAJOR) + "." + std::to_string(rec.VER_MINOR1) == text;
        case TVersionRule::Major: return std::to_string(rec.VER_MAJOR) == text;
        case TVersionRule::AtLeast: {
            // Compared as numbers: 10.0 is above 9.1, though "10.0" sorts
            // before "9.1" as text.
            const auto wanted = ParseMajorMinor(text);
            // The major number decides and the minor only breaks a tie, so "9" lets 9.0 and
            // everything above through. A text that is no version lets no entry pass.
            return wanted && std::pair{rec.VER_MAJOR, rec.VER_MINOR1} >= *wanted;
        }
    }
    return false;
}

bool PassesName(const TDataListRec& rec, const std::string& name) {
    if (name.empty()) return true;
    // Both sides are folded the same way, so width and letter case do not matter, and the name may
    // occur anywhere in the entry's name.
    return platform::ToFullWidthUpper(rec.ENTTEXT).find(platform::ToFullWidthUpper(name)) != std::string::npos;
}

bool PassesCode(const TDataListRec& rec, const std::string& code) {
    const std::string wanted = platform::AsciiUpper(platform::TrimZen(code));
    // Matches from the start of the code. Only the wanted text is trimmed, and a blank one becomes
    // empty, which every code starts with.
    return platform::AsciiUpper(rec.DATACODE).starts_with(wanted);
}

// Texts are ordered as the system database orders them: by their CP932
// bytes.
std::string SortText(std::string_view utf8) { return platform::EncodeCp932(utf8).bytes; }

// Sorting moves these records instead of the entries. The text key is worked out once per entry,
// not at every comparison, and position leads back to the entry afterwards.
struct TKeyed {
    const TDataListRec* rec;
    std::string text;      // the text key of the sort kind, CP932
    std::size_t position;  // where the entry stands in the list
};

std::string TextKey(const TDataListRec& rec, int sortKind, bool named) {
    switch (sortKind) {
        case 2: return SortText(rec.ENTTEXT);
        // The folder order ignores ASCII case among named entries but respects it among unnamed
        // ones.
        case 5: return SortText(named ? platform::AsciiUpper(rec.PASNAME) : rec.PASNAME);
        case 7: return SortText(rec.DATACODE);
        // The other kinds have no text key; Compare takes their numbers and dates straight from
        // the entry.
        default: return {};
    }
}

// Three-way order of two entries by the sort kind's keys, ascending; the
// fiscal term after the name or code runs newest first in both directions.
std::strong_ordering Compare(const TKeyed& a, const TKeyed& b, int sortKind, bool named, bool descending) {
    const TDataListRec& x = *a.rec;
    const TDataListRec& y = *b.rec;
    // Comparing 0 with an ordering swaps less and greater and leaves equal as it is.
    const auto dir = [descending](std::strong_ordering o) { return descending ? 0 <=> o : o; };
    if (named) {
        switch (sortKind) {
            case 2:
            case 7:
                if (auto o = dir(a.text <=> b.text); o != 0) return o;
                // The operands are swapped and dir is left out, so term 2024 comes before 2023
                // whether names run up or down.
                if (auto o = y.NENDO <=> x.NENDO; o != 0) return o;
                break;
            case 3:
                if (auto o = dir(x.NENDO <=> y.NENDO); o != 0) return o;
                break;
            case 4:
                if (auto o = dir(x.KISHU <=> y.KISHU); o != 0) return o;
                break;
            case 5:
                if (auto o = dir(a.text <=> b.text); o != 0) return o;
                break;
            case 6: {
                // Compared part by part as numbers, so 9.10.0 comes after 9.2.0.
                const auto vx = std::tuple{x.VER_MAJOR, x.VER_MINOR1, x.VER_MINOR2};
                const auto vy = std::tuple{y.VER_MAJOR, y.VER_MINOR1, y.VER_MINOR2};
                if (auto o = dir(vx <=> vy); o != 0) return o;
                break;
            }
            default: break;
        }
    } else if (sortKind == 5) {
        if (auto o = dir(a.text <=> b.text); o != 0) return o;
    }
    // The last key in every case, and the only one for kind 1 and for unnamed entries outside kind
    // 5. Entries that tie here too keep their list order through the stable sort.
    return dir(x.REC <=> y.REC);
}

void SortPart(std::vector<TKeyed>::iterator first, std::vector<TKeyed>::iterator last, int sortKind, bool named,
              bool descending) {
    // The keys must be filled before the sort, because Compare reads them.
    for (auto it = first; it != last; ++it) it->text = TextKey(*it->rec, sortKind, named);
    std::stable_sort(first, last,
                     [&](const TKeyed& a, const TKeyed& b) { return Compare(a, b, sortKind, named, descending) < 0; });
}

}  // namespace

bool PassesConditions(const TDataListRec& rec, const TDataListConditions& c) {
    // All conditions must hold. Zero or empty switches most of them off, but the group is compared
    // every time. A person in charge without an integer value counts as 0 and so fails a condition
    // that asks for a number.
    return rec.GROUPID == c.GroupId && PassesListKind(rec, c.ListKind) && !(c.HideTakenOut && rec.KYOYULOCK == 1) &&
           (c.Nendo == 0 || rec.NENDO == c.Nendo) && (c.Shougou.empty() || rec.SHOUGOU == c.Shougou) &&
           PassesDataType(rec, c) && PassesName(rec, c.Name) &&
           (c.Tantou == 0 || rec.TANTOU.IntegerOr(0) == c.Tantou) && PassesVersion(rec, c.VersionRule, c.VersionText) &&
           PassesCode(rec, c.Code);
}

namespace {

// The positions in `list` (entries reached through `recOf`) of the entries
// SelectDataList keeps, in its order.
template <typename Rows, typename RecOf>
std::vector<std::size_t> SelectedPositions(const Rows& list, RecOf recOf, const TDataListConditions& conditions,
                                           int sortKind, bool descending) {
    // Checked before anything else, so the overloads that move entries throw with the caller's
    // list still whole.
    if (sortKind < 0 || sortKind >= kSortKindCount)
        throw std::invalid_argument("データリストの並び順 " + std::to_string(sortKind) + " は 0～7 の範囲外です。");
    std::vector<TKeyed> kept;
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at < list.size(); ++at) {
        const TDataListRec& rec = recOf(list[at]);
        if (!PassesConditions(rec, conditions)) continue;
        // Stores the address of the entry, so recOf must return a reference into the list and not
        // a temporary.
        kept.push_back({&rec, {}, at});
    }

    // Kind 1 sorts named and unnamed entries together. Kind 0 takes neither branch: list order
    // stays and descending has no effect.
    if (sortKind == 1) {
        SortPart(kept.begin(), kept.end(), sortKind, true, descending);
    } else if (sortKind >= 2) {
        // Named entries come first in both directions, and descending acts only inside each part:
        // the names B, empty, A under kind 2 descending give B, A, empty.
        const auto unnamed =
            std::stable_partition(kept.begin(), kept.end(), [](const TKeyed& k) { return !k.rec->ENTTEXT.empty(); });
        SortPart(kept.begin(), unnamed, sortKind, true, descending);
        SortPart(unnamed, kept.end(), sortKind, false, descending);
    }

    positions.reserve(kept.size());
    for (const TKeyed& k : kept) positions.push_back(k.position);
    return positions;
}

const TDataListRec& Itself(const TDataListRec& rec) { return rec; }
const TDataListRec& RecOfParent(const TDataSentakuRec& parent) { return parent.Rec; }

}  // namespace

TDataListArray SelectDataList(const TDataListArray& list, const TDataListConditions& conditions, int sortKind,
                              bool descending) {
    TDataListArray result;
    const std::vector<std::size_t> positions = SelectedPositions(list, Itself, conditions, sortKind, descending);
    result.reserve(positions.size());
    // Copies the entries, so the caller's list stays as it was.
    for (const std::size_t at : positions) result.push_back(list[at]);
    return result;
}

TDataListArray SelectDataList(TDataListArray&& list, const TDataListConditions& conditions, int sortKind,
                              bool descending) {
    TDataListArray result;
    const std::vector<std::size_t> positions = SelectedPositions(list, Itself, conditions, sortKind, descending);
    result.reserve(positions.size());
    // Each position occurs once, so no entry is moved from twice. Entries that were not selected
    // stay in the caller's list.
    for (const std::size_t at : positions) result.push_back(std::move(list[at]));
    return result;
}

TDataListArray SelectDataList(TDataSentakuRecArray&& parents, const TDataListConditions& conditions, int sortKind,
                              bool descending) {
    TDataListArray result;
    const std::vector<std::size_t> positions =
        SelectedPositions(parents, RecOfParent, conditions, sortKind, descending);
    result.reserve(positions.size());
    // Only Rec is moved out of a parent, and only now, after the sort has finished reading through
    // its pointers.
    for (const std::size_t at : positions) result.push_back(std::move(parents[at].Rec));
    return result;
}

}  // namespace rendo::datasel
