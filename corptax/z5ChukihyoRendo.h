#pragma once
// The individual notes table (個別注記表) of a corporation's books, as the
// accounting product keeps it for the linkage: one stored value per filled
// note item in KESSAN_CHUKIHYO_RENDO, keyed by the item's element name.
//
// The items form a fixed catalogue of 179 rows. Each row knows its place in
// the item tree (its id "ID-0-3-2-1" names the path from the root) and the
// nesting level its element has in the intermediate file (OutLevel 0..3).
// The two do not coincide: most items of any depth are written flat at
// level 1, and only the detail lines of a breakdown sit one or two levels
// lower, under their heading.
//
//   TChukihyoRendoIO io(dm);
//   std::string tmpl = LoadNotesSettings(dm, io);   // loads when linked
//   if (IsNotesTemplateLinked(tmpl)) WriteNotes(doc, data, io);

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/XMLSaveDoc.h"

namespace rendo::db {
class TDM;
namespace fb {
class TIBDatabase;
class TIBTransaction;
}  // namespace fb
}  // namespace rendo::db

namespace rendo::corptax {

// Texts of the notes table (settings keys, the template value, the value
// types and the element names the writer adds itself).
namespace chukihyo {
inline constexpr std::string_view kSettingsGroup = "法人決算書";
inline constexpr std::string_view kTemplateItem = "個別注記表テンプレート";
inline constexpr std::string_view kTemplateLinked = "ミラトス連動";
inline constexpr std::string_view kSettingType = "文字";

inline constexpr std::string_view kTypeHeading = "－";
inline constexpr std::string_view kTypeText = "文字";
inline constexpr std::string_view kTypeAmount = "金額";
inline constexpr std::string_view kTypeShares = "株";
inline constexpr std::string_view kTypeDate = "日付";
inline constexpr std::string_view kTypeRatio = "割合";

// Units the display modes (0 and 1) append.
inline constexpr std::string_view kUnitYen = "円";
inline constexpr std::string_view kUnitShares = "株";
inline constexpr std::string_view kUnitPercent = "％";
inline constexpr std::string_view kDisplayDateFormat = "yyyy年 m月 d日";

inline constexpr std::string_view kRootElement = "ListNotesNonConsolidated";
inline constexpr std::string_view kLineElement = "Line";

inline constexpr std::string_view kSelectRows =
    "SELECT FRENDO_ID,FXBRL_KEY,FROW_NO,FTYPE,FVALUE "
    "FROM KESSAN_CHUKIHYO_RENDO "
    "WHERE FRENDO_ID=:FRENDO_ID "
    "ORDER BY FROW_NO,FXBRL_KEY";
}  // namespace chukihyo

// One note item.
struct TChukihyoRendoRec {
    std::int32_t RendoId = 0;   // linkage set; 0 = every set
    std::int32_t SeqNo = 0;     // position in the catalogue
    std::int32_t Depth = 0;     // number of "-n" segments after "ID-0"
    std::int32_t OutLevel = 0;  // nesting level of the element in the file
    std::string ParentId;       // Id without its last segment; "" for the root
    std::string Id;             // "ID-0-2-1"
    std::string Caption;
    std::string XbrlKey;    // element name, also the stored FXBRL_KEY
    std::string ValueType;  // one of the chukihyo::kType... texts
    std::string Value;      // stored FVALUE; "" in the catalogue
};

using TChukihyoRendoList = std::vector<TChukihyoRendoRec>;

// The catalogue of note items, in catalogue order (SeqNo = index). Built
// once from a constant table. Never throws apart from std::bad_alloc on the
// first call.
const TChukihyoRendoList& ChukihyoCatalogue();

// The catalogue row whose XbrlKey is `key`, or nullptr.
const TChukihyoRendoRec* FindChukihyoItem(std::string_view key);

// Reads and holds the stored notes of one linkage set.
//
// Modes: 0 keeps the whole catalogue and fills in the stored values; 1 and
// 2 keep only the stored items together with the headings above them, in
// the order they were read. Mode 2 is the one the intermediate file uses:
// its values are formatted for the file, not for display.
class TChukihyoRendoIO {
public:
    // Bound to the company dataset's connection and its default transaction.
    explicit TChukihyoRendoIO(db::TDM& dm);
    TChukihyoRendoIO(db::fb::TIBDatabase& database, db::fb::TIBTransaction& transaction);

