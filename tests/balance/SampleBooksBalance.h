#pragma once
// The balance engine on whole sample books: a table of datasets (every kind,
// books begun within the year, short years, notes folded on the balance
// sheet, books that fill the layout's rows), each loaded for the whole year and for the first half in both tax
// views, with the statement totals that must tie out, and a few totals
// counted again with plain SQL over the books' totals and journal tables.
// Shared by the embedded-engine suite and the client/server one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "BalanceDbFixture.h"
#include "balance/BalanceSql.h"
#include "sample/SampleLedger.h"

namespace rendo::db {
// Amounts in failure messages as the statements show them.
inline void PrintTo(const Currency& v, std::ostream* os) { *os << v.ToString(); }
}  // namespace rendo::db

namespace rendo::balance::test {

struct SampleBooksCase {
    const char* name;
    sample::CompanyKind kind;
    std::int32_t kaisiNo = 1;  // month at which data entry began
    std::int32_t fiscalMonths = 12;
    bool notesFolded = false;  // setting "決算書手形相殺区分" = 1
    // The last period the first half computes: 8, or 16 where a medical
    // corporation's short year closes within the first half.
    std::int32_t halfEnd = 8;
    // Large books fill the layout's rows.
    sample::BooksSize size = sample::BooksSize::Small;
};

inline std::ostream& operator<<(std::ostream& os, const SampleBooksCase& c) { return os << c.name; }

inline std::string CaseName(const ::testing::TestParamInfo<SampleBooksCase>& info) { return info.param.name; }

// Where each layout keeps the totals the statements tie out with.
struct StatementRows {
    std::int32_t totalAssets;
    std::int32_t totalLiabilitiesAndNetAssets;
    std::int32_t netIncome;  // the income statement's
};

inline StatementRows RowsOf(bool medical) { return medical ? StatementRows{11, 24, 49} : StatementRows{11, 27, 45}; }

// The sample dataset of one case opened through the data module, as the
// export opens it.
class SampleBooksDataset {
public:
    SampleBooksDataset(const fs::path& folder, const DbTarget& target, bool notesFolded) {
        db::SetMessageService(&messages_);
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName(CompanyDatabaseName(folder, target));
        d.Params() = {"user_name=" + target.user, "password=" + target.password, "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        if (!dm_->fnGetAccInfo()) throw std::runtime_error("the dataset information could not be read");
        SetupAccountConstants(dm_->AccInf.MedicalMode);
        // The operator's settings are read with the system definition.
        if (notesFolded) dm_->SysDefRec.Settings[std::string(sql::kTegataSousaiKey)] = std::int32_t{1};
        source_ = std::make_unique<TDatasetBalanceSource>(*dm_);
    }
    ~SampleBooksDataset() {
        source_.reset();
        dm_.reset();
        db::SetMessageService(nullptr);
        SetupAccountConstants(false);
    }
    SampleBooksDataset(const SampleBooksDataset&) = delete;
    SampleBooksDataset& operator=(const SampleBooksDataset&) = delete;

    std::unique_ptr<TZaimuDataLoad> Load(std::int32_t endNo, std::int32_t lastNo, std::int32_t taxMode) {
        auto data = std::make_unique<TZaimuDataLoad>();
        data->StartNo = 0;
        data->EndNo = endNo;
        data->LastNo = lastNo;
        data->TaxMode = taxMode;
        data->JigyouMask = dm_->AccInf.DATATYPE == 3 ? 16 : 0;
        data->LoadZaimuData(*source_);
        return data;
    }

    // The first column of a one-row query with the parameters E (last
    // period) and T (1 tax-exclusive) where the text names them.
    Currency SqlAmount(std::string_view text, std::int32_t e, std::int32_t taxMode) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        Currency v;
        {
            TIBSQL q(dm_->IBDatabaseDAT, tr);
            q.SetSQL(text);
            for (std::size_t i = 0; i < q.ParamCount(); ++i) {
                q.Params(i).AsInteger(q.Params(i).Name() == "E" ? e : taxMode);
            }
            q.ExecQuery();
            v = q.Fields(0).AsCurrency();
            q.Close();
        }
        tr.Commit();
        return v;
    }

