/*
 * Turns an error code into a sentence for the user by reducing it to a portable condition and
 * looking that up in a fixed table. Codes with no entry, and those that have no portable
 * condition, drop through to the message of their own category. The errno overload only wraps its
 * number and takes the same path.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>

namespace rendo::platform {

std::string SystemErrorText(const std::error_code& code) {
    // A Windows code is compared through its portable condition.
    const std::error_condition c = code.default_error_condition();
    if (c.category() == std::generic_category()) {
        // Values of std::errc are the errno numbers, so the cast is direct: ENOENT selects
        // no_such_file_or_directory.
        switch (static_cast<std::errc>(c.value())) {
            case std::errc::no_such_file_or_directory: return "ファイルまたはフォルダが見つかりません";
            case std::errc::is_a_directory: return "ファイルではなくフォルダです";
            case std::errc::not_a_directory: return "パスの途中にフォルダではないものがあります";
            case std::errc::permission_denied:
            case std::errc::operation_not_permitted: return "アクセスが拒否されました（権限がありません）";
            case std::errc::read_only_file_system: return "読み取り専用のドライブです";
            case std::errc::no_space_on_device: return "ディスクの空き容量が不足しています";
            case std::errc::file_exists: return "同じ名前のファイルまたはフォルダが既にあります";
            case std::errc::filename_too_long: return "ファイル名またはパスが長すぎます";
            case std::errc::too_many_files_open:
            case std::errc::too_many_files_open_in_system: return "開いているファイルが多すぎます";
            case std::errc::io_error: return "ディスクの読み書きでエラーが発生しました";
            case std::errc::device_or_resource_busy:
            case std::errc::text_file_busy: return "ファイルが使用中です";
            case std::errc::cross_device_link: return "別のドライブへは移動できません";
            case std::errc::invalid_argument: return "ファイル名が正しくありません";
            case std::errc::file_too_large: return "ファイルが大きすぎます";
            case std::errc::directory_not_empty: return "フォルダが空ではありません";
            case std::errc::too_many_symbolic_link_levels: return "リンクの階層が深すぎます";
            case std::errc::not_enough_memory: return "メモリが不足しています";
            case std::errc::no_such_device:
            case std::errc::no_such_device_or_address: return "ドライブまたは装置が見つかりません";
            default: break;
        }
#ifdef EDQUOT
        // std::errc has no member for an exceeded quota, so it is compared by number, once the
        // switch has found no match and the category is known to be generic.
        if (c.value() == EDQUOT) return "ディスクの使用量の上限を超えました";
#endif
    }
    return code.message();
}

std::string SystemErrorText(int errnoValue) { return SystemErrorText(std::error_code(errnoValue, std::generic_category())); }

}  // namespace rendo::platform
