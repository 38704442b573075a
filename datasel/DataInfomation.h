#pragma once
// The information file of a dataset folder (xracc.ini beside xracc.fdb):
// what the dataset is (company, term, version ...) and what state it is in
// (normal, in use by an operator, damaged ..., taken out of the shared
// server). The accounting product and this program both read it before
// touching a dataset and write it around their work.
//
// The file follows the platform's ini rules (platform/IniFile.h): keys
// compare case-insensitively, a missing or unreadable value reads as its
// default, every other line of the file is kept on write.

#include <cstdint>
#include <string>
#include <string_view>

#include "datasel/DataListRec.h"

namespace rendo::db {
class TDM;
}
namespace rendo::platform {
class TIniFile;
}

namespace rendo::datasel {

struct TDataInfomationRec {
    // "DATASTS"
    std::int32_t STATUS = 1;  // kStatusNormal, kStatusInUse ... kStatusDamaged
    std::int32_t OPCODE = 0;  // the operator the state belongs to
    std::string OPERATOR;
    std::int32_t SHARE_STATUS = 1;  // kShareFree, kShareTakenOut
    std::int32_t SHARE_OPCODE = 0;
    std::string SHARE_OPERATOR;
    std::int32_t UPDATE_LOCK = 0;
    // "DATAINFO"
    std::string DATALISTNAME;  // read as SHOUGOU when the file leaves it empty
    std::string CODE;
    std::int32_t DATAKBN = 0;  // data type
    std::int32_t CODEKBN = 0;  // code type
    std::string SHOUGOU;
    std::string KANA;
    std::int32_t NENDO = 0;
    std::string KISHU;  // "yyyy/mm/dd"
    std::string KIMATU;
    // Person in charge and branch management, as the dataset declares them
    // (a number is written as a number, a text as text).
    db::TColumnValue TANTO = db::TColumnValue::FromNumber(0);
    db::TColumnValue SITEN = db::TColumnValue::FromNumber(0);
    std::int32_t SITENCNT = 0;
    std::int32_t BUMON = 0;  // department management on
    std::int32_t BUMONCNT = 0;
    std::int32_t SIWAKE = 0;  // journal entries (GetDataInfoRec counts them)
    std::int32_t TOTALSIWAKE = 0;
    std::int32_t VerMajor = 0;  // "VERSION1" as "%d.%d.%d"
    std::int32_t VerMinor1 = 0;
    std::int32_t VerMinor2 = 0;
    std::string VERSION2;
    std::int32_t GASSANKBN = 0;  // combined-data kind
    std::int32_t USEMYNUMBER = 0;
};

class TDataInfomation {
public:
    // The connection kind is copied from the process's (db::ConnectKind);
    // SetConnectKind changes it.
    explicit TDataInfomation(db::TDM& dm);

    std::uint8_t ConnectKind() const { return connectKind_; }
    void SetConnectKind(std::uint8_t kind) { connectKind_ = kind; }

    // The information file of a folder.
    static std::string IniFileName(std::string_view folder);

    // The record a loaded information file holds, with the defaults for
    // what it lacks or cannot be read as a number (TANTO and SITEN keep a
    // text as text). Never throws apart from std::bad_alloc.
    static void ReadRecordFrom(const platform::TIniFile& ini, TDataInfomationRec& rec);
    // "VERSION1": "major.minor1.minor2".
    static std::string VersionText(const TDataInfomationRec& rec);
    // A data-list entry takes the description an information file holds:
    // the list name, code, data and code types, company name, fiscal term
    // and period ("yyyy/mm/dd"; anything else gives no date), person in
    // charge and the version.
    static void DescribeEntry(const TDataInfomationRec& rec, TDataListRec& entry);

    // The information of the dataset in `folder` on `host` into `rec`.
    // A blank folder clears the record and gives false.
    // Stand-alone kind: false when neither the database file nor the
    // information file exists. A database without its information file gets
    // one written by opening and closing the dataset through the data module
    // (not while the data module has a dataset open: that one would be
    // closed); then the file is read, with the defaults for whatever it
    // lacks, and the result is true.
    // Server kinds: a data lock in the data list gives STATUS 3 with the
    // locking operator; otherwise the dataset is opened (no information
    // written) and described, STATUS 2 when the server has it attached by
    // anybody, 1 otherwise, 0 when it does not open. Database errors are
    // reported and give false.
    // Throws platform::EIniFileError when the information file exists but
    // cannot be read.
    bool ReadIniFile(std::string_view host, std::string_view folder, TDataInfomationRec& rec);

    // Writes every key of the record into the folder's information file.
    // Throws platform::EIniFileError (the old file is then untouched).
    void WriteIniFile(std::string_view folder, const TDataInfomationRec& rec);
    // The same keys into a loaded file, written by the caller's UpdateFile
    // together with its own changes. Throws platform::EIniFileError.
    static void WriteRecordTo(platform::TIniFile& ini, const TDataInfomationRec& rec);

    // Stand-alone kind only (other kinds do nothing): STATUS := status; 1
    // removes OPCODE and OPERATOR, any other status writes the logged-on
    // operator under them. Throws platform::EIniFileError.
    void SetDataStatus(std::string_view folder, std::int32_t status);
    // The same for SHARE_STATUS with SHARE_OPCODE and SHARE_OPERATOR.
    void SetShareStatus(std::string_view folder, std::int32_t status);
    // Both in one write of the file. Throws platform::EIniFileError.
    void SetStatuses(std::string_view folder, std::int32_t status, std::int32_t shareStatus);
    // The keys SetDataStatus and SetShareStatus write, into a loaded file.
    static void WriteDataStatus(platform::TIniFile& ini, std::int32_t status);
    static void WriteShareStatus(platform::TIniFile& ini, std::int32_t status);

    // The description of the dataset open in the data module: ACCDEF1 row
    // 1, the combined-data kind (ACCREG 基本設定 / 合算データ区分, 0 when it
    // cannot be read), the newest ACCVERSION, the number of facilities and
    // departments with a code and the number of journal entries (SIWAKE).
    // Only those fields of `rec` change.
    // Throws db::fb::EIBError (also when no dataset is open) and
    // std::runtime_error when ACCDEF1 has no row 1.
    void GetDataInfoRec(TDataInfomationRec& rec);

    // May the logged-on operator use the dataset in `folder`. An operator
    // with the all-data right may use every dataset; so may anybody a
    // dataset whose database file is not there (stand-alone kind). Otherwise
    // the dataset is opened (no information written; a dataset the data
    // module had open is closed by that), asked with HasDataRight and closed
    // again. A dataset that does not open is not usable (its failure has
    // been reported). No right shows "このデータを扱う権限がありません。..."
    // and gives false. Database errors are reported
    // ("TDataInfomation.IsUseData") and give false.
    bool IsUseData(std::string_view folder);

private:
    bool ReadServerInfo(std::string_view host, std::string_view folder, TDataInfomationRec& rec);

    db::TDM& dm_;
    std::uint8_t connectKind_;
};

}  // namespace rendo::datasel
