/*
 * Runs the fetch and store dialogs of shared data as fixed sequences of caller-supplied steps, and
 * builds two of those step sets over the list objects. Each flow starts from a result that says
 * Declined, so an early return needs no further setting; a failed check changes it to Stopped, and
 * Done is set just before the transfer begins. The transfer's integer result then decides which
 * follow-up step updates the row or releases the share. The step builders capture the entry by
 * reference, so flag changes land directly in the caller's record.
 */
#include "datasel/ui/ShareDataFlows.h"

#include "controls/ui/TxAnimeProgressDialog.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataSentakuListCtl.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/SjisText.h"

namespace rendo::datasel::ui {

namespace {

db::IMessageService& Service(db::IMessageService* messages) { return messages != nullptr ? *messages : db::Messages(); }

bool Confirm(db::IMessageService& m, const char* question) {
    return m.Show(question, db::MsgIcon::Question, db::MsgButtons::YesNo) == db::MsgAnswer::Yes;
}

// The progress window without Cancel while `work` runs; closed on every
// way out.
template <class Work>
int WithProgress(QWidget* owner, const char* caption, const char* text, Work&& work) {
    controls::TxAnimeProgressDialog progress;
    progress.SetCaption(QString::fromUtf8(caption));
    progress.SetInfoLabel(QString::fromUtf8(text));
    progress.SetAnimeFile(QString::fromUtf8(controls::kProgressAnimation));
    progress.SetCancelBtnShow(false);
    progress.ShowProgress(owner);
    struct Hide {
        controls::TxAnimeProgressDialog& p;
        ~Hide() { p.HideProgress(); }
    } hide{progress};
    return work();
}

}  // namespace

// Both 0 and -1 from the transfer lead to the release step; 1 alone marks the row as taken out. If
// the transfer throws, neither step runs.
TShareFlowResult FetchShared(QWidget* owner, const TFetchSteps& steps, db::IMessageService* messages) {
    TShareFlowResult r;
    if (!Confirm(Service(messages), kFetchQuestion)) return r;
    r.Flow = TShareFlow::Done;
    r.Result = WithProgress(owner, kFetchCaption, kFetchText, [&] { return steps.Down(); });
    if (r.Result == 1) {
        steps.ShowTakenOut();
    } else {
        steps.ReleaseWorkingCopy();
    }
    return r;
}

TShareFlowResult FetchIntoSlot(QWidget* owner, const TSlotFetchSteps& steps, db::IMessageService* messages) {
    TShareFlowResult r;
    // A name that trims to nothing counts as an unnamed slot; any other name stops the flow before
    // the owner is hidden.
    if (!platform::TrimZen(steps.RowName).empty()) {
        Service(messages).Show(kSlotHoldsData, db::MsgIcon::Information, db::MsgButtons::Ok);
        r.Flow = TShareFlow::Stopped;
        return r;
    }
    steps.ShowOwner(false);
    // Brings the owner back on every exit from here on: after a cancelled choice, after an
    // exception, and at the normal end once the row has been reread.
    struct ShowAgain {
        const TSlotFetchSteps& s;
        ~ShowAgain() { s.ShowOwner(true); }
    } again{steps};
    const std::optional<TShareChoice> choice = steps.Choose();
    if (!choice) return r;
    r.Flow = TShareFlow::Done;
    // The drive is remembered before the transfer starts, so the choice is kept even when the
    // transfer then fails.
    r.Result = WithProgress(owner, kFetchCaption, kFetchText, [&] {
        steps.RememberDrive(*choice);
        return steps.Down(*choice);
    });
    // Only result 0 gives the share back; -1 leaves its status alone. The reread below follows
    // every result, so the row shows what is really stored.
    if (r.Result == 0) steps.ReleaseShare(*choice);
    steps.Reread();
    return r;
}

// The checks come before the question, so the user is not asked to confirm a store that cannot
// run. A damaged dataset shows no message from here, whereas a damaged member does.
TShareFlowResult StoreShared(QWidget* owner, const TStoreSteps& steps, db::IMessageService* messages) {
    TShareFlowResult r;
    db::IMessageService& m = Service(messages);
    if (!steps.CheckDataset()) {
        steps.MarkDamaged();
        r.Flow = TShareFlow::Stopped;
        return r;
    }
    for (int member = 0; member < steps.MemberCount; ++member) {
        // A member already marked skips the check through the short circuit. The first damaged
        // member ends the flow, so later members stay unchecked: with members 0 to 3 and damage in
        // 1, members 2 and 3 are not looked at.
        if (steps.MemberMarked(member) || !steps.CheckMember(member)) {
            steps.MarkMember(member);
            m.Show(kMemberDamaged, db::MsgIcon::Information, db::MsgButtons::Ok);
            r.Flow = TShareFlow::Stopped;
            return r;
        }
    }
    if (!Confirm(m, kStoreQuestion)) return r;
    r.Flow = TShareFlow::Done;
    r.Result = WithProgress(owner, kStoreCaption, kStoreText, [&] { return steps.Up(); });
    // Only a store that happened frees the row: after a failed copy the
    // working copy still holds the newer data and stays taken out.
    if (r.Result == 1) steps.ShowStored();
    return r;
}

namespace {

// The members carry the same flag as their parent, so both must change together.
void SetTakenOut(TDataSentakuRec& entry, std::int32_t kyoyulock) {
    entry.Rec.KYOYULOCK = kyoyulock;
    for (TDataListRec& child : entry.Children) child.KYOYULOCK = kyoyulock;
}

bool IsCombined(const TDataListRec& rec) { return rec.GASSAN == 1 || rec.GASSAN == 2; }

}  // namespace

// `rowChanged` is copied into the steps and may be empty, while the list, info and entry are held
// by reference.
TFetchSteps FetchStepsFor(TDataSentakuListCtl& list, TDataInfomation& info, TDataSentakuRec& entry,
                          std::function<void()> rowChanged) {
    TFetchSteps s;
    s.Down = [&list, &entry] { return list.KyoyuDataDown(entry, false); };
    s.ShowTakenOut = [&entry, rowChanged] {
        SetTakenOut(entry, 1);
        if (rowChanged) rowChanged();
    };
    s.ReleaseWorkingCopy = [&info, &entry] { info.SetShareStatus(entry.Rec.LocalPath, kShareFree); };
    return s;
}

TStoreSteps StoreStepsFor(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRec& entry,
                          std::function<void()> rowChanged) {
    TStoreSteps s;
    // Read once while the steps are built; both damage checks use this copy even if the system
    // setting changes later.
    const std::string host = db::SystemDef().ServerHost;
    s.CheckDataset = [&dm, &entry, host] { return dm.CheckDataDamage(host, entry.Rec.LocalPath, false, false) == 1; };
    s.MarkDamaged = [&entry, rowChanged] {
        entry.Rec.DATA_STATUS = 1;
        if (rowChanged) rowChanged();
    };
    // The count is fixed here, but the members are looked up at call time. If the list of children
    // shrinks in between, at() throws instead of reading past the end.
    s.MemberCount = IsCombined(entry.Rec) ? static_cast<int>(entry.Children.size()) : 0;
    s.MemberMarked = [&entry](int m) { return entry.Children.at(static_cast<std::size_t>(m)).DATA_STATUS == 1; };
    s.CheckMember = [&dm, &entry, host](int m) {
        return dm.CheckDataDamage(host, entry.Children.at(static_cast<std::size_t>(m)).LocalPath, false, true) == 1;
    };
    s.MarkMember = [&entry, rowChanged](int m) {
        entry.Children.at(static_cast<std::size_t>(m)).DATA_STATUS = 1;
        if (rowChanged) rowChanged();
    };
    s.Up = [&list, &entry] { return list.KyoyuDataUp(entry, false); };
    s.ShowStored = [&entry, rowChanged] {
        SetTakenOut(entry, 0);
        if (rowChanged) rowChanged();
    };
    return s;
}

}  // namespace rendo::datasel::ui
