/*
 * Builds test data for the data list: a realistic set of rows with the folders, databases and
 * information files behind them, or a plain list of any length without dataset folders. A Row
 * passes through the whole process: Company or Slot makes it, the list builders give it a number,
 * folder and code, and RowWriter stores it in the system database. For the realistic list, each
 * folder is filled from its Row first, so that the database, the information file and the list row
 * agree. Company databases are built once per kind, then copied and relabelled. The system
 * database comes last, and a failure removes the files written so far.
 */
#include "sample/SampleDataList.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "db/Date.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/IniFile.h"
#include "sample/SampleInsert.h"
#include "sample/SampleLedger.h"
#include "sample/SampleTexts.h"

namespace rendo::sample {

namespace fb = rendo::db::fb;
namespace fs = std::filesystem;
using db::TDate;

namespace {

constexpr std::string_view kFreeSlotName = "空き領域";
constexpr std::string_view kNewSlotName = "新しい領域";
constexpr std::string_view kOtherOperatorName = "経理　花子";

// What an entry's folder holds.
enum class Holds {
    Database,     // a company database and its information file
    Information,  // the information file alone
    Nothing,      // an empty folder (a cleared or free slot)
};

struct Version {
    std::int32_t major, minor1, minor2;
};
// Company picks one by n modulo 4, so neighbouring companies differ: n = 0 gives 9.1.0, n = 3
// gives 10.0.0 and n = 4 starts again.
constexpr Version kVersions[] = {{9, 1, 0}, {9, 0, 3}, {8, 5, 0}, {10, 0, 0}};

std::string VersionString(const Version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor1) + "." + std::to_string(v.minor2);
}

// Pads with zeros to at least `width` digits and never cuts: 7 at width 4 gives "0007", 12345 at
// width 4 stays "12345". The buffer takes any 32-bit number at the widths used here (2 to 5).
std::string Digits(std::int32_t n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.*d", width, static_cast<int>(n));
    return buf;
}

// One row of a data list and what its folder holds.
struct Row {
    // Members keep the REC of their combined entry; rowNo tells them apart.
    std::int32_t rec = 0;
    std::int32_t rowNo = 0;  // members: 1, 2, ...
    // Company leaves this default, so a row gets a database only when the caller asks for one.
    Holds holds = Holds::Information;
    CompanyKind kind = CompanyKind::Corporation;  // whose database is copied
    std::int32_t dataType = 0, codeType = 0;
    std::string listName, shougou, kana, code;
    std::int32_t nendo = 1;
    TDate kishu, kimatu;
    // 0.0.0 means no version; RowWriter then stores an empty VER_TEXT.
    Version version{0, 0, 0};
    // gassan is 0 for a plain entry, 1 for a combined one and 10 for a member of one. dataLock
    // holds the code of the locking operator, not a flag. netDrive is 1 for the entries whose main
    // folder lies on the share.
    std::int32_t netDrive = 0, kyoyuLock = 0, dataLock = 0, updateLock = 0, gassan = 0, dataStatus = 0;
    // The information file's state: STATUS with the operator (logon code, 0
    // none) it belongs to, and SHARE_STATUS.
    std::int32_t status = 1, statusOperator = 0, shareStatus = 1;
    fs::path folder;  // PASNAME
    fs::path local;   // a working copy's folder, else empty
};

struct Name {
    std::string_view name, kana, listName;
};
// clang-format off
constexpr Name kCorporations[] = {
    {"株式会社青葉商事", "カブシキガイシャアオバショウジ", "青葉商事"},
    {"北斗建設株式会社", "ホクトケンセツカブシキガイシャ", "北斗建設"},
    {"有限会社さくら食品", "ユウゲンガイシャサクラショクヒン", "さくら食品"},
    {"東邦精機株式会社", "トウホウセイキカブシキガイシャ", "東邦精機"},
    {"株式会社みなと運輸", "カブシキガイシャミナトウンユ", "みなと運輸"},
    {"若葉システム株式会社", "ワカバシステムカブシキガイシャ", "若葉システム"},
    {"株式会社大和製作所", "カブシキガイシャヤマトセイサクショ", "大和製作所"},
    {"光洋電機株式会社", "コウヨウデンキカブシキガイシャ", "光洋電機"},
    {"有限会社千代田印刷", "ユウゲンガイシャチヨダインサツ", "千代田印刷"},
    {"株式会社白鳥物産", "カブシキガイシャシラトリブッサン", "白鳥物産"},
    {"旭工業株式会社", "アサヒコウギョウカブシキガイシャ", "旭工業"},
    {"株式会社丸八酒造", "カブシキガイシャマルハチシュゾウ", "丸八酒造"},
    {"銀河ソフト株式会社", "ギンガソフトカブシキガイシャ", "銀河ソフト"},
    {"株式会社高砂興業", "カブシキガイシャタカサゴコウギョウ", "高砂興業"},
    {"合同会社晴海商会", "ゴウドウガイシャハルミショウカイ", "晴海商会"},
};
// List names are the short forms. The individuals below leave theirs empty, and Company then shows
// the full name.
constexpr Name kMedicals[] = {
    {"医療法人社団健生会", "イリョウホウジンシャダンケンセイカイ", "健生会"},
    {"医療法人青樹会", "イリョウホウジンセイジュカイ", "青樹会"},
    {"医療法人社団光明会", "イリョウホウジンシャダンコウミョウカイ", "光明会"},
};
// Individuals by code type 1..4.
constexpr Name kIndividuals[4][3] = {
    {{"田中商店", "タナカショウテン", ""}, {"鈴木工務店", "スズキコウムテン", ""}, {"喫茶さつき", "キッササツキ", ""}},
    {{"高橋不動産", "タカハシフドウサン", ""}, {"伊藤貸家", "イトウカシヤ", ""}, {"加藤駐車場", "カトウチュウシャジョウ", ""}},
    {{"渡辺　一郎", "ワタナベ　イチロウ", ""}, {"山本　恵子", "ヤマモト　ケイコ", ""}, {"中島　進", "ナカジマ　ススム", ""}},
    {{"小林農園", "コバヤシノウエン", ""}, {"中村果樹園", "ナカムラカジュエン", ""}, {"木村牧場", "キムラボクジョウ", ""}},
};
// clang-format on

CompanyKind IndividualKind(std::int32_t codeType) {
    // Code type 3 has no kind of its own and falls to the default: its database is made as a
    // general individual's, and DescribeDatabase then sets CODETYPE to the row's 3.
    switch (codeType) {
        case 2: return CompanyKind::IndividualRealEstate;
        case 4: return CompanyKind::IndividualAgriculture;
        default: return CompanyKind::Individual;
    }
}

// A named entry of the `n`th company of a kind: the fiscal year, term and
// version vary with `n`.
Row Company(CompanyKind kind, std::int32_t codeType, std::int32_t n) {
    // The code, REC and folder stay unset here, because they depend on the entry's place in the
    // list; the caller fills them in.
    Row r;
    r.kind = kind;
    const Name* name = nullptr;
    if (kind == CompanyKind::Corporation) {
        r.dataType = 1;
        r.codeType = 1;
        name = &kCorporations[n % std::size(kCorporations)];
        static constexpr unsigned kMonths[] = {4, 10, 1, 7, 3};
        // Year and month run in cycles of 2 and 5, so the pair repeats after ten companies: n = 0
        // starts on 2023/04/01, n = 1 on 2024/10/01.
        r.kishu = TDate(2023 + n % 2, kMonths[n % std::size(kMonths)], 1);
        // Stays within 5..44: n = 1 gives 12, and n = 6 gives 5 + 42 % 40 = 7.
        r.nendo = 5 + (n * 7) % 40;
    } else if (kind == CompanyKind::MedicalCorporation) {
        r.dataType = 3;
        r.codeType = 1;
        name = &kMedicals[n % std::size(kMedicals)];
        r.kishu = TDate(2023 + n % 2, 4, 1);
        r.nendo = 3 + n % 20;
    } else {
        r.dataType = 2;
        r.codeType = codeType;
        // codeType must be 1..4 here, since it indexes the table directly.
        name = &kIndividuals[codeType - 1][n % 3];
        r.kishu = TDate(2023 + n % 2, 1, 1);
        // For individuals the fiscal year is the calendar year itself, not a count of terms as
        // above.
        r.nendo = r.kishu.Year();
    }
    r.shougou = name->name;
    r.kana = name->kana;
    r.listName = name->listName.empty() ? name->name : name->listName;
    r.kimatu = FiscalYearEnd(r.kishu, 12);
    r.version = kVersions[n % std::size(kVersions)];
    return r;
}

// A cleared slot: a number and a folder, nothing else (term 1).
Row Slot(std::string_view name) {
    // The empty shougou marks a slot for the later steps: entries without a company name get no
    // code. The zero dates become NULL in the list.
    Row r;
    r.holds = Holds::Nothing;
    r.listName = name;
    r.nendo = 1;
    return r;
}

// The rows of the realistic list of the options' group, folders set.
std::vector<Row> RealisticRows(const fs::path& data, const fs::path& share) {
    std::vector<Row> rows;
    // REC follows from the position, so the order of the calls below decides the numbers that the
    // comments and folders use. The returned pointer is good only until the next call, which may
    // move the rows; finish changing a row before adding another.
    const auto add = [&](Row r) {
        r.rec = static_cast<std::int32_t>(rows.size()) + 1;
        r.folder = data / Digits(r.rec, 4);
        rows.push_back(std::move(r));
        return &rows.back();
    };
    const auto database = [](Row r) {
        r.holds = Holds::Database;
        return r;
    };
    // Moves the entry's main folder to the share and keeps the folder given by `add` as the
    // working copy: REC 7 becomes share/0007 with data/0007 as its local side. It must run after
    // `add`, which sets both the number and the folder.
    const auto shared = [&](Row* r) {
        r->netDrive = 1;
        r->local = r->folder;
        r->folder = share / Digits(r->rec, 4);
    };

    // Datasets of every kind: corporation, medical corporation and the four
    // code types of individuals.
    add(database(Company(CompanyKind::Corporation, 1, 0)));
    add(database(Company(CompanyKind::MedicalCorporation, 1, 0)));
    // Passing codeType as `n` too varies the name, year and version. Types 1 and 3 share one kind,
    // so the second of them is made from a copy of the first one's database.
    for (std::int32_t codeType = 1; codeType <= 4; ++codeType)
        add(database(Company(IndividualKind(codeType), codeType, codeType)));
    // REC 7: a shared dataset taken out to this computer; REC 8: one stored
    // back (both sides free).
    Row* out = add(database(Company(CompanyKind::Corporation, 1, 1)));
    shared(out);
    out->kyoyuLock = 1;
    // Any value but 1 makes WriteInformation record the options' operator as the holder of the
    // dataset. The same row describes both folders, so the share and the working copy name the
    // same holder.
    out->shareStatus = 2;
    Row* stored = add(database(Company(CompanyKind::Corporation, 1, 2)));
    shared(stored);
    // REC 9: locked by another operator; 10: damaged; 11: in use elsewhere.
    Row* locked = add(database(Company(CompanyKind::Corporation, 1, 3)));
    locked->dataLock = kOtherOperatorCode;
    locked->status = 3;
    locked->statusOperator = kOtherOperatorCode;
    Row* damaged = add(database(Company(CompanyKind::MedicalCorporation, 1, 1)));
    damaged->dataStatus = 1;
    damaged->status = 10;
    Row* inUse = add(database(Company(CompanyKind::Individual, 1, 2)));
    inUse->status = 2;
    inUse->statusOperator = kOtherOperatorCode;
    // REC 12: a combined dataset of two members (its own folder's 01, 02).
    Row* combined = add(database(Company(CompanyKind::Corporation, 1, 4)));
    combined->gassan = 1;
    // Added to the list name only: MemberRows builds the members' names from shougou, which stays
    // without the suffix.
    combined->listName += "（合算）";
    // REC 13: updating forbidden, on an old version.
    Row* frozen = add(database(Company(CompanyKind::Corporation, 1, 5)));
    // Replaces the 9.0.3 that n = 5 would give.
    frozen->version = {8, 5, 0};
    frozen->updateLock = 1;
    // REC 14: a free working-copy slot; 15: a cleared slot; 16: a slot
    // prepared for a new dataset.
    Row* freeSlot = add(Slot(kFreeSlotName));
    shared(freeSlot);
    freeSlot->kyoyuLock = 1;
    add(Slot(""));
    add(Slot(kNewSlotName));

    // The years of work behind them: more companies of every kind, described
    // by their information files, with a cleared slot now and then.
    for (std::int32_t n = 0; rows.size() < 64; ++n) {
        if (n % 9 == 8) {
            add(Slot(""));
        } else if (n % 6 == 5) {
            add(Company(CompanyKind::MedicalCorporation, 1, n));
        } else if (n % 3 == 1) {
            const std::int32_t codeType = 1 + n % 4;
            add(Company(IndividualKind(codeType), codeType, n));
        } else {
            // The entries above used corporations 0 to 5; starting at 6 brings in new names until
            // the table of 15 wraps round.
            add(Company(CompanyKind::Corporation, 1, n + 6));
        }
    }
    // REC 65, the last row of the list.
    Row* lastFree = add(Slot(kFreeSlotName));
    shared(lastFree);
    lastFree->kyoyuLock = 1;
    return rows;
}

// The members of the combined entry `parent`.
std::vector<Row> MemberRows(const Row& parent) {
    std::vector<Row> members;
    static constexpr std::string_view kBranches[] = {"本社", "大阪支店"};
    for (std::int32_t i = 0; i < 2; ++i) {
        // Copies the finished parent, so its code and fiscal year must be set before this runs.
        // Kind, version and `holds` come along, which gives each member a database of its own.
        Row m = parent;
        m.rowNo = i + 1;
        m.gassan = 10;
        m.shougou = parent.shougou + "　" + std::string(kBranches[i]);
        m.listName = m.shougou;
        // Parent code "0012" gives "0012-01" and "0012-02"; the folders 01 and 02 lie inside the
        // parent's folder.
        m.code = parent.code + "-" + Digits(m.rowNo, 2);
        m.folder = parent.folder / Digits(m.rowNo, 2);
        members.push_back(std::move(m));
    }
    return members;
}

// Gives the form 2024/04/01; a zero date, as in a slot, gives an empty text.
std::string DateText(TDate d) {
    if (d.IsZero()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.4d/%.2u/%.2u", d.Year(), d.Month(), d.Day());
    return buf;
}

// The information file of `folder` describing `r`.
void WriteInformation(const fs::path& folder, const Row& r, const SampleOptions& options) {
    const std::string op = options.operatorName.empty() ? std::string(texts::kOperatorName) : options.operatorName;
    platform::TIniFile ini(folder / "xracc.ini");
    ini.WriteInteger("DATASTS", "STATUS", r.status);
    // Status 1 names no operator, so the two operator keys are left out.
    if (r.status != 1) {
        const bool other = r.statusOperator == kOtherOperatorCode;
        // Group and operator code are packed into one number: group 10000 with operator 10 gives
        // 100000010. With groups up to 99999 and codes up to 9999 the result stays below
        // 1000000000, so it fits 32 bits.
        ini.WriteInteger("DATASTS", "OPCODE", options.groupId * 10000 + r.statusOperator);
        ini.WriteString("DATASTS", "OPERATOR", other ? kOtherOperatorName : op);
    }
    ini.WriteInteger("DATASTS", "SHARE_STATUS", r.shareStatus);
    if (r.shareStatus != 1) {
        ini.WriteInteger("DATASTS", "SHARE_OPCODE", options.groupId * 10000 + options.operatorCode);
        ini.WriteString("DATASTS", "SHARE_OPERATOR", op);
    }
    ini.WriteInteger("DATASTS", "UPDATE_LOCK", r.updateLock);
    ini.WriteString("DATAINFO", "DATALISTNAME", r.listName);
    ini.WriteString("DATAINFO", "CODE", r.code);
    ini.WriteInteger("DATAINFO", "DATAKBN", r.dataType);
    ini.WriteInteger("DATAINFO", "CODEKBN", r.codeType);
    ini.WriteString("DATAINFO", "SHOUGOU", r.shougou);
    ini.WriteString("DATAINFO", "KANA", r.kana);
    ini.WriteInteger("DATAINFO", "NENDO", r.nendo);
    ini.WriteString("DATAINFO", "KISHU", DateText(r.kishu));
    ini.WriteString("DATAINFO", "KIMATU", DateText(r.kimatu));
    ini.WriteInteger("DATAINFO", "TANTO", 1);
    ini.WriteInteger("DATAINFO", "SITEN", 0);
    ini.WriteInteger("DATAINFO", "SITENCNT", 0);
    ini.WriteInteger("DATAINFO", "BUMON", r.kind == CompanyKind::Corporation ? 1 : 0);
    ini.WriteInteger("DATAINFO", "BUMONCNT", r.kind == CompanyKind::Corporation ? 2 : 0);
    ini.WriteInteger("DATAINFO", "SIWAKE", 0);
    ini.WriteInteger("DATAINFO", "TOTALSIWAKE", 0);
    ini.WriteString("DATAINFO", "VERSION1", VersionString(r.version));
    ini.WriteString("DATAINFO", "VERSION2", VersionString(r.version));
    // A member's own file says 0, like a plain dataset; the 10 is stored only in its list row.
    // DescribeDatabase does the same.
    ini.WriteInteger("DATAINFO", "GASSANKBN", r.gassan == 10 ? 0 : r.gassan);
    ini.WriteInteger("DATAINFO", "USEMYNUMBER", 0);
    ini.UpdateFile();
}

// Opens the caller's object and returns a reference to it. The password is passed only when there
// is one, as the embedded engine needs none.
fb::TIBDatabase& OpenDatabase(fb::TIBDatabase& db, const std::string& name, const SampleOptions& options) {
    db.SetDatabaseName(name);
    db.Params() = {"user_name=" + options.user, "lc_ctype=SJIS_0208"};
    if (!options.password.empty()) db.Params().push_back("password=" + options.password);
    db.Open();
    return db;
}

// A copied database made to agree with its entry: basic settings, current
// version and the combined-data kind.
void DescribeDatabase(const fs::path& folder, const Row& r, std::int32_t members, const SampleOptions& options) {
    // A copy still carries the identity of the dataset it was copied from, so each field that
    // tells one entry from another is overwritten here. The database is closed at the end because
    // later entries of the same kind copy this file.
    fb::TIBDatabase db;
    OpenDatabase(db, (folder / kCompanyDatabaseFile).string(), options);
    fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    {
        Insert q(db, tr,
                 "UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT, DATATYPE=:DATATYPE, CODETYPE=:CODETYPE, SCODE1=:SCODE1, "
                 "SKANA=:SKANA, SHOUGOU=:SHOUGOU, NENDO=:NENDO, KISHU=:KISHU, KIMATU=:KIMATU WHERE REC=1");
        q["ENTTEXT"].AsString(r.listName);
        q["DATATYPE"].AsInteger(r.dataType);
        q["CODETYPE"].AsInteger(r.codeType);
        q["SCODE1"].AsString(r.code);
        q["SKANA"].AsString(r.kana);
        q["SHOUGOU"].AsString(r.shougou);
        q["NENDO"].AsInteger(r.nendo);
        q["KISHU"].AsDate(r.kishu);
        q["KIMATU"].AsDate(r.kimatu);
        q.Run();
        Insert v(db, tr, "UPDATE ACCVERSION SET MAJOR=:MAJOR, MINOR1=:MINOR1, MINOR2=:MINOR2 WHERE REC=1");
        v["MAJOR"].AsInteger(r.version.major);
        v["MINOR1"].AsInteger(r.version.minor1);
        v["MINOR2"].AsInteger(r.version.minor2);
        v.Run();
        // The version it was converted from stays below the current one.
        Insert older(db, tr, "UPDATE ACCVERSION SET MAJOR=:MAJOR, MINOR1=0, MINOR2=0 WHERE REC=2");
        // 9.1.0 gives 8.0.0 here, 10.0.0 gives 9.0.0.
        older["MAJOR"].AsInteger(r.version.major - 1);
        older.Run();
        // One statement, run twice with other parameters. The combined entry gets "1" and then "2"
        // members; plain entries and members get "0" both times.
        Insert reg(db, tr, "UPDATE ACCREG SET ATEXT=:ATEXT WHERE AGROUP='基本設定' AND ACODE=:ACODE");
        reg["ATEXT"].AsString(std::to_string(r.gassan == 10 ? 0 : r.gassan));
        reg["ACODE"].AsString("合算データ区分");
        reg.Run();
        reg["ATEXT"].AsString(std::to_string(members));
        reg["ACODE"].AsString("合算データ数");
        reg.Run();
    }
    tr.Commit();
    db.Close();
}

// Writes one data-list row (DATALIST, or CHILD_DATALIST for a member).
class RowWriter {
public:
    // Prepares for both tables at once, so that a long list reuses the same two statements.
    RowWriter(fb::TIBDatabase& db, fb::TIBTransaction& tr)
        : top_(db, tr, Sql("DATALIST", "", "")), member_(db, tr, Sql("CHILD_DATALIST", "ROWNO, ", ":ROWNO, ")) {}

    void Write(const Row& r, std::int32_t groupId) {
        // rowNo decides the table: members count from 1, top-level rows have 0. As the statements
        // are reused, each parameter is set again on every call, so nothing of the previous row
        // remains.
        Insert& q = r.rowNo > 0 ? member_ : top_;
        if (r.rowNo > 0) q["ROWNO"].AsInteger(r.rowNo);
        q["REC"].AsInteger(r.rec);
        q["GROUPID"].AsInteger(groupId);
        q["PASNAME"].AsString(r.folder.string());
        q["ENTTEXT"].AsString(r.listName);
        q["SHOUGOU"].AsString(r.shougou);
        q["NETDRIVE"].AsInteger(r.netDrive);
        q["DATATYPE"].AsInteger(r.dataType);
        q["CODETYPE"].AsInteger(r.codeType);
        q["NENDO"].AsInteger(r.nendo);
        if (r.kishu.IsZero()) {
            // A slot has no fiscal year: its dates are stored as NULL, not as a zero date.
            q["KISHU"].Clear();
            q["KIMATU"].Clear();
        } else {
            q["KISHU"].AsDate(r.kishu);
            q["KIMATU"].AsDate(r.kimatu);
        }
        q["DATALOCK"].AsInteger(r.dataLock);
        q["KYOYULOCK"].AsInteger(r.kyoyuLock);
        q["TANTOU"].AsInteger(r.holds == Holds::Nothing ? 0 : 1);
        q["VER_MAJOR"].AsInteger(r.version.major);
        q["VER_MINOR1"].AsInteger(r.version.minor1);
        q["VER_MINOR2"].AsInteger(r.version.minor2);
        q["VER_TEXT"].AsString(r.version.major == 0 ? std::string() : VersionString(r.version));
        q["UPDATE_LOCK"].AsInteger(r.updateLock);
        q["GASSAN"].AsInteger(r.gassan);
        q["DATACODE"].AsString(r.code);
        q["DATA_STATUS"].AsInteger(r.dataStatus);
        q.Run();
    }

private:
    // The two row-number texts bring their own trailing comma, so empty ones drop the column
    // cleanly. Column list and value list must keep the same order.
    static std::string Sql(std::string_view table, std::string_view rowNo, std::string_view rowNoValue) {
        return "INSERT INTO " + std::string(table) + " (REC, " + std::string(rowNo) +
               "GROUPID, PASNAME, ENTTEXT, SHOUGOU, NETDRIVE, DATATYPE, CODETYPE, NENDO, KISHU, KIMATU, DATALOCK, "
               "KYOYULOCK, TANTOU, VER_MAJOR, VER_MINOR1, VER_MINOR2, VER_TEXT, UPDATE_LOCK, GASSAN, DATACODE, "
               "DATA_STATUS) VALUES (:REC, " +
               std::string(rowNoValue) +
               ":GROUPID, :PASNAME, :ENTTEXT, :SHOUGOU, :NETDRIVE, :DATATYPE, :CODETYPE, :NENDO, :KISHU, :KIMATU, "
               ":DATALOCK, :KYOYULOCK, :TANTOU, :VER_MAJOR, :VER_MINOR1, :VER_MINOR2, :VER_TEXT, :UPDATE_LOCK, "
               ":GASSAN, :DATACODE, :DATA_STATUS)";
    }
    Insert top_;
    Insert member_;
};

}  // namespace

// Never equals the options' own group, whichever that is: 20000 gives 30000, any other group gives
// 20000.
std::int32_t OtherGroupOf(const SampleOptions& options) { return options.groupId == 20000 ? 30000 : 20000; }

// Plans the rows in memory first, then writes the folders, and stores the list last. Folders go
// below data, share and other. With the embedded engine only, since files are created and copied
// directly.
RealisticList BuildRealisticList(const fs::path& folder, const SampleOptions& options) {
    if (!options.server.empty())
        throw std::invalid_argument("sample books: a realistic data list is made locally only");
    const fs::path base = fs::absolute(folder);
    RealisticList list;
    list.systemFolder = base / "data";
    list.shareFolder = base / "share";

    std::vector<Row> rows = RealisticRows(list.systemFolder, list.shareFolder);
    std::int32_t code = 0;
    for (Row& r : rows) {
        // Counts named entries only, so code and REC part after the first slots: REC 13 has code
        // 0013, REC 17 has 0014.
        if (!r.shougou.empty()) r.code = Digits(++code, 4);
        // A database keeps the fiscal year its books were made for, so that
        // its journal stays inside the year its settings name.
        if (r.holds == Holds::Database) {
            const CompanyProfile p = ProfileOf(r.kind, options);
            r.nendo = p.nendo;
            r.kishu = p.kishu;
            r.kimatu = p.kimatu;
        }
    }
    // Must follow the loop above, because members copy the code and the fiscal year of their
    // parent.
    std::vector<Row> members;
    for (const Row& r : rows)
        if (r.gassan == 1)
            for (Row& m : MemberRows(r)) members.push_back(std::move(m));
    // 65: members and the other group's rows are not counted.
    list.entryCount = static_cast<std::int32_t>(rows.size());

    // Rows of another group, in folders of their own: never to be shown.
    std::vector<Row> others;
    for (std::int32_t n = 0; n < 3; ++n) {
        // REC 1 to 3 repeat numbers of the options' group on purpose of the key: only GROUPID
        // keeps the rows apart.
        Row r = Company(CompanyKind::Corporation, 1, n + 3);
        r.rec = n + 1;
        r.listName = "他グループ" + r.listName;
        r.code = "G" + Digits(n + 1, 3);
        r.folder = base / "other" / Digits(r.rec, 4);
        others.push_back(std::move(r));
    }
    Row otherMember = others.back();
    otherMember.rowNo = 1;
    otherMember.rec = 12;  // the same key as a member of this group
    otherMember.gassan = 10;
    otherMember.folder = base / "other" / "0012" / "01";

    // Declared outside the try so that the handler can read it. A path goes in only when the file
    // is this call's own; files that were there before are never listed.
    std::vector<fs::path> made;  // files this call wrote, removed on failure
    try {
        // Holds the first database of each kind. The list needs 17 databases, counting two working
        // copies and two members, but only five are built; the others are file copies.
        std::map<CompanyKind, fs::path> templates;
        // Each folder as the row describes it; a database of the row's kind
        // is copied from the first one built.
        const auto make = [&](const Row& r, const fs::path& at, std::int32_t memberCount) {
            fs::create_directories(at);
            if (r.holds == Holds::Nothing) return;
            if (r.holds == Holds::Database) {
                const auto t = templates.find(r.kind);
                if (t == templates.end()) {
                    BuildSampleCompany(at, r.kind, options);
                    made.push_back(at / kCompanyDatabaseFile);
                    templates.emplace(r.kind, at / kCompanyDatabaseFile);
                } else {
                    // Throws when the target exists, so nothing is overwritten, and the path is
                    // recorded only after success.
                    fs::copy_file(t->second, at / kCompanyDatabaseFile);
                    made.push_back(at / kCompanyDatabaseFile);
                }
                DescribeDatabase(at, r, memberCount, options);
                list.databases.push_back({r.rec, at, r.kind});
            }
            if (fs::exists(at / "xracc.ini"))
                throw std::invalid_argument("sample books: an information file exists already: " +
                                            (at / "xracc.ini").string());
            // Recorded before writing, so that a half-written file is removed too. The check above
            // has already ruled out a file of someone else's.
            made.push_back(at / "xracc.ini");
            WriteInformation(at, r, options);
        };
        for (const Row& r : rows) {
            make(r, r.folder, r.gassan == 1 ? 2 : 0);
            // REC 7 and 8 so get two full datasets, one on the share and one in the data folder;
            // free slots get two empty folders.
            if (!r.local.empty()) make(r, r.local, 0);
        }
        for (const Row& m : members) make(m, m.folder, 0);
        for (const Row& r : others) make(r, r.folder, 0);
        make(otherMember, otherMember.folder, 0);

        // Called without a data list, so DATALIST starts empty and the rows below can fill columns
        // that a SampleDataListEntry does not carry.
        const std::string name = BuildSampleSystem(list.systemFolder, options);
        made.push_back(list.systemFolder / kSystemDatabaseFile);
        // Declared inside the try: both objects are destroyed before the handler starts to delete
        // files.
        fb::TIBDatabase db;
        OpenDatabase(db, name, options);
        fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            RowWriter writer(db, tr);
            for (const Row& r : rows) writer.Write(r, options.groupId);
            for (const Row& m : members) writer.Write(m, options.groupId);
            for (const Row& r : others) writer.Write(r, OtherGroupOf(options));
            writer.Write(otherMember, OtherGroupOf(options));

            Insert op(db, tr,
                      "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL, JIMUSHO, OKINIIRI, MYNUMBER_ADM) "
                      "VALUES (:GROUPID, :OPCODE, :OPNAME, 5, 0, 0, 0)");
            op["GROUPID"].AsInteger(options.groupId);
            op["OPCODE"].AsInteger(kOtherOperatorCode);
            op["OPNAME"].AsString(kOtherOperatorName);
            op.Run();

            // The server-side file operations answer from these.
            Insert file(db, tr, "INSERT INTO SERVERFILE (PATHNAME, ISFOLDER) VALUES (:PATHNAME, :ISFOLDER)");
            // Two rows per database, the folder and the file in it. Entries that have only an
            // information file, and empty slots, are not registered.
            for (const SampleDataListEntry& d : list.databases) {
                file["PATHNAME"].AsString(d.folder.string());
                file["ISFOLDER"].AsInteger(1);
                file.Run();
                file["PATHNAME"].AsString((d.folder / kCompanyDatabaseFile).string());
                file["ISFOLDER"].AsInteger(0);
                file.Run();
            }
        }
        tr.Commit();
        db.Close();
    } catch (...) {
        // Removes files only; the folders stay. The error_code form of remove does not throw, so
        // the first error is the one passed on.
        for (const fs::path& f : made) {
            std::error_code ignored;
            fs::remove(f, ignored);
        }
        throw;
    }
    return list;
}

