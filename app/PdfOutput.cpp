/*
 * Decides whether a PDF may be written at a path, and names the PDF that belongs to an output
 * file. The checks run from the path's length through its folder to the target itself, and the
 * first that fails shows its message and ends the check.
 */
#include "app/PdfOutput.h"

#include <system_error>

#include "app/AppMessages.h"
#include "app/OutputGuard.h"
#include "db/MessageService.h"
#include "platform/OsCalls.h"
#include "platform/ReplaceFile.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

void ShowError(std::string_view text, const std::string& detail) {
    db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok, detail);
}

}  // namespace

bool CheckPdfPath(const fs::path& pdf, const std::vector<fs::path>& files) {
    // The limits differ at the edge: a path of exactly MaxPathLength() is refused, a part of
    // exactly MaxNameLength() passes.
    bool tooLong = pdf.native().size() >= platform::MaxPathLength();
    for (const fs::path& part : pdf) tooLong = tooLong || part.native().size() > platform::MaxNameLength();
    if (tooLong) {
        ShowError(msg::kPdfPathTooLong, platform::Utf8FromPath(pdf));
        return false;
    }
    const fs::path folder = pdf.parent_path();
    std::error_code ec;
    // With ec a folder that cannot be examined counts as missing instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        ShowError(msg::kPdfFolderMissing, platform::Utf8FromPath(folder));
        return false;
    }
    if (!platform::FolderWritable(folder)) {
        ShowError(msg::kPdfFolderReadOnly, platform::Utf8FromPath(folder));
        return false;
    }
    try {
        // Called only for its exception; the result is not needed here.
        platform::ReplaceTarget(pdf);
    } catch (const platform::EReplaceFileError& e) {
        ShowError(msg::kPdfNotReplaceable, platform::Utf8FromPath(pdf) + "\r" + e.what());
        return false;
    }
    if (const std::optional<fs::path> same = SameFileAmong(pdf, files)) {
        ShowError(msg::kPdfIsFileOfTheRun, platform::Utf8FromPath(pdf) + "\r" + platform::Utf8FromPath(*same));
        return false;
    }
    return true;
}

fs::path GroupPdfPath(const fs::path& dir, const fs::path& output) {
    // Only the last extension goes: output /a/b.2024.xml with dir /p gives /p/b.2024.pdf.
    fs::path name = output.filename();
    name.replace_extension(".pdf");
    return dir / name;
}

}  // namespace rendo::app
