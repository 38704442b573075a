#include "ExportFixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "corptax/EquityLinesCheck.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/Cp932.h"
#include "support/ProcessFolder.h"

extern char** environ;

namespace rendo::app::testing {
namespace fs = std::filesystem;
namespace {

const rendo::testkit::TProcessFolder kProcess("app");
fs::path ProcessFolder() { return kProcess.Path(); }

fs::path TestFolder() { return ProcessFolder() / rendo::testkit::CurrentTestFolderName(); }

void MakePrivateFolder(const fs::path& folder) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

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
    const auto decl = text.find("?>");
    if (decl != std::string::npos) text.erase(0, decl + 2);
    pugi::xml_document doc;
    doc.load_string(text.c_str(), pugi::parse_default);
    return doc;
}

void Render(const pugi::xml_node& node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.name();
    for (const pugi::xml_attribute& a : node.attributes()) out << " [" << a.name() << "=" << a.value() << "]";
    const std::string text = node.text().get();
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

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    return corptax::EquityLinesNotAddingUp(LoadXml(xmlFile).child("REPORT"));
}

ImmutableFile::ImmutableFile(fs::path file) : file_(std::move(file)) { set_ = Change(true); }

ImmutableFile::~ImmutableFile() {
    if (set_) Change(false);
}

bool ImmutableFile::Change(bool on) const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

std::string RegistryText(std::string_view version) {
    return "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=" + std::string(version) + "\r\n";
}

TRunResult RunProgramWatched(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&, pid_t)>& whileRunning) {
    const fs::path outFile = fs::path(RENDO_TEST_TMP) / ("run-" + std::to_string(::getpid()) + ".out");
    const fs::path errFile = fs::path(RENDO_TEST_TMP) / ("run-" + std::to_string(::getpid()) + ".err");
    std::vector<std::string> argStrings = {program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TRunResult r;
    int status = 0;
    bool watching = static_cast<bool>(whileRunning);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > limitSeconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        if (watching && whileRunning(ReadFile(outFile), pid)) watching = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ExitStatus = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Stdout = ReadFile(outFile);
    r.Stderr = ReadFile(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

TRunResult RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, double limitSeconds,
                      const std::function<bool(const std::string&)>& whileRunning) {
    std::function<bool(const std::string&, pid_t)> watch;
    if (whileRunning) watch = [&whileRunning](const std::string& out, pid_t) { return whileRunning(out); };
    return RunProgramWatched(program, args, env, limitSeconds, watch);
}

TRunResult RunProgramSignalled(const fs::path& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, double limitSeconds,
                               const std::function<bool()>& ready, int signal) {
    return RunProgramWatched(program, args, env, limitSeconds, [&](const std::string&, pid_t pid) {
        if (!ready()) return false;
        ::kill(pid, signal);
        return true;
    });
}

sample::SampleOptions TemplateOptions() {
    sample::SampleOptions options;
    options.operatorPassword = std::string(kOperatorPassword);
    options.operatorCode = kOperatorCode;
    options.books = sample::BooksSize::Small;
    return options;
}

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
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    fs::create_directories(folder_ / "documents");
    MakePrivateFolder(WorkFolder());
    MakePrivateFolder(RuntimeDir());
    WriteFile(AppData() / "registry.ini", RegistryText("9.1.0"));
    WriteFile(GoodAssignments(),
              "[HJ_株主資本等変動計算書]\nSakuseiKubun=1\n"
              "HJ21_Jiyuu_8=純資産の部に直接計上されたその他有価証券評価差額金の増減\n");

    options_ = TemplateOptions();
    books_ = sample::CopySampleBooks(TemplateBooks(), folder_ / "books", options_);

    program_ = fs::path(RENDO_BINARY_DIR) / "bin" / "rendo-export";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env_[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env_["RENDO_COMMON_APPDATA"] = AppData().string();
    env_["XDG_DOCUMENTS_DIR"] = (folder_ / "documents").string();
    env_["TEMP"] = WorkFolder().string();
    env_["XDG_RUNTIME_DIR"] = RuntimeDir().string();
    env_["RENDO_OPERATOR_PASSWORD"] = std::string(kOperatorPassword);
    env_.erase("XDG_DATA_HOME");
}

void ExportFixture::TearDown() {
    if (!HasFailure()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

std::vector<std::string> ExportFixture::ExportArguments(std::size_t n, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--dataset", Dataset(n),        "--operator",   std::to_string(kOperatorCode),
                                     "--output",  Output().string(), "--system-dir", SystemFolder()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TRunResult ExportFixture::Export(std::size_t n, const std::vector<std::string>& extra, double limitSeconds) {
    return Run(ExportArguments(n, extra), limitSeconds);
}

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

void ExportFixture::ExecSystem(std::string_view sql) { RunSql(SystemFolder() + "/xraccdef.fdb", sql, true); }

std::vector<std::vector<std::string>> ExportFixture::QuerySystem(std::string_view sql) {
    return RunSql(SystemFolder() + "/xraccdef.fdb", sql, false);
}

}  // namespace rendo::app::testing
