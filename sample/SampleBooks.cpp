/*
 * Builds sets of sample accounting books as Firebird databases: one company database for each
 * dataset and one system database that lists them. Each builder checks the options, creates the
 * database through NewDatabase, runs the schema script in one transaction, inserts the rows in a
 * second one and then closes; a database that was not closed this way is dropped again.
 * BuildSampleBooks makes the datasets first and the system database last, because the system
 * database records their folders. CopySampleBooks copies finished local files and then rewrites
 * the paths stored in the copy. ProfileOf supplies the company data to both databases, so the same
 * options must be used for both.
 */
#include "sample/SampleBooks.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <firebird/Interface.h>

#include "db/Currency.h"
#include "db/fb/ClientLibrary.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/OsCalls.h"
#include "platform/RemotePath.h"
#include "sample/SampleLedger.h"
#include "sample/SampleScripts.h"
#include "sample/SampleInsert.h"
#include "sample/SampleTexts.h"
#include "sample/SqlScript.h"

namespace rendo::sample {

namespace fb = rendo::db::fb;
using fb::EIBError;
namespace t = texts;
using db::Currency;
using db::TDate;

namespace {

// The columns that later data versions added to ACCDEF1.
constexpr std::string_view kLaterAccdef1Columns[] = {
    "KESSAN_KIKAN", "CASHFLOW_KIKAN1", "CASHFLOW_KIKAN2", "SDAI_HASUU1", "SDAI_HASUU2",
    "SDAI_HASUU3",  "GENKA_HWORD6",    "WEB_HOLDER",      "KURIKOSI1",   "KURIKOSI2",
};

// `name` in `folder`: here as this system joins paths; on a server with
// the separator the server's own folder name uses (a POSIX server's
// "/srv/data" takes "/" whatever system this is, a Windows server's "\").
std::filesystem::path InFolder(const std::filesystem::path& folder, std::string_view name,
                               const SampleOptions& options) {
    if (options.server.empty()) return folder / name;
    return platform::PathFromUtf8(platform::JoinRemotePath(platform::Utf8FromPath(folder), name));
}

// A local database goes by its plain path; on a server the name is the server, a colon and the
// path there, so server "db1" and file "/srv/data/x" give "db1:/srv/data/x". The builders return
// this name to their callers as well.
std::string DatabaseName(const std::filesystem::path& file, const SampleOptions& options) {
    return options.server.empty() ? file.string() : options.server + ":" + file.string();
}

// Runs before a folder or database is created, so bad options leave nothing behind. Each failed
// test throws std::invalid_argument. The password test asks whether one was set at all: an empty
// password that was set on purpose passes.
void CheckOptions(const SampleOptions& options) {
    if (!options.operatorPassword) throw std::invalid_argument("sample books: the operator password is not set");
    // Four digits are the limit because FullOperatorCode puts the group number in front of them;
    // operator 10000 of group 0 would get the same full code as operator 0 of group 1.
    if (options.operatorCode < 1 || options.operatorCode > 9999)
        throw std::invalid_argument("sample books: the operator code must be 1..9999");
    if (options.user.empty()) throw std::invalid_argument("sample books: the SQL user is not set");
    // With both limits the largest full operator code is 99999 * 10000 + 9999 = 999999999, which
    // still fits 32 bits.
    if (options.groupId < 0 || options.groupId > 99999)
        throw std::invalid_argument("sample books: the group number must be 0..99999");
    if (options.fiscalMonths < 1 || options.fiscalMonths > 12)
        throw std::invalid_argument("sample books: the fiscal year must last 1..12 months");
    // Relies on the test of fiscalMonths above: with a year of 6 months, entry may begin in month
    // 1 to 6.
    if (options.kaisiNo < 1 || options.kaisiNo > options.fiscalMonths)
        throw std::invalid_argument("sample books: data entry must begin within the fiscal year");
}

// These three kinds get the owner's fields of ACCDEF1 filled and the officers' titles left empty;
// the two corporations get the reverse.
bool IsIndividual(CompanyKind kind) {
    return kind == CompanyKind::Individual || kind == CompanyKind::IndividualRealEstate ||
           kind == CompanyKind::IndividualAgriculture;
}

// Group 12 and operator 34 give 120034. The company database identifies an operator by this one
// number, while OPERATOR in the system database keeps group and code in two columns.
std::int32_t FullOperatorCode(const SampleOptions& options) { return options.groupId * 10000 + options.operatorCode; }

// Sample books are scratch data for tests and the demo: they are written
// without waiting for each page to reach the disk (forced writes off), which
// makes building them about ten times faster. The access layer keeps to the
// parameters the data module uses, so the write mode is set here through a
// second, short attachment; the engine applies it to the open one as well.
void WriteWithoutFlush(const std::string& name, const SampleOptions& options) {
    // Through the client's entry points: Windows loads fbclient.dll at run time.
    Firebird::IMaster* master = rendo::db::fb::ClientLibrary().GetMasterInterface();
    // The interfaces here are released by hand, on the way out at the end and in `fail`. `st`
    // works on top of `raw`, so `raw` has to outlive each use of `st`.
    Firebird::IStatus* raw = master->getStatus();
    Firebird::CheckStatusWrapper st(raw);
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IProvider* provider = nullptr;
    Firebird::IAttachment* att = nullptr;
    // Builds the exception first, while the status still holds the error, then gives back whatever
    // has been obtained so far (the pointers start as null for this) and throws. It does not
    // return, so the code after a call of `fail` runs only when the status was free of errors.
    const auto fail = [&] {
        EIBError error(st.getErrors());
        if (att) att->release();
        if (provider) provider->release();
        if (dpb) dpb->dispose();
        raw->dispose();
        throw error;
    };
    dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    if (st.getState() & Firebird::IStatus::STATE_ERRORS) fail();
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, options.user.c_str());
    if (!options.password.empty()) dpb->insertString(&st, isc_dpb_password, options.password.c_str());
    // The write mode is kept in the database itself, so it stays off after this attachment ends.
    dpb->insertInt(&st, isc_dpb_force_write, 0);
    // A local file is opened by the engine inside this process, with no server in between. With a
    // server name this restriction must not be set, since the attachment then has to go through
    // the remote provider.
    if (options.server.empty()) dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    if (st.getState() & Firebird::IStatus::STATE_ERRORS) fail();
    provider = master->getDispatcher();
    att = provider->attachDatabase(&st, name.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    if (st.getState() & Firebird::IStatus::STATE_ERRORS) fail();
    att->detach(&st);
    if (st.getState() & Firebird::IStatus::STATE_ERRORS) fail();
    // A successful detach also gives up the interface, so it must not be released again. A failed
    // one leaves it to `fail`, which is why the pointer is cleared after the check and not before.
    att = nullptr;
    provider->release();
    dpb->dispose();
    raw->dispose();
}

// A new database with its schema: the script runs in one transaction (one
// commit, one flush), then the database stays open for the data.
class NewDatabase {
public:
    // The name, the parameters and the dialect have to be set before CreateDatabase uses them.
    // When the constructor returns, the database exists, is open, has no tables yet and writes
    // without flushing.
    NewDatabase(const std::string& name, const SampleOptions& options) {
        db_.SetDatabaseName(name);
        db_.Params().push_back("user_name=" + options.user);
        // An empty password is left out altogether and not passed as an empty parameter;
        // WriteWithoutFlush does the same.
        if (!options.password.empty()) db_.Params().push_back("password=" + options.password);
        db_.Params().push_back("lc_ctype=SJIS_0208");
        db_.SetSQLDialect(3);
        db_.CreateDatabase(8192, "SJIS_0208");
        // The destructor does not run for an object whose constructor throws, so the database just
        // created has to be dropped here.
        try {
            WriteWithoutFlush(name, options);
        } catch (...) {
            try {
                // A failure to drop is swallowed, so that the `throw` below passes on the error
                // that started this.
                db_.DropDatabase();
            } catch (...) {
            }
            throw;
        }
    }
    // A database that was not finished is dropped again: no half-built
    // file is left to be mistaken for sample books (or to block the next
    // attempt).
    ~NewDatabase() {
        // Only Close sets this flag. An exception in RunScript, in Fill or in Close itself
        // therefore ends in the drop below.
        if (finished_) return;
        try {
            db_.DropDatabase();
        } catch (...) {
            // The first error is the one the caller sees.
        }
        // Tried after a failed drop too, when the connection may still be open. Both calls are
        // guarded because the destructor also runs while another exception is on its way, and a
        // second one escaping would end the program.
        try {
            db_.Close();
        } catch (...) {
        }
    }
    NewDatabase(const NewDatabase&) = delete;
    NewDatabase& operator=(const NewDatabase&) = delete;

