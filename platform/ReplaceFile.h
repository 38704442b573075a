#pragma once
// The one way the program writes a file whole (the intermediate file, ini
// files, work files). A reader sees the old file or the new one, never a part
// of either, and a failed write leaves the old file as it was.
//
// Policy:
// - A symbolic link at the target is followed to its final target, resolved,
//   and that file is replaced; the link stays a link, so a user's link to a
//   shared folder keeps working. A link whose final target does not exist is
//   refused (ENOENT): what it was meant to name is unknown.
// - An existing target that is not a regular file (a folder, FIFO, device
//   such as /dev/null or /dev/stdout, socket) is refused, and never opened, so
//   a FIFO cannot make the write hang. An existing file the user may not write
//   (read-only, another user's) is refused too: the rename would replace it
//   all the same.
// - The new content goes to a temporary file beside the final target,
//   ".<name>.<16 hex digits>.tmp", created exclusively (O_EXCL, O_NOFOLLOW)
//   and given the final file's permission bits before any data: an existing
//   file's mode and, as far as the user may, its owner; for a new file the
//   mode the umask gives, or 0600 when the caller asks for a private file
//   (a file holding a password).
// - The data are written and synced, the temporary is renamed over the
//   target (all under the termination hold, platform/TerminationSignals.h,
//   so that a stop handler never looks for temporaries while one is being
//   written), and the folder is synced so that the rename survives a crash.
//   A failure on the way removes the temporary; only a process killed
//   outright (SIGKILL, power loss) can leave one behind, and the old file is
//   whole then too.
// - A scratch file (a work file the program writes again from its source
//   before it reads it, in every run) is replaced the same way but not
//   synced: a reader still sees the old file or the new one, and only a
//   crash of the machine could leave it short, which the next run's write
//   mends. Each sync costs a disk flush, milliseconds on a slow disk.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace rendo::platform {

class EReplaceFileError : public std::runtime_error {
public:
    // `reason` is a text for the user (the system's reason or ours).
    EReplaceFileError(std::filesystem::path path, std::error_code code, const std::string& reason)
        : std::runtime_error(reason), path_(std::move(path)), code_(code) {}

    // The file as named by the caller.
    const std::filesystem::path& Path() const { return path_; }
    const std::error_code& Code() const { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// While one is alive on a thread, ReplaceTarget and ReplaceFile on that
// thread refuse a symbolic link at `name` (std::errc::
// too_many_symbolic_link_levels) instead of following it: for a name the
// program made up itself (a group run's file names) a link there is
// nothing the user asked to write through. Other names are not concerned.
class TLinksAtTargetRefused {
public:
    explicit TLinksAtTargetRefused(const std::filesystem::path& name)
        : name_(name.lexically_normal()), outer_(Innermost()) {
        Innermost() = this;
    }
    ~TLinksAtTargetRefused() { Innermost() = outer_; }
    TLinksAtTargetRefused(const TLinksAtTargetRefused&) = delete;
    TLinksAtTargetRefused& operator=(const TLinksAtTargetRefused&) = delete;
    static bool Covers(const std::filesystem::path& target) {
        const std::filesystem::path normal = target.lexically_normal();
        for (const TLinksAtTargetRefused* n = Innermost(); n != nullptr; n = n->outer_)
            if (n->name_ == normal) return true;
        return false;
    }

private:
    // The thread's names are its live objects, each naming the one made
    // before it: the thread holds a plain pointer, nothing to destroy when
    // it ends (with MinGW's threads a thread-local object's destructor at
    // a worker's end read freed memory).
    static const TLinksAtTargetRefused*& Innermost() {
        thread_local const TLinksAtTargetRefused* innermost = nullptr;
        return innermost;
    }
    std::filesystem::path name_;
    const TLinksAtTargetRefused* outer_;
};

enum class TNewFileMode {
    FromUmask,  // 0666 less the umask, as any new file
    Private,    // 0600: only the user may read it
};

// The file a replacement of `target` would write: `target` itself, or the
// final target of a symbolic link. Throws EReplaceFileError when the policy
// above refuses it (not a regular file, dangling link, not writable). Lets a
// caller refuse before any work.
std::filesystem::path ReplaceTarget(const std::filesystem::path& target);

enum class TDurability {
    Durable,  // the data and the rename synced: the file survives a crash
    Scratch,  // whole for a reader, not synced (see above)
};

// Replaces `target` with `bytes` as described above. Throws
// EReplaceFileError; the old file is untouched then.
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 TNewFileMode newMode = TNewFileMode::FromUmask, TDurability durability = TDurability::Durable);

}  // namespace rendo::platform
