// Whole-file replacement on Windows: the same policy as on POSIX (see the
// header) with the system's own calls. The temporary is created with
// CREATE_NEW beside the final target, written and flushed, and moved over
// the target with MoveFileEx (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), which the system performs as one rename; a
// scratch file is neither flushed nor written through. A new
// file takes the access list of its folder (TNewFileMode has no further
// meaning there); a read-only target is refused.
#include "platform/ReplaceFile.h"

#include <windows.h>
// The system's ReplaceFile macro would rename rendo::platform::ReplaceFile.
#undef ReplaceFile

#include <random>

#include "platform/OsCalls.h"
#include "platform/PlatformMessages.h"
#include "platform/SystemErrorText.h"
#include "platform/TerminationSignals.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

// The reason in the words a POSIX build uses (platform/SystemErrorText.h)
// where the code stands for one of those reasons, else the system's own.
[[noreturn]] void Fail(const fs::path& target, DWORD error) {
    const std::error_code code(static_cast<int>(error), std::system_category());
    const std::string ours = SystemErrorText(code);
    throw EReplaceFileError(target, code, ours != code.message() ? ours : win32::ErrorText(error));
}

// Our own reason, with the system's reason in our words after it (never
// the C library's English).
[[noreturn]] void Fail(const fs::path& target, std::errc err, std::string_view reason) {
    const std::error_code code = std::make_error_code(err);
    throw EReplaceFileError(target, code, std::string(reason) + "（" + SystemErrorText(code) + "）");
}

std::wstring RandomHex() {
    std::random_device device;
    std::uniform_int_distribution<unsigned long long> digits;
    const unsigned long long value = digits(device);
    wchar_t text[17];
    for (int i = 15; i >= 0; --i) text[15 - i] = L"0123456789abcdef"[(value >> (i * 4)) & 0xF];
    text[16] = L'\0';
    return text;
}

class TTemporary {
public:
    explicit TTemporary(const fs::path& file) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            path_ = file.parent_path() / (L"." + file.filename().wstring() + L"." + RandomHex() + L".tmp");
            handle_ =
                ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) break;
        }
    }
    ~TTemporary() {
        Close();
        if (!moved_) ::DeleteFileW(path_.c_str());
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }
    const fs::path& Path() const { return path_; }
    bool Close() {
        if (handle_ == INVALID_HANDLE_VALUE) return true;
        const bool ok = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    void Moved() { moved_ = true; }

private:
    fs::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool moved_ = false;
};

}  // namespace

fs::path ReplaceTarget(const fs::path& target) {
    std::error_code ec;
    fs::path file = target;
    // A symbolic link or a junction at a name the program made up (which
    // the C++ library's file status does not see on Windows).
    if (const DWORD own = ::GetFileAttributesW(target.c_str());
        own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        TLinksAtTargetRefused::Covers(target)) {
        Fail(target, std::errc::too_many_symbolic_link_levels, msg::kFileLinkRefused);
    }
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        if (TLinksAtTargetRefused::Covers(target))
            Fail(target, std::errc::too_many_symbolic_link_levels, msg::kFileLinkRefused);
        file = fs::canonical(target, ec);
        if (ec) Fail(target, std::errc::no_such_file_or_directory, msg::kFileLinkDangling);
    }
    // A device's reserved name is never opened (the system reports it as
    // an ordinary file, and what is written to NUL is gone).
    if (IsDeviceName(file)) Fail(target, std::errc::invalid_argument, msg::kFileNotRegular);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return file;
        Fail(target, error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) Fail(target, std::errc::is_a_directory, msg::kFileNotRegular);
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) Fail(target, std::errc::invalid_argument, msg::kFileNotRegular);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) Fail(target, ERROR_ACCESS_DENIED);
    return file;
}

void ReplaceFile(const fs::path& target, std::string_view bytes, TNewFileMode, TDurability durability) {
    const fs::path file = ReplaceTarget(target);
    // The whole life of the temporary under the termination hold, as on
    // POSIX systems (platform/ReplaceFile.h).
    const TTerminationHold hold;
    TTemporary tmp(file);
    if (!tmp.Open()) Fail(target, ::GetLastError());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(tmp.Handle(), bytes.data() + done, chunk, &written, nullptr)) Fail(target, ::GetLastError());
        done += written;
    }
    const bool durable = durability == TDurability::Durable;
    if (durable && !::FlushFileBuffers(tmp.Handle())) Fail(target, ::GetLastError());
    if (!tmp.Close()) Fail(target, ::GetLastError());
    if (!::MoveFileExW(tmp.Path().c_str(), file.c_str(),
                       MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0))) {
        Fail(target, ::GetLastError());
    }
    tmp.Moved();
}

}  // namespace rendo::platform
