#pragma once
// The selection dialog's shared-data buttons as flows over the caller's
// steps: "共有取得" fetches a shared dataset into its local working copy (or
// makes an unnamed local slot the working copy of a chosen share), "共有保管"
// stores a working copy back after the damage checks. Each flow asks its
// question, shows the progress window while the transfer runs and calls
// the steps in the order the data list needs; the steps wire the list
// object (KyoyuDataDown / KyoyuDataUp, SetShareStatus, the damage check,
// the row redraw) so that the flows hold no database of their own.

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace rendo::db {
class IMessageService;
class TDM;
}  // namespace rendo::db
namespace rendo::datasel {
class TDataInfomation;
class TDataSentakuListCtl;
struct TDataSentakuRec;
}  // namespace rendo::datasel

namespace rendo::datasel::ui {

inline constexpr const char* kFetchQuestion = "共有データの取得を行います。よろしいですか？";
inline constexpr const char* kFetchCaption = "共有データ受信中";
inline constexpr const char* kFetchText = "共有データから受信中…";
inline constexpr const char* kStoreQuestion = "共有データの保管を行います。よろしいですか？";
inline constexpr const char* kStoreCaption = "共有データ送信中";
inline constexpr const char* kStoreText = "共有データへ送信中…";
inline constexpr const char* kSlotHoldsData = "選択したフォルダには既にデータが登録されています。\r";
// The three lines told when a member of a combined dataset is damaged.
inline constexpr const char* kMemberDamaged =
    "合算・分散データに破損したデータが存在するため、共有データの保管を中止します。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";

enum class TShareFlow {
    Declined,  // "No" to the question, or nothing chosen
    Stopped,   // a check stopped the flow before any transfer
    Done,      // the transfer ran (its result is the flow's `Result`)
};

struct TShareFlowResult {
    TShareFlow Flow = TShareFlow::Declined;
    int Result = 0;  // KyoyuDataDown / KyoyuDataUp's result when Done
};

// "共有取得" on a working copy.
struct TFetchSteps {
    std::function<int()> Down;                 // KyoyuDataDown(entry, not silent): 1, 0 or -1
    std::function<void()> ShowTakenOut;        // result 1: the row and its members show taken out; row refreshed
    std::function<void()> ReleaseWorkingCopy;  // other results: the working copy's SHARE_STATUS back to 1
};
TShareFlowResult FetchShared(QWidget* owner, const TFetchSteps& steps, db::IMessageService* messages = nullptr);

// "共有取得" on an unnamed local slot.
struct TShareChoice {
    std::string Drive;        // the server drive chosen (stored as "ZenkaiDrive")
    std::string ShareFolder;  // the chosen dataset folder on the share
    std::string Name;         // its list name
};
struct TSlotFetchSteps {
    std::string RowName;  // what the row's name column shows
    // The shared-data selection dialog, starting at the operator's last
    // drive; nullopt when cancelled.
    std::function<std::optional<TShareChoice>()> Choose;
    std::function<void(bool shown)> ShowOwner;               // hide / show the selection dialog again
    std::function<void(const TShareChoice&)> RememberDrive;  // fnPutSysDef "ZenkaiDrive"
    // The entry becomes the working copy of the choice (NETDRIVE 1,
    // PASNAME, ENTTEXT and DispName) and KyoyuDataDown runs on it.
    std::function<int(const TShareChoice&)> Down;
    std::function<void(const TShareChoice&)> ReleaseShare;  // result 0: the share's SHARE_STATUS back to 1
    std::function<void()> Reread;                           // GetSharedDataRecord of the slot's folder, row redrawn
};
TShareFlowResult FetchIntoSlot(QWidget* owner, const TSlotFetchSteps& steps, db::IMessageService* messages = nullptr);

// "共有保管".
struct TStoreSteps {
    std::function<bool()> CheckDataset;            // the damage check of the working copy (not silent): true sound
    std::function<void()> MarkDamaged;             // mark the row damaged
    int MemberCount = 0;                           // members of a combined dataset
    std::function<bool(int member)> MemberMarked;  // already marked damaged
    std::function<bool(int member)> CheckMember;   // the silent damage check: true sound
    std::function<void(int member)> MarkMember;
    std::function<int()> Up;           // KyoyuDataUp(entry, not silent): 1 stored, 0 not
    std::function<void()> ShowStored;  // the row and its members show not taken out
};
TShareFlowResult StoreShared(QWidget* owner, const TStoreSteps& steps, db::IMessageService* messages = nullptr);

// The steps over the list object for the current row's entry (with its
// members); `rowChanged` redraws the row (and refreshes it from its dataset
// where the flow says so). The entry and the objects must outlive the steps.
//
// Fetch: KyoyuDataDown (not silent); taken out → the entry and its members
// KYOYULOCK 1; otherwise the working copy's SHARE_STATUS back to 1.
TFetchSteps FetchStepsFor(TDataSentakuListCtl& list, TDataInfomation& info, TDataSentakuRec& entry,
                          std::function<void()> rowChanged);
// Store: the damage check of the working copy (not silent, on the server
// host) and, for a combined dataset (GASSAN 1 or 2), of each member
// (silent); a damaged one gets the mark DATA_STATUS 1 (the check writes it
// into the list); KyoyuDataUp (not silent); stored → the entry and its
// members KYOYULOCK 0.
TStoreSteps StoreStepsFor(db::TDM& dm, TDataSentakuListCtl& list, TDataSentakuRec& entry,
                          std::function<void()> rowChanged);

}  // namespace rendo::datasel::ui
