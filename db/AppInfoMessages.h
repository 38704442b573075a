#pragma once
// Texts of the application information, the folder and path helpers, the
// save-location guards and the folder operations.

#include <string_view>

namespace rendo::db::msg {

// ToShortPath of a path that does not exist.
inline constexpr std::string_view kFileNotFound = "ファイルが見つかりません。";

// The save-location question: the folder is the system drive's root while
// the operating system refuses ordinary users to write there.
inline constexpr std::string_view kSaveFolderNoAccess =
    "この場所に保存するアクセス許可がありません。\r管理者に連絡してアクセス許可を取得してください。"
    "\r\r代わりに［ドキュメント］フォルダに保存しますか？\r";

// Refusals of the folder operations; the path (or "from->to") goes between
// the angle or square brackets. The trailing blank is part of the text.
inline constexpr std::string_view kDeleteRefusedHead = "ルート・システムディレクトリは、削除できません。<";
inline constexpr std::string_view kRenameRefusedHead = "ルート・システムディレクトリは、変更できません。<";
inline constexpr std::string_view kRefusedTail = "> ";
inline constexpr std::string_view kCopyRefusedHead = "指定ディレクトリ[";
inline constexpr std::string_view kCopyRefusedArrow = "->";
inline constexpr std::string_view kCopyRefusedTail = "]の複写・移動はできません。 ";

// Failures of the folder operations (shown when the caller asks for errors);
// the path and the system's reason follow on their own lines.
inline constexpr std::string_view kDeleteFailed = "フォルダを削除できませんでした。";
inline constexpr std::string_view kRenameFailed = "フォルダの名前を変更できませんでした。";
inline constexpr std::string_view kRenameNoTarget = "変更後のフォルダ名が指定されていません。";
inline constexpr std::string_view kCopyFailed = "フォルダを複写・移動できませんでした。";
inline constexpr std::string_view kCopyIntoItself = "フォルダをそのフォルダ自身の中へ複写・移動することはできません。";
inline constexpr std::string_view kBadFolderMode = "フォルダ操作の指定が正しくありません。";

// A value of AppInfo.ini that the product constants cannot take; the section
// and key follow.
inline constexpr std::string_view kAppInfoBadValue =
    "アプリケーションの設定ファイル(AppInfo.ini)の値が正しくありません。";

}  // namespace rendo::db::msg
