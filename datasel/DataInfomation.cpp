#include "datasel/DataInfomation.h"

#include <array>

#include "platform/OsCalls.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "datasel/DataListRec.h"
#include "datasel/DataselMessages.h"
#include "db/AccReg.h"
#include "db/DataModule.h"
#include "db/DateText.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/IniFile.h"
#include "platform/RemotePath.h"
#include "platform/Text.h"

namespace rendo::datasel {
namespace {

constexpr std::string_view kSts = "DATASTS";
constexpr std::string_view kInfo = "DATAINFO";

// Three 32-bit numbers take at most 11 characters each, so with two dots and the terminator 36
// bytes are enough and the 48-byte buffer never cuts the text.
std::string FormatVersion(std::int32_t major, std::int32_t minor1, std::int32_t minor2) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", major, minor1, minor2);
    return buf;
}

// "%d.%d.%d" back into its numbers; a part that is not a number reads 0.
void ParseVersion(std::string_view text, TDataInfomationRec& rec) {
    std::int32_t* const parts[] = {&rec.VerMajor, &rec.VerMinor1, &rec.VerMinor2};
    std::size_t start = 0;
    for (std::int32_t* part : parts) {
        *part = 0;
        // substr throws when start lies beyond the text. start equal to the size is allowed and
        // yields an empty piece, which reads 0.
        if (start > text.size()) continue;
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        std::int32_t value = 0;
        const auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The number must fill the whole piece: "1a" parses as 1 but stops before the "a", so it
        // counts as no number.
        if (ec == std::errc() && p == piece.data() + piece.size()) *part = value;
        start = end + 1;
    }
}

// A zero date becomes an empty text, which DescribeEntry turns back into a zero date.
std::string DateText(db::TDate date) { return date.IsZero() ? std::string() : db::FormatDate("yyyy/mm/dd", date); }

// A descriptive key: what the file holds, 0 when it holds nothing.
db::TColumnValue StoredValue(const platform::TIniFile& ini, const char* key) {
    const db::TColumnValue v = db::TColumnValue::FromStoredText(ini.ReadString(kInfo, key));
    // The number 0 is also what a fresh record holds in TANTO and SITEN, so a missing key and a
    // default record agree.
    return v.IsNull() ? db::TColumnValue::FromNumber(0) : v;
}

void ReadRecord(const platform::TIniFile& ini, TDataInfomationRec& rec) {
    // Starts from a fresh record so that nothing of a previously read folder survives.
    rec = TDataInfomationRec{};
    // STATUS and SHARE_STATUS default to their normal and free states, not to 0, so a file without
    // these keys describes a dataset nobody holds.
    rec.STATUS = ini.ReadInteger(kSts, "STATUS", kStatusNormal);
    rec.OPCODE = ini.ReadInteger(kSts, "OPCODE", 0);
    rec.OPERATOR = ini.ReadString(kSts, "OPERATOR");
    rec.SHARE_STATUS = ini.ReadInteger(kSts, "SHARE_STATUS", kShareFree);
    rec.SHARE_OPCODE = ini.ReadInteger(kSts, "SHARE_OPCODE", 0);
    rec.SHARE_OPERATOR = ini.ReadString(kSts, "SHARE_OPERATOR");
    rec.UPDATE_LOCK = ini.ReadInteger(kSts, "UPDATE_LOCK", 0);
    rec.CODE = ini.ReadString(kInfo, "CODE");
    rec.DATAKBN = ini.ReadInteger(kInfo, "DATAKBN", 0);
    rec.CODEKBN = ini.ReadInteger(kInfo, "CODEKBN", 0);
    rec.SHOUGOU = ini.ReadString(kInfo, "SHOUGOU");
    rec.DATALISTNAME = ini.ReadString(kInfo, "DATALISTNAME");
    // The fallback is made only in the record. If the caller writes that record back with
    // WriteIniFile, the company name is stored as the list name from then on.
    if (rec.DATALISTNAME.empty()) rec.DATALISTNAME = rec.SHOUGOU;
    rec.KANA = ini.ReadString(kInfo, "KANA");
    rec.NENDO = ini.ReadInteger(kInfo, "NENDO", 0);
    rec.KISHU = ini.ReadString(kInfo, "KISHU");
    rec.KIMATU = ini.ReadString(kInfo, "KIMATU");
    rec.TANTO = StoredValue(ini, "TANTO");
    rec.SITEN = StoredValue(ini, "SITEN");
    rec.SITENCNT = ini.ReadInteger(kInfo, "SITENCNT", 0);
    rec.BUMON = ini.ReadInteger(kInfo, "BUMON", 0);
    rec.BUMONCNT = ini.ReadInteger(kInfo, "BUMONCNT", 0);
    rec.SIWAKE = ini.ReadInteger(kInfo, "SIWAKE", 0);
    rec.TOTALSIWAKE = ini.ReadInteger(kInfo, "TOTALSIWAKE", 0);
    ParseVersion(ini.ReadString(kInfo, "VERSION1"), rec);
    rec.VERSION2 = ini.ReadString(kInfo, "VERSION2");
    rec.GASSANKBN = ini.ReadInteger(kInfo, "GASSANKBN", 0);
    rec.USEMYNUMBER = ini.ReadInteger(kInfo, "USEMYNUMBER", 0);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::PathFromUtf8(path), ec);
}

