#pragma once
// Texts of the platform layer's errors and warnings. An error text is followed
// by the path or name it concerns and, where the system gave one, the reason.

#include <string_view>

namespace rendo::platform::msg {

// Ini files.
inline constexpr std::string_view kIniCannotRead = "設定ファイルを読み込めません。";
// The file is larger than a settings file can be; the path and the limit follow.
inline constexpr std::string_view kIniTooLarge = "設定ファイルが大きすぎるため読み込めません。";
inline constexpr std::string_view kIniIsFolder = "設定ファイルの名前がフォルダを指しています。";
inline constexpr std::string_view kIniCannotWrite = "設定ファイルを書き込めません。元のファイルは変更していません。";
inline constexpr std::string_view kIniBadSection = "設定ファイルに書けないセクション名です。";
inline constexpr std::string_view kIniBadKey = "設定ファイルに書けないキー名です。";
inline constexpr std::string_view kIniBadValue = "設定ファイルに書けない値です（改行またはNULを含んでいます）。";
inline constexpr std::string_view kIniUnmappable =
    "Shift-JIS(CP932)で表せない文字を含むため、設定ファイルに書き込めません。元のファイルは変更していません。";
inline constexpr std::string_view kIniBadSectionLine = "セクションの行が「キー=値」の形ではありません。";
// Warning (log line) about bytes that did not decode; followed by the path
// and the number of bytes.
inline constexpr std::string_view kIniUndecodable =
    "設定ファイルに文字として読めないバイトがあり、U+FFFDに置き換えました";

// Files written whole; the path follows.
inline constexpr std::string_view kFileNotRegular =
    "ファイル以外のもの（フォルダ、デバイス、名前付きパイプなど）を指しているため、置き換えることができません。";
inline constexpr std::string_view kFileLinkDangling = "リンク先のファイルがありません。";
// A group run found a symbolic link at a file name it made up itself.
inline constexpr std::string_view kFileLinkRefused = "この名前はリンクです。リンク先には書き込みません。";
inline constexpr std::string_view kIniNotRegular =
    "設定ファイルの名前がファイル以外のもの（デバイス、名前付きパイプなど）を指しています。";

// Instance locks.
inline constexpr std::string_view kLockBadName = "排他ロックの名前が正しくありません。";
inline constexpr std::string_view kLockCannotOpen = "排他ロックのファイルを開けません。";
inline constexpr std::string_view kLockNotOwn =
    "排他ロックのファイルが通常のファイルでないか、他のユーザーの所有であるため使用できません。";

// Folders.
inline constexpr std::string_view kNoProgramFolder = "実行ファイルのフォルダを取得できません。";
inline constexpr std::string_view kCommonDataNotFolder =
    "共通のアプリケーションデータフォルダにフォルダ以外のもの（ファイルなど）が指定されています。";
inline constexpr std::string_view kTempCannotCreate = "作業フォルダを作成できません。";
inline constexpr std::string_view kTempNotPrivate =
    "作業フォルダが他のユーザーの所有であるか、他のユーザーが書き込めるため使用できません。";
inline constexpr std::string_view kTempNotFolder =
    "作業フォルダの名前がフォルダ以外のもの（リンクなど）を指しています。";

}  // namespace rendo::platform::msg
