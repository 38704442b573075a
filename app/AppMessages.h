#pragma once
// The shell's own texts: start-up refusals, the wizard's questions and
// notices, the progress captions, the summary memo and the headless
// exporter's additions. "\r" is the line break of a message; a "%s" or "%d"
// is filled by the caller with the value the comment names.

#include <string_view>

#include "datasel/DataselMessages.h"

namespace rendo::app::msg {

inline constexpr std::string_view kApplicationTitle = "連動ﾃﾞｰﾀの作成";
inline constexpr std::string_view kComponentName = "ミラトス連動コンポーネント";

// Instance guard (information, OK).
inline constexpr std::string_view kAccountingRunning =
    "クオーベル財務が起動しています。同時に起動することは出来ません。";
inline constexpr std::string_view kAccountingToolsRunning =
    "クオーベル財務ツールが起動しています。同時に起動することは出来ません。";
inline constexpr std::string_view kAlreadyRunning = "アプリケーションは既に起動しています。";

// Start-up (error, OK).
inline constexpr std::string_view kBadArguments = "不正な引数が渡されました。\r\rアプリケーションを強制終了します。";
inline constexpr std::string_view kAppInfoMissing =
    "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。";
inline constexpr std::string_view kAppInfoNoValue =
    "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。";
inline constexpr std::string_view kAppInfoUnreadable =
    "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。";
inline constexpr std::string_view kStartInfoFailed =
    "起動情報の初期化に失敗しました。アプリケーションを強制終了します。";
// "…「" + the accounting product's title + kVersionUnsupported2 + "\r" +
// kVersionRequired1 + RequiredVer + kVersionRequired2 + "\r\r" + kForcedEnd.
inline constexpr std::string_view kVersionUnsupported1 = "このアプリケーションはインストールされている「";
inline constexpr std::string_view kVersionUnsupported2 = "」のバージョンに対応していません。";
inline constexpr std::string_view kVersionRequired1 = "バージョン:";
inline constexpr std::string_view kVersionRequired2 = "以降をインストールしてください。";
inline constexpr std::string_view kForcedEnd = "アプリケーションを強制終了します。";

// InitApplication (error, single Yes button); %s: ComponentName.
inline constexpr const char* kInitFailed = "アプリケーションの初期化に失敗しました。\r%sを終了します。";
inline constexpr const char* kNoDataFolder =
    "アプリケーションの初期化に失敗しました。\r%sを終了します。\rデータフォルダの取得に失敗しました。";
inline constexpr const char* kNotSetUp = "アプリケーションの初期設定がおこなわれていないため\r%sを終了します。";

// The data selection (confirmation, OK/Cancel).
inline constexpr std::string_view kConnectFailedAsk =
    "データの接続に失敗しました。\rデータ選択画面を開き、別のデータを選択しますか？\r";
inline constexpr std::string_view kNoRightAsk =
    "このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを選択しますか？\r";
// kDataVersionAsk1 + RequiredVer + kDataVersionAsk2.
inline constexpr std::string_view kDataVersionAsk1 =
    "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:";
inline constexpr std::string_view kDataVersionAsk2 =
    "以降のデータを選択して下さい。\r\rデータ選択画面を開き、別のデータを選択しますか？\r";

// The dataset's state before it is opened (the selection dialog's check).
inline constexpr std::string_view kNoAccountingData = datasel::msg::kNoAccountingData;
inline constexpr const char* kStateRefused = "このデータは%sのため処理が行えません。";  // %s: the state's name
inline constexpr std::string_view kStateInUseHint = datasel::msg::kStateInUseHint;
// rendo-export has no details dialog: its option clears the state.
inline constexpr std::string_view kStateInUseHintExport =
    "前回、異常終了した場合は --clear-state を指定して実行するとデータの状態をクリアできます。";
// A state left behind by an abnormal end: cleared, or why not.
inline constexpr const char* kStateCleared = datasel::msg::kStateCleared;
inline constexpr const char* kStateClearNoRight = datasel::msg::kStateClearNoRight;
inline constexpr const char* kStateClearInUse = datasel::msg::kStateClearInUse;
inline constexpr std::string_view kStateHeading = "選択データの状態";
inline constexpr std::string_view kStateFolder = "【データフォルダ】";
inline constexpr std::string_view kStateOperator = "【オペレータ】";
inline constexpr std::string_view kStateOperatorName = "【オペレータ名】";
inline constexpr std::string_view kIndent = "　";

// A dataset of a data type the export's selection does not offer (the
// selection dialog would not list it), followed by the kind it asks for.
inline constexpr std::string_view kDataTypeNotOffered = "指定された会計データは連動の対象外のデータ区分です。\r";
inline constexpr std::string_view kOfferCorporations = "法人または医療法人のデータを選択してください。";
inline constexpr std::string_view kOfferIndividuals = "個人データを選択してください。";

// Shared data around opening and closing (stand-alone kind).
inline constexpr std::string_view kSharePathAsk =
    "共有データパスの変換に失敗しました。\rデータ選択画面を開き、選択しなおしますか？\r";  // confirmation, OK/Cancel
inline constexpr std::string_view kSharePathFetch =
    "共有データパスの変換に失敗しました。データ選択画面を開きます。";  // warning
inline constexpr std::string_view kSharedNotFetched =
    "このデータは共有取得が行われていません。データ選択画面を開きます。";  // warning
inline constexpr std::string_view kSharePathStore =
    "共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。";  // warning
// After a fetch that brought no data (information, the share below).
inline constexpr std::string_view kSharePathDetail = "共有データパス: ";
// The automatic store found damage (information, with the detail).
inline constexpr std::string_view kSharedStoreDamaged =
    "合算・分散データに破損したデータが存在するため、共有データの自動保管を中止します。";
inline constexpr std::string_view kSharedStoreDamagedDetail =
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";

// Pages.
inline constexpr std::string_view kNoDataSelected =
    "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。";
inline constexpr std::string_view kMidYearPanel = "期中開始のため、計算対象期間は「通期」を設定します。\r";
inline constexpr std::string_view kMidYearLeaving = "期中開始のため、計算対象期間は通期に設定します。\r";
inline constexpr std::string_view kUnassignedKamoku = "[勘定科目]リストで";
inline constexpr std::string_view kUnassignedJiyuu = "[変動事由]リストで";
inline constexpr std::string_view kUnassignedTail = "の割り当てが行われていません。";
inline constexpr std::string_view kUnassignedHint = "全ての項目を割り当ててから[次へ]をｸﾘｯｸしてください。";
// The equity page and its choice dialog.
inline constexpr std::string_view kBlankPrintedName = "決算書の印刷名称は空白ですが使用できる勘定科目を設定しますか？";
inline constexpr std::string_view kNothingChosenTail = "が選択されていません。\r画面を閉じてもよろしいですか？\r";
inline constexpr std::string_view kNoExportFile =
    "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
inline constexpr const char* kSystemDriveRoot = "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(%s)直下にﾌｧｲﾙは指定できません。";  // %s: the drive
inline constexpr std::string_view kSystemDriveRootHint =
    "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。";

// Cancel (information, Yes/No).
inline constexpr std::string_view kCancelQuestion =
    "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r";

// The process launcher: no process with the process interface under the
// name asked for (error, OK).
inline constexpr std::string_view kNoProcessInterface =
    "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。";

// Welcome page; %s: the accounting product, the target product.
inline constexpr const char* kWelcomeCaller = "『%s』から『%s』へデータの連動をおこないます。";
inline constexpr const char* kWelcome1 = "『%s』から『%s』へデータを連動させるための";
inline constexpr std::string_view kWelcome2 = "中間ファイルを作成します。";
inline constexpr const char* kWelcomeQuit =
    "『%s』が起動している場合は終了してください。";  // %s: the accounting product
inline constexpr std::string_view kWelcomeStart = "作成を始めるには[次へ]をクリックしてください。";
inline constexpr std::string_view kDataPageLead =
    "連動元となる対象データを「データ選択を開く」ボタンを押して指定します。";
// The output page: a file at the name that was not written for this
// dataset (question, Yes/No with No the default); %s: the file.
inline constexpr const char* kOutputReplaceAsk = "中間ファイル「%s」は既に存在します。\r上書きしてもよろしいですか？";
inline constexpr const char* kOutputPageLead =
    "連動先となる『%s』で使用する中間ファイルを指定します。";  // %s: the target

// The server settings dialog's refusals (error, single Yes button).
inline constexpr std::string_view kNoHostClientServer = "コンピュータ名が指定されていません。\r入力してください。";
inline constexpr std::string_view kNoHostTerminal = "コンピュータ名が指定されていません。\r";
inline constexpr std::string_view kNoDbUser = "データベースのユーザーが指定されていません。\r入力してください。";
inline constexpr std::string_view kNoDbPassword = "データベースのパスワードが指定されていません。\r入力してください。";

// Finish.
inline constexpr std::string_view kExportDone = "中間ファイルが作成されました。\r";
inline constexpr std::string_view kExportFailed = "中間ファイルの作成に失敗しました。\r";
// The tie-out's warning: the window's question, rendo-export --strict's stop.
inline constexpr std::string_view kTieOutAsk = "このまま中間ファイルを作成しますか？";
inline constexpr std::string_view kTieOutStrict = "中間ファイルは作成していません。";
// rendo-export --preview where the build has no file view (Windows): the
// run is refused before anything is read or written.
inline constexpr std::string_view kPreviewNotAvailable =
    "この環境では中間ファイルのプレビュー（--preview）を表示できません。\r中間ファイルは作成していません。";
// The statements' PDF (rendo-view --pdf, rendo-export --pdf and --pdf-dir,
// the preview's "PDFで保存…"): its place refused before any work, with the
// path (and the file it names) after the text, as the output file's.
inline constexpr std::string_view kPdfNotAvailable =
    "この環境ではPDF（--pdf、--pdf-dir）を作成できません。\r中間ファイルは作成していません。";
// rendo-export --pdf, --pdf-dir: the painting module beside the program
// (rendo-pdf.so, rendo-pdf.dll) is missing, cannot be loaded, or belongs to
// another version; the run is refused before anything is read or written.
// Its path and the system's reason follow.
inline constexpr std::string_view kPdfModuleMissing =
    "PDFを作成するモジュールを読み込めません。\r中間ファイルは作成していません。";
inline constexpr std::string_view kPdfModuleMismatch =
    "PDFを作成するモジュールのバージョンがプログラムと一致しません。\r中間ファイルは作成していません。";
inline constexpr std::string_view kPdfFolderMissing = "PDFファイルの保存先フォルダがありません。";
inline constexpr std::string_view kPdfFolderReadOnly = "PDFファイルの保存先フォルダに書き込めません。";
inline constexpr std::string_view kPdfPathTooLong =
    "PDFファイルの保存先のパスが長すぎます。フォルダ名・ファイル名を短くしてください。";
inline constexpr std::string_view kPdfNotReplaceable =
    "PDFファイルの保存先に書き込めません。通常のファイル名を指定してください。";
inline constexpr std::string_view kPdfIsFileOfTheRun =
    "PDFファイルの保存先に、処理で使用するファイル（財務データ、中間ファイル、設定ファイル、ログなど）"
    "が指定されています。別のファイル名を指定してください。";
// The PDF could not be written (the intermediate file, when there is one,
// stays written); the path and the reason follow.
inline constexpr std::string_view kPdfNotWritten = "PDFファイルを書き込めません。";
inline constexpr std::string_view kPdfOverAnotherFile = "PDFではないファイルがあるため、置き換えません。";
// The preview's "印刷…": the pages could not be sent; the reason follows.
inline constexpr std::string_view kPrintFailed = "印刷できませんでした。";

// Progress dialog: caption and text.
inline constexpr std::string_view kProgressConnectCaption = "接続中";
inline constexpr std::string_view kProgressConnectText = "会計データに接続中です…";
inline constexpr std::string_view kProgressExportCaption = "連動データの作成中";
inline constexpr std::string_view kProgressExportText = "連動データの作成中です…";
inline constexpr std::string_view kProgressReceiveCaption = "共有データ受信中";
inline constexpr std::string_view kProgressReceiveText = "共有データから受信中…";
inline constexpr std::string_view kProgressStoreCaption = "共有データ送信中";
inline constexpr std::string_view kProgressStoreText = "共有データへ送信中…";

// The equity-statement settings stored in the dataset.
inline constexpr std::string_view kRendoGroup = "ミラトス連動";
inline constexpr std::string_view kRendoKey = "設定情報";
inline constexpr std::string_view kRendoType = "メモ";
// The mark of assignments stored in SISETUMST by an older release.
inline constexpr std::string_view kOldAssignmentsMark = "HJ_株主資本等変動計算書";

// Summary memo.
inline constexpr std::string_view kSumSource = "【連動元情報】";
inline constexpr const char* kSumCompany = " 会社名        : %s";
inline constexpr const char* kSumNendoText = " 会計年度      : %s 期";
inline constexpr const char* kSumNendo = " 会計年度      : %d 期";
inline constexpr const char* kSumPeriod = " 会計期間      : %s ～ %s";
inline constexpr std::string_view kSumConditions = "【計算条件】";
inline constexpr std::string_view kSumCalcPeriod = " 計算対象期間  : ";
inline constexpr std::string_view kSumRangeJoin = " ～ ";
inline constexpr std::string_view kSumTaxExcluded = " 消費税計算区分: 税抜き";
inline constexpr std::string_view kSumTaxIncluded = " 消費税計算区分: 税込み";
inline constexpr std::string_view kSumFile = "【中間ﾌｧｲﾙ】";
inline constexpr std::string_view kSumRestrictions = "【制限事項】";
inline constexpr std::string_view kSumRestrictionRC1 =
    " １）法人決算書＞個別注記表タブ＞テンプレートで「ミラトス連動」選択時に限り、";
inline constexpr std::string_view kSumRestrictionRC2 = " 　　個別注記表の連動をおこないます。";

// rendo-export's own texts, for what the window would never meet.
// The password cannot be asked for (no terminal, no environment value).
inline constexpr std::string_view kNoPassword =
    "オペレータのパスワードが指定されていません。\r"
    "環境変数 RENDO_OPERATOR_PASSWORD で指定するか、端末から実行してください。";
inline constexpr std::string_view kPasswordPrompt = "パスワード: ";
// The folder of the output file does not exist or is not a folder; the path follows.
inline constexpr std::string_view kOutputFolderMissing = "中間ファイルの保存先フォルダがありません。";
// The folder of the output file cannot be written; the path follows.
inline constexpr std::string_view kOutputFolderReadOnly = "中間ファイルの保存先フォルダに書き込めません。";
// The output path is longer than the system allows (a name or the whole
// path); the path follows.
inline constexpr std::string_view kOutputPathTooLong =
    "中間ファイルの保存先のパスが長すぎます。フォルダ名・ファイル名を短くしてください。";
// Something other than a file is at the output's place (folder, device,
// FIFO), or a link there names nothing; the path and the reason follow.
inline constexpr std::string_view kOutputNotReplaceable =
    "中間ファイルの保存先に書き込めません。通常のファイル名を指定してください。";
// The output names a file the export reads or writes itself (the books,
// settings, logs); the output and that file follow.
inline constexpr std::string_view kOutputIsFileOfTheRun =
    "中間ファイルの保存先に、処理で使用するファイル（財務データ、設定ファイル、ログなど）が指定されています。"
    "別のファイル名を指定してください。";
// The same for the --report file of a group run.
inline constexpr std::string_view kReportFolderMissing = "報告ファイルの保存先フォルダがありません。";
inline constexpr std::string_view kReportFolderReadOnly = "報告ファイルの保存先フォルダに書き込めません。";
inline constexpr std::string_view kReportPathTooLong =
    "報告ファイルの保存先のパスが長すぎます。フォルダ名・ファイル名を短くしてください。";
inline constexpr std::string_view kReportNotReplaceable =
    "報告ファイルの保存先に書き込めません。通常のファイル名を指定してください。";
inline constexpr std::string_view kReportIsFileOfTheRun =
    "報告ファイルの保存先に、処理で使用するファイル（財務データ、設定ファイル、データセットの一覧、"
    "中間ファイル、ログなど）が指定されています。別のファイル名を指定してください。";
// The report could not be written at the end; its path and the reason follow.
inline constexpr std::string_view kReportNotWritten = "報告ファイルを書けません。";
// A group run after a fatal database error (the network to the server lost,
// the engine's consistency check): the dataset it was on and every one
// after it are not written (error, OK).
inline constexpr std::string_view kEndedByFatalDbError =
    "データベースとの通信ができなくなったため、このデータの中間ファイルは作成していません。";
// A --datasets line whose folder name is not UTF-8; the name as shown follows.
inline constexpr std::string_view kFolderNotUtf8 =
    "データセットの一覧のフォルダ名にUTF-8として読めないバイトがあります。"
    "フォルダはそのまま開き、報告と一覧表ではそのバイトをU+FFFDに置き換えます。";
// rendo-view's page (--html) cannot be written; the path and the reason follow.
inline constexpr std::string_view kPageNotWritten = "HTMLファイルを書き込めません。";
// Reasons: the page named as the file shown, another file at its name, or
// a name the books take (a database, a dataset's information file).
inline constexpr std::string_view kPageIsTheFileShown = "表示する中間ファイルそのものは置き換えません。";
inline constexpr std::string_view kPageOverAnotherFile = "HTMLのページではないファイルがあるため、置き換えません。";
inline constexpr std::string_view kPageAtTheBooksName =
    "データベースか情報ファイルの名前（.fdb、.ini）のため、書き込みません。";
// The assignments file given on the command line does not exist; the path follows.
inline constexpr std::string_view kAssignmentsMissing = "割り当て設定ファイルが見つかりません。";
// --period named cells the period rules changed: the period taken, then
// the cells given.
inline constexpr const char* kPeriodRounded = "計算対象期間: %s (指定された期間 %s を丸めました)";
// --period named a month outside the dataset's fiscal year: the month as
// given, then the year's first and last month.
inline constexpr const char* kPeriodMonthOutsideYear = "指定された月 %s は会計期間 (%s ～ %s) の月ではありません。";
// --period first-half where the fiscal year ends before its half-year
// closing.
inline constexpr std::string_view kPeriodNoFirstHalf = "会計期間が6か月に満たないため、上半期は指定できません。";
// --period first-half where the books began in the second half.
inline constexpr std::string_view kPeriodFirstHalfBeforeStart = "入力開始月が下半期のため、上半期は指定できません。";
// The run was ended by a signal (%s: its name); nothing was written.
inline constexpr const char* kInterrupted = "終了の要求(%s)を受けたため、中間ファイルの作成を中止しました。";
// The wizard ended on a termination signal (%s: its name).
inline constexpr const char* kWizardInterrupted =
    "終了の要求(%s)を受けたため、連動データの作成ウィザードを終了しました。";
inline constexpr std::string_view kInterruptedStateReset = "使用中にしたデータの状態は元に戻しました。";
// A signal arrived once the file was in place (%s: its name): the run ends
// on its own, as it would have.
inline constexpr const char* kInterruptedAfterWrite =
    "終了の要求(%s)を受けましたが、中間ファイルは作成済みのため、処理を最後まで行います。";
// The export stopped on an unexpected failure; its text follows as the detail.
inline constexpr std::string_view kUnexpected = "予期しないエラーが発生しました。";
// rendo-export: the system database's logon check gave no answer the logon
// acts on (the dialog would stay open without a word); shown as the detail
// of the logon failure.
inline constexpr std::string_view kLogonUnanswered = "ログイン確認(LOGONUSERTEST)の結果を判定できませんでした。";

}  // namespace rendo::app::msg
