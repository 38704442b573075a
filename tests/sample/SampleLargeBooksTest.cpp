// ctest-labels: db slow
// Large books fill the balance table of their layout, in every period.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/Currency.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"
#include "sample/SampleLedger.h"

namespace rendo::sample {
namespace {

namespace fb = rendo::db::fb;

// One kind of company and the number of statement items its large books must have. The number is
// checked twice: against StatementItemCount and against the rows the procedure returns.
struct Case {
    CompanyKind kind;
    std::int64_t items;
};

TEST(SampleLargeBooks, FillTheLayoutInEveryPeriodAndBalance) {
    const std::filesystem::path root = std::filesystem::path(RENDO_TEST_TMP) / ("large-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(root);
    for (const Case& c : {Case{CompanyKind::Corporation, 449}, Case{CompanyKind::MedicalCorporation, 638},
                          Case{CompanyKind::IndividualAgriculture, 449}}) {
        SampleOptions o;
        o.operatorPassword = "large-test";
        o.books = BooksSize::Large;
        const std::filesystem::path folder = root / std::string(CompanyKindName(c.kind));
        BuildSampleCompany(folder, c.kind, o);
        EXPECT_EQ(StatementItemCount(c.kind, BooksSize::Large), c.items);

        fb::TIBDatabase db;
        db.SetDatabaseName((folder / kCompanyDatabaseFile).string());
        db.Params() = {"user_name=QUORVEL", "lc_ctype=SJIS_0208"};
        db.Open();
        fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        fb::TIBSQL q(db, tr);
        // Field 0 counts the rows outside group 9900. Field 1 adds the openings of TAISHAKU 1 and
        // 4 and subtracts the others, so balanced books give zero.
        std::string sql = "SELECT SUM(IIF(GROUPM1 <> '9900', 1, 0)), SUM(IIF(TAISHAKU IN (1,4), KAISIZAN, -KAISIZAN))";
        for (int k = 1; k <= 16; ++k) {
            char col[8];
            std::snprintf(col, sizeof col, "%2.2d", k);
            // Each period adds a debit and a credit column after the first two fields: period k is
            // at 2k and 2k + 1, so period 16 is at 32 and 33.
            sql += std::string(", SUM(KAR") + col + "), SUM(KAS" + col + ")";
        }
        q.SetSQL(sql + " FROM SP_SISANHYO_KESSAN(1, -1)");
        q.ExecQuery();
        EXPECT_EQ(q.Fields(0).AsInt64(), c.items) << CompanyKindName(c.kind);
        EXPECT_EQ(q.Fields(1).AsCurrency(), db::Currency()) << CompanyKindName(c.kind);
        for (int k = 1; k <= 16; ++k) {
            const db::Currency debit = q.Fields(static_cast<std::size_t>(2 * k)).AsCurrency();
            // Without this check an empty period would pass, as zero equals zero on both sides.
            EXPECT_GT(debit, db::Currency()) << CompanyKindName(c.kind) << " period " << k;
            EXPECT_EQ(debit, q.Fields(static_cast<std::size_t>(2 * k + 1)).AsCurrency())
                << CompanyKindName(c.kind) << " period " << k;
        }
    }
    // EXPECT failures do not leave the test, so the folder is removed after them too.
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rendo::sample
