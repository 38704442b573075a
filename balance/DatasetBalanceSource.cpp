/*
 * Runs the engine's SQL statements against an open dataset and copies the records into plain row
 * structs, so that the computation holds no database object. The constructor gathers the dataset
 * information into info_ first, and the general read depends on it to decide which columns and
 * accounts to fetch. Both reads run as a lambda inside InSnapshot, which owns the transaction and
 * turns a database error into EBalanceError. Name look-ups made during the computation take a
 * separate path: a look-up object opens the default transaction on first use and keeps it until
 * Finish.
 */
#include "balance/DatasetBalanceSource.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "balance/BalanceError.h"
#include "balance/BalanceMessages.h"
#include "balance/BalanceSql.h"
#include "db/AccReg.h"
#include "db/SjisText.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::balance {

namespace {

using db::fb::EIBError;
using db::fb::TGuardOnFailure;
using db::fb::TGuardStart;
using db::fb::TIBQuery;
using db::fb::TIBTransactionGuard;

// The number is padded to two digits to match the column names: ("KAR", 1) gives "KAR01" and
// ("KAR", 16) gives "KAR16".
std::string Column(const char* prefix, int k) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%2.2d", prefix, k);
    return name;
}

// An absent account gives an empty code rather than an error. The callers rely on that: the notes
// loop skips empty codes, and the retained earnings try a second name.
std::string FixedAccountCode(const db::TACCINF& inf, std::string_view name) {
    const db::TACCINF::TFixedAccount* a = inf.FindFixedAccount(name);
    return a != nullptr ? a->KCODE : std::string();
}

// A missing query is a logic_error, not an EIBError, so InSnapshot does not report it as a
// database failure; it passes through while the guard rolls back.
std::unique_ptr<TIBQuery> NewQuery(db::TDM& dm, bool snapshot) {
    std::unique_ptr<TIBQuery> q = db::CreateAccQuery(dm, db::kSelectorAccDat, snapshot);
    if (!q) throw std::logic_error("no query on the dataset");
    return q;
}

TTotalNameRow ReadTotalNameRow(const TIBQuery& q) {
    TTotalNameRow r;
    r.ARRAYNUM = q.FieldByName("ARRAYNUM").AsInteger();
    r.KGROUP = q.FieldByName("KGROUP").AsString();
    r.PLUSNAME = q.FieldByName("PLUSNAME").AsString();
    r.MINUSNAME = q.FieldByName("MINUSNAME").AsString();
    r.KESSAN_USE = q.FieldByName("KESSAN_USE").AsInteger();
    r.KESSAN_TEXT = q.FieldByName("KESSAN_TEXT").AsString();
    r.KESKUBUN = q.FieldByName("KESKUBUN").AsInteger();
    r.MODIFY = q.FieldByName("MODIFY").AsInteger();
    r.MB_JIGYOU = q.FieldByName("MB_JIGYOU").AsInteger();
    return r;
}

// Leaves the query closed, so that the caller can put its next statement on the same object.
std::vector<TTotalNameRow> ReadTotalNameRows(TIBQuery& q, std::string_view sqlText) {
    q.SetSQL(sqlText);
    q.ExecQuery();
    std::vector<TTotalNameRow> rows;
    for (; !q.Eof(); q.Next()) rows.push_back(ReadTotalNameRow(q));
    q.Close();
    return rows;
}

using db::fb::TIBField;

// The columns of a statement procedure's result, found by name once per
// run rather than once per record: a record has some ninety columns, and a
// search by name for each of them was most of what the reading added to the
// fetch itself.
struct TItemColumns {
    // Holds references into the query's fields, so the query must keep this statement open for as
    // long as the object is used. Both callers build it after ExecQuery and then read through it
    // after each Next.
    explicit TItemColumns(const TIBQuery& q)
        : MSTREC(q.FieldByName("MSTREC")),
          SUBREC(q.FieldByName("SUBREC")),
          KNAME(q.FieldByName("KNAME")),
          BSPL(q.FieldByName("BSPL")),
          TAISHAKU(q.FieldByName("TAISHAKU")),
          USERCODE(q.FieldByName("USERCODE")),
          KCODE(q.FieldByName("KCODE")),
          KAISIZAN(q.FieldByName("KAISIZAN")) {
        // Column numbers start at 1 and array slots at 0: KAR01 goes to slot 0 and KAR16 to slot
        // 15. Read keeps the same slots in the row.
        for (int k = 1; k <= 16; ++k) {
            KAR[static_cast<std::size_t>(k - 1)] = &q.FieldByName(Column("KAR", k));
            KAS[static_cast<std::size_t>(k - 1)] = &q.FieldByName(Column("KAS", k));
        }
    }