// The server names a data-place folder without a "DATA" segment.
bool IsMainDataFolder(std::string_view folder) {
    // The segment needs a separator on both sides, so a folder path that merely ends in DATA does
    // not match. Upper-casing makes "data" and "DATA" equal.
    const std::string upper = platform::AsciiUpper(folder);
    return upper.find("\\DATA\\") != std::string::npos || upper.find("/DATA/") != std::string::npos;
}

}  // namespace

void TDataInfomation::ReadRecordFrom(const platform::TIniFile& ini, TDataInfomationRec& rec) { ReadRecord(ini, rec); }

std::string TDataInfomation::VersionText(const TDataInfomationRec& rec) {
    return FormatVersion(rec.VerMajor, rec.VerMinor1, rec.VerMinor2);
}

TDataInfomation::TDataInfomation(db::TDM& dm) : dm_(dm), connectKind_(db::ConnectKind()) {}

std::string TDataInfomation::IniFileName(std::string_view folder) {
    return platform::JoinRemotePath(folder, db::ProductConstants().DataIniFile);
}

bool TDataInfomation::ReadIniFile(std::string_view host, std::string_view folder, TDataInfomationRec& rec) {
    rec = TDataInfomationRec{};
    if (platform::IsBlank(folder)) return false;
    if (connectKind_ != db::kConnectStandalone) return ReadServerInfo(host, folder, rec);

    const std::string database = platform::JoinRemotePath(folder, db::ProductConstants().DataFile);
    const std::string iniName = IniFileName(folder);
    const bool hasDatabase = FileExists(database);
    if (!hasDatabase && !FileExists(iniName)) return false;
    // Opening and closing with information writing creates the file. A
    // dataset the data module has open would be closed by that without its
    // own file being set back to normal, so then the defaults are read.
    if (hasDatabase && !FileExists(iniName) && !dm_.IBDatabaseDAT.Connected()) {
        if (dm_.fnAccDatConnected(host, folder, true)) dm_.AccDatDisconnect(folder, true, false);
    }
    const platform::TIniFile ini(platform::PathFromUtf8(iniName));
    ReadRecord(ini, rec);
    return true;
}

