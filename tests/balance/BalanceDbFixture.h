#pragma once
// Small books written into a sample dataset for the balance engine's
// database tests, on the embedded engine or on the test server.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "balance/ComRendo.h"
#include "balance/DatasetBalanceSource.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/OsCalls.h"
#include "platform/RemotePath.h"
#include "sample/SampleBooks.h"
#include "ServerFolder.h"

namespace rendo::balance::test {

namespace fs = std::filesystem;
using db::fb::TIBSQL;
using db::fb::TIBTransaction;
using db::fb::TTransactionKind;

// Where the books are: the embedded engine (empty server) or a server
// "host/port" with its account.
struct DbTarget {
    std::string server;
    std::string user = "QUORVEL";
    std::string password = "unused";
};

// The server of the client/server suite, or nullopt when none was started.
inline std::optional<DbTarget> TestServer() {
    const char* server = std::getenv("RENDO_FB_SERVER");
    const char* user = std::getenv("RENDO_FB_USER");
    const char* password = std::getenv("RENDO_FB_PASSWORD");
    // An empty server name counts as none, since an empty DbTarget::server means the embedded
    // engine. An empty user or password is passed on as it is.
    if (server == nullptr || *server == '\0' || user == nullptr || password == nullptr) return std::nullopt;
    return DbTarget{server, user, password};
}

// The folder as the target names it: the local path, or the server's own
// name of it (ServerFolder.h).
inline fs::path TargetFolder(const fs::path& folder, const DbTarget& target) {
    return target.server.empty() ? folder : rendo::testing::ServerFolderOf(folder);
}

// The company database in `folder` as the data module is given it: the
// local path, or "host/port:" and the server's path, joined as the server
// joins its paths.
inline std::string CompanyDatabaseName(const fs::path& folder, const DbTarget& target) {
    if (target.server.empty()) return (folder / sample::kCompanyDatabaseFile).string();
    return target.server + ":" +
           platform::JoinRemotePath(platform::Utf8FromPath(TargetFolder(folder, target)), sample::kCompanyDatabaseFile);
}

// Builds a sample company of `kind` in `folder` for the target.
inline void BuildCompany(const fs::path& folder, sample::CompanyKind kind, const DbTarget& target) {
    sample::SampleOptions options;
    options.operatorPassword = "sample";
    if (!target.server.empty()) {
        options.server = target.server;
        options.user = target.user;
        options.password = target.password;
    }
    sample::BuildSampleCompany(TargetFolder(folder, target), kind, options);
}

inline Currency Y(std::int64_t units) { return Currency::FromUnits(units); }

class SilentMessages final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view) override {
        // Keeps a copy of the text and answers at once, so a load never waits for a user and a
        // test can check that nothing was reported.
        shown.emplace_back(text);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

// An account printed on its own statement entry.
struct Account {
    // Written both as EXTERKS.REC and as KAMOKUMST.EXT1_KS, which ties the account to its
    // statement entry; it must differ for each account.
    int rec;
    std::string_view group;
    int sub;
    std::string_view code;
    std::string_view name;
    std::string_view bspl;
    // 1 for an account that grows on the debit side, such as cash, and 3 for one that grows on the
    // credit side, such as payables or sales.
    int dac;
    std::int64_t opening;
};

class BalanceDbFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // The data module goes first, while the message service it may report to is still set. The
        // service is then cleared because it points into this fixture, which is about to be
        // destroyed.
        dm_.reset();
        db::SetMessageService(nullptr);
        SetupAccountConstants(false);
    }

    // Opens the dataset in `folder` and clears the tables the books below
    // are written into.
    void Open(const fs::path& folder, const DbTarget& target) {
        db::SetMessageService(&messages_);
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName(CompanyDatabaseName(folder, target));
        d.Params() = {"user_name=" + target.user, "password=" + target.password, "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        for (const char* table : {"EXTERKS", "KAMOKU_SZ", "KAMOKU_MS", "KAMOKU_PZ", "ACCTOTALNAME"}) {
            Exec(std::string("DELETE FROM ") + table);
        }
        Exec("DELETE FROM KAMOKUMST WHERE KCODE STARTING WITH 'T'");
        Exec("UPDATE ACCDEF1 SET KAISINO=1");
    }

    void Ready() {
        // Needs the connection made by Open. A failed assertion leaves only this method, so the
        // calling test goes on with the layout unchanged.
        ASSERT_TRUE(dm_->fnGetAccInfo());
        SetupAccountConstants(dm_->AccInf.MedicalMode);
    }

    void Exec(const std::string& sql) { Insert(sql, {}); }

    // Values are bound by position and as text, numbers included, so there must be one for each
    // question mark in the statement.
    void Insert(std::string_view sql, const std::vector<std::string>& values) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            // The inner block destroys the query before the commit, so no statement is still using
            // the transaction when it ends.
            TIBSQL q(dm_->IBDatabaseDAT, tr);
            q.SetSQL(sql);
            for (std::size_t i = 0; i < values.size(); ++i) q.Params(i).AsString(values[i]);
            q.ExecQuery();
            q.Close();
        }
        tr.Commit();
    }

    void AddAccount(const Account& a) {
        const std::string rec = std::to_string(a.rec);
        Insert("INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (?, ?, ?, '')",
               {rec, std::string(a.group), std::to_string(a.sub)});
        // The group goes into all three group columns, so the account falls into the same group
        // whichever of them a statement reads.
        Insert(
            "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, USE, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC) "
            "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
            {std::string(a.code), std::string(a.code), std::string(a.name), rec, std::string(a.group),
             std::string(a.group), std::string(a.group), std::string(a.bspl), std::to_string(a.dac)});
        Insert("INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES (?, ?, 0)",
               {std::string(a.code), std::to_string(a.opening)});
    }

    void AddMovement(std::string_view code, int mnum, std::int64_t debit, std::int64_t debitTax, std::int64_t credit) {
        // Only the debit side takes a separate tax amount. Credit tax is written as 0, so a credit
        // has to include its tax, as the 110 for sales in period 2 does.
        Insert(
            "INSERT INTO KAMOKU_MS (KCODE, MNUM, KARI_KINGAKU, KARI_ZEIGAKU, KASI_KINGAKU, KASI_ZEIGAKU) "
            "VALUES (?, ?, ?, ?, ?, 0)",
            {std::string(code), std::to_string(mnum), std::to_string(debit), std::to_string(debitTax),
             std::to_string(credit)});
    }

    void AddTotal(int row, std::string_view group, std::string_view plus, std::string_view minus, int mbJigyou,
                  int modify = 0) {
        Insert(
            "INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, ARRAYNUM, PLUSNAME, MINUSNAME, MODIFY, KESKUBUN) "
            "VALUES (?, ?, ?, ?, ?, ?, 0)",
            {std::string(group), std::to_string(mbJigyou), std::to_string(row), std::string(plus), std::string(minus),
             std::to_string(modify)});
    }

    // The rows of `data` in statement order, as the statements walk them.
    static std::vector<std::int32_t> ShownRows(const TZaimuDataLoad& data) {
        std::vector<std::int32_t> rows;
        for (const TQSORT& q : data.SortList) {
            // Hidden rows are skipped, so the result holds just the rows a statement prints.
            // SortList has its order only after a load.
            if (q.SortCode != kHiddenSortCode) rows.push_back(q.RowNo);
        }
        return rows;
    }

    // Cash 1,000 = payables 600 + capital 300 + retained earnings 100;
    // sales of 500 in cash in period 1, and of 100 plus 10 tax in period 2;
    // an account of group 9900 besides.
    void WriteCorporationBooks() {
        const Account accounts[] = {
            {901, "1110", 1, "T110", "現金", "B", 1, 1000},  {902, "2110", 1, "T211", "買掛金", "B", 3, 600},
            {903, "3110", 1, "T311", "資本金", "B", 3, 300}, {904, "3340", 1, "T334", "繰越利益剰余金", "B", 3, 100},
            {905, "4110", 1, "T411", "売上高", "P", 3, 0},   {906, "9900", 1, "T990", "諸口", "B", 1, 0},
        };
        for (const Account& a : accounts) AddAccount(a);
        AddMovement("T110", 1, 500, 0, 0);
        AddMovement("T411", 1, 0, 0, 500);
        AddMovement("T110", 2, 100, 10, 0);
        AddMovement("T411", 2, 0, 0, 110);
        // Each total carries a group code above those of its items, which places it after them:
        // cash 1110, then row 11 with 1900, then payables 2110.
        const std::pair<int, std::string_view> totals[] = {
            {1, "1120"},  {2, "1180"},  {5, "1390"},  {11, "1900"}, {12, "2180"}, {15, "2800"}, {16, "3180"},
            {21, "3330"}, {22, "3335"}, {23, "3480"}, {26, "3800"}, {27, "3900"}, {28, "4800"}, {30, "5400"},
            {35, "5850"}, {38, "6200"}, {41, "7300"}, {44, "8290"}, {45, "8400"},
        };
        for (const auto& [row, group] : totals) AddTotal(row, group, "合計" + std::to_string(row), "", 0);
        // Row 36 is kept out of the list because it needs two names and the modify flag. Gross
        // profit is positive here, so the check expects the first name.
        AddTotal(36, "5900", "売上総利益", "売上総損失", 0, 1);
    }

    // Loads the books of WriteCorporationBooks for the whole year and checks
    // what the statements read of them.
    void CheckCorporationBooks() {
        TDatasetBalanceSource source(*dm_);
        TZaimuDataLoad data;
        data.StartNo = 0;
        data.EndNo = 15;
        data.TaxMode = 0;
        data.LoadZaimuData(source);
        EXPECT_TRUE(messages_.shown.empty());
        EXPECT_EQ(data.AccountCount, kGeneralAccountCount);
        // A load must leave neither transaction of the data module open.
        EXPECT_FALSE(dm_->IBTransactionDATSS.InTransaction());
        EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());

        const std::vector<TBALANCE>& b = data.Balances;
        const std::size_t cash = FirstDetailRow;
        EXPECT_EQ(b[cash].KMK.KCODE, "T110");
        EXPECT_EQ(b[cash].KMK.KNAME, "現金");
        // Opening 1000, plus 500 in period 1, plus 100 and 10 tax in period 2.
        EXPECT_EQ(b[cash].ClosingBalance, Y(1610));
        EXPECT_EQ(b[11].ClosingBalance, Y(1610));
        // Both sides balance only with the year's profit in retained earnings: 600 + 300 + 710 =
        // 1610.
        EXPECT_EQ(b[27].ClosingBalance, b[11].ClosingBalance);
        EXPECT_EQ(b[cash + 3].ClosingBalance, Y(710));  // retained earnings: 100 + this year's 610
        EXPECT_EQ(b[45].ClosingBalance, Y(610));
        EXPECT_EQ(b[36].KMK.KNAME, "売上総利益");
        // 諸口 (group 9900) takes no row: sales follow retained earnings.
        EXPECT_EQ(b[cash + 4].KMK.GROUPM1, "4110");
        EXPECT_TRUE(b[cash + 5].KMK.GROUPM1.empty());
        const std::vector<std::int32_t> shown = ShownRows(data);
        const auto pos = [&shown](std::size_t r) {
            // A row that is not shown gets the position past the end, so it compares as later than
            // any shown row.
            return std::find(shown.begin(), shown.end(), static_cast<std::int32_t>(r)) - shown.begin();
        };
        EXPECT_LT(pos(cash), pos(11));
        EXPECT_LT(pos(11), pos(cash + 1));

        // Tax-exclusive amounts leave the tax of period 2 out.
        TZaimuDataLoad excl;
        excl.StartNo = 0;
        excl.EndNo = 15;
        excl.TaxMode = 1;
        excl.LoadZaimuData(source);
        // 1000 + 500 + 100; the 10 in the debit tax column is what separates this from 1610.
        EXPECT_EQ(excl.Balances[cash].ClosingBalance, Y(1600));
    }

    SilentMessages messages_;
    std::unique_ptr<db::TDM> dm_;
};

}  // namespace rendo::balance::test
