/*
 * Gives each export test a world of its own and the means to run the program in it and inspect the
 * result. A set of sample books is built once per process; before each test it is copied into the
 * test's folder, and an environment is assembled that points the program there. Tests then alter
 * the copied databases through short SQL sessions, or change the environment and program path,
 * before they start the program, since a run takes these as they stand at that moment. The XML it
 * writes is read back as text or single values.
 */
#include "ExportFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

#include "corptax/EquityLinesCheck.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/Cp932.h"
#include "support/ProcessFolder.h"

#ifndef _WIN32
// POSIX leaves it to the program to declare environ.
extern char** environ;
#endif

namespace rendo::app::testing {
namespace fs = std::filesystem;
namespace {

const rendo::testkit::TProcessFolder kProcess("app");
fs::path ProcessFolder() { return kProcess.Path(); }

fs::path TestFolder() { return ProcessFolder() / rendo::testkit::CurrentTestFolderName(); }

// The mode is set in a second step because create_directories takes none and leaves it to the
// umask. Owner-only access is also what the XDG base directory specification demands of a runtime
// directory.
void MakePrivateFolder(const fs::path& folder) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

// Each call is a whole session: connect, one statement, commit, disconnect. The work is therefore
// committed and this connection closed before a test starts the program or compares the database
// file's bytes. With exec set no row is fetched and the result is empty. A NULL comes back as an
// empty string, so a caller cannot tell it from empty text.
std::vector<std::vector<std::string>> RunSql(const std::string& database, std::string_view sql, bool exec,
                                             const std::string& user, const std::string& password) {
    db::fb::TIBDatabase database_;
    database_.SetDatabaseName(database);
    database_.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
    database_.Open();
    db::fb::TIBTransaction tr(database_, db::fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    db::fb::TIBSQL q(database_, tr);
    q.SetSQL(sql);
    q.ExecQuery();
    std::vector<std::vector<std::string>> rows;
    if (!exec) {
        for (; !q.Eof(); q.Next()) {
            std::vector<std::string> row;
            for (std::size_t i = 0; i < q.FieldCount(); ++i)
                row.push_back(q.Fields(i).IsNull() ? std::string() : q.Fields(i).AsString());
            rows.push_back(std::move(row));
        }
    }
    q.Close();
    tr.Commit();
    database_.Close();
    return rows;
}

namespace {

// The document as UTF-8 text pugixml can read.
pugi::xml_document LoadXml(const fs::path& file) {
    std::string text = platform::ToUtf8(ReadFile(file));
    // The declaration describes the bytes on disk, not the converted text, so all up to the first
    // "?>" is dropped. Text without one is parsed whole.
    const auto decl = text.find("?>");
    if (decl != std::string::npos) text.erase(0, decl + 2);
    pugi::xml_document doc;
    doc.load_string(text.c_str(), pugi::parse_default);
    return doc;
}

// Writes one line per element, parents before children, indented by two spaces a level. At depth 1
// an element A with attribute x="1" and the text a, line feed, b becomes "  A [x=1] = a\nb", the
// break spelled out so that it cannot split the line.
void Render(const pugi::xml_node& node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.name();
    for (const pugi::xml_attribute& a : node.attributes()) out << " [" << a.name() << "=" << a.value() << "]";
    const std::string text = node.text().get();
    // Text is shown only where it comes first in the element; text that follows a child element is
    // left out.
    if (!text.empty() && node.first_child().type() == pugi::node_pcdata) {
        std::string shown;
        for (const char c : text)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        out << " = " << shown;
    }
    out << "\n";
    for (const pugi::xml_node& c : node.children())
        if (c.type() == pugi::node_element) Render(c, depth + 1, out);
}

}  // namespace

// A file that cannot be opened reads as an empty string, so a test that must tell missing from
// empty has to ask fs::exists as well. Binary mode keeps CR LF pairs as they are.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of its statement, so the bytes are handed over before
// a program started next reads the file.
void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RenderData(const fs::path& xmlFile) {
    const pugi::xml_document doc = LoadXml(xmlFile);
    std::ostringstream out;
    Render(doc.child("REPORT").child("DATA"), 0, out);
    return out.str();
}

// Walks down from REPORT one name at a time: "A/B" takes child A, leaves "B", takes child B and
// stops. Where a name repeats, the first such child is followed. A step that finds nothing ends
// the walk with "<missing>", while an element that exists without text gives "".
std::string ReportText(const fs::path& xmlFile, std::string_view path) {
    const pugi::xml_document doc = LoadXml(xmlFile);
    pugi::xml_node node = doc.child("REPORT");
    std::string_view rest = path;
    while (!rest.empty() && node) {
        const auto slash = rest.find('/');
        node = node.child(std::string(rest.substr(0, slash)).c_str());
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return node ? node.text().get() : std::string("<missing>");
}

std::vector<std::string> EquityLinesNotAddingUp(const fs::path& xmlFile) {
    // The temporary document owns the nodes and lives until this full expression ends, so the
    // check can still walk them.
    return corptax::EquityLinesNotAddingUp(LoadXml(xmlFile).child("REPORT"));
}

std::string RegistryText(std::string_view version) {
    return "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=" + std::string(version) + "\r\n";
}

// Used both for building the template and for copying it. The operator's code and password must
// stay the ones ExportArguments and the environment in SetUp hand to the program, or the logon
// fails.
sample::SampleOptions TemplateOptions() {
    sample::SampleOptions options;
    options.operatorPassword = std::string(kOperatorPassword);
    options.operatorCode = kOperatorCode;
    options.books = sample::BooksSize::Small;
    return options;
}

// Built on first use and kept for the process. Tests must change only their copies, as later tests
// copy from this one again. If the build throws, nothing is kept and the next call starts over.
const sample::SampleBooks& TemplateBooks() {
    static std::optional<sample::SampleBooks> built;
    if (!built) {
        built = sample::BuildSampleBooks(ProcessFolder() / "template",
                                         {sample::CompanyKind::Corporation, sample::CompanyKind::MedicalCorporation,
                                          sample::CompanyKind::Individual},
                                         TemplateOptions());
    }
    return *built;
}

void ExportFixture::SetUp() {
    folder_ = TestFolder();
    // TearDown keeps the folder of a failed test, so one may still be here.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    fs::create_directories(folder_ / "documents");
    MakePrivateFolder(WorkFolder());
    MakePrivateFolder(RuntimeDir());
    WriteFile(AppData() / "registry.ini", RegistryText("9.1.0"));
    // With these assignments the equity check passes; a run given neither them nor --no-equity
    // ends with status 1.
    WriteFile(GoodAssignments(),
              "[HJ_株主資本等変動計算書]\nSakuseiKubun=1\n"
              "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\n");

    options_ = TemplateOptions();
    books_ = sample::CopySampleBooks(TemplateBooks(), folder_ / "books", options_);

    program_ = fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-export";
    // The program inherits the caller's environment, split at the first "=": "A=b=c" gives A the
    // value "b=c".
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env_[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // These must follow the loop, so that they replace inherited values that would lead the
    // program to folders outside the test.
    env_["RENDO_COMMON_APPDATA"] = AppData().string();
    env_["XDG_DOCUMENTS_DIR"] = (folder_ / "documents").string();
    env_["TEMP"] = WorkFolder().string();
#ifdef _WIN32
    // The system's temporary folder is %TMP% before %TEMP% (GetTempPath).
    env_["TMP"] = WorkFolder().string();
#endif
    env_["XDG_RUNTIME_DIR"] = RuntimeDir().string();
    env_["RENDO_OPERATOR_PASSWORD"] = std::string(kOperatorPassword);
    // An inherited value would point outside the test's folder, so the variable is left unset.
    env_.erase("XDG_DATA_HOME");
}

void ExportFixture::TearDown() {
    if (!HasFailure()) {
        // With an error code a failed removal does not throw and fail a test that has passed.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

std::vector<std::string> ExportFixture::ExportArguments(std::size_t n, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--dataset", Dataset(n),        "--operator",   std::to_string(kOperatorCode),
                                     "--output",  Output().string(), "--system-dir", SystemFolder()};
    // Appended last, so that an option given again here comes after its standard value.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TRunResult ExportFixture::Export(std::size_t n, const std::vector<std::string>& extra, double limitSeconds) {
    return Run(ExportArguments(n, extra), limitSeconds);
}

// Works like Export, but passes the ready condition and the signal on to the runner, with a fixed
// limit of 60 where Export lets the caller choose.
TRunResult ExportFixture::ExportSignalled(std::size_t n, const std::vector<std::string>& extra,
                                          const std::function<bool()>& ready, int signal) {
    return RunProgramSignalled(program_, ExportArguments(n, extra), env_, 60, ready, signal);
}

TRunResult ExportFixture::Run(const std::vector<std::string>& args, double limitSeconds) {
    return RunProgram(program_, args, env_, limitSeconds);
}

void ExportFixture::ExecCompany(std::size_t n, std::string_view sql) { RunSql(Dataset(n) + "/xracc.fdb", sql, true); }

std::vector<std::vector<std::string>> ExportFixture::QueryCompany(std::size_t n, std::string_view sql) {
    return RunSql(Dataset(n) + "/xracc.fdb", sql, false);
}

// The system database holds the operators and the data list, so a change here can affect every
// dataset of this test's copy, unlike one made by ExecCompany.
void ExportFixture::ExecSystem(std::string_view sql) { RunSql(SystemFolder() + "/xraccdef.fdb", sql, true); }

std::vector<std::vector<std::string>> ExportFixture::QuerySystem(std::string_view sql) {
    return RunSql(SystemFolder() + "/xraccdef.fdb", sql, false);
}

}  // namespace rendo::app::testing
