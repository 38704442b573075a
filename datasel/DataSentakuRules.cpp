/*
 * Turns launcher parameters and list entries into plain answers for a data selection dialog:
 * filter conditions, cell texts, row colours and icons, key captions and row positions. Parameter
 * lines are parsed into one struct, whose conditions can then be copied over those of the list.
 * The row rules combine an entry with the connection kind, and the F12 rule reuses the
 * shared-fetch test. Results depend on the arguments alone, except for one process-wide memory
 * object handed out by reference.
 */
#include "datasel/DataSentakuRules.h"

#include <stdexcept>

#include "datasel/DataselMessages.h"
#include "db/SystemDef.h"
#include "platform/SjisText.h"
#include "platform/Text.h"

namespace rendo::datasel {
namespace {

// Splits at the first "=", so "A=b=c" gives "A" and "b=c". Without "=" the whole line is the key
// and the value is empty, so a bare "JyokenSet" still counts as present. The views point into
// `line` and must not outlive it.
std::pair<std::string_view, std::string_view> KeyValue(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {line, {}};
    return {line.substr(0, eq), line.substr(eq + 1)};
}

bool IsServerKind(std::uint8_t connectKind) {
    return connectKind == db::kConnectClientServer || connectKind == db::kConnectTerminal;
}

std::string Upper(std::string_view text) { return platform::AsciiUpper(text); }

}  // namespace

TDataSentakuParams ParseSentakuParams(const std::vector<std::string>& params) {
    TDataSentakuParams p;
    // The version keys in their order of precedence: the last present wins.
    std::optional<std::string> ver, verMajor, verMore;
    for (const std::string& line : params) {
        const auto [key, value] = KeyValue(line);
        if (key == "SyoriType") {
            const std::int32_t type = WholeNumberOr0(value);
            // The upper limit is tested before negatives are raised to 0: 6 throws, 5 is kept, -2
            // becomes 0.
            if (type > kSyoriTypeMax) throw std::out_of_range(std::string(msg::kSyoriTypeOutOfRange));
            p.SyoriType = type < 0 ? 0 : type;
        } else if (key == "FormStyle") {
            p.FormStyle = WholeNumberOr0(value);
        } else if (key == "JyokenSet") {
            // Presence alone decides; the value is not read, so "JyokenSet=0" also sets the flag.
            p.JyokenSet = true;
        } else if (key == "DataType") {
            // The optional is filled even when the value reads as 0, which keeps "given as 0"
            // distinct from "not given".
            p.DataType = WholeNumberOr0(value);
        } else if (key == "CodeType") {
            p.CodeType = WholeNumberOr0(value);
        } else if (key == "DataVer") {
            ver = std::string(value);
        } else if (key == "DataVerMajor") {
            verMajor = std::string(value);
        } else if (key == "DataVerMore") {
            verMore = std::string(value);
        } else if (key == "ManualFree") {
            p.ManualFree = value == "1";
        } else if (key == "OnlySA_Syori") {
            p.OnlySA_Syori = std::string(value);
        } else if (key == "OnlySA_BackupPath") {
            p.OnlySA_BackupPath = std::string(value);
        }
    }
    // Chosen after the loop so that list order does not matter. A key with an empty value still
    // counts as present: "DataVerMore=" beats "DataVer=10.1" and leaves an empty VersionText.
    if (verMore) {
        p.VersionRule = TVersionRule::AtLeast;
        p.VersionText = *verMore;
    } else if (verMajor) {
        p.VersionRule = TVersionRule::Major;
        p.VersionText = *verMajor;
    } else if (ver) {
        p.VersionRule = TVersionRule::MajorMinor;
        p.VersionText = *ver;
    }
    return p;
}

// Copies defaults too: parameters without a version key replace an earlier rule with
// TVersionRule::None. JyokenSet is not looked at here, so that test belongs to the caller.
void ApplyCallerConditions(const TDataSentakuParams& params, TDataListConditions& conditions) {
    conditions.DataType = params.DataType;
    conditions.CodeType = params.CodeType;
    conditions.VersionRule = params.VersionRule;
    conditions.VersionText = params.VersionText;
}

bool ColumnShown(int column, std::uint8_t connectKind) noexcept {
    // Both icon columns also lie inside the range tested last, so they must be decided first.
    if (column == kColLock) return IsServerKind(connectKind);
    if (column == kColShare) return connectKind == db::kConnectStandalone;
    return column >= 0 && column < kSentakuColumnCount;
}

bool IsEmptySlot(const TDataListRec& rec) noexcept {
    return rec.DispName.empty() || rec.DispName == msg::kFreeSlotName || rec.DispName == msg::kNewSlotName;
}

std::string CellText(const TDataListRec& rec, int column, std::string_view dataRootDir) {
    switch (column) {
        case kColNo: return std::to_string(rec.REC);
        case kColCode: return rec.DATACODE;
        case kColName: return rec.DispName;
        case kColNendo: return IsEmptySlot(rec) ? std::string() : std::to_string(rec.NENDO) + " 期";
        case kColPeriod: return IsEmptySlot(rec) ? std::string("～") : rec.PeriodText;
        case kColFolder: {
            // An empty root has to leave here: find("") matches at every position and `from` would
            // never advance, so the loop below would not end.
            if (dataRootDir.empty()) return rec.PASNAME;
            // The search runs on upper-cased copies while the pieces are cut from the original,
            // which keeps its spelling. This needs AsciiUpper to preserve byte positions. With
            // root "C:\Data", the path "c:\data\0001" becomes "~\0001".
            const std::string upperPath = Upper(rec.PASNAME);
            const std::string upperRoot = Upper(dataRootDir);
            std::string out;
            std::size_t from = 0;
            for (std::size_t at = upperPath.find(upperRoot); at != std::string::npos;
                 at = upperPath.find(upperRoot, from)) {
                out.append(rec.PASNAME, from, at - from);
                out += "~";
                from = at + upperRoot.size();
            }
            // Appends what follows the last match, or the whole path when nothing matched.
            out.append(rec.PASNAME, from, std::string::npos);
            return out;
        }
        case kColVersion: return rec.VER_TEXT;
        default: return {};
    }
}

TRowLook RowLookOf(const TDataListRec& rec, std::uint8_t connectKind, std::int32_t requiredMajor) {
    TRowLook look;
    look.Red = rec.DATA_STATUS == 1;
    // With requiredMajor 10, a row with UPDATE_LOCK 1 is grey at VER_MAJOR 9 but not at 10;
    // requiredMajor 0 turns the test off.
    look.Grey = rec.UPDATE_LOCK == 1 && requiredMajor > 0 && rec.VER_MAJOR < requiredMajor;
    look.LockIcon = IsServerKind(connectKind) && rec.DATALOCK != 0;
    if (connectKind == db::kConnectStandalone && rec.NETDRIVE == 1) {
        look.Share = rec.KYOYULOCK == 1 ? TShareIcon::TakenOut : TShareIcon::NotTakenOut;
    }
    return look;
}

bool NeedsSharedFetch(const TDataListRec& rec, std::uint8_t connectKind, bool autoShare) noexcept {
    return connectKind == db::kConnectStandalone && rec.NETDRIVE == 1 && rec.KYOYULOCK == 0 && !autoShare;
}

bool F12HasFunction(const TDataListRec* rec, bool gridEnabled, std::uint8_t connectKind, bool autoShare) noexcept {
    // The null test must stay first, because the later terms dereference `rec`.
    return rec != nullptr && gridEnabled && rec->DATA_STATUS != 1 && !NeedsSharedFetch(*rec, connectKind, autoShare);
}

TFunctionKeyCaptions FunctionKeyCaptions(bool f12HasFunction) {
    TFunctionKeyCaptions c;
    c[kKeyEsc] = "ESC:ｷｬﾝｾﾙ";
    // For F1 to F8 the array index equals the key number; F12 sits at index 9. The trailing colon
    // matters, since KeyHasFunction reads it as "no function".
    for (std::size_t n = 1; n <= 8; ++n) c[n] = "F" + std::to_string(n) + ":";
    c[kKeyF12] = f12HasFunction ? "F12:選択" : "F12:";
    return c;
}

bool KeyHasFunction(std::string_view caption) noexcept { return !caption.empty() && caption.back() != ':'; }

int SortKindOfColumn(int column) noexcept {
    switch (column) {
        case kColCode: return 7;
        case kColName: return 2;
        case kColNendo: return 3;
        case kColPeriod: return 4;
        case kColFolder: return 5;
        case kColVersion: return 6;
        default: return 1;
    }
}

// Searches SortKindOfColumn backwards, so the two mappings cannot drift apart. Kind 7 gives
// kColCode; kind 1 matches none of the columns tried and falls through to kColNo.
int ColumnOfSortKind(int sortKind) noexcept {
    for (int column = kColCode; column <= kColVersion; ++column) {
        if (SortKindOfColumn(column) == sortKind) return column;
    }
    return kColNo;
}

int RowOfFolder(const TDataListArray& rows, std::string_view folder) {
    const std::string wanted = Upper(WithoutTrailingSeparator(folder));
    // Without this, an empty folder would match the first entry whose LocalPath is empty.
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Upper(WithoutTrailingSeparator(rows[i].LocalPath)) == wanted) return static_cast<int>(i);
    }
    return -1;
}

int RowOfCode(const TDataListArray& rows, std::string_view typed) {
    const std::string wanted = Upper(platform::TrimZen(typed));
    // Every string starts with the empty string, so blank input would otherwise select the first
    // row.
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Upper(rows[i].DATACODE).starts_with(wanted)) return static_cast<int>(i);
    }
    return -1;
}

// Row 10 gives top row 4, leaving rows 4 to 9 above it; rows 0 to 6 give 0.
int TopRowFor(int row) noexcept { return row > 6 ? row - 6 : 0; }

TSentakuMemory& SentakuMemory() noexcept {
    // Built on the first call and kept until the process ends; changes made through the reference
    // are seen by later callers.
    static TSentakuMemory memory;
    return memory;
}

}  // namespace rendo::datasel
