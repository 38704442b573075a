#pragma once
// The selection dialog's work on the books, without a window: the choice
// of a row (F12), the cancel of a launch for another program, the close
// that remembers the conditions and writes the operator's system
// definition, and the automatic sharing setting. Each step answers with an
// outcome the dialog only shows; messages a check itself tells go through
// the message service as before.

#include <cstdint>
#include <string>
#include <string_view>

#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/DataSyosaiInfo.h"
#include "db/MessageService.h"

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// The SYSDEF setting holding where the server's data lies.
inline constexpr std::string_view kDataPlaceKey = "サーバのデータの場所";

enum class TChooseKind : std::uint8_t {
    Stay,         // nothing chosen, nothing to tell (or already told)
    Refused,      // not chosen: Message with Icon
    MarkDamaged,  // not chosen: the row is shown damaged
    AskCreate,    // the folder holds no data: Message asks whether to create it
    Chosen,       // DataPath and SelectedListPath hold the row: the dialog closes
};

struct TChooseOutcome {
    TChooseKind Kind = TChooseKind::Stay;
    std::string_view Message;
    db::MsgIcon Icon = db::MsgIcon::None;
};

class TSentakuSession {
public:
    TSentakuSession(db::TDM& dm, std::uint8_t connectKind);

    // F12 on `rec` (the grid enabled or not, automatic sharing on or off).
    TChooseOutcome Choose(const TDataListRec& rec, bool gridEnabled, bool autoShare);
    // The answer Yes to AskCreate: the folder made, the row chosen (this
    // program has no new-data process of its own: the folder is handed on,
    // and the caller's opening tells what it lacks).
    TChooseOutcome CreateAndChoose(const TDataListRec& rec);

    // A launch for another program closed without a choice: the dataset of
    // before (`openingPath`, DataPath as the dialog opened) is in DataPath
    // again when it still holds data; a message to tell when it is gone
    // (empty: none).
    std::string_view Cancelled(std::string_view openingPath);

    // The close: the search conditions and order remembered for the next
    // launch, the server's data place and DataPath written to the
    // operator's system definition.
    void Close(const TDataListConditions& conditions, int sortColumn, bool descending, std::int32_t dataPlace);

    // 情報 on `entry` (its members attached): a dataset with a period is
    // checked for damage first (`markedDamaged` set when the check marked
    // it: its row in `list` is refreshed); the details the dialog shows.
    // Throws what reading the dataset throws.
    TSyosaiContent Describe(TDataSentakuListCtl& list, TDataSentakuRec& entry, bool& markedDamaged);
    // The details dialog confirmed: the name and the lock go into a dataset
    // that nothing holds; the clear of a state left behind runs in any
    // case (stand-alone: with the record of the run that set it, so that
    // the state is not taken for this run's). Throws what the store throws.
    void StoreDetails(TDataSentakuListCtl& list, TDataListRec& rec, const TSyosaiResult& result);

    // The automatic fetch and store of shared data, as the check box sets it.
    void SetAutoShare(bool on);

private:
    TChooseOutcome Chosen(const TDataListRec& rec);

    db::TDM& dm_;
    std::uint8_t connectKind_;
};

}  // namespace rendo::datasel