    // Copies the columns shared by the rows of both procedures.
    template <typename Row>
    void Read(Row& r) const {
        r.MSTREC = MSTREC.AsInteger();
        r.SUBREC = SUBREC.AsInteger();
        r.KNAME = KNAME.AsString();
        r.BSPL = BSPL.AsString();
        r.TAISHAKU = TAISHAKU.AsInteger();
        r.USERCODE = USERCODE.AsString();
        r.KCODE = KCODE.AsString();
        r.KAISIZAN = KAISIZAN.AsCurrency();
        for (std::size_t k = 0; k < KAR.size(); ++k) {
            r.KAR[k] = KAR[k]->AsCurrency();
            r.KAS[k] = KAS[k]->AsCurrency();
        }
    }

    const TIBField& MSTREC;
    const TIBField& SUBREC;
    const TIBField& KNAME;
    const TIBField& BSPL;
    const TIBField& TAISHAKU;
    const TIBField& USERCODE;
    const TIBField& KCODE;
    const TIBField& KAISIZAN;
    // Pointers, because an array cannot hold references and the constructor fills these in a loop.
    std::array<const TIBField*, 16> KAR{};
    std::array<const TIBField*, 16> KAS{};
};

// Runs one read in the snapshot: commits a snapshot left active, starts it,
// reads, commits. A database error is reported under the load's caption
// and ends the load; the snapshot is rolled back on every failure.
template <typename Read>
auto InSnapshot(db::TDM& dm, Read&& read) {
    // The guard lives inside the try block, so a failed read is rolled back before the handler
    // runs and no transaction stays open while the message is shown.
    try {
        TIBTransactionGuard guard(dm.IBTransactionDATSS, TGuardOnFailure::Rollback, TGuardStart::Fresh);
        auto result = read();
        // Committed before the rows are handed out: a commit that fails lands in the handler below
        // and the rows are dropped.
        guard.Commit();
        return result;
    } catch (const EIBError& e) {
        if (e.IsClientError()) {
            db::ShowCommaMessage(std::string(msg::kLoadCaption) + "," + e.Message(), db::MsgIcon::Error);
        } else {
            dm.ShowIBError(e, msg::kLoadCaption);
        }
        throw EBalanceError(std::string(msg::kLoadFailed));
    }
}

// Serves one computation's name look-ups. The transaction guard and the two prepared statements
// are shared state between calls; Finish ends the transaction but keeps the statements for later
// look-ups.
class TDatasetTotalNames : public ITotalNameLookup {
public:
    explicit TDatasetTotalNames(db::TDM& dm) : dm_(dm) {}

    std::optional<TTotalNameRecord> Find(const std::string& group) override {
        try {
            Begin();
            if (dm_.InExport()) {
                // The whole table, read once for the export; the first row
                // of the group, as the look-up by group gives it.
                const std::string key = db::TrimTrailingBlanks(group);
                // The argument alone is trimmed, so the rows held for the export must carry KGROUP
                // without trailing blanks to match.
                for (const db::TTotalNameRow& r : *dm_.ExportTotalNames())
                    if (r.KGROUP == key) return TTotalNameRecord{r.PLUSNAME, r.MINUSNAME, r.MODIFY};
                return std::nullopt;
            }
            TIBQuery& q = Prepared(query_, sql::kTotalName);
            q.ParamByName("KGROUP").AsString(group);
            return Fetch(q);
        } catch (const EIBError& e) {
            // Logged only: the export's own message follows.
            dm_.ReportDbError(e, msg::kCalcWhere, {});
            throw;
        }
    }

    // A record matches when its MB_JIGYOU contains all bits of the mask. With mask 16, a value of
    // 48 matches (48 and 16 gives 16) and a value of 32 does not. If several records match, the
    // first one returned is used.
    std::optional<TTotalNameRecord> FindMb(const std::string& group, std::int32_t mask) override {
        try {
            Begin();
            TIBQuery& q = Prepared(mbQuery_, sql::kMbTotalName);
            q.ParamByName("MASK").AsInteger(mask);
            q.ParamByName("KGROUP").AsString(group);
            return Fetch(q);
        } catch (const EIBError& e) {
            // Done before the message, so that the transaction is not held while the operator
            // reads it. The next look-up would start a new one.
            guard_.reset();  // rolls back what the lookups started
            if (e.IsClientError()) {
                db::ShowCommaMessage(std::string(msg::kTotalNameCaption) + "," + e.Message(), db::MsgIcon::Error);
            } else {
                dm_.ShowIBError(e, msg::kTotalNameCaption);
            }
            throw;
        }
    }

