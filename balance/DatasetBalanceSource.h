#pragma once
// The balance engine's reader of an open company dataset: it runs the
// load's statements on the data module's dataset connection and copies each
// record into the plain row structs of BalanceSource.h.
//
// The load reads in one snapshot (IBTransactionDATSS, committed first when
// a previous run left it active). A database error is reported the engine's
// way — ShowIBError with its diagnostic files, or a comma message for a
// failure of the access layer itself — the snapshot is rolled back, and the
// load then fails: statements built from part of the books would be wrong
// without saying so.

#include <memory>

#include "balance/BalanceSource.h"
#include "db/DataModule.h"

namespace rendo::balance {

class TDatasetBalanceSource : public IZaimuDataSource {
public:
    // Takes the dataset information of the open dataset (fnGetAccInfo must
    // have run) and the operator's options; a medical corporation's fund
    // setting is read from the dataset's settings store.
    // Throws db::fb::EIBError when that setting cannot be read.
    explicit TDatasetBalanceSource(db::TDM& dm);

    const TBalanceDataInfo& DataInfo() const override { return info_; }

    // Throw EBalanceError after reporting a database error; other
    // exceptions travel unchanged (the snapshot is rolled back either way).
    TTrialBalanceRows ReadTrialBalanceRows(std::int32_t taxMode) override;
    TMbTrialBalanceRows ReadMbTrialBalanceRows(std::int32_t taxMode) override;

    // Lookups on the dataset's default transaction, started by the first
    // lookup when not active and committed by Finish when started there.
    // A database error is reported (the general names log it; the medical
    // ones show it with ShowIBError) and travels on.
    std::unique_ptr<ITotalNameLookup> OpenTotalNames() override;

private:
    db::TDM& dm_;
    TBalanceDataInfo info_;
};

// The dataset information of the open dataset as the engine uses it.
// `kikinFlag` is the medical corporation's fund setting.
TBalanceDataInfo BalanceDataInfoOf(const db::TDM& dm, bool kikinFlag);

}  // namespace rendo::balance
