// ctest-labels: db
// The DATA subtree of the intermediate file for the small sample books, on
// the whole road: the dataset built by the sample builder and opened through
// the data module, its statement procedures read by the balance engine, the
// statements built and written through the file's writer, the written bytes
// read back. Each case is compared with a golden file reviewed by hand.
//
// A golden file is a readable rendering of what the written file holds below
// DATA: one element per line, indented by depth, its attributes in file
// order as [name=value], its text after " = " with CR and LF shown as \r and
// \n. The file's bytes are one long line of CP932, which no reviewer can
// check against the books and whose difference after a change is a single
// changed line; rendering the bytes read back (not the tree in memory) keeps
// the writer's escaping and encoding inside the comparison. An export that
// stops is rendered as its error (code and message) and the messages shown
// to the user, followed by what was written below REPORT (nothing).
//
// Set RENDO_UPDATE_GOLDEN=1 to write the files afresh after a change that is
// meant, and review the difference before committing it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "EquityLinesCheck.h"
#include "balance/AccountConstants.h"
#include "corptax/EquityDefaultAssignment.h"
#include "corptax/TieOut.h"
#include "corptax/hj21.h"
#include "db/AppInfo.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;

// How the equity change statement is asked for.
enum class Equity {
    // The user left the statement off (SakuseiKubun 0).
    Off,
    // The statement on, with what the equity page shows when it opens: the
    // assignments stored from an earlier run, the defaults for the rest.
    Page,
};

struct GoldenCase {
    const char* name;  // the test's name
    sample::CompanyKind kind;
    Equity equity;
    // The work file as an earlier run left it (empty: none). Only with the
    // statement on.
    const char* storedAssignments;
    const char* goldenFile;  // in tests/corptax/golden
    // A second print entry of the retained earnings group 3340 added to the
    // books under this name, after the first (none when null).
    const char* secondRetainedEntry = nullptr;
};

// Every case: the small books of seed 1, the whole year (cells 0 to 15),
// amounts with consumption tax.
const GoldenCase kCases[] = {
    // The statements and the notes; no equity statement.
    {"CorporationSmall", sample::CompanyKind::Corporation, Equity::Off, "", "hj21DataCorporationSmall.txt"},
    // The equity statement as the page offers it, after the user assigned
    // the one reason whose printed name is not a target name (the valuation
    // difference's change) in an earlier run.
    {"CorporationSmallEquity", sample::CompanyKind::Corporation, Equity::Page,
     "[HJ_株主資本等変動計算書]\r\nSakuseiKubun=1\r\n"
     "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\r\n",
     "hj21DataCorporationSmallEquity.txt"},
    // The same on a first run: the defaults alone leave that reason
    // unassigned, which the target product refuses for the valuation
    // difference; the export stops with code 6 and writes nothing.
    {"CorporationSmallEquityDefaults", sample::CompanyKind::Corporation, Equity::Page, "",
     "hj21DataCorporationSmallEquityDefaults.txt"},
    // Balance sheet and income statement, the empty cost report, then the
    // profit appropriation.
    {"MedicalSmall", sample::CompanyKind::MedicalCorporation, Equity::Off, "", "hj21DataMedicalSmall.txt"},
    // Three empty statements.
    {"IndividualSmall", sample::CompanyKind::Individual, Equity::Off, "", "hj21DataIndividualSmall.txt"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("hj21-golden-" + std::to_string(::getpid())); }
fs::path GoldenFile(const GoldenCase& c) {
    return fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / c.goldenFile;
}

class Recorded final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view) override {
        shown.emplace_back(text);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

std::string Escaped(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return shown;
}

// One element per line, indented by depth: Name [attr=value ...] = text.
void Render(const pugi::xml_node& node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.name();
    for (const pugi::xml_attribute& a : node.attributes()) out << " [" << a.name() << "=" << Escaped(a.value()) << "]";
    const std::string text = node.text().get();
    if (!text.empty() && node.first_child().type() == pugi::node_pcdata) out << " = " << Escaped(text);
    out << "\n";
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) Render(c, depth + 1, out);
    }
}