bool TDataInfomation::IsUseData(std::string_view folder) {
    // The all-data right is asked first because it settles the matter without opening a dataset.
    if (dm_.HasAllDataRight()) return true;
    // Only the stand-alone kind looks for the file itself; with the other kinds a missing database
    // shows up as a failed open.
    if (connectKind_ == db::kConnectStandalone &&
        !FileExists(platform::JoinRemotePath(folder, db::ProductConstants().DataFile)))
        return true;
    bool allowed = false;
    try {
        if (!dm_.fnAccDatConnected("", folder, false)) return false;
        // The right must be asked while the dataset is open, so the answer is kept in a variable
        // that outlives the close. An error in the close still makes the result false.
        allowed = dm_.HasDataRight();
        dm_.AccDatDisconnect(folder, false, false);
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereIsUseData, msg::kUseDataFailed);
        return false;
    }
    // Shown after the close, so the dataset is not held open while the message is up.
    if (!allowed) db::Messages().Show(msg::kNoDataRight, db::MsgIcon::Warning, db::MsgButtons::Ok);
    return allowed;
}

bool TDataInfomation::ReadServerInfo(std::string_view host, std::string_view folder, TDataInfomationRec& rec) {
    // Must be read before fnAccDefConnected, which opens the database; afterwards it could no
    // longer be told whether the caller had it open.
    const bool wasConnected = dm_.IBDatabaseDEF.Connected();
    if (!dm_.fnAccDefConnected(host, true)) return false;
    // Back to how the caller had it; a failing close is logged, the answer
    // already read stands.
    const auto restoreDef = [&] {
        if (wasConnected) return;
        try {
            dm_.IBDatabaseDEF.Close();
        } catch (const db::fb::EIBError& e) {
            dm_.ReportDbError(e, msg::kWhereReadIniFile, "");
        }
    };
    bool locked = false;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        db::fb::TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        // The folder is compared here rather than with the server's UPPER,
        // which fails on rows holding the vendor characters of CP932.
        const std::string table = IsMainDataFolder(folder) ? "DATALIST" : "DATALIST_EX";
        // A table name cannot be a query parameter, so one of the two fixed names is joined into
        // the text. The LEFT JOIN keeps a locked row whose operator has no OPERATOR row; an inner
        // join would drop it and the dataset would seem unlocked.
        q.SetSQL(
            "SELECT D.DATALOCK,O.OPCODE,O.OPNAME,D.PASNAME,"
            "D.ENTTEXT,D.DATACODE,D.DATATYPE,D.CODETYPE,D.SHOUGOU,D.NENDO,D.KISHU,D.KIMATU,D.TANTOU,"
            "D.UPDATE_LOCK,D.VER_TEXT "
            "FROM " +
            table +
            " D "
            "LEFT JOIN OPERATOR O ON(D.GROUPID=O.GROUPID AND D.DATALOCK=O.OPCODE) "
            "WHERE (D.DATALOCK<>0)AND(D.GROUPID=:GROUPID)");
        q.ParamByName("GROUPID").AsInteger(db::SystemDef().GroupNo);
        q.ExecQuery();
        const std::string wanted = platform::AsciiUpper(folder);
        // Stops at the first locked row whose folder matches, ignoring ASCII case on both sides.
        while (!q.Eof() && !locked) {
            if (platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) == wanted) {
                locked = true;
                rec.STATUS = kStatusDataLocked;
                // Group and operator are packed into one number: group 2 with operator 15 gives
                // 20015. The two parts stay distinct as long as operator codes are below 10000.
                rec.OPCODE = db::SystemDef().GroupNo * 10000 + q.FieldByName("OPCODE").AsInteger();
                rec.OPERATOR = q.FieldByName("OPNAME").AsString();
                rec.DATALISTNAME = q.FieldByName("ENTTEXT").AsString();
                rec.CODE = q.FieldByName("DATACODE").AsString();
                rec.DATAKBN = q.FieldByName("DATATYPE").AsInteger();
                rec.CODEKBN = q.FieldByName("CODETYPE").AsInteger();
                rec.SHOUGOU = q.FieldByName("SHOUGOU").AsString();
                rec.NENDO = q.FieldByName("NENDO").AsInteger();
                rec.KISHU = DateText(q.FieldByName("KISHU").AsDate());
                rec.KIMATU = DateText(q.FieldByName("KIMATU").AsDate());
                rec.TANTO = db::TColumnValue::Of(q.FieldByName("TANTOU"));
                rec.UPDATE_LOCK = q.FieldByName("UPDATE_LOCK").AsInteger();
                // The list's version text goes into VERSION2. VerMajor and its companions are not
                // filled from the list and stay 0, as do the counts, KANA and SITEN.
                rec.VERSION2 = q.FieldByName("VER_TEXT").AsString();
            }
            q.Next();
        }
        q.Close();
        guard.Commit();
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereReadIniFile, msg::kLockInfoGetFailed);
        restoreDef();
        return false;
    }
    // Called outside the try block, where the query and the transaction guard are already
    // destroyed, so the database is not closed underneath them. The same holds in the handler
    // above.
    restoreDef();
    if (locked) {
        if (rec.DATALISTNAME.empty()) rec.DATALISTNAME = rec.SHOUGOU;
        return true;
    }

    // Reached only without a lock. A dataset that does not open is itself an answer, so the result
    // is true and the status carries it.
    if (!dm_.fnAccDatConnected(host, folder, false)) {
        rec.STATUS = kStatusNone;
        return true;
    }
    // A failing description is reported but does not end the call. GetDataInfoRec changes rec only
    // when it succeeds, so the record keeps its defaults and the status is still worked out below.
    try {
        GetDataInfoRec(rec);
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereReadIniFile, "");
    } catch (const std::runtime_error& e) {
        db::TDM::ShowErrorDetail(e.what(), "", db::MsgIcon::Error);
    }
    dm_.AccDatDisconnect(folder, false, false);
    if (rec.DATALISTNAME.empty()) rec.DATALISTNAME = rec.SHOUGOU;
    // Asked only after the dataset has been closed again, because this program's own connection
    // would otherwise count as somebody using it.
    rec.STATUS = dm_.AccDatInConnection(1, host, false, folder) ? kStatusInUse : kStatusNormal;
    return true;
}

