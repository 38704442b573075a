#include "datasel/ui/ShareDataFlows.h"

#include "controls/ui/TxAnimeProgressDialog.h"
#include "db/MessageService.h"
#include "platform/SjisText.h"

namespace rendo::datasel::ui {

namespace {

db::IMessageService& Service(db::IMessageService* messages) {
    return messages != nullptr ? *messages : db::Messages();
}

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
    if (!platform::TrimZen(steps.RowName).empty()) {
        Service(messages).Show(kSlotHoldsData, db::MsgIcon::Information, db::MsgButtons::Ok);
        r.Flow = TShareFlow::Stopped;
        return r;
    }
    steps.ShowOwner(false);
    struct ShowAgain {
        const TSlotFetchSteps& s;
        ~ShowAgain() { s.ShowOwner(true); }
    } again{steps};
    const std::optional<TShareChoice> choice = steps.Choose();
    if (!choice) return r;
    r.Flow = TShareFlow::Done;
    r.Result = WithProgress(owner, kFetchCaption, kFetchText, [&] {
        steps.RememberDrive(*choice);
        return steps.Down(*choice);
    });
    if (r.Result == 0) steps.ReleaseShare(*choice);
    steps.Reread();
    return r;
}

TShareFlowResult StoreShared(QWidget* owner, const TStoreSteps& steps, db::IMessageService* messages) {
    TShareFlowResult r;
    db::IMessageService& m = Service(messages);
    if (!steps.CheckDataset()) {
        steps.MarkDamaged();
        r.Flow = TShareFlow::Stopped;
        return r;
    }
    for (int member = 0; member < steps.MemberCount; ++member) {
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

}  // namespace rendo::datasel::ui