// What the written file holds below REPORT after SYSTEM and BASIC (the
// export writes DATA and nothing else there).
std::string RenderWritten(const exp::TXmlSaveDoc& doc) {
    const platform::DecodeResult decoded = platform::DecodeCp932(doc.SaveToBytes());
    EXPECT_EQ(decoded.invalidBytes, 0U) << "the written bytes are not CP932 throughout";
    pugi::xml_document read;
    // Text that is only blanks is content too (the writer puts nothing
    // between elements).
    const pugi::xml_parse_result parsed =
        read.load_string(decoded.text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    EXPECT_TRUE(parsed) << "the written file cannot be read back: " << parsed.description();
    // Whatever the books, every line of the equity statement adds up.
    for (const std::string& fault : EquityLinesNotAddingUp(read.child("REPORT"))) ADD_FAILURE() << fault;
    std::ostringstream out;
    for (const pugi::xml_node& c : read.child("REPORT").children()) {
        if (c.type() == pugi::node_element) Render(c, 0, out);
    }
    return out.str();
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ, as "-" (golden) and "+" (this run) with their
// numbers in each, and two lines of context around each change.
std::string LineDiff(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = Lines(expected);
    const std::vector<std::string> b = Lines(actual);
    // Longest common subsequence, from the back.
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    struct Op {
        char kind;  // ' ', '-', '+'
        std::size_t ia, ib;
    };
    std::vector<Op> ops;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ops.push_back({' ', i++, j++});
        } else if (i < a.size() && (j == b.size() || lcs[i + 1][j] >= lcs[i][j + 1])) {
            ops.push_back({'-', i++, j});
        } else {
            ops.push_back({'+', i, j++});
        }
    }
    std::ostringstream out;
    constexpr std::size_t kContext = 2;
    std::size_t lastShown = 0;
    bool any = false;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const bool nearChange = [&] {
            const std::size_t from = k >= kContext ? k - kContext : 0;
            const std::size_t to = std::min(ops.size(), k + kContext + 1);
            for (std::size_t m = from; m < to; ++m)
                if (ops[m].kind != ' ') return true;
            return false;
        }();
        if (!nearChange) continue;
        if (any && k > lastShown + 1) out << "...\n";
        const Op& op = ops[k];
        if (op.kind == '-')
            out << "-" << (op.ia + 1) << "\t" << a[op.ia] << "\n";
        else if (op.kind == '+')
            out << "+" << (op.ib + 1) << "\t" << b[op.ib] << "\n";
        else
            out << " " << (op.ia + 1) << "\t" << a[op.ia] << "\n";
        lastShown = k;
        any = true;
    }
    return out.str();
}