// Writes list rows only: no dataset folder, database or information file is made for the entries,
// which keeps a long list quick to build. Returns the name of the system database.
std::string BuildListEntries(const fs::path& systemFolder, std::int32_t count, const SampleOptions& options) {
    // Checked before anything is created.
    if (count < 1) throw std::invalid_argument("sample books: the data list needs at least one entry");
    const std::string name = BuildSampleSystem(systemFolder, options);
    fb::TIBDatabase db;
    OpenDatabase(db, name, options);
    fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    {
        RowWriter writer(db, tr);
        for (std::int32_t rec = 1; rec <= count; ++rec) {
            const std::int32_t n = rec - 1;
            Row r;
            // The first matching test wins: REC 25 has n = 24, which also fits the medical test,
            // but becomes a free slot. REC 4 (n = 3) is medical, REC 2 (n = 1) an individual of
            // code type 2.
            if (rec % 25 == 0) {
                r = Slot(kFreeSlotName);
            } else if (n % 7 == 3) {
                r = Company(CompanyKind::MedicalCorporation, 1, n);
            } else if (n % 3 == 1) {
                const std::int32_t codeType = 1 + n % 4;
                r = Company(IndividualKind(codeType), codeType, n);
            } else {
                r = Company(CompanyKind::Corporation, 1, n);
            }
            r.rec = rec;
            // Names and codes of their own, as a large office's list has.
            if (!r.shougou.empty()) {
                // The name tables are short and repeat in a long list, so the number keeps entries
                // distinct: REC 16 has the company of REC 1 again, but ends in 00016. Slots have
                // no company name and keep their plain text.
                r.listName += " " + Digits(rec, 5);
                r.code = Digits(rec, 5);
            }
            r.folder = systemFolder / Digits(rec, 4);
            writer.Write(r, options.groupId);
        }
    }
    tr.Commit();
    db.Close();
    return name;
}

}  // namespace rendo::sample
