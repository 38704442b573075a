#include "datasel/DataInfoLink.h"

#include "platform/OsCalls.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "datasel/DataCheck.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/StateOwner.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::datasel {
namespace {

// The setting naming the data place of the operator's list.
constexpr std::string_view kDataPlaceKey = "サーバのデータの場所";

TDataInfoLink g_link;

// The file as it is, so that what this program does not describe (the share
// state, the accounting product's journal counts) survives the rewrite.
TDataInfomationRec CurrentInfo(const std::string& folder) {
    TDataInfomationRec rec;
    const std::string name = TDataInfomation::IniFileName(folder);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(platform::PathFromUtf8(name), ec)) return rec;
    const platform::TIniFile ini(platform::PathFromUtf8(name));
    // A file without the key has no list name of its own; the reader's
    // fallback to the company name must not be written back as one.
    TDataInfomation::ReadRecordFrom(ini, rec);
    if (!ini.ValueExists("DATAINFO", "DATALISTNAME")) rec.DATALISTNAME.clear();
    return rec;
}

}  // namespace

void TDataInfoLink::DatasetOpened(db::TDM& dm, const std::string& folder) {
    if (db::ConnectKind() != db::kConnectStandalone) return;
    TDataInfomation info(dm);
    TDataInfomationRec rec = CurrentInfo(folder);
    info.GetDataInfoRec(rec);
    rec.STATUS = kStatusInUse;
    rec.OPCODE = db::SystemDef().OperatorCode;
    rec.OPERATOR = db::SystemDef().OperatorName;
    const auto lock = LockStateWrites();
    // The state and its owner in one write: they appear together or not at
    // all, and a group run pays one disk flush per dataset instead of two.
    platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(folder)));
    RecordStateOwner(ini, rec.OPCODE);
    TDataInfomation::WriteRecordTo(ini, rec);
    NoteMarked(folder);
    ini.UpdateFile();
}

void TDataInfoLink::DatasetClosing(db::TDM& dm, const std::string& folder, bool writeInfo, bool updateList) {
    // Nothing open, nothing to close: the folder's state may be another
    // user's, whose open this program's failed attempt must not undo.
    if ((!writeInfo && !updateList) || !dm.IBDatabaseDAT.Connected()) return;
    TDataInfomation info(dm);
    const bool writeFile = writeInfo && db::ConnectKind() == db::kConnectStandalone;
    // Over a server without a list to refresh nothing is written: nothing
    // needs reading either.
    if (!writeFile && !updateList) return;
    TDataInfomationRec rec = writeFile ? CurrentInfo(folder) : TDataInfomationRec{};
    std::exception_ptr failure;
    try {
        info.GetDataInfoRec(rec);
    } catch (...) {
        failure = std::current_exception();
    }
    rec.STATUS = kStatusNormal;
    rec.OPCODE = 0;
    rec.OPERATOR.clear();
    if (writeFile) {
        const auto lock = LockStateWrites();
        // The information, the normal state and the owner record gone, in
        // one write.
        platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(folder)));
        TDataInfomation::WriteRecordTo(ini, rec);
        ClearStateIn(ini);
        ini.UpdateFile();
        NoteUnmarked();
    }
    if (failure) std::rethrow_exception(failure);

    if (!updateList) return;
    TDataSentakuListCtl list(dm);
    list.SetDataPlace(dm.SysDefRec.SettingInt(kDataPlaceKey));
    TDataListRec entry;
    entry.PASNAME = folder;
    if (!list.GetDataListRecord(TDataSentakuListCtl::TFind::ByPath, entry, true) || entry.REC <= 0) return;
    TDataInfomation::DescribeEntry(rec, entry);
    list.UpdateDataListRecord(entry, true);
}

void InstallDataListLinks(db::TDM& dm) {
    dm.SetDataInfoLink(&g_link);
    // The hook outlives no data module: it asks for the process's one when
    // it runs (no module, nothing to validate with: sound).
    db::DataCheckHook() = [](const std::string& host, const std::string& folder, bool silent) {
        db::TDM* const current = db::CurrentDM();
        return current != nullptr ? DataCheck(*current, host, folder, silent) : 1;
    };
}

void RemoveDataListLinks(db::TDM& dm) {
    dm.SetDataInfoLink(nullptr);
    db::DataCheckHook() = nullptr;
}

}  // namespace rendo::datasel