class Hj21GoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override {
        fs::remove_all(Folder());
        fs::create_directories(Folder() / "temp");
        ::chmod((Folder() / "temp").c_str(), 0700);
        fs::create_directories(Folder() / "appdata");
        // The work folder: TEMP here, TMP first on Windows.
        setenv("TEMP", (Folder() / "temp").c_str(), 1);
        setenv("TMP", (Folder() / "temp").c_str(), 1);
        setenv("RENDO_COMMON_APPDATA", (Folder() / "appdata").c_str(), 1);
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        db::SetMessageService(nullptr);
        unsetenv("TEMP");
        unsetenv("TMP");
        unsetenv("RENDO_COMMON_APPDATA");
        if (!HasFailure()) fs::remove_all(Folder());
    }

    // Builds the case's books, runs the content step of the export on them
    // and renders the outcome.
    std::string Export(const GoldenCase& c) {
        sample::SampleOptions options;
        options.operatorPassword = "golden";
        options.books = sample::BooksSize::Small;
        options.seed = 1;
        sample::BuildSampleCompany(Folder() / "books", c.kind, options);

        db::TAppInfoRec appInfo;
        db::SetDefaultAppInfo(appInfo);
        db::TDM dm;
        dm.IBDatabaseDAT.SetDatabaseName((Folder() / "books" / sample::kCompanyDatabaseFile).string());
        dm.IBDatabaseDAT.Params() = {"user_name=" + options.user, "password=unused", "lc_ctype=SJIS_0208"};
        dm.IBDatabaseDAT.SetSQLDialect(3);
        dm.IBDatabaseDAT.Open();
        if (c.secondRetainedEntry != nullptr) AddRetainedEntry(dm, c.secondRetainedEntry);
        EXPECT_TRUE(dm.fnGetAccInfo());
        balance::SetupAccountConstants(dm.AccInf.MedicalMode);

        THojinZeiDataExport exporter(appInfo, "rendo", (Folder() / "out.xml").string(), 0);
        exporter.CreateEquityStatement();
        exporter.DataType = dm.AccInf.DATATYPE;
        exporter.TaxExcluded = 0;
        exporter.CalcStart = 0;
        exporter.CalcEnd = 15;
        exporter.LastCell = 15;
        if (c.equity == Equity::Off) {
            exporter.EquityStatement->SakuseiKubun = 0;
        } else {
            // The wizard's road: the page opens on the stored and default
            // assignments, the user keeps them and asks for the statement,
            // the finish writes the work file the export reads.
            const fs::path settings = EquitySettingsFile();
            if (std::string_view(c.storedAssignments).empty()) {
                fs::remove(settings);
            } else {
                std::ofstream(settings, std::ios::binary) << platform::ToCp932(c.storedAssignments);
            }
            EXPECT_TRUE(PrepareEquityAssignments(dm, *exporter.EquityStatement, settings));
            exporter.EquityStatement->SakuseiKubun = 1;
            exporter.EquityStatement->WriteAssignments(settings);
        }

        exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        doc.CreateRoot("REPORT", "");
        std::string failure;
        try {
            exporter.SetDataNode(doc);
            tieOut_ = exporter.TieOutOf(doc);
        } catch (const exp::EDataExportError& e) {
            failure = "EDataExportError [Code=" + std::to_string(e.Code()) + "] [Where=" + e.Where() +
                      "] = " + Escaped(e.Message()) + "\n";
        }
        // In the order the user meets them: the boxes shown during the
        // export, then the error it ends with, then the file's content.
        std::ostringstream out;
        for (const std::string& text : messages_.shown) out << "Shown = " << Escaped(text) << "\n";
        out << failure << RenderWritten(doc);
        return out.str();
    }

    // Entry 2 of group 3340 with one account of its own, which has no
    // balance and no movement (the trial balance computes the group's
    // balance as a whole).
    static void AddRetainedEntry(db::TDM& dm, const std::string& name) {
        db::fb::TIBTransaction tr(dm.IBDatabaseDAT, db::fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        for (const std::string& sql :
             {"INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (9001, '3340', 2, '" + name + "')",
              "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, USE, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC, "
              "ZEIKUBUN) VALUES ('33402', '3342', '" +
                  name + "', 9001, 1, '3340', '3340', '3340', 'B', 3, 0)",
              std::string("INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES ('33402', 0, 0)")}) {
            db::fb::TIBSQL q(dm.IBDatabaseDAT, tr);
            q.SetSQL(sql);
            q.ExecQuery();
        }
        tr.Commit();
    }

    Recorded messages_;
    // The tie-out of the tree written (none when the export stopped).
    std::vector<TTieOutCheck> tieOut_;
};

TEST_P(Hj21GoldenTest, DataMatchesGolden) {
    const GoldenCase& c = GetParam();
    const std::string rendered = Export(c);

    const char* update = std::getenv("RENDO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(GoldenFile(c).parent_path());
        std::ofstream(GoldenFile(c), std::ios::binary) << rendered;
        GTEST_SKIP() << "golden file written: " << GoldenFile(c);
    }
    ASSERT_TRUE(fs::exists(GoldenFile(c)))
        << "no golden file " << GoldenFile(c) << " (RENDO_UPDATE_GOLDEN=1 writes it)";
    const std::string golden = ReadFile(GoldenFile(c));
    if (rendered != golden) {
        ADD_FAILURE() << "differs from " << GoldenFile(c) << " (- golden, + this run):\n" << LineDiff(golden, rendered);
    }
}