    const db::TACCINF& Info() const { return dm_->AccInf; }
    const std::vector<std::string>& Shown() const { return messages_.shown; }

private:
    SilentMessages messages_;
    std::unique_ptr<db::TDM> dm_;
    std::unique_ptr<TDatasetBalanceSource> source_;
};

// Total assets at the end of period E, tax included: every account of an
// asset group, its opening turned to the debit side and its debits less its
// credits of the periods up to E.
inline constexpr std::string_view kSqlTotalAssets =
    "SELECT COALESCE(SUM(CASE WHEN K.DAC IN (1, 4) THEN Z.KAISIZAN ELSE -Z.KAISIZAN END "
    "  + COALESCE((SELECT SUM(M.KARI_KINGAKU + M.KARI_ZEIGAKU - M.KASI_KINGAKU - M.KASI_ZEIGAKU) "
    "              FROM KAMOKU_MS M WHERE M.KCODE = K.KCODE AND M.MNUM <= :E), 0)), 0) "
    "FROM KAMOKUMST K JOIN KAMOKU_SZ Z ON Z.KCODE = K.KCODE "
    "WHERE K.GROUPM2 > '1000' AND K.GROUPM2 < '1900'";

// Net income of the periods up to E from the journal: credits less debits
// of the profit-and-loss accounts, without the tax of the line when T is 1,
// plus what those accounts held when data entry began (their opening).
inline constexpr std::string_view kSqlJournalNetIncome =
    "SELECT COALESCE(SUM("
    "  CASE WHEN C.BPFLG = 'P' THEN S.KINGAKU - CASE WHEN S.ZEISIDE = 2 THEN S.ZEIGAKU * CAST(:T AS INTEGER) "
    "       ELSE 0 END ELSE 0 END"
    "  - CASE WHEN D.BPFLG = 'P' THEN S.KINGAKU - CASE WHEN S.ZEISIDE = 1 THEN S.ZEIGAKU * CAST(:T AS INTEGER) "
    "       ELSE 0 END ELSE 0 END), 0) "
    "  + (SELECT COALESCE(SUM(CASE WHEN K.DAC IN (2, 3) THEN Z.KAISIZAN ELSE -Z.KAISIZAN END), 0) "
    "     FROM KAMOKUMST K JOIN KAMOKU_SZ Z ON Z.KCODE = K.KCODE WHERE K.BPFLG = 'P') "
    "FROM SIWAKE S JOIN KAMOKUMST D ON D.KCODE = S.KARI_KCODE JOIN KAMOKUMST C ON C.KCODE = S.KASI_KCODE "
    "WHERE S.MNUM <= :E";

// Net income as the balance sheet shows it. A corporation's retained
// earnings line is computed as the difference of the balance sheet, so its
// net income is that line less what the account itself holds; other general
// datasets show the difference on row 23; the medical layout on row 19.
inline Currency BalanceSheetNetIncome(const TZaimuDataLoad& data, bool medical, std::int32_t dataType, std::int32_t e) {
    const std::vector<TBALANCE>& b = data.Balances;
    if (medical) return b[19].ClosingBalance;
    if (dataType != 1) return b[23].ClosingBalance;
    const TBALANCE* retained = nullptr;
    for (std::size_t i = FirstDetailRow; i < b.size(); ++i) {
        if (b[i].KMK.GROUPM2 == "3340") retained = &b[i];
    }
    if (retained == nullptr) {
        ADD_FAILURE() << "no retained earnings line";
        return Currency{};
    }
    return retained->ClosingBalance - retained->BalanceByPeriod[e];
}

// Loads `c` whole and by half in both tax views and checks that the totals
// tie out and agree with plain SQL.
inline void CheckSampleBooks(const SampleBooksCase& c, const fs::path& folder, const DbTarget& target) {
    SampleBooksDataset ds(folder, target, c.notesFolded);
    const bool medical = ds.Info().MedicalMode;
    ASSERT_EQ(medical, c.kind == sample::CompanyKind::MedicalCorporation);
    ASSERT_EQ(ds.Info().KAISINO, c.kaisiNo);
    const StatementRows rows = RowsOf(medical);
    const std::int32_t lastNo = sample::ClosingPeriod(c.fiscalMonths) - 1;
    const std::size_t firstItem = static_cast<std::size_t>(medical ? MbFirstDetailRow : FirstDetailRow);

    struct Run {
        const char* what;
        std::int32_t endNo;
        std::int32_t e;  // the last period computed
    };
    for (const Run run : {Run{"whole year", lastNo, 16}, Run{"first half", 5, c.halfEnd}}) {
        for (const std::int32_t taxMode : {0, 1}) {
            SCOPED_TRACE(std::string(run.what) + (taxMode == 1 ? ", tax excluded" : ", tax included"));
            const std::unique_ptr<TZaimuDataLoad> data = ds.Load(run.endNo, lastNo, taxMode);
            ASSERT_TRUE(ds.Shown().empty()) << ds.Shown().front();
            const std::vector<TBALANCE>& b = data->Balances;
            // A dataset with more lines than the layout's rows grows the table.
            ASSERT_GE(data->AccountCount, medical ? kMedicalAccountCount : kGeneralAccountCount);
            ASSERT_EQ(static_cast<std::size_t>(data->AccountCount), b.size());

            // Every statement item of the books has its row (the medical
            // load keeps the compound-entry account's line as well).
            std::int32_t items = 0;
            for (std::size_t i = firstItem; i < b.size(); ++i) {
                items += b[i].KMK.GROUPM2.empty() || b[i].KMK.GROUPM2 == "9900" ? 0 : 1;
            }
            EXPECT_EQ(items, sample::StatementItemCount(c.kind, c.size));

            const TBALANCE& assets = b[static_cast<std::size_t>(rows.totalAssets)];
            const TBALANCE& claims = b[static_cast<std::size_t>(rows.totalLiabilitiesAndNetAssets)];
            const TBALANCE& income = b[static_cast<std::size_t>(rows.netIncome)];
            EXPECT_FALSE(assets.ClosingBalance.IsZero());
            EXPECT_EQ(assets.ClosingBalance, claims.ClosingBalance);
            EXPECT_EQ(assets.BroughtForward, claims.BroughtForward);
            if (!medical) {
                // The opening column's subtotals add up for every data type,
                // also in books begun within the year (individuals included).
                const auto bf = [&b](std::size_t r) { return b[r].BroughtForward; };
                EXPECT_EQ(bf(19), bf(17) + bf(18));
                EXPECT_EQ(bf(22), bf(20) + bf(21));
            }
            EXPECT_FALSE(income.ClosingBalance.IsZero());
            EXPECT_EQ(BalanceSheetNetIncome(*data, medical, ds.Info().DATATYPE, run.e), income.ClosingBalance);

            EXPECT_EQ(income.ClosingBalance, ds.SqlAmount(kSqlJournalNetIncome, run.e, taxMode));
            if (taxMode == 0) {
                EXPECT_EQ(assets.ClosingBalance, ds.SqlAmount(kSqlTotalAssets, run.e, taxMode));
            }
        }
    }
}

// The cases of both suites.
inline const SampleBooksCase kSampleBooksCases[] = {
    {"Corporation", sample::CompanyKind::Corporation},
    {"MedicalCorporation", sample::CompanyKind::MedicalCorporation},
    {"Individual", sample::CompanyKind::Individual},
    {"IndividualRealEstate", sample::CompanyKind::IndividualRealEstate},
    {"IndividualAgriculture", sample::CompanyKind::IndividualAgriculture},
    {"CorporationBegunInApril", sample::CompanyKind::Corporation, 4},
    {"CorporationShortYear", sample::CompanyKind::Corporation, 1, 9},
    {"CorporationNotesFolded", sample::CompanyKind::Corporation, 1, 12, true},
    {"MedicalBegunInApril", sample::CompanyKind::MedicalCorporation, 4},
    {"MedicalSixMonthYear", sample::CompanyKind::MedicalCorporation, 1, 6, false, 16},
    {"IndividualBegunInJuly", sample::CompanyKind::Individual, 7},
    {"AgricultureShortYearBegunInMarch", sample::CompanyKind::IndividualAgriculture, 3, 10},
    {"CorporationLarge", sample::CompanyKind::Corporation, 1, 12, false, 8, sample::BooksSize::Large},
    {"MedicalLarge", sample::CompanyKind::MedicalCorporation, 1, 12, false, 8, sample::BooksSize::Large},
};

// Builds the books of `c` in `folder` for the target.
inline void BuildSampleBooksCase(const SampleBooksCase& c, const fs::path& folder, const DbTarget& target) {
    sample::SampleOptions options;
    options.operatorPassword = "sample";
    options.books = c.size;
    options.kaisiNo = c.kaisiNo;
    options.fiscalMonths = c.fiscalMonths;
    if (!target.server.empty()) {
        options.server = target.server;
        options.user = target.user;
        options.password = target.password;
    }
    sample::BuildSampleCompany(TargetFolder(folder, target), c.kind, options);
}

}  // namespace rendo::balance::test