    // Does nothing when no look-up was made, since the guard is then still null.
    void Finish() override {
        if (guard_) guard_->Commit();
        guard_.reset();
    }

private:
    // Starting late means that a computation which needs no name from the table opens no
    // transaction here.
    void Begin() {
        if (!guard_) guard_ = std::make_unique<db::fb::TIBTransactionGuard>(dm_.IBTransactionDAT);
    }

    // One statement per kind of lookup, prepared by the first and run again
    // by the others: a computation looks up several groups in a row.
    TIBQuery& Prepared(std::unique_ptr<TIBQuery>& q, std::string_view text) {
        // The text counts on the first call alone; afterwards the stored statement runs again. A
        // slot must therefore be used with one text, as query_ and mbQuery_ are.
        if (!q) {
            q = NewQuery(dm_, false);
            q->SetSQL(text);
        }
        return *q;
    }

    static std::optional<TTotalNameRecord> Fetch(TIBQuery& q) {
        // Closes the statement on an exception as well as on return, because the same prepared
        // query is executed again by the next look-up.
        struct Closer {
            TIBQuery& q;
            ~Closer() { q.Close(); }
        } closer{q};
        q.ExecQuery();
        std::optional<TTotalNameRecord> rec;
        if (!q.Eof()) {
            rec = TTotalNameRecord{q.FieldByName("PLUSNAME").AsString(), q.FieldByName("MINUSNAME").AsString(),
                                   q.FieldByName("MODIFY").AsInteger()};
        }
        return rec;
    }

    db::TDM& dm_;
    std::unique_ptr<db::fb::TIBTransactionGuard> guard_;
    std::unique_ptr<TIBQuery> query_;
    std::unique_ptr<TIBQuery> mbQuery_;
};

}  // namespace

TBalanceDataInfo BalanceDataInfoOf(const db::TDM& dm, bool kikinFlag) {
    const db::TACCINF& inf = dm.AccInf;
    TBalanceDataInfo info;
    info.DATATYPE = inf.DATATYPE;
    info.CODETYPE = inf.CODETYPE;
    info.KAISINO = inf.KAISINO;
    info.MedicalMode = inf.MedicalMode;
    // The names count from 1 and the array from 0, so GENKA_HWORD3 is index 2 and GENKA_HWORD6 is
    // index 5.
    info.GENKA_HWORD3 = inf.GENKA_HWORD[2].Text();
    info.GENKA_HWORD4 = inf.GENKA_HWORD[3].Text();
    info.GENKA_HWORD5 = inf.GENKA_HWORD[4].Text();
    info.GENKA_HWORD6 = inf.GENKA_HWORD[5].Text();
    info.NotesReceivableCode = FixedAccountCode(inf, sql::kNotesReceivable);
    info.DiscountedNotesCode = FixedAccountCode(inf, sql::kDiscountedNotes);
    info.EndorsedNotesCode = FixedAccountCode(inf, sql::kEndorsedNotes);
    // A medical corporation's chart calls its retained earnings by the
    // older name.
    info.RetainedEarningsCode = FixedAccountCode(inf, sql::kRetainedEarnings);
    if (info.RetainedEarningsCode.empty()) {
        info.RetainedEarningsCode = FixedAccountCode(inf, sql::kMedicalRetainedEarnings);
    }
    info.KISHU = inf.KISHU;
    info.KIMATU = inf.KIMATU;
    info.SIME = inf.SIME;
    // Comes from the operator's settings, not from the dataset. The value 1 switches on both the
    // reading of the notes accounts and the notes step of the computation.
    info.TegataSousai = dm.SysDefRec.SettingInt(sql::kTegataSousaiKey);
    info.KingakuPlus = dm.SysDefRec.KingakuPlus;
    info.KikinFlag = kikinFlag;
    return info;
}

TDatasetBalanceSource::TDatasetBalanceSource(db::TDM& dm) : dm_(dm) {
    bool kikin = false;
    if (dm.AccInf.MedicalMode) {
        const db::TRegValue v =
            db::GetAccReg(dm, sql::kKikinGroup, sql::kKikinItem, db::kRegTypeText, sql::kKikinDefault);
        // A setting stored as something other than text counts as off. The setting is read once
        // here, so a later change is not seen by this object.
        const std::string* text = std::get_if<std::string>(&v);
        kikin = text != nullptr && *text == sql::kKikinOn;
    }
    info_ = BalanceDataInfoOf(dm, kikin);
}