// The sample books' files tie out: no check fails, and each check applies
// where the kind of books has its statements.
TEST_P(Hj21GoldenTest, TheFileTiesOut) {
    const GoldenCase& c = GetParam();
    Export(c);
    std::string shown;
    for (const std::string& line : TieOutSummary(tieOut_)) shown += line + "\n";
    if (!messages_.shown.empty()) {
        // The export stopped: no file, nothing to tie out.
        EXPECT_TRUE(tieOut_.empty()) << shown;
        return;
    }
    ASSERT_GE(tieOut_.size(), 5u) << shown;
    EXPECT_FALSE(AnyNotTied(tieOut_)) << shown;
    const bool corporation = c.kind == sample::CompanyKind::Corporation;
    const bool medical = c.kind == sample::CompanyKind::MedicalCorporation;
    const bool equity = c.equity == Equity::Page;
    const auto applies = [](const TTieOutCheck& check) { return check.Result != TTieOutResult::NotApplicable; };
    EXPECT_EQ(applies(tieOut_[0]), corporation || medical) << shown;
    EXPECT_EQ(applies(tieOut_[1]), equity) << shown;
    EXPECT_EQ(applies(tieOut_[2]), medical) << shown;
    for (std::size_t i = 3; i + 1 < tieOut_.size(); ++i) EXPECT_EQ(applies(tieOut_[i]), equity) << shown;
    EXPECT_EQ(applies(tieOut_.back()), corporation) << shown;
}

INSTANTIATE_TEST_SUITE_P(SmallBooks, Hj21GoldenTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The equity change statement as rendered, from its element to the next
// element of DATA.
std::string StatementOf(const std::string& rendered) {
    const auto from = rendered.find("\n  StatementChangesNetAssets\n");
    if (from == std::string::npos) return "<no statement>\n" + rendered;
    auto to = from + 1;
    do {
        to = rendered.find('\n', to) + 1;
    } while (to < rendered.size() && rendered.compare(to, 4, "    ") == 0);
    return rendered.substr(from + 1, to - from - 1);
}

// The small corporation's books with a second entry in the retained
// earnings group, assigned to another target than 繰越利益剰余金. The trial
// balance keeps the group's balances on its last entry, the change records
// and the net income belong to the group: the statement shows the group once,
// on the line that takes the net income, and is the one of the books without
// the second entry.
const GoldenCase kSecondRetainedCases[] = {
    // A free reserve, which takes no change reasons.
    {"FreeReserve", sample::CompanyKind::Corporation, Equity::Page,
     "[HJ_株主資本等変動計算書]\r\nSakuseiKubun=1\r\n"
     "HJ21_Kamoku_33402=事業拡張積立金\r\n"
     "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\r\n",
     nullptr, "事業拡張積立金"},
    // A reserve that takes change reasons, but not the net income.
    {"VoluntaryReserve", sample::CompanyKind::Corporation, Equity::Page,
     "[HJ_株主資本等変動計算書]\r\nSakuseiKubun=1\r\n"
     "HJ21_Kamoku_33402=任意積立金\r\n"
     "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\r\n",
     nullptr, "任意積立金"},
};

using SecondRetainedEntryTest = Hj21GoldenTest;

TEST_P(SecondRetainedEntryTest, StatementIsTheOneOfTheGroupAsAWhole) {
    const GoldenCase& single = kCases[1];
    ASSERT_STREQ(single.name, "CorporationSmallEquity");
    const std::string expected = StatementOf(Export(single));
    messages_.shown.clear();
    fs::remove_all(Folder() / "books");

    const std::string rendered = Export(GetParam());
    EXPECT_TRUE(messages_.shown.empty()) << rendered;
    EXPECT_EQ(StatementOf(rendered), expected);
}

INSTANTIATE_TEST_SUITE_P(SmallBooks, SecondRetainedEntryTest, ::testing::ValuesIn(kSecondRetainedCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendo::corptax
