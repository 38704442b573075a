// ctest-labels: db
// The DATA subtree of the intermediate file for the small sample books of a
// corporation, on the whole road: the dataset opened through the data
// module, its statement procedures read by the balance engine, the
// statements built and written. Compared with a golden file reviewed by
// hand; set RENDO_UPDATE_GOLDEN=1 to write the file afresh after a change
// that is meant (and review the difference before committing it).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "balance/AccountConstants.h"
#include "corptax/hj21.h"
#include "db/AppInfo.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "export/XMLSaveDoc.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("hj21-golden-" + std::to_string(::getpid())); }
fs::path GoldenFile() { return fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / "hj21DataCorporationSmall.txt"; }

class Quiet final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon, db::MsgButtons, std::string_view) override {
        shown.emplace_back(text);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

// One element per line, indented by depth: Name [attr=value ...] = text.
void Render(const pugi::xml_node& node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.name();
    for (const pugi::xml_attribute& a : node.attributes()) out << " [" << a.name() << "=" << a.value() << "]";
    const std::string text = node.text().get();
    if (!text.empty() && node.first_child().type() == pugi::node_pcdata) {
        std::string shown;
        for (const char c : text) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        out << " = " << shown;
    }
    out << "\n";
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) Render(c, depth + 1, out);
    }
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Hj21GoldenTest, SmallCorporationData) {
    fs::remove_all(Folder());
    fs::create_directories(Folder() / "temp");
    ::chmod((Folder() / "temp").c_str(), 0700);
    fs::create_directories(Folder() / "appdata");
    setenv("TEMP", (Folder() / "temp").c_str(), 1);
    setenv("RENDO_COMMON_APPDATA", (Folder() / "appdata").c_str(), 1);
    Quiet messages;
    db::SetMessageService(&messages);
    db::TAppInfoRec appInfo;
    db::SetDefaultAppInfo(appInfo);

    sample::SampleOptions options;
    options.operatorPassword = "golden";
    options.books = sample::BooksSize::Small;
    sample::BuildSampleCompany(Folder() / "corp", sample::CompanyKind::Corporation, options);

    std::string rendered;
    {
        db::TDM dm;
        dm.IBDatabaseDAT.SetDatabaseName((Folder() / "corp" / sample::kCompanyDatabaseFile).string());
        dm.IBDatabaseDAT.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        dm.IBDatabaseDAT.SetSQLDialect(3);
        dm.IBDatabaseDAT.Open();
        ASSERT_TRUE(dm.fnGetAccInfo());
        balance::SetupAccountConstants(dm.AccInf.MedicalMode);

        THojinZeiDataExport exporter(appInfo, "rendo", (Folder() / "out.xml").string(), 0);
        exporter.CreateEquityStatement();
        exporter.EquityStatement->SakuseiKubun = 0;
        exporter.DataType = dm.AccInf.DATATYPE;
        exporter.CalcStart = 0;
        exporter.CalcEnd = 15;
        exporter.LastCell = 15;
        exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        doc.CreateRoot("REPORT", "");
        exporter.SetDataNode(doc);
        std::ostringstream out;
        Render(doc.Document().child("REPORT").child("DATA"), 0, out);
        rendered = out.str();
    }
    EXPECT_TRUE(messages.shown.empty());
    db::SetMessageService(nullptr);
    unsetenv("TEMP");
    unsetenv("RENDO_COMMON_APPDATA");
    fs::remove_all(Folder());

    const char* update = std::getenv("RENDO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(GoldenFile().parent_path());
        std::ofstream(GoldenFile(), std::ios::binary) << rendered;
        GTEST_SKIP() << "golden file written: " << GoldenFile();
    }
    EXPECT_EQ(rendered, ReadFile(GoldenFile())) << "golden: " << GoldenFile();
}

}  // namespace
}  // namespace rendo::corptax
