#pragma once
// The texts of the Firebird access layer's own errors. Database errors
// carry the server's message; these name what the program did wrong.

namespace rendo::db::fb::msg {

inline constexpr const char* kClientMissing =
    "Firebirdのクライアントライブラリを読み込めません。プログラムのフォルダに fbclient.dll を置いてください。";
inline constexpr const char* kClientEntryMissing = "Firebirdのクライアントライブラリに必要な関数がありません。";
inline constexpr const char* kNotConnected = "データベースに接続されていません。";
inline constexpr const char* kAlreadyConnected = "データベースは既に接続されています。";
inline constexpr const char* kNotInTransaction = "トランザクションが開始されていません。";
inline constexpr const char* kInTransaction = "トランザクションは既に開始されています。";
inline constexpr const char* kNoDatabase = "データベースが指定されていません。";
inline constexpr const char* kNoTransaction = "トランザクションが指定されていません。";
inline constexpr const char* kWrongDatabase = "トランザクションが別のデータベースのものです。";
inline constexpr const char* kEmptySQL = "SQL文が空です。";
inline constexpr const char* kUnknownParameter = "パラメータ %s が見つかりません。";
inline constexpr const char* kParameterCount =
    "SQL文のパラメータ数(%d)とデータベースが求めるパラメータ数(%d)が一致しません。";
inline constexpr const char* kUnknownField = "項目 %s が見つかりません。";
inline constexpr const char* kFieldIndex = "項目番号 %d は範囲外です。";
inline constexpr const char* kNotOpen = "SQL文の結果が開かれていません。";
inline constexpr const char* kNoResultSet = "SQL文は行を返しません。";
inline constexpr const char* kNoCurrentRow = "現在の行がありません。";
inline constexpr const char* kConversion = "項目 %s (%s) を %s として読み取ることができません。";
inline constexpr const char* kConversionValue = "項目 %s の値 %s を %s として読み取ることができません。";
inline constexpr const char* kParamConversion = "パラメータ %s の値を変換できません。";
inline constexpr const char* kUnknownDatabaseParameter = "接続パラメータ %s は使用できません。";
inline constexpr const char* kUnknownTransactionParameter = "トランザクションパラメータ %s は使用できません。";
inline constexpr const char* kTextNotEncodable = "SJIS(CP932)で表せない文字が含まれています: %s";
inline constexpr const char* kValueTooLong = "パラメータ %s の値が長すぎます(%d バイト)。";
inline constexpr const char* kSqlTraceNotWritable = "SQLの記録ファイル %s に書き込めません: %s";
// Reasons for the above when something that is no earlier trace stands at the name.
inline constexpr const char* kSqlTraceNotAFile = "ファイル以外のもの（フォルダ、デバイスなど）を指しています";
inline constexpr const char* kSqlTraceNotATrace = "SQLの記録ではないファイルがあります（置き換えません）";
inline constexpr const char* kSqlTraceBooksName = "データベースか情報ファイルの名前です（.fdb、.iniの名前には記録しません）";
inline constexpr const char* kSqlTraceNotReadable = "SQLの記録ファイル %s を読み取れません。";
inline constexpr const char* kSqlTraceBadLine = "SQLの記録ファイル %s の %d 行目はSQL文の記録ではありません。";
// The engine in this process cannot name the database file on this system
// (TIBDatabase refuses before it asks): the path follows "DBファイル: ", with
// each byte that is no character shown as \xNN.
inline constexpr const char* kFileNameNotUtf8 =
    "データベースのフォルダ名またはファイル名に、文字として読めないバイトが含まれているため、"
    "データベースを開けません。\r"
    "DBファイル: %s\r"
    "（\\x に続く2桁が、文字として読めないバイトです。）\r"
    "フォルダ名を、このシステムで使える文字に変更してから、もう一度実行して下さい。";
// The same on Windows, for characters the system's code page cannot hold:
// the code page, the characters (each in 「」), the path.
inline constexpr const char* kFileNameOutsideCodePage =
    "データベースのフォルダ名またはファイル名に、このシステムの文字コード（コードページ %d）で"
    "表せない文字%sが含まれているため、データベースを開けません。\r"
    "DBファイル: %s\r"
    "フォルダ名を、このシステムで使える文字に変更してから、もう一度実行して下さい。";
// After the first few characters of kFileNameOutsideCodePage.
inline constexpr const char* kMoreCharacters = "など";
inline constexpr const char* kDecodeWarning = "データベースの文字列";

}  // namespace rendo::db::fb::msg
