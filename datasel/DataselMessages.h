#pragma once
// The data list's and the information file's own texts: where a database
// error happened, what the user is told, and the names of list slots and
// entry states.

#include <string_view>

namespace rendo::datasel::msg {

// Where (the first field of a database error's log line).
inline constexpr std::string_view kWhereGetDataListRecord = "TDataSentakuListCtl.GetDataListRecord";
inline constexpr std::string_view kWhereGetLocalPathToData = "TDataSentakuListCtl.GetLocalPathToData";
inline constexpr std::string_view kWhereConvLocalPathToSharePath = "TDataSentakuListCtl.ConvLocalPathToSharePath";
inline constexpr std::string_view kWhereUpdateDataListRecord = "TDataSentakuListCtl.UpdateDataListRecord";
inline constexpr std::string_view kWhereUpdateDataListChildRecord = "TDataSentakuListCtl.UpdateDataListChildRecord";
inline constexpr std::string_view kWhereReadIniFile = "TDataInfomation.ReadIniFile";
inline constexpr std::string_view kWhereDataCheckHook = "DataCheckHook";

// What the user is told.
inline constexpr std::string_view kDataListGetFailed = "データリストの取得に失敗しました。";
inline constexpr std::string_view kDataListUpdateFailed = "データリストの更新に失敗しました。";
inline constexpr std::string_view kLockInfoGetFailed = "ロック情報の取得に失敗しました。";
inline constexpr std::string_view kDataDamaged =
    "データ検証の結果、このデータは破損している恐れがあります。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";

// Storing a working copy back to the shared server (information, OK).
inline constexpr std::string_view kShareFolderGone =
    "共有サーバー上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域を作成します。";
inline constexpr std::string_view kAccDef1Missing = "基本設定(ACCDEF1)のレコードが見つかりませんでした。";

// Names of list slots that hold no dataset.
inline constexpr std::string_view kFreeSlotName = "空き領域";
inline constexpr std::string_view kNewSlotName = "新しい領域";

// Entry states by status number (0..10), and any other number.
inline constexpr std::string_view kStatusTexts[] = {
    "－", "－", "使用中", "データロック中", "保存中", "復元中", "コピー中", "貼り付け中", "削除中", "新規作成中", "破損",
};
inline constexpr std::string_view kStatusUnknown = "状態不明";

}  // namespace rendo::datasel::msg