    // `extra` runs after the script and before the commit, so it can alter or drop what the script
    // has just created. If a statement throws, the commit is not reached and the destructor drops
    // the database.
    void RunScript(std::string_view script, const std::vector<std::string>& extra = {}) {
        fb::TIBTransaction tr(&db_);
        tr.StartTransaction();
        for (const std::string& statement : SplitSqlScript(script)) db_.ExecuteImmediate(tr, statement);
        for (const std::string& statement : extra) db_.ExecuteImmediate(tr, statement);
        tr.Commit();
    }

    // Runs `fill` in one transaction and commits it.
    void Fill(const std::function<void(fb::TIBDatabase&, fb::TIBTransaction&)>& fill) {
        // A transaction of its own, after RunScript has committed: Firebird lets data into new
        // tables only once their definition is committed.
        fb::TIBTransaction tr(&db_);
        tr.StartTransaction();
        fill(db_, tr);
        tr.Commit();
    }

    // The last call on a database that is to be kept. The flag is set after the connection has
    // closed, so a failing close still counts as unfinished.
    void Close() {
        db_.Close();
        finished_ = true;
    }

private:
    fb::TIBDatabase db_;
    bool finished_ = false;
};

// Keeps month and day as they are, so the day must exist in the target year. The callers pass the
// start of a fiscal year, which is the first of a month.
TDate AddYears(TDate d, int years) { return TDate(d.Year() + years, d.Month(), d.Day()); }

// Gives "9.1.0" for the current data version and "6.2.0" for the older one.
std::string VersionText(const CompanyProfile& p) {
    return std::to_string(p.verMajor) + "." + std::to_string(p.verMinor1) + "." + std::to_string(p.verMinor2);
}

// ---- system database ---------------------------------------------------

// What the server holds, for its file operations: the system folder and
// database, each dataset's folder and database file (replacing what was
// registered before).
void RegisterServerFiles(fb::TIBDatabase& db, fb::TIBTransaction& tr, const SampleOptions& options,
                         const std::filesystem::path& systemFolder, const std::vector<SampleDataListEntry>& dataList) {
    // On a new database this finds nothing. It matters for CopySampleBooks, whose copied system
    // database still lists the files of the source.
    Insert clear(db, tr, "DELETE FROM SERVERFILE");
    clear.Run();
    Insert add(db, tr, "INSERT INTO SERVERFILE (PATHNAME, ISFOLDER) VALUES (:PATHNAME, :ISFOLDER)");
    // One statement serves for all rows, with both parameters set anew before each run.
    const auto put = [&add](const std::filesystem::path& path, bool folder) {
        add["PATHNAME"].AsString(path.string());
        add["ISFOLDER"].AsInteger(folder ? 1 : 0);
        add.Run();
    };
    // Each folder is entered just before its database file. The system takes two rows and so does
    // each dataset: three datasets make 2 + 3 * 2 = 8 rows.
    put(systemFolder, true);
    put(InFolder(systemFolder, kSystemDatabaseFile, options), false);
    for (const SampleDataListEntry& e : dataList) {
        put(e.folder, true);
        put(InFolder(e.folder, kCompanyDatabaseFile, options), false);
    }
}

// Fills the tables in the transaction that NewDatabase::Fill opened and will commit, so an
// exception in here leaves none of these rows. It does not commit by itself.
void FillSystem(fb::TIBDatabase& db, fb::TIBTransaction& tr, const SampleOptions& options,
                const std::filesystem::path& systemFolder, const std::vector<SampleDataListEntry>& dataList) {
    RegisterServerFiles(db, tr, options, systemFolder, dataList);
    {
        Insert op(db, tr,
                  "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL, JIMUSHO, OKINIIRI, MYNUMBER_ADM) "
                  "VALUES (:GROUPID, :OPCODE, :OPNAME, :JOBLEVEL, 0, 0, 0)");
        op["GROUPID"].AsInteger(options.groupId);
        op["OPCODE"].AsInteger(options.operatorCode);
        // A caller that gives no operator name gets the sample one.
        op["OPNAME"].AsString(options.operatorName.empty() ? t::kOperatorName : options.operatorName);
        op["JOBLEVEL"].AsInteger(options.jobLevel);
        op.Run();
        // The digest is made by the database itself, the one place that
        // checks it again at logon.
        Insert pw(db, tr, "EXECUTE PROCEDURE SETOPERATORPASSWORD(:GROUPID, :OPCODE, :PASWORD)");
        pw["GROUPID"].AsInteger(options.groupId);
        pw["OPCODE"].AsInteger(options.operatorCode);
        // May be dereferenced without a test: CheckOptions has already refused options without a
        // password.
        pw["PASWORD"].AsString(*options.operatorPassword);
        pw.Run();
    }
    {
        Insert ini(db, tr,
                   "INSERT INTO SYSTEMINI (REC, RESERVE1, RESERVE2, RESERVE3, RESERVE4, RESERVE5, SSTR) "
                   "VALUES (:REC, 0, 0, 0, 0, 0, :SSTR)");
        ini["REC"].AsInteger(10);
        ini["SSTR"].AsString(t::kOfficeIni);
        ini.Run();
        // Row 20 RESERVE1 = 0: data rights are decided per operator.
        ini["REC"].AsInteger(20);
        // A parameter keeps its value from one run to the next, so the text has to be emptied
        // here, or row 20 would repeat the text of row 10.
        ini["SSTR"].AsString("");
        ini.Run();
    }
    if (options.withGengo) {
        struct Era {
            std::string_view name, sign;
            TDate start;
        };
        // The start dates are the first day of each era, newest era first. The era that holds a
        // date is the one with the latest start not after it: 30 April 2019 still belongs to "H",
        // 1 May 2019 to "R".
        const Era eras[] = {
            {t::kReiwa, "R", TDate(2019, 5, 1)},   {t::kHeisei, "H", TDate(1989, 1, 8)},
            {t::kShowa, "S", TDate(1926, 12, 25)}, {t::kTaisho, "T", TDate(1912, 7, 30)},
            {t::kMeiji, "M", TDate(1868, 9, 8)},
        };
        Insert gengo(db, tr,
                     "INSERT INTO GENGO (GNAME, GSIGN, STARTDATE, YEAROFFSET) "
                     "VALUES (:GNAME, :GSIGN, :STARTDATE, :YEAROFFSET)");
        for (const Era& e : eras) {
            gengo["GNAME"].AsString(e.name);
            gengo["GSIGN"].AsString(e.sign);
            gengo["STARTDATE"].AsDate(e.start);
            // The calendar year in which the era's year 1 falls. For "R" it is 2019, so 2024 is
            // year 2024 - 2019 + 1 = 6 of that era.
            gengo["YEAROFFSET"].AsInteger(e.start.Year());
            gengo.Run();
        }
    }
    // A system database may be built without datasets; DATALIST then stays empty.
    if (!dataList.empty()) {
        Insert entry(db, tr,
                     "INSERT INTO DATALIST (REC, GROUPID, PASNAME, ENTTEXT, SHOUGOU, NETDRIVE, DATATYPE, "
                     "CODETYPE, NENDO, KISHU, KIMATU, DATALOCK, KYOYULOCK, TANTOU, VER_MAJOR, VER_MINOR1, "
                     "VER_MINOR2, VER_TEXT, UPDATE_LOCK, GASSAN, DATACODE, DATA_STATUS, YOBI1, YOBI2, YOBI3) "
                     "VALUES (:REC, :GROUPID, :PASNAME, :ENTTEXT, :SHOUGOU, 0, :DATATYPE, :CODETYPE, :NENDO, "
                     ":KISHU, :KIMATU, 0, 0, 1, :VER_MAJOR, :VER_MINOR1, :VER_MINOR2, :VER_TEXT, 0, 0, "
                     ":DATACODE, 0, '', '', '')");
        for (const SampleDataListEntry& e : dataList) {
            // Worked out from the same options as the company database, so that the period and
            // version listed here agree with what ACCDEF1 and ACCVERSION of the dataset say.
            // Building the two with different options would make them disagree.
            const CompanyProfile p = ProfileOf(e.kind, options);
            entry["REC"].AsInteger(e.rec);
            // All datasets are entered under the group of the options. CopySampleBooks finds the
            // rows again by this number and REC.
            entry["GROUPID"].AsInteger(options.groupId);
            // The folder alone, without the database file's name and without the server. It is an
            // absolute path when BuildSampleBooks made a local list.
            entry["PASNAME"].AsString(e.folder.string());
            entry["ENTTEXT"].AsString(p.listName);
            entry["SHOUGOU"].AsString(p.shougou);
            entry["DATATYPE"].AsInteger(p.dataType);
            entry["CODETYPE"].AsInteger(p.codeType);
            entry["NENDO"].AsInteger(p.nendo);
            entry["KISHU"].AsDate(p.kishu);
            entry["KIMATU"].AsDate(p.kimatu);
            entry["VER_MAJOR"].AsInteger(p.verMajor);
            entry["VER_MINOR1"].AsInteger(p.verMinor1);
            entry["VER_MINOR2"].AsInteger(p.verMinor2);
            entry["VER_TEXT"].AsString(VersionText(p));
            entry["DATACODE"].AsString(p.dataCode);
            entry.Run();
        }
    }
}

// ---- company dataset ---------------------------------------------------

struct Account {
    // The account's key, KCODE. Codes written elsewhere as literals, such as "3340" and "9999",
    // mean this field and not the user code.
    std::string_view kcode;
    std::string_view usercode;
    std::string_view name;
    // Written to all three group columns of the account and to KGROUP of its print entry, which
    // keeps the two tables in step.
    std::string_view group;
    // "B" for the balance sheet accounts, "P" for the medical corporation's personnel costs, empty
    // for the sundry account.
    std::string_view bpflg;
    // In this chart 3 stands on liabilities and capital, 1 on assets and costs, and 2 on the
    // discounted and endorsed notes that share group 1140 with the notes receivable.
    std::int32_t dac;
    bool fixed;  // listed in ACCDEF2
};

// The small chart for datasets without books: three accounts common to all kinds, then those of
// the kind, then the sundry account. Accounts of one group must stand next to each other, because
// FillCompany numbers them by comparing each group with the one before it.
std::vector<Account> ChartOf(CompanyKind kind) {
    std::vector<Account> chart = {
        {"1110", "111", t::kCash, "1110", "B", 1, true},
        {"1190", "119", t::kProvisionalTaxPaid, "1190", "B", 1, true},
        {"2190", "219", t::kProvisionalTaxReceived, "2190", "B", 3, true},
    };
    switch (kind) {
        case CompanyKind::Corporation:
            chart.push_back({"1140", "114", t::kNotesReceivable, "1140", "B", 1, true});
            chart.push_back({"1145", "115", t::kNotesDiscounted, "1140", "B", 2, true});
            chart.push_back({"1146", "116", t::kNotesEndorsed, "1140", "B", 2, true});
            chart.push_back({"3110", "311", t::kCapital, "3100", "B", 3, false});
            chart.push_back({"3340", "334", t::kRetainedEarnings, "3340", "B", 3, true});
            break;
        case CompanyKind::MedicalCorporation:
            chart.push_back({"3110", "311", t::kCapital, "3100", "B", 3, false});
            chart.push_back({"3340", "334", t::kPriorRetainedProfit, "3340", "B", 3, true});
            chart.push_back({"6110", "611", t::kSalaries, "6100", "P", 1, true});
            chart.push_back({"6120", "612", t::kBonuses, "6100", "P", 1, true});
            chart.push_back({"6130", "613", t::kBonusProvision, "6100", "P", 1, true});
            chart.push_back({"6140", "614", t::kRetirementCost, "6100", "P", 1, true});
            break;
        case CompanyKind::Individual:
        case CompanyKind::IndividualRealEstate:
        case CompanyKind::IndividualAgriculture:
            chart.push_back({"1990", "199", t::kOwnerDrawings, "1990", "B", 1, true});
            chart.push_back({"2990", "299", t::kOwnerContributions, "2990", "B", 3, true});
            chart.push_back({"3010", "301", t::kOwnerCapital, "3100", "B", 3, true});
            break;
    }
    // The sundry account of compound entries prints nowhere (group 9900).
    chart.push_back({"9999", "999", t::kSundry, "9900", "", 1, true});
    return chart;
}

// Writes the single row, REC 1, that describes the company. Names and values are built as two
// separate strings, so that the columns of the current data version can be appended to both.
void FillAccdef1(fb::TIBDatabase& db, fb::TIBTransaction& tr, CompanyKind kind, const SampleOptions& options) {
    const CompanyProfile p = ProfileOf(kind, options);
    const bool medical = kind == CompanyKind::MedicalCorporation;
    const bool individual = IsIndividual(kind);
    std::string sql =
        "INSERT INTO ACCDEF1 (REC, GROUPID, ENTTEXT, SERIAL, TANTOU, GYOUSHU, DATATYPE, CODETYPE, SCODE1, "
        "SCODE2, SKANA, SHOUGOU, POST, ADD1, ADD2, TEL, AO_ADD1, AO_ADD2, AO_KANA, AO_SIMEI, AO_GYOUSHU, "
        "AO_YAGO, AO_TEL, MAIL, ZZKISHU, ZKISHU, NENDO, KISHU, KIMATU, KAISI, SIME, KAISINO, GENGOU_FLG, "
        "YAKUMEI1, YAKUMEI2, YAKUMEI3, OLD_TAX_RATE1, NEW_TAX_RATE1, CHG_DAYS1, CALCU, TAXU_HASUU, "
        "TAXH_HASUU, TAXDEFUH, TAXKANNI, TAXJIGYOU, SITEN, BUMON, DATALOCK, FUMEI_KCODE, GENKA_USE, "
        "GENKA_HWORD1, GENKA_HWORD2, GENKA_HWORD3, GENKA_HWORD4, GENKA_HWORD5, PASWORD";
    // The values follow the order of the column names above; a column added or moved there needs
    // the same change here. The literal '9999' is the code of the sundry account that ChartOf adds
    // for every kind.
    std::string values =
        "VALUES (1, :GROUPID, :ENTTEXT, '', 1, 0, :DATATYPE, :CODETYPE, :SCODE1, '', :SKANA, :SHOUGOU, "
        "'100-0005', :ADD1, :ADD2, '03-0000-0000', :AO_ADD1, :AO_ADD2, :AO_KANA, :AO_SIMEI, :AO_GYOUSHU, "
        ":AO_YAGO, :AO_TEL, '', :ZZKISHU, :ZKISHU, :NENDO, :KISHU, :KIMATU, :KAISI, 99, :KAISINO, 0, "
        ":YAKUMEI1, :YAKUMEI2, :YAKUMEI3, :OLD_RATE, :NEW_RATE, :CHG_DAYS1, 0, 0, 0, 0, 0, 1, 0, :BUMON, 0, "
        "'9999', :GENKA_USE, :W1, :W2, :W3, :W4, :W5, ''";
    // In an older dataset these ten columns have been dropped by the time this runs, and naming
    // one would make the statement fail. The list has to match kLaterAccdef1Columns.
    if (!options.olderDataVersion) {
        sql +=
            ", KESSAN_KIKAN, CASHFLOW_KIKAN1, CASHFLOW_KIKAN2, SDAI_HASUU1, SDAI_HASUU2, SDAI_HASUU3, "
            "GENKA_HWORD6, WEB_HOLDER, KURIKOSI1, KURIKOSI2";
        values += ", 0, 0, 0, 0, 0, 0, :W6, '', 0, 0";
    }
    // Both strings were left without their closing bracket until here, so that the optional part
    // could still be added.
    Insert q(db, tr, sql + ") " + values + ")");
    q["GROUPID"].AsInteger(options.groupId);
    q["ENTTEXT"].AsString(p.listName);
    q["DATATYPE"].AsInteger(p.dataType);
    q["CODETYPE"].AsInteger(p.codeType);
    q["SCODE1"].AsString(p.dataCode);
    q["SKANA"].AsString(p.kana);
    q["SHOUGOU"].AsString(p.shougou);
    q["ADD1"].AsString(t::kAddress1);
    q["ADD2"].AsString(t::kAddress2);
    q["AO_ADD1"].AsString(individual ? t::kAddress1 : "");
    q["AO_ADD2"].AsString(individual ? t::kAddress2 : "");
    q["AO_KANA"].AsString(individual ? t::kOwnerKana : "");
    q["AO_SIMEI"].AsString(individual ? t::kOwnerName : "");
    q["AO_GYOUSHU"].AsString(individual ? t::kOwnerBusiness : "");
    q["AO_YAGO"].AsString(individual ? t::kIndividualName : "");
    q["AO_TEL"].AsString(individual ? "03-0000-0000" : "");
    // The starts of the two years before this one: for a year from 1 April 2023 they are 1 April
    // 2021 here and 1 April 2022 below.
    q["ZZKISHU"].AsDate(AddYears(p.kishu, -2));
    q["ZKISHU"].AsDate(AddYears(p.kishu, -1));
    q["NENDO"].AsInteger(p.nendo);
    q["KISHU"].AsDate(p.kishu);
    q["KIMATU"].AsDate(p.kimatu);
    // Data entry began on the first day of month KAISINO of the year.
    const std::int32_t kaisiMonth = static_cast<std::int32_t>(p.kishu.Month()) - 1 + (options.kaisiNo - 1);
    // The month is counted from zero, so that division and remainder carry it into the next year.
    // For a year from April 2023 and KAISINO 10 it is 3 + 9 = 12, which gives year 2023 + 1 and
    // month 0 + 1, so 1 January 2024. KAISINO 1 gives the first day of the fiscal year itself.
    q["KAISI"].AsDate(TDate(p.kishu.Year() + kaisiMonth / 12, static_cast<unsigned>(kaisiMonth % 12 + 1), 1));
    q["KAISINO"].AsInteger(options.kaisiNo);
    q["YAKUMEI1"].AsString(individual ? "" : medical ? t::kChairman : t::kPresident);
    q["YAKUMEI2"].AsString(individual ? "" : medical ? t::kBoardMember : t::kDirector);
    q["YAKUMEI3"].AsString(individual ? "" : medical ? t::kSupervisor : t::kAuditor);
    // The consumption tax rates in percent, 8 before and 10 from the change date below, when the
    // Japanese rate was raised.
    q["OLD_RATE"].AsCurrency(Currency::FromUnits(8));
    q["NEW_RATE"].AsCurrency(Currency::FromUnits(10));
    q["CHG_DAYS1"].AsDate(TDate(2019, 10, 1));
    // Set for the kind that FillCompany gives departments to, the corporation; the others get just
    // the row for no department.
    q["BUMON"].AsInteger(kind == CompanyKind::Corporation ? 1 : 0);
    q["GENKA_USE"].AsInteger(kind == CompanyKind::Corporation ? 1 : 0);
    q["W1"].AsString(t::kGenkaWords[0]);
    q["W2"].AsString(t::kGenkaWords[1]);
    q["W3"].AsString(t::kGenkaWords[2]);
    q["W4"].AsString(t::kGenkaWords[3]);
    q["W5"].AsString(t::kGenkaWords[4]);
    // The parameter exists only when the statement was built with the later columns, hence the
    // same condition as above.
    if (!options.olderDataVersion) q["W6"].AsString(t::kGenkaWords[5]);
    q.Run();
}

// Fills a company database inside the caller's transaction. Without books it writes a small chart
// of accounts, a hospital for the medical corporation and the corporation's equity changes itself;
// with books FillLedger is called in place of the chart and those extras are left out. The
// remaining tables are filled in both cases, apart from what depends on the kind or the data
// version.
void FillCompany(fb::TIBDatabase& db, fb::TIBTransaction& tr, CompanyKind kind, const SampleOptions& options) {
    const CompanyProfile p = ProfileOf(kind, options);
    const bool withBooks = options.books != BooksSize::None;
    FillAccdef1(db, tr, kind, options);

    {
        // Row 1 is the current version; row 2 the one the dataset was
        // converted from.
        Insert v(db, tr,
                 "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2, UPDATED) "
                 "VALUES (:REC, :MAJOR, :MINOR1, :MINOR2, :UPDATED)");
        v["REC"].AsInteger(1);
        v["MAJOR"].AsInteger(p.verMajor);
        v["MINOR1"].AsInteger(p.verMinor1);
        v["MINOR2"].AsInteger(p.verMinor2);
        // Nine in the morning of the first day of the fiscal year: a fixed time, so that building
        // again gives the same row.
        v["UPDATED"].AsDateTime(db::TDateTime{p.kishu, 9, 0, 0, 0});
        v.Run();
        v["REC"].AsInteger(2);
        // One major version back and a year earlier: 8.5.2 for a current dataset of version 9.1.0,
        // and 5.5.2 for an older one of 6.2.0.
        v["MAJOR"].AsInteger(p.verMajor - 1);
        v["MINOR1"].AsInteger(5);
        v["MINOR2"].AsInteger(2);
        v["UPDATED"].AsDateTime(db::TDateTime{AddYears(p.kishu, -1), 9, 0, 0, 0});
        v.Run();
    }
    {
        Insert reg(db, tr, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES (:AGROUP, :ACODE, :ATYPE, :ATEXT)");
        // Set once for the whole loop, as the parameter keeps its value between runs. The blocks
        // after the loop set it again for their own group.
        reg["AGROUP"].AsString(t::kGroupBasic);
        for (const t::Setting& s : t::kBasicSettings) {
            reg["ACODE"].AsString(s.item);
            reg["ATYPE"].AsString(s.type);
            reg["ATEXT"].AsString(s.text);
            reg.Run();
        }
        // The corporation alone gets this setting, and it is also the one kind that gets rows in
        // KESSAN_CHUKIHYO_RENDO at the end of this function.
        if (kind == CompanyKind::Corporation) {
            reg["AGROUP"].AsString(t::kGroupStatements);
            reg["ACODE"].AsString(t::kNotesTemplate);
            reg["ATYPE"].AsString(t::kTypeText);
            reg["ATEXT"].AsString(t::kNotesTemplateLinked);
            reg.Run();
        }
        if (withBooks && kind == CompanyKind::MedicalCorporation) {
            // The corporation has a fund (基金) instead of capital.
            reg["AGROUP"].AsString(t::kGroupOutline);
            reg["ACODE"].AsString(t::kFundItem);
            reg["ATYPE"].AsString(t::kTypeText);
            reg["ATEXT"].AsString(t::kFundYes);
            reg.Run();
        }
    }
    if (withBooks) {
        FillLedger(db, tr, kind, options);
    } else {
        Insert entry(db, tr,
                     "INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (:REC, :KGROUP, :SUBREC, :KNAME1)");
        // The one parameter G stands in the statement three times, so a single assignment fills
        // GROUPM1, GROUPM2 and GROUPM3 alike.
        Insert account(db, tr,
                       "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, USE, GROUPM1, GROUPM2, GROUPM3, "
                       "BPFLG, DAC) VALUES (:KCODE, :USERCODE, :KNAME, :EXT1_KS, 1, :G, :G, :G, :BPFLG, :DAC)");
        Insert fixed(db, tr, "INSERT INTO ACCDEF2 (KNAME, KCODE, USERCODE) VALUES (:KNAME, :KCODE, :USERCODE)");
        std::int32_t rec = 0;
        // May outlive the account it was taken from, since the groups in the chart are string
        // literals. It starts empty, which no group in the chart is, so the first account begins a
        // new group.
        std::string_view lastGroup;
        std::int32_t subrec = 0;
        for (const Account& a : ChartOf(kind)) {
            // The position within the group, starting over whenever the group changes. The
            // corporation's accounts 1140, 1145 and 1146 all have group 1140 and get 1, 2 and 3;
            // capital, in group 3100, begins at 1 again.
            subrec = a.group == lastGroup ? subrec + 1 : 1;
            lastGroup = a.group;
            ++rec;
            // Runs from 1 through the whole chart and links the two tables: the account written
            // below stores the same number in EXT1_KS. The entry goes in first, so the number
            // refers to an existing row.
            entry["REC"].AsInteger(rec);
            entry["KGROUP"].AsString(a.group);
            entry["SUBREC"].AsInteger(subrec);
            // An empty print name prints the account's own name.
            entry["KNAME1"].AsString(a.group == "3340" ? a.name : "");
            entry.Run();
            account["KCODE"].AsString(a.kcode);
            account["USERCODE"].AsString(a.usercode);
            account["KNAME"].AsString(a.name);
            account["EXT1_KS"].AsInteger(rec);
            account["G"].AsString(a.group);
            account["BPFLG"].AsString(a.bpflg);
            account["DAC"].AsInteger(a.dac);
            account.Run();
            // Accounts not marked as fixed are left out of ACCDEF2; in this chart that is capital,
            // code 3110.
            if (a.fixed) {
                fixed["KNAME"].AsString(a.name);
                fixed["KCODE"].AsString(a.kcode);
                fixed["USERCODE"].AsString(a.usercode);
                fixed.Run();
            }
        }
    }
    {
        Insert dept(db, tr, "INSERT INTO BUMONMST (BCODE, BNAME) VALUES (:BCODE, :BNAME)");
        // The empty code is the row for entries without a department, and every kind has it.
        dept["BCODE"].AsString("");
        dept["BNAME"].AsString(t::kNoDepartment);
        dept.Run();
        if (kind == CompanyKind::Corporation) {
            dept["BCODE"].AsString("001");
            dept["BNAME"].AsString(t::kSalesDepartment);
            dept.Run();
            dept["BCODE"].AsString("002");
            dept["BNAME"].AsString(t::kAdminDepartment);
            dept.Run();
        }
        Insert facility(db, tr, "INSERT INTO SISETUMST (SCODE, SNAME, MB_JIGYOU) VALUES (:SCODE, :SNAME, :MB_JIGYOU)");
        // The code is one blank, not an empty string. The operator's right below uses the same
        // blank and must go on matching it.
        facility["SCODE"].AsString(" ");
        facility["SNAME"].AsString(t::kWholeCompany);
        facility["MB_JIGYOU"].AsInteger(0);
        facility.Run();
        if (kind == CompanyKind::MedicalCorporation && !withBooks) {
            facility["SCODE"].AsString("001");
            facility["SNAME"].AsString(t::kHospital);
            facility["MB_JIGYOU"].AsInteger(1);
            facility.Run();
        }
        Insert right(db, tr, "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (:OPCODE, ' ')");
        // The full code with the group in front, here and for the licence; the bare operator code
        // would match the operator in group 0 alone.
        right["OPCODE"].AsInteger(FullOperatorCode(options));
        right.Run();
        Insert licence(db, tr, "INSERT INTO OPLICENSE (OPCODE) VALUES (:OPCODE)");
        licence["OPCODE"].AsInteger(FullOperatorCode(options));
        licence.Run();
        // BuildSampleCompany drops this table from an older dataset, so there is nothing to insert
        // into then.
        if (!options.olderDataVersion) {
            Insert tusin(db, tr, "INSERT INTO TUSIN_ID (REC, HOLDER, PASWORD) VALUES (1, '', '')");
            tusin.Run();
        }
    }
    if (kind == CompanyKind::Corporation && !withBooks) {
        Insert reason(db, tr, "INSERT INTO KES_HENDOUKEISAN (REC, SORTKEY, JIYUU) VALUES (:REC, :SORTKEY, :JIYUU)");
        // The numbers are referred to below: the dividend amount names reason 2. The fifth reason
        // has an empty text.
        const std::pair<std::int32_t, std::string_view> reasons[] = {
            {1, t::kReasonNewShares},
            {2, t::kReasonDividend},
            {3, t::kReasonTreasuryShares},
            {4, t::kReasonNetIncome},
            {5, ""},
        };
        for (const auto& [rec, text] : reasons) {
            reason["REC"].AsInteger(rec);
            // Steps of ten, so the five reasons sort as 10 to 50 in the order of their numbers.
            reason["SORTKEY"].AsInteger(rec * 10);
            reason["JIYUU"].AsString(text);
            reason.Run();
        }
        // A dividend paid out of retained earnings (entry 3340, print order 1).
        Insert amount(db, tr,
                      "INSERT INTO KES_HENDOUKAMOKU (REC, GROUPM1, SUBREC, KINGAKU) "
                      "VALUES (2, '3340', 1, :KINGAKU)");
        // Negative because a dividend lowers retained earnings. REC 2 in the statement is the
        // dividend reason from the list above; group 3340 with SUBREC 1 is the entry that the
        // chart loop wrote for the corporation's retained earnings.
        amount["KINGAKU"].AsCurrency(Currency::FromUnits(-200));
        amount.Run();
    }
    if (kind == CompanyKind::Corporation) {
        // The value is a string of its own because one of them, the date, is made at run time and
        // a view of it would dangle. Key and type view constants.
        struct Note {
            std::string_view key, type;
            std::string value;
        };
        // The values are stored as text whatever their type: the amount as a decimal number, the
        // date as its serial number. The record date is the last day of the fiscal year and so
        // moves with the length chosen in the options.
        const Note notes[] = {
            {"NotesGoingConcernAssumption", t::kTypeText, std::string(t::kNoteGoingConcern)},
            {"DepreciationTangibleAssets", t::kTypeAmount, "1234567.6"},
            {"OthersNotesBalanceSheetItemName", t::kTypeText, std::string(t::kNoteOtherName)},
            {"OthersNotesBalanceSheetDescription", t::kTypeText, std::string(t::kNoteOtherText)},
            {"RecordDateCashDividend", t::kTypeDate, std::to_string(p.kimatu.Serial())},
        };
        Insert note(db, tr,
                    "INSERT INTO KESSAN_CHUKIHYO_RENDO (FRENDO_ID, FXBRL_KEY, FROW_NO, FTYPE, FVALUE) "
                    "VALUES (1, :FXBRL_KEY, :FROW_NO, :FTYPE, :FVALUE)");
        std::int32_t row = 0;
        for (const Note& n : notes) {
            note["FXBRL_KEY"].AsString(n.key);
            // Counted up before use, so the rows are numbered from 1 in the order of the list.
            note["FROW_NO"].AsInteger(++row);
            note["FTYPE"].AsString(n.type);
            note["FVALUE"].AsString(n.value);
            note.Run();
        }
    }
}

}  // namespace

// The names must match exactly, in lower case: "corp" is known, "Corp" gives an empty result,
// which the caller has to handle. A new kind needs its name here and in CompanyKindName, and a row
// in kKindProfiles.
std::optional<CompanyKind> ParseCompanyKind(std::string_view name) {
    if (name == "corp") return CompanyKind::Corporation;
    if (name == "medical") return CompanyKind::MedicalCorporation;
    if (name == "individual") return CompanyKind::Individual;
    if (name == "realestate") return CompanyKind::IndividualRealEstate;
    if (name == "agriculture") return CompanyKind::IndividualAgriculture;
    return std::nullopt;
}

// Exact, lower-case names as for the company kinds. "none" is a valid size, BooksSize::None, and
// not the same as the empty result for an unknown name.
std::optional<BooksSize> ParseBooksSize(std::string_view name) {
    if (name == "none") return BooksSize::None;
    if (name == "small") return BooksSize::Small;
    if (name == "large") return BooksSize::Large;
    return std::nullopt;
}

// The reverse of ParseCompanyKind: parsing the name this gives for a kind leads back to that kind.
std::string_view CompanyKindName(CompanyKind kind) {
    switch (kind) {
        case CompanyKind::Corporation: return "corp";
        case CompanyKind::MedicalCorporation: return "medical";
        case CompanyKind::Individual: return "individual";
        case CompanyKind::IndividualRealEstate: return "realestate";
        case CompanyKind::IndividualAgriculture: return "agriculture";
    }
    // Reached only with a value outside the enumeration, which a cast can produce.
    return "corp";
}

namespace {

// Who each sample company is: data and code type, names, code, fiscal
// term and year (a corporation's from April, an individual's the calendar
// year).
struct KindProfile {
    CompanyKind kind;
    // The data type tells corporation (1), individual (2) and medical corporation (3) apart. The
    // three individual kinds share type 2 and differ in the code type: 1, 2 and 4.
    std::int32_t dataType, codeType;
    std::string_view shougou, kana, listName, dataCode;
    // A running number of the fiscal term for the two corporations, 15 and 8, but the calendar
    // year itself for the individuals.
    std::int32_t nendo;
    // With the month below it gives the first day of the fiscal year; the day is always the 1st.
    int firstYear;
    unsigned firstMonth;
};
// Searched by kind, so the order of the rows is free, but each kind needs one.
constexpr KindProfile kKindProfiles[] = {
    {CompanyKind::Corporation, 1, 1, t::kCorpName, t::kCorpKana, t::kCorpListName, "0001", 15, 2023, 4},
    {CompanyKind::MedicalCorporation, 3, 1, t::kMedicalName, t::kMedicalKana, t::kMedicalListName, "0002", 8, 2023, 4},
    {CompanyKind::Individual, 2, 1, t::kIndividualName, t::kIndividualKana, t::kIndividualListName, "0003", 2023, 2023,
     1},
    {CompanyKind::IndividualRealEstate, 2, 2, t::kRealEstateName, t::kRealEstateKana, t::kRealEstateName, "0004", 2023,
     2023, 1},
    {CompanyKind::IndividualAgriculture, 2, 4, t::kFarmName, t::kFarmKana, t::kFarmName, "0005", 2023, 2023, 1},
};

}  // namespace

// The profile with a full year of twelve months. The overload that takes the options starts from
// this one and shortens the year where asked.
CompanyProfile ProfileOf(CompanyKind kind, bool olderDataVersion) {
    const KindProfile* k = std::find_if(std::begin(kKindProfiles), std::end(kKindProfiles),
                                        [kind](const KindProfile& p) { return p.kind == kind; });
    // A kind without a row in the table, or a value outside the enumeration, ends here before the
    // pointer is used.
    if (k == std::end(kKindProfiles)) throw std::invalid_argument("sample books: unknown company kind");
    CompanyProfile p;
    p.dataType = k->dataType;
    p.codeType = k->codeType;
    p.shougou = k->shougou;
    p.kana = k->kana;
    p.listName = k->listName;
    p.dataCode = k->dataCode;
    p.nendo = k->nendo;
    p.kishu = TDate(k->firstYear, k->firstMonth, 1);
    p.kimatu = FiscalYearEnd(p.kishu, 12);
    // Older datasets are given version 6.2.0, current ones 9.1.0. The number has to go with the
    // tables: the older one belongs to a schema from which BuildSampleCompany has dropped the
    // later columns.
    p.verMajor = olderDataVersion ? 6 : 9;
    p.verMinor1 = olderDataVersion ? 2 : 1;
    p.verMinor2 = 0;
    return p;
}

CompanyProfile ProfileOf(CompanyKind kind, const SampleOptions& options) {
    CompanyProfile p = ProfileOf(kind, options.olderDataVersion);
    // A shorter year keeps its start and ends earlier. This is the overload for writing data, so
    // that both databases show the same end.
    p.kimatu = FiscalYearEnd(p.kishu, options.fiscalMonths);
    return p;
}

// Gives back the name under which the database can be opened, with the server in front where there
// is one. The datasets in `dataList` are recorded and not opened, so this does not check that they
// exist.
std::string BuildSampleSystem(const std::filesystem::path& folder, const SampleOptions& options,
                              const std::vector<SampleDataListEntry>& dataList) {
    CheckOptions(options);
    // Folders are created on this machine only. On a server the folder must be there already,
    // since the database is created inside it.
    if (options.server.empty()) std::filesystem::create_directories(folder);
    const std::string name = DatabaseName(InFolder(folder, kSystemDatabaseFile, options), options);
    NewDatabase db(name, options);
    // The order is fixed: the tables must be committed before rows go in, and without the final
    // Close the destructor would drop the finished database.
    db.RunScript(SystemSchemaScript());
    db.Fill([&](fb::TIBDatabase& d, fb::TIBTransaction& tr) { FillSystem(d, tr, options, folder, dataList); });
    db.Close();
    return name;
}

// Takes the same steps as BuildSampleSystem for one dataset, and can be used alone; the dataset is
// then not listed in a system database.
std::string BuildSampleCompany(const std::filesystem::path& folder, CompanyKind kind, const SampleOptions& options) {
    CheckOptions(options);
    if (options.server.empty()) std::filesystem::create_directories(folder);
    const std::string name = DatabaseName(InFolder(folder, kCompanyDatabaseFile, options), options);
    NewDatabase db(name, options);
    std::vector<std::string> older;
    // The older version is made by taking things away: the current schema runs in full and then
    // the later columns and TUSIN_ID are dropped in the same transaction. One script thus serves
    // both versions. FillAccdef1 and FillCompany test the same option and leave these out.
    if (options.olderDataVersion) {
        for (std::string_view column : kLaterAccdef1Columns)
            older.push_back("ALTER TABLE ACCDEF1 DROP " + std::string(column));
        older.push_back("DROP TABLE TUSIN_ID");
    }
    db.RunScript(CompanySchemaScript(), older);
    db.Fill([&](fb::TIBDatabase& d, fb::TIBTransaction& tr) { FillCompany(d, tr, kind, options); });
    db.Close();
    return name;
}

SampleBooks BuildSampleBooks(const std::filesystem::path& folder, const std::vector<CompanyKind>& kinds,
                             const SampleOptions& options) {
    // Checked here as well as in the two builders, so that bad options are refused before paths
    // are worked out, and also when `kinds` is empty.
    CheckOptions(options);
    // The data list holds where the datasets are: a full path, whatever the
    // caller's current folder.
    const std::filesystem::path base = options.server.empty() ? std::filesystem::absolute(folder) : folder;
    SampleBooks books;
    books.systemFolder = InFolder(base, "data", options);
    try {
        // Datasets are numbered from 1 in the order of `kinds`. The same kind may occur twice,
        // since the folder comes from the number and not from the kind.
        std::int32_t rec = 0;
        for (CompanyKind kind : kinds) {
            ++rec;
            char sub[12];
            // At least four digits with leading zeros: 3 gives "0003". The largest 32-bit number
            // has ten digits and fits the buffer with its terminator.
            std::snprintf(sub, sizeof sub, "%.4d", static_cast<int>(rec));
            SampleDataListEntry entry{rec, InFolder(books.systemFolder, sub, options), kind};
            BuildSampleCompany(entry.folder, kind, options);
            // Added only once it has been built, so the list holds just the finished datasets when
            // an exception arrives. The one that failed has been dropped by NewDatabase.
            books.datasets.push_back(std::move(entry));
        }
        // Comes last because it records the finished datasets. If it fails, they are removed
        // below.
        BuildSampleSystem(books.systemFolder, options, books.datasets);
    } catch (...) {
        // All or nothing: the datasets already written go again (a server
        // removes its own files only through a connection, so there the
        // caller clears the folder).
        if (options.server.empty()) {
            for (const SampleDataListEntry& d : books.datasets) {
                std::error_code ignored;
                // The form with an error code does not throw, so a file that cannot be removed
                // does not hide the first error or stop the loop. The folders themselves stay.
                std::filesystem::remove(d.folder / kCompanyDatabaseFile, ignored);
            }
        }
        throw;
    }
    return books;
}

// Copies the files and then corrects the paths stored in the copied system database. The source
// databases must be closed, since a file copied while the engine writes to it may be inconsistent.
// The options need the user and the group number the source was built with.
SampleBooks CopySampleBooks(const SampleBooks& source, const std::filesystem::path& folder,
                            const SampleOptions& options) {
    if (!options.server.empty()) throw std::invalid_argument("sample books: only local books can be copied");
    namespace fs = std::filesystem;
    SampleBooks copy;
    copy.systemFolder = fs::absolute(folder) / "data";
    fs::create_directories(copy.systemFolder);
    // copy_file without further options refuses to overwrite, so a folder that already holds
    // sample books makes this throw.
    fs::copy_file(source.systemFolder / kSystemDatabaseFile, copy.systemFolder / kSystemDatabaseFile);
    for (const SampleDataListEntry& d : source.datasets) {
        // Where the dataset lies below the source's system folder: "/a/data/0002" below "/a/data"
        // gives "0002", and the copy keeps that place.
        const fs::path relative = d.folder.lexically_relative(source.systemFolder);
        SampleDataListEntry entry = d;
        // The path is empty when the two have no common root, such as different drives, and begins
        // with ".." when the dataset lies outside the system folder. Emptiness is tested first,
        // because the first element of an empty path may not be read.
        if (!relative.empty() && *relative.begin() != "..") {
            entry.folder = copy.systemFolder / relative;
        } else {
            char sub[12];
            // A dataset from outside goes into a folder named by its number, the way
            // BuildSampleBooks names them, so the copy is complete below its own system folder.
            std::snprintf(sub, sizeof sub, "%.4d", static_cast<int>(d.rec));
            entry.folder = copy.systemFolder / sub;
        }
        fs::create_directories(entry.folder);
        fs::copy_file(d.folder / kCompanyDatabaseFile, entry.folder / kCompanyDatabaseFile);
        copy.datasets.push_back(std::move(entry));
    }

    // The copied system database still points to the source's folders; without the changes below,
    // a program opening the copy would work on the original books.
    fb::TIBDatabase db;
    db.SetDatabaseName((copy.systemFolder / kSystemDatabaseFile).string());
    db.Params() = {"user_name=" + options.user, "lc_ctype=SJIS_0208"};
    db.Open();
    fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    {
        // The Insert helper runs other statements too, here an update. A group number other than
        // the source's would match no row and leave the old paths in place.
        Insert q(db, tr, "UPDATE DATALIST SET PASNAME=:PASNAME WHERE GROUPID=:GROUPID AND REC=:REC");
        for (const SampleDataListEntry& d : copy.datasets) {
            q["PASNAME"].AsString(d.folder.string());
            q["GROUPID"].AsInteger(options.groupId);
            q["REC"].AsInteger(d.rec);
            q.Run();
        }
        // In the same transaction as the update, so the data list and the list of server files
        // change together.
        RegisterServerFiles(db, tr, options, copy.systemFolder, copy.datasets);
    }
    tr.Commit();
    db.Close();
    return copy;
}

}  // namespace rendo::sample
