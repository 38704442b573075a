#pragma once
// The texts of the data module, its setting stores and the logon check:
// the places named in the error logs, the messages shown to the user and
// the lines written into the logs. "\r" is the line break of a message.

namespace rendo::db::msg {

// Where a database error happened (first field of the log's second line).
inline constexpr const char* kWhereAccDefConnected = "TDM.fnAccDefConnected";
inline constexpr const char* kWhereAccDatConnected = "TDM.fnAccDatConnected";
inline constexpr const char* kWhereAccDatInConnection = "TDM.AccDatInConnection";
inline constexpr const char* kWhereAccDatDropDatabase = "TDM.AccDatDropDatabase";
inline constexpr const char* kWhereGetSysDef = "TDM.fnGetSysDef";
inline constexpr const char* kWherePutSysDef = "TDM.fnPutSysDef";
inline constexpr const char* kWhereDeleteLogonInfo = "TDM.DeleteLogonInfo";
inline constexpr const char* kWhereGetAccInfo = "TDM.fnGetAccInfo";
inline constexpr const char* kWhereGetAccTotalName = "TDM.fnGetAccTotalName";
inline constexpr const char* kWhereGetDataBaseVer = "TDM.fnGetDataBaseVer";
inline constexpr const char* kWhereGetSysReg = "TDM.funcGetSysReg";
inline constexpr const char* kWherePutSysReg = "TDM.funcPutSysReg";
inline constexpr const char* kWhereExistenceTable = "TDM.fnExistence_Table";
inline constexpr const char* kWhereExistenceField = "TDM.fnExistence_Field";
inline constexpr const char* kWhereGetSysIni = "TDM.GetSysIni";
inline constexpr const char* kWhereSetSysIni = "TDM.SetSysIni";
inline constexpr const char* kWhereHasDataRight = "TDM.HasDataRight";
inline constexpr const char* kWhereUpdateDataInfomation = "TDM.UpdateDataInfomation";
inline constexpr const char* kWhereValidateAccDat = "TDM.ValidateAccDat";
inline constexpr const char* kWhereLongToShort = "TDM.ServerLongToShortFileName";
inline constexpr const char* kWhereFileOperation = "TDM.ServerFileOperation";
inline constexpr const char* kWhereLogon = "TLogonBox.OKBtnClick";

// Messages of the data module's operations.
inline constexpr const char* kAccDefConnectFailed = "システムデータベースの接続処理に失敗しました。";
inline constexpr const char* kAccDatConnectFailed =
    "ユーザーデータベースの接続処理に失敗しました。\r"
    "DBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。";
// The dataset file may not be opened for writing (read-only file or mount,
// immutable, another user's, the account's rights); the file follows.
inline constexpr const char* kAccDatNoPermission =
    "ユーザーデータベースを開く権限がありません。\r"
    "読み取り専用のファイル・フォルダ、またはアクセス権の設定を確認して下さい。\r"
    "DBファイル: ";
inline constexpr const char* kAccDatDropFailed =
    "ユーザーデータベースの削除処理に失敗しました。\r接続パスを確認して下さい。";
inline constexpr const char* kAccDatInConnectionFailed = "データベースの使用情報の取得に失敗しました。";
inline constexpr const char* kGetSysDefFailed = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
inline constexpr const char* kPutSysDefFailed =
    "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
inline constexpr const char* kDeleteLogonInfoFailed = "ログイン情報の削除に失敗しました。";
inline constexpr const char* kGetAccInfoFailed = "基本情報の取得に失敗しました。\r";
inline constexpr const char* kAccDef1Missing = "基本設定(ACCDEF1)のレコードが見つかりませんでした。";
inline constexpr const char* kAccDef1ColumnMissing = "基本設定(ACCDEF1)に項目 %s が見つかりませんでした。";
inline constexpr const char* kGetAccTotalNameFailed = "集計名称の取得に失敗しました。";
inline constexpr const char* kGetDataBaseVerFailed = "データベースのバージョンの取得に失敗しました。";
inline constexpr const char* kGetSysRegFailed = "システム共通変数の取得に失敗しました。";
inline constexpr const char* kPutSysRegFailed = "システム共通変数の保存に失敗しました。";
inline constexpr const char* kExistenceTableFailed = "テーブルの存在情報の取得に失敗しました。";
inline constexpr const char* kExistenceFieldFailed = "テーブル項目の存在情報の取得に失敗しました。";
inline constexpr const char* kLongToShortFailed = "サーバーからのファイル名の変換(LongToShort)に失敗しました。";
// The product gives the server's file operations no message of their own;
// a failure must still be seen, not read as "the file is not there".
inline constexpr const char* kFileOperationFailed = "サーバー上のファイル操作に失敗しました。";
// The access right check has no message of its own either; its failure is
// logged and the answer is "no right".
inline constexpr const char* kHasDataRightFailed = "データの利用権限の取得に失敗しました。";
inline constexpr const char* kUpdateDataInfomationFailed = "データ情報の更新に失敗しました。";

// Unsupported data and code types (the type's number follows).
inline constexpr const char* kDataTypeUnsupported =
    "このプログラムでは、該当のデータタイプを処理することが出来ません。";
inline constexpr const char* kCodeTypeUnsupported =
    "このプログラムでは、該当のコードタイプを処理することが出来ません。";
inline constexpr const char* kDataTypeSuffix = "(DataType=%d)";
inline constexpr const char* kCodeTypeSuffix = "(CodeType=%d)";

// Data and code type names.
inline constexpr const char* kDataTypeHoujin = "法人";
inline constexpr const char* kDataTypeKojin = "個人";
inline constexpr const char* kDataTypeIryou = "医療法人";
inline constexpr const char* kCodeTypeIppan = "一般";
inline constexpr const char* kCodeTypeFudousan = "不動産";
inline constexpr const char* kCodeTypeClinic = "クリニック";
inline constexpr const char* kCodeTypeNougyou = "農業";
inline constexpr const char* kTypeNameJoin = "／";

// Fatal database errors: the program ends after the message.
inline constexpr const char* kNetworkLost =
    "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。\r\r"
    "[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）\r"
    "アプリケーションが終了しましたら再起動して下さい。\r";
inline constexpr const char* kFatalEnding =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]"
    "後、何回かメッセージが表示される場合があります）\r"
    "アプリケーションが終了しましたら再起動して下さい。\r";
