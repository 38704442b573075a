/*
 * Refuses an output or report path before anything is written to it. FilesOfTheRun lists the files
 * the run itself depends on, and CheckOutputIsNoFileOfTheRun looks for the target among such a
 * list through SameFileAmong. CheckOutputPath tests the path on its own: its length, its folder
 * and whether it can be replaced. Both checks show the error themselves, so a caller only has to
 * stop on false.
 */
#include "app/OutputGuard.h"

#include "app/AppMessages.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "db/DataModuleMessages.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "export/ComDataExp.h"
#include "platform/OsCalls.h"
#include "platform/ProductRegistry.h"
#include "platform/ReplaceFile.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

void ShowError(std::string_view text, const std::string& detail) {
    db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok, detail);
}

// weakly_canonical follows links in the part of the path that exists and only normalizes the rest,
// so it also works for a file not created yet. When it fails, the comparison falls back to the
// plain absolute path.
fs::path Resolved(const fs::path& file) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return ec ? fs::absolute(file).lexically_normal() : p;
}

// True when a part of the path is longer than a name may be, or the whole
// longer than a path may be.
bool BeyondSystemLimits(const fs::path& path) {
    // The two limits differ at the edge: a whole path exactly at its maximum is refused, a single
    // name exactly at its maximum passes.
    if (path.native().size() >= platform::MaxPathLength()) return true;
    for (const fs::path& part : path) {
        if (part.native().size() > platform::MaxNameLength()) return true;
    }
    return false;
}

}  // namespace

// Gives the first entry of `files` that is the same file as `output`, as spelled in the list. With
// neither file there, "/a/./x.xml" and "/a/x.xml" have equal file names, both resolve to
// "/a/x.xml", and so match.
std::optional<fs::path> SameFileAmong(const fs::path& output, const std::vector<fs::path>& files) {
    const std::optional<platform::TFileIdentity> out = platform::FileIdentityOf(output);
    std::optional<fs::path> outputPath;  // resolved when first needed
    for (const fs::path& file : files) {
        const std::optional<platform::TFileIdentity> st = platform::FileIdentityOf(file);
        // When both are there, identity alone decides, so two spellings of one file match however
        // their paths differ.
        if (out && st) {
            if (*st == *out) return file;
            continue;
        }
        // A file that is there is not an output that is not there yet; two
        // paths that are not there resolve alike only with the same name.
        if (!out && (st || file.lexically_normal().filename() != output.lexically_normal().filename())) continue;
        if (!outputPath) outputPath = Resolved(output);
        if (Resolved(file) == *outputPath) return file;
    }
    return std::nullopt;
}

// The list may hold files that do not exist and the same file twice; SameFileAmong copes with
// both.
std::vector<fs::path> FilesOfTheRun(const fs::path& executable, const std::string& systemFolder,
                                    const std::vector<std::string>& datasetFolders,
                                    const std::optional<std::string>& assignmentsFile) {
    const db::TProductConstants& pc = db::ProductConstants();
    const db::TSystemDef& sd = db::SystemDef();
    std::vector<fs::path> files;
    if (!systemFolder.empty())
        files.push_back(platform::PathFromUtf8(systemFolder) / platform::PathFromUtf8(pc.DataDefFile));
    for (const std::string& folder : datasetFolders) {
        // An empty folder would leave a bare file name, which would later be resolved against the
        // working directory and guard an unrelated file.
        if (folder.empty()) continue;
        files.push_back(platform::PathFromUtf8(folder) / platform::PathFromUtf8(pc.DataFile));
        files.push_back(platform::PathFromUtf8(folder) / platform::PathFromUtf8(pc.DataIniFile));
    }
    if (assignmentsFile) files.push_back(platform::PathFromUtf8(*assignmentsFile));
    files.push_back(corptax::EquitySettingsFile());
    if (!sd.IniDir.empty()) files.push_back(platform::PathFromUtf8(sd.IniDir) / std::string(exp::kIniFileName));
    if (!sd.ServerIniFile.empty()) files.push_back(platform::PathFromUtf8(sd.ServerIniFile));
    files.push_back(executable.parent_path() / "AppInfo.ini");
    files.push_back(platform::TProductRegistry::DefaultFile());
    for (const std::string& folder : {sd.LogDir, sd.ProgramParentDir}) {
        if (folder.empty()) continue;
        const fs::path dir = platform::PathFromUtf8(folder);
        files.push_back(dir / (std::string(db::msg::kErrLogBase) + ".log"));
        files.push_back(dir / (std::string(db::msg::kErrLogBase) + ".txt"));
        files.push_back(dir / db::msg::kFbErrorTxt);
        files.push_back(dir / db::msg::kFbErrorLog);
    }
    return files;
}

// Stops at the first failure, so one refusal shows one message. `output` needs its folder part: a
// bare "rc.xml" has an empty parent path and is refused as a missing folder.
bool CheckOutputPath(const fs::path& output, TWrittenFile kind) {
    const bool report = kind == TWrittenFile::Report;
    if (BeyondSystemLimits(output)) {
        ShowError(report ? msg::kReportPathTooLong : msg::kOutputPathTooLong, platform::Utf8FromPath(output));
        return false;
    }
    const fs::path folder = output.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ShowError(report ? msg::kReportFolderMissing : msg::kOutputFolderMissing, platform::Utf8FromPath(folder));
        return false;
    }
    if (!platform::FolderWritable(folder)) {
        ShowError(report ? msg::kReportFolderReadOnly : msg::kOutputFolderReadOnly, platform::Utf8FromPath(folder));
        return false;
    }
    // Called only to see whether it throws; the result is dropped. Exceptions of other types pass
    // through to the caller.
    try {
        platform::ReplaceTarget(output);
    } catch (const platform::EReplaceFileError& e) {
        ShowError(report ? msg::kReportNotReplaceable : msg::kOutputNotReplaceable,
                  platform::Utf8FromPath(output) + "\r" + e.what());
        return false;
    }
    return true;
}

bool CheckOutputIsNoFileOfTheRun(const fs::path& output, const std::vector<fs::path>& files, TWrittenFile kind) {
    const std::optional<fs::path> same = SameFileAmong(output, files);
    if (!same) return true;
    ShowError(kind == TWrittenFile::Report ? msg::kReportIsFileOfTheRun : msg::kOutputIsFileOfTheRun,
              platform::Utf8FromPath(output) + "\r" + platform::Utf8FromPath(*same));
    return false;
}

}  // namespace rendo::app