    std::uint8_t RendoId() const { return rendoId_; }
    std::uint8_t Mode() const { return mode_; }
    std::size_t Count() const { return rows_.size(); }
    const TChukihyoRendoList& Rows() const { return rows_; }

    // Fills Rows for linkage set `rendoId` in `mode` (ReadRows does the
    // reading). Returns whether every stored record was read; on false the
    // rows read before the failure remain and LastError() holds what went
    // wrong. Throws only std::bad_alloc.
    bool Load(std::uint8_t rendoId, std::uint8_t mode);

    // Reads the stored records of RendoId() in FROW_NO, then key, order and
    // merges them into Rows as the mode says. Runs in the dataset's default
    // transaction, started (and then committed) here when it is not active.
    // A failure is not thrown: it ends the reading, the transaction this
    // call started is committed all the same, LastError() keeps the
    // exception and the result is false.
    bool ReadRows();

    // Appends a catalogue row carrying its value, preceded by those of its
    // ancestors that the file needs, unless a row of the same key is
    // already held: the row held first is kept, except that a row held only
    // as the heading of an earlier one takes this row's value. In mode 2 of
    // set 1 the ancestors are those up to the nearest one of level 1, so
    // that every element is written under its own heading; in the other
    // modes all of them up to the root. A row whose heading is already held
    // is placed at the end of that heading's block rather than at the end
    // of the list, for the same reason. Throws only std::bad_alloc.
    void AddWithParents(const TChukihyoRendoRec& row);

    // A copy of row `index`, nullopt outside 0..Count()-1.
    std::optional<TChukihyoRendoRec> GetRow(std::size_t index) const;

    // The value text of a row (algorithm of the value types):
    //   type   mode 2                      mode 0 / 1
    //   文字    as stored                   as stored
    //   金額    whole number "###0"         "#,##0" + "円"
    //   株      whole number "###0"         "#,##0" + "株"
    //   日付    "yyyy-mm-dd"                "yyyy年 m月 d日" with the era name
    //   割合    shortest general form        the same + "％"
    //   －      ""                          ""
    // Whole numbers are rounded half away from zero. A stored number that
    // does not read as one counts as 0 (a date as the day serial 0). An
    // empty value, and any mode above 2, give "". Throws only std::bad_alloc.
    std::string FormatValue(const TChukihyoRendoRec& row) const;

    // What ended the last ReadRows early, or null.
    std::exception_ptr LastError() const { return lastError_; }

private:
    std::size_t BlockEnd(std::size_t headingIndex) const;
    std::size_t IndexOfKey(std::string_view key) const;

    db::fb::TIBDatabase* database_;
    db::fb::TIBTransaction* transaction_;
    std::uint8_t rendoId_ = 1;
    std::uint8_t mode_ = 0;
    TChukihyoRendoList rows_;
    std::set<std::string> storedKeys_;  // keys held from a record, not only as a heading
    std::exception_ptr lastError_;
};

// Splits a value into lines at CR LF, LF or CR. A break at the very end
// does not start another line; an empty text has no lines.
std::vector<std::string> SplitNoteLines(std::string_view text);

// True for the template setting that asks for the notes in the file.
bool IsNotesTemplateLinked(std::string_view notesTemplate);

// Reads the dataset's notes template setting (group "法人決算書", item
// "個別注記表テンプレート", created empty when missing) and, when it is
// "ミラトス連動", loads the notes of set 1 in mode 2 into `io`. Returns the
// setting. The file must not go out with part of the notes silently
// missing, so a failed read of the stored notes is thrown here.
// Throws db::fb::EIBError (the setting store, or the read of the notes) and
// whatever else ended the read.
std::string LoadNotesSettings(db::TDM& dm, TChukihyoRendoIO& io);

// Writes ListNotesNonConsolidated under `data` with every row of `io` in
// order: each element goes under the last element written one level up;
// a row with a value gets its text as Line children (one per line for
// text items, one Line of all lines each ending in CR LF for the others).
// The root row of the catalogue is the ListNotesNonConsolidated element
// itself and is not written again. Returns the element.
// Throws exp::EXmlSaveDocError.
exp::TXmlNode WriteNotes(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data, const TChukihyoRendoIO& io);

}  // namespace rendo::corptax