void TDataInfomation::DescribeEntry(const TDataInfomationRec& rec, TDataListRec& entry) {
    const auto date = [](std::string_view text) {
        int y = 0;
        unsigned m = 0, d = 0;
        // The length test demands padded parts: "2024/04/01" has 10 characters and passes,
        // "2024/4/1" has 8 and gives no date. The text is copied because sscanf needs a
        // terminator, which a string_view need not have.
        if (text.size() != 10 || std::sscanf(std::string(text).c_str(), "%4d/%2u/%2u", &y, &m, &d) != 3)
            return db::TDate{};
        // Three numbers that Make turns down give the zero date as well.
        return db::TDate::Make(y, m, d).value_or(db::TDate{});
    };
    entry.ENTTEXT = rec.DATALISTNAME;
    entry.DATACODE = rec.CODE;
    entry.DATATYPE = rec.DATAKBN;
    entry.CODETYPE = rec.CODEKBN;
    entry.SHOUGOU = rec.SHOUGOU;
    entry.NENDO = rec.NENDO;
    entry.KISHU = date(rec.KISHU);
    entry.KIMATU = date(rec.KIMATU);
    entry.TANTOU = rec.TANTO;
    entry.VER_MAJOR = rec.VerMajor;
    entry.VER_MINOR1 = rec.VerMinor1;
    entry.VER_MINOR2 = rec.VerMinor2;
    // Built from the same three numbers as the fields above, so text and numbers agree in the
    // entry; VERSION2 is not used here.
    entry.VER_TEXT = VersionText(rec);
}