// One query object runs the statements in turn, so each result is closed before the next text is
// set.
TTrialBalanceRows TDatasetBalanceSource::ReadTrialBalanceRows(std::int32_t taxMode) {
    return InSnapshot(dm_, [&] {
        TTrialBalanceRows rows;
        std::unique_ptr<TIBQuery> q = NewQuery(dm_, true);
        rows.TotalNames = ReadTotalNameRows(*q, sql::kTotalNames);

        q->SetSQL(sql::kKessanRows);
        q->ParamByName("TAX").AsInteger(taxMode);
        q->ParamByName("ZENTAX").AsInteger(-1);
        q->ExecQuery();
        // The balances before data entry are read only when the books
        // begin within the year.
        const bool yearStart = info_.KAISINO > 1;
        const TItemColumns columns(*q);
        const TIBField& groupm1 = q->FieldByName("GROUPM1");
        const TIBField& groupm2 = q->FieldByName("GROUPM2");
        // Null unless the books begin within the year. The record loop tests the same flag before
        // it uses this pointer or the ZANP ones.
        const TIBField* kishu0 = yearStart ? &q->FieldByName("KISHU0") : nullptr;
        std::array<const TIBField*, 15> zanp{};
        if (yearStart) {
            for (int k = 1; k <= 15; ++k) zanp[static_cast<std::size_t>(k - 1)] = &q->FieldByName(Column("ZANP", k));
        }
        for (; !q->Eof(); q->Next()) {
            TKessanRow& r = rows.Items.emplace_back();
            columns.Read(r);
            r.GROUPM1 = groupm1.AsString();
            r.GROUPM2 = groupm2.AsString();
            if (yearStart) {
                r.KISHU0 = kishu0->AsCurrency();
                for (std::size_t k = 0; k < zanp.size(); ++k) r.ZANP[k] = zanp[k]->AsCurrency();
            }
        }
        q->Close();

        // With either value different from 1, NotesAccounts stays empty.
        if (info_.DATATYPE == 1 && info_.TegataSousai == 1) {
            q->SetSQL(sql::kAccountEntry);
            for (const std::string& code :
                 {info_.NotesReceivableCode, info_.DiscountedNotesCode, info_.EndorsedNotesCode}) {
                if (code.empty()) continue;
                q->ParamByName("TOKUTEI").AsString(code);
                q->ExecQuery();
                // An account without an entry in use gets no map element, which a reader can tell
                // apart from an element holding 0.
                if (!q->Eof()) rows.NotesAccounts[code] = q->FieldByName("EXT1_KS").AsInteger();
                q->Close();
            }
        }
        return rows;
    });
}

TMbTrialBalanceRows TDatasetBalanceSource::ReadMbTrialBalanceRows(std::int32_t taxMode) {
    return InSnapshot(dm_, [&] {
        TMbTrialBalanceRows rows;
        std::unique_ptr<TIBQuery> q = NewQuery(dm_, true);
        rows.TotalNames = ReadTotalNameRows(*q, sql::kMbTotalNames);

        q->SetSQL(sql::kFacilityCount);
        // FacilityCounts runs parallel to kMbJigyouKinds: slot i holds the count for kind i of
        // that array.
        for (std::size_t i = 0; i < kMbJigyouKinds.size(); ++i) {
            q->ParamByName("JIGYOU").AsInteger(kMbJigyouKinds[i]);
            q->ExecQuery();
            // COUNT(*) gives one row even when nothing matches, so no end test is needed.
            rows.FacilityCounts[i] = q->Fields(0).AsInt64();
            q->Close();
        }

        q->SetSQL(sql::kMbRows);
        q->ParamByName("TAX").AsInteger(taxMode);
        q->ExecQuery();
        const TItemColumns columns(*q);
        const TIBField& groupm3 = q->FieldByName("GROUPM3");
        for (; !q->Eof(); q->Next()) {
            TMbKessanRow& r = rows.Items.emplace_back();
            columns.Read(r);
            r.GROUPM3 = groupm3.AsString();
        }
        q->Close();
        return rows;
    });
}

// The result refers to the data module, not to this source, so the module must outlive it. Each
// call gives an object with its own guard and statements.
std::unique_ptr<ITotalNameLookup> TDatasetBalanceSource::OpenTotalNames() {
    return std::make_unique<TDatasetTotalNames>(dm_);
}

}  // namespace rendo::balance
