#pragma once
// The data list's and the information file's own texts: where a database
// error happened, what the user is told, and the names of list slots and
// entry states.

#include <string_view>

namespace rendo::datasel::msg {

// Where (the first field of a database error's log line).
inline constexpr std::string_view kWhereExecute = "TDataSentakuListCtl.Execute";
inline constexpr std::string_view kWhereServerExecute = "TDataSentakuListCtl.ServerExecute";
inline constexpr std::string_view kWhereGetDataListChildRecord = "TDataSentakuListCtl.GetDataListChildRecord";
inline constexpr std::string_view kWhereInsertDataListRecord = "TDataSentakuListCtl.InsertDataListRecord";
inline constexpr std::string_view kWhereDeleteDataListRecord = "TDataSentakuListCtl.DeleteDataListRecord";
inline constexpr std::string_view kWhereDeleteDataListChildRecord = "TDataSentakuListCtl.DeleteDataListChildRecord";
inline constexpr std::string_view kWhereGetDataFolderName = "TDataSentakuListCtl.GetDataFolderName";
inline constexpr std::string_view kWhereIsDataPathToroku = "TDataSentakuListCtl.IsDataPathToroku";
inline constexpr std::string_view kWhereIsUseData = "TDataInfomation.IsUseData";
inline constexpr std::string_view kWhereDataListRefresh = "TDataSentakuBox.DataListRefresh";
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
inline constexpr std::string_view kChildDataListGetFailed = "(子)データリストの取得に失敗しました。";
inline constexpr std::string_view kDataListInsertFailed = "データリストの追加に失敗しました。";
inline constexpr std::string_view kDataListDeleteFailed = "データリストの削除に失敗しました。";
inline constexpr std::string_view kChildDataListDeleteFailed = "(子)データリストの削除に失敗しました。";
inline constexpr std::string_view kMaxRecGetFailed = "最大のレコー番号の取得に失敗しました。";
inline constexpr std::string_view kDataPathTorokuFailed = "データリストの登録チェックに失敗しました。";
inline constexpr std::string_view kUseDataFailed = "データ使用権限の問い合わせに失敗しました。";
inline constexpr std::string_view kNoDataRight =
    "このデータを扱う権限がありません。\r\r権限を付与するには、管理者でログインし「オペレータ登録」より"
    "[選択中のデータを処理します]にチェックを入れて下さい。";
inline constexpr std::string_view kLockInfoGetFailed = "ロック情報の取得に失敗しました。";
inline constexpr std::string_view kDataDamaged =
    "データ検証の結果、このデータは破損している恐れがあります。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";

// Fetching a shared dataset: the list message box (heading, red text, the
// lines), and the texts the copy raises.
inline constexpr std::string_view kShareBoxHeading = "選択データの状態";
inline constexpr std::string_view kShareBoxSharePath = "【共有データパス】";
inline constexpr std::string_view kShareBoxFolder = "【データフォルダ】";
inline constexpr std::string_view kShareBoxOperator = "【オペレータ】";
inline constexpr std::string_view kShareBoxOperatorName = "【オペレータ名】";
inline constexpr std::string_view kShareBoxIndent = "　";
inline constexpr std::string_view kShareUnreachable =
    "共有サーバーが起動していない、接続が切断されている または "
    "共有サーバー上のデータ領域が削除された可能性があります。";
inline constexpr std::string_view kShareUnreachableStop =
    "共有サーバーが起動していない、接続が切断されている \rまたは "
    "共有サーバー上のデータ領域が削除された可能性があります。\r処理を中止します。";
inline constexpr std::string_view kShareDamaged =
    "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\rデータのバックアップを行っている場合は、"
    "適正な方法で破損前の状態へ戻して下さい。";
inline constexpr std::string_view kShareInUse = "共有データは現在使用されています。";
// A fetch refused before anything local is touched: the share's copy is not
// whole (a store was stopped on the way, or its database file is empty or
// not a database).
inline constexpr std::string_view kSharePasting =
    "共有サーバー上のデータは保管の途中で中断されているため、共有データの取得を中止します。\r"
    "データを持ち出したコンピュータで、もう一度共有保管を行って下さい。\rローカルのデータは変更していません。";
inline constexpr std::string_view kShareNotDatabase =
    "共有サーバー上のデータベースファイルが空か、正しいデータベースではないため、共有データの取得を中止します。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\rローカルのデータは変更していません。";
// A store or fetch that could not write its copy (after the file's path and
// the system's reason); the target keeps what it held.
inline constexpr std::string_view kShareCopyFailed = "共有データの複写に失敗しました。複写先のデータは変更していません。";
inline constexpr std::string_view kFolderNotCreated = "の作成に失敗しました。";  // after the folder in double quotes

// Storing a working copy back to the shared server (information, OK).
inline constexpr std::string_view kShareFolderGone =
    "共有サーバー上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域を作成します。";
inline constexpr std::string_view kAccDef1Missing = "基本設定(ACCDEF1)のレコードが見つかりませんでした。";

// Refreshing the list: the progress text of a row (its 1-based number) and
// an entry that names no folder.
inline constexpr const char* kRefreshRowProgress = "データリスト（%d行目）の更新中…";
inline constexpr std::string_view kBadDataFolder = "データフォルダパスが不正です。\r処理を中止します。";

// Names of list slots that hold no dataset.
inline constexpr std::string_view kFreeSlotName = "空き領域";
inline constexpr std::string_view kNewSlotName = "新しい領域";
// A member whose dataset cannot be read and that has no name.
inline constexpr std::string_view kDamagedDataName = "破損データ";

// Entry states by status number (0..10), and any other number.
inline constexpr std::string_view kStatusTexts[] = {
    "－",       "－",         "使用中", "データロック中", "保存中", "復元中",
    "コピー中", "貼り付け中", "削除中", "新規作成中",     "破損",
};
inline constexpr std::string_view kStatusUnknown = "状態不明";

// The data selection dialog.
inline constexpr std::string_view kSyoriTypeOutOfRange = "処理タイプに範囲外の値が設定されました。";
inline constexpr std::string_view kOtherProcessOpen =
    "メニュー以外の処理が開いています。\r全ての処理を閉じてから処理を実行してください。";
inline constexpr std::string_view kFormInitFailed =
    "画面の初期化に失敗しました。\r処理を終了します。";  // after the caption
inline constexpr std::string_view kSharedNotFetched =
    "このデータは共有サーバーに保管されています。\r共有取得を実行してから選択して下さい。";
inline constexpr std::string_view kNoAccountingData = "このフォルダには財務データがありません。\r";
inline constexpr std::string_view kStateRefusedBefore = "このデータは";  // then the state's name
inline constexpr std::string_view kStateRefusedAfter = "のため処理が行えません。";
inline constexpr std::string_view kStateInUseHint =
    "前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。";
inline constexpr std::string_view kNoDataCreate =
    "選択したパスにはデータが存在しません。\r新規にデータを作成しますか？";
inline constexpr std::string_view kProductMismatch = "製品タイプ不整合のためデータを起動できませんでした。\r";
inline constexpr std::string_view kPreviousDeleted = "前回、選択したデータは削除されています。\r";
// F12 or Enter on a row marked damaged (warning): it cannot be chosen.
inline constexpr std::string_view kDamagedNotChosen =
    "このデータは破損のため処理が行えません。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";
// A state left behind by an abnormal end was set back to normal (information,
// with the state box); %s: the state's name.
inline constexpr const char* kStateCleared = "前回の異常終了で残ったデータの状態（%s）をクリアしました。";
// Clearing refused: the state is another operator's, and the operator has
// not the right to every dataset.
inline constexpr const char* kStateClearNoRight =
    "このデータの状態（%s）は他のオペレータのものです。\r"
    "状態をクリアできるのは、そのオペレータか全てのデータを扱う権限のあるオペレータです。";
// Clearing refused: the database file is open elsewhere, so the state is
// no leftover.
inline constexpr const char* kStateClearInUse =
    "このデータは現在使用されているため、データの状態（%s）をクリアできません。";

}  // namespace rendo::datasel::msg