void TDataInfomation::WriteIniFile(std::string_view folder, const TDataInfomationRec& rec) {
    platform::TIniFile ini(platform::PathFromUtf8(IniFileName(folder)));
    WriteRecordTo(ini, rec);
    ini.UpdateFile();
}

void TDataInfomation::WriteRecordTo(platform::TIniFile& ini, const TDataInfomationRec& rec) {
    ini.WriteInteger(kSts, "STATUS", rec.STATUS);
    ini.WriteInteger(kSts, "OPCODE", rec.OPCODE);
    ini.WriteString(kSts, "OPERATOR", rec.OPERATOR);
    ini.WriteInteger(kSts, "SHARE_STATUS", rec.SHARE_STATUS);
    ini.WriteInteger(kSts, "SHARE_OPCODE", rec.SHARE_OPCODE);
    ini.WriteString(kSts, "SHARE_OPERATOR", rec.SHARE_OPERATOR);
    ini.WriteInteger(kSts, "UPDATE_LOCK", rec.UPDATE_LOCK);
    ini.WriteString(kInfo, "DATALISTNAME", rec.DATALISTNAME);
    ini.WriteString(kInfo, "CODE", rec.CODE);
    ini.WriteInteger(kInfo, "DATAKBN", rec.DATAKBN);
    ini.WriteInteger(kInfo, "CODEKBN", rec.CODEKBN);
    ini.WriteString(kInfo, "SHOUGOU", rec.SHOUGOU);
    ini.WriteString(kInfo, "KANA", rec.KANA);
    ini.WriteInteger(kInfo, "NENDO", rec.NENDO);
    ini.WriteString(kInfo, "KISHU", rec.KISHU);
    ini.WriteString(kInfo, "KIMATU", rec.KIMATU);
    ini.WriteString(kInfo, "TANTO", rec.TANTO.Text());
    ini.WriteString(kInfo, "SITEN", rec.SITEN.Text());
    ini.WriteInteger(kInfo, "SITENCNT", rec.SITENCNT);
    ini.WriteInteger(kInfo, "BUMON", rec.BUMON);
    ini.WriteInteger(kInfo, "BUMONCNT", rec.BUMONCNT);
    ini.WriteInteger(kInfo, "SIWAKE", rec.SIWAKE);
    ini.WriteInteger(kInfo, "TOTALSIWAKE", rec.TOTALSIWAKE);
    ini.WriteString(kInfo, "VERSION1", VersionText(rec));
    ini.WriteString(kInfo, "VERSION2", rec.VERSION2);
    ini.WriteInteger(kInfo, "GASSANKBN", rec.GASSANKBN);
    ini.WriteInteger(kInfo, "USEMYNUMBER", rec.USEMYNUMBER);
}

void TDataInfomation::WriteDataStatus(platform::TIniFile& ini, std::int32_t status) {
    ini.WriteInteger(kSts, "STATUS", status);
    if (status == kStatusNormal) {
        ini.DeleteKey(kSts, "OPCODE");
        ini.DeleteKey(kSts, "OPERATOR");
    } else {
        ini.WriteInteger(kSts, "OPCODE", db::SystemDef().OperatorCode);
        ini.WriteString(kSts, "OPERATOR", db::SystemDef().OperatorName);
    }
}

void TDataInfomation::WriteShareStatus(platform::TIniFile& ini, std::int32_t status) {
    ini.WriteInteger(kSts, "SHARE_STATUS", status);
    if (status == kShareFree) {
        ini.DeleteKey(kSts, "SHARE_OPCODE");
        ini.DeleteKey(kSts, "SHARE_OPERATOR");
    } else {
        ini.WriteInteger(kSts, "SHARE_OPCODE", db::SystemDef().OperatorCode);
        ini.WriteString(kSts, "SHARE_OPERATOR", db::SystemDef().OperatorName);
    }
}

