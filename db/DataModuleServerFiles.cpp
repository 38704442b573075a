/*
 * Runs file and directory operations where the data lives: through the local filesystem in
 * standalone mode, otherwise through procedures selected over the system database connection. Mode
 * words are tested before either way is taken, and an unknown one throws. Both ways answer a bool,
 * so a caller cannot tell "not there" from an error, though ServerFlag reports database errors
 * first. ServerLongToShortFileName has no local way and asks the database in either mode.
 */
#include "db/DataModule.h"
#include "platform/DurableFiles.h"
#include "platform/OsCalls.h"

#include <filesystem>
#include <system_error>

#include "db/DataModuleMessages.h"
#include "db/SystemDef.h"

namespace rendo::db {

// ---------------------------------------------------------------------------
// Server files

std::string TDM::ServerLongToShortFileName(std::string_view longName) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
        q.ParamByName("LONGNAME").AsString(longName);
        q.ExecQuery();
        // No row gives an empty name, the same answer as after a reported error.
        std::string shortName = q.Eof() ? std::string() : q.FieldByName("SHORTNAME").AsString();
        q.Close();
        guard.Commit();
        return shortName;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereLongToShort, msg::kLongToShortFailed);
    }
    return {};
}

bool TDM::ServerFileOperation(std::string_view mode, std::string_view path1, std::string_view path2) {
    if (mode != "FEXIST" && mode != "FCOPY" && mode != "FDEL") {
        throw std::invalid_argument("ServerFileOperation: unknown mode " + std::string(mode));
    }
    if (ConnectKind() == kConnectStandalone) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path p1 = platform::PathFromUtf8(path1);
        // The error_code overloads do not throw on a filesystem error; a file that cannot be
        // examined reads as absent.
        if (mode == "FEXIST") return fs::is_regular_file(p1, ec);
        if (mode == "FDEL") return fs::is_regular_file(p1, ec) && fs::remove(p1, ec);
        // The copy's result is negated, since a result that tests true stands for failure.
        return fs::is_regular_file(p1, ec) && !platform::ReplaceWithCopy(p1, platform::PathFromUtf8(path2));
    }
    return ServerFlag("SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)",
                      {{"MODE", mode}, {"FILEPATH1", path1}, {"FILEPATH2", path2}});
}

bool TDM::ServerDirectoryTest(std::string_view mode, std::string_view path) {
    if (mode != "DEXIST" && mode != "MKDIR" && mode != "RMDIR") {
        throw std::invalid_argument("ServerDirectoryTest: unknown mode " + std::string(mode));
    }
    if (ConnectKind() == kConnectStandalone) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path p = platform::PathFromUtf8(path);
        if (mode == "DEXIST") return fs::is_directory(p, ec);
        if (mode == "MKDIR") {
            fs::create_directories(p, ec);
            // create_directories answers false when the directory already exists, so success is
            // judged by its being there afterwards.
            return fs::is_directory(p, ec);
        }
        // remove takes only an empty directory; one with contents stays and gives false.
        return fs::is_directory(p, ec) && fs::remove(p, ec);
    }
    return ServerFlag("SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)", {{"MODE", mode}, {"FILEPATH1", path}});
}

bool TDM::ServerFlag(std::string_view sql,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> params) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL(sql);
        for (const auto& [name, value] : params) q.ParamByName(name).AsString(value);
        q.ExecQuery();
        // No row counts as false, like a WBOOL of 0.
        const bool ok = !q.Eof() && q.FieldByName("WBOOL").AsInteger() != 0;
        q.Close();
        guard.Commit();
        return ok;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereFileOperation, msg::kFileOperationFailed);
    }
    return false;
}

}  // namespace rendo::db