inline constexpr const char* kNoAutoStore = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
inline constexpr const char* kDetailHeading = "[詳細情報]";
inline constexpr const char* kIbxErrorCode = "IBXエラーコード:%d";

// Error log (ErrFbAccess) and the balance engine's error file (FB_ERROR).
inline constexpr const char* kErrLogBase = "ErrFbAccess";
inline constexpr const char* kFbErrorTxt = "FB_ERROR.TXT";
inline constexpr const char* kFbErrorLog = "FB_ERROR.LOG";
inline constexpr const char* kShowIBErrorCodes = "ErrCode<%d>  SQLCODE<%d>";

// The logon check.
inline constexpr const char* kLogonWrongCode =
    "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";
inline constexpr const char* kLogonAlreadyLoggedOn =
    "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。";
inline constexpr const char* kLogonNoHost = "データサーバーのコンピュータ名が設定されていません。\r";
inline constexpr const char* kLogonNoDataDir = "データサーバー上のデータパスが設定されていません。\r";
inline constexpr const char* kLogonHintClientServer = "[サーバー設定]ボタンを押して正しい情報を入力して下さい。";
inline constexpr const char* kLogonHintTerminal = "[データサーバーの設定]を起動し正しい情報を入力して下さい。";
inline constexpr const char* kLogonConnectFailed = "財務システムデータベースの接続処理に失敗しました。";
inline constexpr const char* kLogonExceptionHeading = "[例外内容]";
inline constexpr const char* kLogonIbxCode = "(IBXエラーコード:%d) %s";
inline constexpr const char* kLogonReasonsHeading = "ログイン処理に失敗しました。以下の理由が考えられます。";
inline constexpr const char* kLogonReasonSa1 = "１）データファイルが見つからない。";
inline constexpr const char* kLogonReasonSa2 = "２）別のプロセスがデータファイルを使用中。";
inline constexpr const char* kLogonReasonCs1 = "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。";
inline constexpr const char* kLogonReasonCs2 =
    "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。";
inline constexpr const char* kLogonReasonCs3 =
    "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、"
    "このアプリケーションがサーバーと通信できる状態か確認して下さい。";
inline constexpr const char* kLogonReasonSbc1 = "１）%sソリューションが正常に動作しているか確認して下さい。";
inline constexpr const char* kLogonReasonSbc2 = "２）サーバー上でFireBirdサービスが起動しているか確認して下さい。";
inline constexpr const char* kLogonReasonSbc3 =
    "３）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。";
inline constexpr const char* kLogonReasonSbc4 =
    "４）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、"
    "このアプリケーションがサーバーと通信できる状態か確認して下さい。";
inline constexpr const char* kLogonFailedEnding = "ログイン処理に失敗しました。\r%sを終了します。";

}  // namespace rendo::db::msg