void TDataInfomation::SetDataStatus(std::string_view folder, std::int32_t status) {
    if (connectKind_ != db::kConnectStandalone) return;
    platform::TIniFile ini(platform::PathFromUtf8(IniFileName(folder)));
    WriteDataStatus(ini, status);
    ini.UpdateFile();
}

void TDataInfomation::SetShareStatus(std::string_view folder, std::int32_t status) {
    if (connectKind_ != db::kConnectStandalone) return;
    platform::TIniFile ini(platform::PathFromUtf8(IniFileName(folder)));
    WriteShareStatus(ini, status);
    ini.UpdateFile();
}

void TDataInfomation::SetStatuses(std::string_view folder, std::int32_t status, std::int32_t shareStatus) {
    if (connectKind_ != db::kConnectStandalone) return;
    platform::TIniFile ini(platform::PathFromUtf8(IniFileName(folder)));
    WriteDataStatus(ini, status);
    WriteShareStatus(ini, shareStatus);
    ini.UpdateFile();
}

void TDataInfomation::GetDataInfoRec(TDataInfomationRec& rec) {
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDAT);
    db::fb::TIBSQL q(dm_.IBDatabaseDAT, dm_.IBTransactionDAT);
    if (dm_.InExport()) {
        // Row 1 among the rows of the statement the dataset's settings are
        // read with next, prepared once on the export's attachment.
        q.SetSQL("SELECT * FROM ACCDEF1");
        q.ExecQuery();
        while (!q.Eof() && q.FieldByName("REC").AsInteger() != 1) q.Next();
    } else {
        q.SetSQL(
            "SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SKANA,SHOUGOU,TANTOU,NENDO,KISHU,KIMATU,SITEN,BUMON,DATALOCK "
            "FROM ACCDEF1 WHERE REC=1");
        q.ExecQuery();
    }
    if (q.Eof()) throw std::runtime_error(std::string(msg::kAccDef1Missing));
    TDataInfomationRec d = rec;
    d.DATALISTNAME = q.FieldByName("ENTTEXT").AsString();
    d.DATAKBN = q.FieldByName("DATATYPE").AsInteger();
    d.CODEKBN = q.FieldByName("CODETYPE").AsInteger();
    d.CODE = q.FieldByName("SCODE1").AsString();
    d.KANA = q.FieldByName("SKANA").AsString();
    d.SHOUGOU = q.FieldByName("SHOUGOU").AsString();
    d.TANTO = db::TColumnValue::Of(q.FieldByName("TANTOU"));
    d.NENDO = q.FieldByName("NENDO").AsInteger();
    d.KISHU = DateText(q.FieldByName("KISHU").AsDate());
    d.KIMATU = DateText(q.FieldByName("KIMATU").AsDate());
    d.SITEN = db::TColumnValue::Of(q.FieldByName("SITEN"));
    d.BUMON = q.FieldByName("BUMON").AsInteger();
    q.Close();

    try {
        const db::TRegValue v = db::GetAccReg(dm_, "基本設定", "合算データ区分", db::kRegTypeInteger, "0");
        const auto* n = std::get_if<std::int32_t>(&v);
        d.GASSANKBN = n != nullptr ? *n : 0;
    } catch (const std::exception&) {
        // A dataset that cannot say it is combined is a plain one.
        d.GASSANKBN = 0;
    }

    // The newest version and the departments, shared with the dataset's
    // settings (read once within an export).
    const std::array<std::int32_t, 3> version = dm_.ExportNewestVersion();
    d.VerMajor = version[0];
    d.VerMinor1 = version[1];
    d.VerMinor2 = version[2];

    // The journal's entries too, which the details dialog shows.
    const db::TDM::TDatasetCounts counts = dm_.ExportDatasetCounts();
    d.SITENCNT = counts.Facilities;
    d.BUMONCNT = counts.Departments;
    d.SIWAKE = counts.Entries;
    guard.Commit();
    rec = std::move(d);
}

}  // namespace rendo::datasel
