#pragma once
// The selection rules of the data list without a window or a database: which
// entries of the list the dialog shows, and in which order. The list
// object's reading conditions (group, list kind, the shared filter, fiscal
// term, company) and the caller's display conditions (data type, code type,
// name, person in charge, version, code) are applied to entries already
// read, and the entries kept are put in the order of a sort kind.

#include <cstdint>
#include <optional>
#include <string>

#include "datasel/DataListRec.h"

namespace rendo::datasel {

// Data-type condition that accepts the corporation kinds: DATATYPE 1 or 3.
inline constexpr std::int32_t kDataTypeCorporations = -13;

enum class TListKind : std::uint8_t {
    All = 0,      // every entry
    Named = 1,    // ENTTEXT not empty
    Unnamed = 2,  // ENTTEXT empty
};

// The version conditions a caller can pass; when several are passed the
// last of DataVer, DataVerMajor, DataVerMore wins, so one is enough here.
enum class TVersionRule : std::uint8_t {
    None,
    MajorMinor,  // "DataVer": "%d.%d" of VER_MAJOR, VER_MINOR1 equals the text
    Major,       // "DataVerMajor": "%d" of VER_MAJOR equals the text
    AtLeast,     // "DataVerMore": VER_MAJOR.VER_MINOR1 is not below the text's
};

struct TDataListConditions {
    // What the list object reads.
    std::int32_t GroupId = 0;  // the current group: entries of others never show
    TListKind ListKind = TListKind::All;
    bool HideTakenOut = false;  // the shared filter: KYOYULOCK 1 is left out
    std::int32_t Nendo = 0;     // fiscal term, 0 = any
    std::string Shougou;        // company name, "" = any

    // What the caller asks for.
    std::optional<std::int32_t> DataType;  // a type code or kDataTypeCorporations
    std::int32_t CodeType = 0;             // 0 = any
    std::string Name;                      // contained in ENTTEXT, full-width upper-cased
    std::int32_t Tantou = 0;               // person in charge, 0 = any
    TVersionRule VersionRule = TVersionRule::None;
    std::string VersionText;
    std::string Code;  // leading part of DATACODE, trimmed, upper-cased
};

// Sort kinds: 0 keeps the order the entries came in (the caller's own
// order); 1 entry number; 2 name; 3 fiscal term; 4 period start; 5 folder;
// 6 version; 7 code. For 2..7 the named entries come first and the unnamed
// ones follow, by entry number (by folder for kind 5).
inline constexpr int kSortKindCount = 8;

// The entries of `list` that pass every condition, in the order of
// `sortKind` (0..7), descending when asked. A sort kind outside 0..7 throws
// std::invalid_argument.
TDataListArray SelectDataList(const TDataListArray& list, const TDataListConditions& conditions, int sortKind,
                              bool descending);
// The same taking the entries out of a list no longer needed (what it held
// is left unspecified).
TDataListArray SelectDataList(TDataListArray&& list, const TDataListConditions& conditions, int sortKind,
                              bool descending);
// The same over the list object's top-level entries as it read them (their
// members left behind), each kept entry moved out.
TDataListArray SelectDataList(TDataSentakuRecArray&& parents, const TDataListConditions& conditions, int sortKind,
                              bool descending);

// True when the entry passes every condition (the list kind included).
// The list object decides with it before an entry's other texts are read
// (TDataSentakuListCtl::SetKeepOnly): a condition on a column it does not
// look at yet must be read there among the keys too.
bool PassesConditions(const TDataListRec& rec, const TDataListConditions& conditions);

}  // namespace rendo::datasel
