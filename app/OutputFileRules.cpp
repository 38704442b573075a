/*
 * Works out which file a dataset's export is written to. ProposedExportFile offers a full name to
 * start from, ResolvedExportFile turns what was typed into a path, and AsksBeforeReplacing decides
 * whether a file already there needs a question. The proposal and the question build the dataset's
 * name the same way, so an accepted proposal raises no question.
 */
#include "app/OutputFileRules.h"

#include <set>
#include <system_error>

#include "app/GroupExport.h"
#include "platform/FileNameCase.h"
#include "platform/OsCalls.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

// The set of taken names starts empty on each call, so no other dataset's name can influence the
// result.
std::string DatasetFileName(std::string_view code, std::string_view company) {
    std::set<std::string> taken;
    return GroupFileName(code, company, taken);
}

}  // namespace

std::string ProposedExportFile(std::string_view lastFile, std::string_view documentsDir, std::string_view code,
                               std::string_view company) {
    fs::path folder = platform::PathFromUtf8(std::string(documentsDir));
    if (!lastFile.empty()) {
        const fs::path last = platform::PathFromUtf8(std::string(lastFile)).parent_path();
        std::error_code ec;
        if (!last.empty() && last.is_absolute() && fs::is_directory(last, ec)) folder = last;
    }
    return platform::Utf8FromPath(folder / platform::PathFromUtf8(DatasetFileName(code, company)));
}

std::string ResolvedExportFile(std::string_view typed, std::string_view documentsDir) {
    fs::path file = platform::PathFromUtf8(std::string(typed));
    if (typed.empty() || !file.has_filename()) return std::string(typed);
    if (file.is_relative()) file = platform::PathFromUtf8(std::string(documentsDir)) / file;
    // Any extension counts: "rc.v2" stays as it is, while "rc" becomes "rc.xml".
    if (!file.has_extension()) file += ".xml";
    // The file as the system names it: on Windows "sub/rc" typed in the box
    // is …\sub\rc.xml in the documents folder, as the summary and the box
    // show it.
    file.make_preferred();
    return platform::Utf8FromPath(file);
}

bool AsksBeforeReplacing(const fs::path& file, std::string_view code, std::string_view company) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as
    // something there.
    if (!fs::exists(fs::symlink_status(file, ec))) return false;
    return !platform::SameFileNameIgnoringCase(platform::Utf8FromPath(file.filename()), DatasetFileName(code, company));
}

}  // namespace rendo::app
