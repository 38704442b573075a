#include "app/GroupExport.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "app/AppMessages.h"
#include "app/Hooks.h"
#include "app/InstanceGuard.h"
#include "app/OutputGuard.h"
#include "app/Shell.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "datasel/DataInfoLink.h"
#include "datasel/DataListFilter.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataSentakuRules.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/FileNameCase.h"
#include "platform/OsCalls.h"
#include "platform/OwnTemporaries.h"
#include "platform/PrivateTemp.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

// The output each thread of the run is on, with the folder of its equity
// work file (empty: the private TEMP folder itself).
struct TCurrent {
    fs::path Output;
    fs::path WorkFolder;
};
std::mutex currentMutex;
std::map<std::thread::id, TCurrent> currentOutputs;

void SetCurrentOutput(const fs::path& output, const fs::path& workFolder) {
    const std::lock_guard<std::mutex> lock(currentMutex);
    if (output.empty()) {
        currentOutputs.erase(std::this_thread::get_id());
    } else {
        currentOutputs[std::this_thread::get_id()] = {output, workFolder};
    }
}

// Changes a to z and nothing else. The bytes of multi-byte UTF-8 characters lie outside that
// range, so no character is broken.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return AsciiUpper(c); });
    return upper;
}

// Takes an unsigned char because a UTF-8 byte of 0x80 or more, negative in a signed char, would
// pass for a control character in the test against 0x20.
bool IsForbidden(unsigned char c) {
    return c < 0x20 || c == 0x7f ||
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// The device names Windows keeps for itself, whatever follows a dot.
bool IsReservedName(std::string_view stem) {
    // The name is judged up to its first dot: "con.2024" gives "CON" and is reserved.
    const std::string base = AsciiUpper(stem.substr(0, stem.find('.')));
    static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end()) return true;
    // The length is tested first, which keeps base[3] in range and lets "COM10" through.
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

// Trailing dots and blanks (an ideographic space too) go.
void TrimEnd(std::string& text) {
    // Loops because the kinds can alternate at the end, as in a dot after an ideographic space.
    // That space is three bytes in UTF-8, hence the separate branch.
    for (;;) {
        if (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
            text.pop_back();
        } else if (text.ends_with("\xE3\x80\x80")) {
            text.resize(text.size() - 3);
        } else {
            return;
        }
    }
}

// At most `bytes` bytes, cut before a character's first byte.
void CutUtf8(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    // text[end] exists because the text is longer than the limit. With a limit of 120 and a
    // three-byte character at 118 to 120, text[120] is a continuation byte, so end steps back to
    // 118 and the whole character goes.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

std::string SafeStem(std::string_view code, std::string_view company) {
    std::string stem;
    const std::string joined =
        std::string(platform::Trim(code)) + (platform::IsBlank(code) ? "" : "_") + std::string(platform::Trim(company));
    for (const char c : joined) stem += IsForbidden(static_cast<unsigned char>(c)) ? '_' : c;
    CutUtf8(stem, kMaxStemBytes);
    TrimEnd(stem);
    // No hidden file, and never "." or "..".
    stem.erase(0, stem.find_first_not_of('.'));
    if (stem.empty()) stem = "dataset";
    if (IsReservedName(stem)) stem.insert(0, "_");
    return stem;
}

// `fromBooks`: a text of the books or the paths, which a spreadsheet must
// not take for a formula.
std::string CsvField(std::string_view text, bool fromBooks = false) {
    std::string field = "\"";
    // The apostrophe goes inside the quotes: =1+1 becomes "'=1+1".
    if (fromBooks && !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        field += '\'';
    for (const char c : text) {
        // A quote within the text is doubled, as CSV requires: a"b is written "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// Counts terminal columns, not bytes, since Japanese text differs in the two. The comparison keeps
// the unsigned subtraction from wrapping when the text is wider than the column.
std::string Padded(std::string_view text, std::size_t width) {
    const std::size_t shown = platform::DisplayWidth(text);
    return std::string(text) + std::string(shown < width ? width - shown : 0, ' ');
}

// The datasets of the group as the selection of the export's kind offers
// them to the operator: the data list of the group and data place, through
// the conditions the wizard passes to the selection dialog.
datasel::TDataListArray GroupList(TRendoShell& shell, bool offeredOnly) {
    db::TDM& dm = *shell.DataModule;
    datasel::TDataSentakuListCtl list(dm);
    const std::uint8_t kind = db::ConnectKind();
    const bool serverKind = kind == db::kConnectClientServer || kind == db::kConnectTerminal;
    list.SetDataPlace(serverKind ? dm.SysDefRec.SettingInt(kDataPlaceKey) : 0);
    datasel::TDataListArray rows;
    // A list that cannot be read comes back empty. With --all the run then ends for want of data;
    // with --datasets the folders go on without a code or company from the list.
    if (!list.Execute(0, 1, "", false)) return rows;
    for (const datasel::TDataSentakuRec& p : list.Parents()) rows.push_back(p.Rec);
    // Folders named by the user are matched against the unfiltered list, so one the dialog would
    // not offer still finds its code and company.
    if (!offeredOnly) return rows;
    datasel::TDataListConditions conditions;
    const datasel::TDataSentakuParams params =
        datasel::ParseSentakuParams(ParameterLines(DataSelectionParameters(*shell.Export)));
    datasel::ApplyCallerConditions(params, conditions);
    // Set after ApplyCallerConditions, so the group and list kind given here override whatever the
    // parameters put there.
    conditions.GroupId = db::SystemDef().GroupNo;
    conditions.ListKind = datasel::TListKind::All;
    return datasel::SelectDataList(rows, conditions, 0, false);
}

// The same folder however it is spelt (relative or absolute, through a
// link, with dot parts): its absolute path with links resolved as far as it
// exists.
std::string FolderKey(std::string_view folder) {
    const fs::path given = platform::PathFromUtf8(platform::Trim(folder));
    // A folder that is there is known by the system's identity of it,
    // whatever the spelling: through a link, and on Windows in another case
    // or by its short (8.3) name. (A file system that numbers no file, index
    // 0, is left to the spelling.)
    if (const std::optional<platform::TFileIdentity> id = platform::FileIdentityOf(given); id && id->Index != 0)
        return "\x01" + std::to_string(id->Device) + ":" + std::to_string(id->Index);
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(given, ec), ec);
    if (ec) resolved = given.lexically_normal();
    const std::u8string normal = resolved.generic_u8string();
    std::string key(normal.begin(), normal.end());
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// A status other than written or stopped counts as a failure, so an unknown one cannot pass for
// success.
TGroupResult ResultOf(int status) {
    switch (status) {
        case kExitWritten: return TGroupResult::Written;
        case kExitStopped: return TGroupResult::Stopped;
        default: return TGroupResult::Failed;
    }
}

void Show(std::string_view text) { db::Messages().Show(text, db::MsgIcon::Error, db::MsgButtons::Ok); }

// The store a single run does when its shell closes (with the operator's
// automatic option), for the dataset just exported.
void StoreBack(TRendoShell& shell) {
    if (db::LaunchMode() != db::kLaunchStandalone || db::SystemDef().DataPath.empty()) return;
    db::TDM& dm = *shell.DataModule;
    if (!dm.IBDatabaseDEF.Connected()) dm.fnAccDefConnected(db::SystemDef().ServerHost, true);
    shell.StoreSharedData(dm.SysDefRec.AutoShareData());
}

// `text` with every byte that does not belong to a well-formed UTF-8
// character replaced by U+FFFD; `replaced` is set when one was.
std::string ValidUtf8(std::string_view text, bool& replaced) {
    std::string out;
    while (!text.empty()) {
        const platform::Utf8Char c = platform::DecodeUtf8(text);
        if (c.length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            replaced = true;
        } else {
            out.append(text.substr(0, c.length));
            text.remove_prefix(c.length);
        }
    }
    return out;
}

}  // namespace

std::string GroupFileName(std::string_view code, std::string_view company, std::set<std::string>& taken) {
    const std::string stem = SafeStem(code, company);
    std::string name = stem + ".xml";
    for (int n = 2; taken.contains(platform::FileNameCaseKey(name)); ++n) {
        name = stem + "_" + std::to_string(n) + ".xml";
    }
    taken.insert(platform::FileNameCaseKey(name));
    return name;
}

std::vector<std::string> ReadDatasetsFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("データセットの一覧を開けません: " + platform::Utf8FromPath(file));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("データセットの一覧を読めません: " + platform::Utf8FromPath(file));
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    std::vector<std::string> folders;
    std::set<std::string> seen;
    std::size_t at = 0;
    // Ends even without a final newline: for the three bytes "a\nb", `at` goes 0, 2, 4. After a
    // final newline one more empty line is read and skipped.
    while (at <= bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string_view raw = std::string_view(bytes).substr(at, end - at);
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        const std::string line(platform::Trim(raw));
        at = end + 1;
        if (line.empty() || line.front() == '#') continue;
        // The key serves the comparison alone. The first spelling is what is kept, in the order of
        // the file.
        if (seen.insert(FolderKey(line)).second) folders.push_back(line);
    }
    return folders;
}

std::string_view ResultText(TGroupResult result) {
    switch (result) {
        case TGroupResult::Written: return "作成";
        case TGroupResult::Stopped: return "要修正";
        default: return "失敗";
    }
}

TGroupTieOut GroupTieOutOf(const std::vector<corptax::TTieOutCheck>& checks) {
    if (checks.empty()) return TGroupTieOut::NotChecked;
    bool anyTied = false;
    for (const corptax::TTieOutCheck& c : checks) {
        if (c.Result == corptax::TTieOutResult::NotTied) return TGroupTieOut::NotTied;
        anyTied = anyTied || c.Result == corptax::TTieOutResult::Tied;
    }
    // Checks that all had nothing to compare passed nothing.
    return anyTied ? TGroupTieOut::Tied : TGroupTieOut::NotApplicable;
}

std::string_view TieOutText(TGroupTieOut tieOut) {
    switch (tieOut) {
        case TGroupTieOut::Tied: return "一致";
        case TGroupTieOut::NotTied: return "不一致";
        case TGroupTieOut::NotApplicable: return "対象外";
        default: return "-";
    }
}

std::string GroupTable(const std::vector<TGroupRow>& rows) {
    const std::array<std::string, 6> header{"コード", "会社名", "結果", "検算", "ファイル", "秒"};
    std::vector<std::array<std::string, 6>> lines{header};
    for (const TGroupRow& r : rows) {
        lines.push_back({r.Code, r.Company.empty() ? r.Folder : r.Company, std::string(ResultText(r.Result)),
                         std::string(TieOutText(r.TieOut)),
                         r.File.empty() ? "-" : platform::Utf8FromPath(platform::PathFromUtf8(r.File).filename()),
                         SecondsText(r.Seconds)});
    }
    // Widths are taken over the header and every row before a line is laid out, so the widest cell
    // sets its column.
    std::array<std::size_t, 6> width{};
    for (const auto& line : lines)
        for (std::size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], platform::DisplayWidth(line[i]));
    std::string table;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) text += Padded(line[i], width[i]) + "  ";
        // The seconds right-aligned.
        const std::size_t shown = platform::DisplayWidth(line.back());
        text += std::string(shown < width.back() ? width.back() - shown : 0, ' ') + line.back();
        table += text + "\n";
    }
    return table;
}

std::string GroupReportCsv(const std::vector<TGroupRow>& rows) {
    // The byte-order mark lets spreadsheet programs recognise the text as UTF-8.
    std::string csv = "\xEF\xBB\xBF";
    csv += "\"コード\",\"会社名\",\"データフォルダ\",\"結果\",\"検算\",\"ファイル\",\"秒\"\r\n";
    for (const TGroupRow& r : rows) {
        // Texts from the data and paths are guarded against formulas. The fixed words are not, or
        // the "-" of an unchecked tie-out would gain an apostrophe.
        csv += CsvField(r.Code, true) + "," + CsvField(r.Company, true) + "," + CsvField(r.Folder, true) + "," +
               CsvField(ResultText(r.Result)) + "," + CsvField(TieOutText(r.TieOut)) + "," + CsvField(r.File, true) +
               "," + CsvField(SecondsText(r.Seconds)) + "\r\n";
    }
    return csv;
}

// A failure outranks everything and returns at once, whereas a stop is remembered until the last
// row has been seen. No rows counts as failed, so a run that did nothing does not report success.
int GroupExitStatus(const std::vector<TGroupRow>& rows) {
    if (rows.empty()) return kExitFailed;
    bool stopped = false;
    for (const TGroupRow& r : rows) {
        if (r.Result == TGroupResult::Failed) return kExitFailed;
        stopped = stopped || r.Result == TGroupResult::Stopped;
    }
    return stopped ? kExitStopped : kExitWritten;
}

void RemoveGroupCurrentTemporaries() noexcept {
    try {
        std::vector<TCurrent> current;
        {
            const std::lock_guard<std::mutex> lock(currentMutex);
            for (const auto& [thread, c] : currentOutputs) current.push_back(c);
        }
        for (const TCurrent& c : current) {
            std::optional<corptax::TEquityWorkFolder> work;
            if (!c.WorkFolder.empty()) work.emplace(c.WorkFolder);
            std::error_code ec;
            const fs::path output = fs::absolute(c.Output, ec);
            if (!ec) RemoveRunTemporaries(output);
        }
    } catch (...) {
        // A later run removes what is left.
    }
}

int GroupJobs(const THeadlessOptions& options) {
    if (options.Jobs) return *options.Jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1U, 4U));
}

namespace {

// What the workers of a killed group run left in their work folders
// ("job-<k>" in the private TEMP folder), whatever --jobs that run had.
// Never throws.
void RemoveWorkerTemporaries() noexcept {
    try {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(platform::PrivateTempFolder(), ec)) {
            if (!e.is_directory(ec) || !platform::Utf8FromPath(e.path().filename()).starts_with("job-")) continue;
            const corptax::TEquityWorkFolder work(e.path());
            const fs::path equity = corptax::EquitySettingsFile();
            platform::RemoveLeftTemporaries(equity.parent_path(), platform::Utf8FromPath(equity.filename()));
        }
    } catch (...) {
        // Nothing of ours can be there when the folder cannot be had.
    }
}

// A worker's messages of one dataset, kept to be shown through the
// process's service after the dataset's line (a question got the answer
// that changes nothing, as without anybody to ask).
class TKeptMessages final : public db::IMessageService {
public:
    struct TKept {
        std::string Text, Detail;
        db::MsgIcon Icon;
        db::MsgButtons Buttons;
    };
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons buttons,
                       std::string_view detail) override {
        kept_.push_back({std::string(text), std::string(detail), icon, buttons});
        std::string ignored;
        return db::StderrForm(ignored, text, icon, buttons, detail);
    }
    std::vector<TKept> Take() { return std::exchange(kept_, {}); }

private:
    std::vector<TKept> kept_;
};

void ShowKept(const std::vector<TKeptMessages::TKept>& kept) {
    for (const TKeptMessages::TKept& m : kept) (void)db::Messages().Show(m.Text, m.Icon, m.Buttons, m.Detail);
}

// What an export object remembers in Miratos.ini.
struct TRemembered {
    std::string LastData, KomonsakiName, ExportFile;
};

// The PDFs of a group run are painted on the run's own thread, which lives
// as long as the process: the painting leaves data of Qt's own on the
// thread that paints (a regular expression's stack, ...), which MinGW's
// threads free wrongly when a worker's thread ends (the run crashed there
// on Windows). A worker hands its painting here and waits for it; the run's
// thread paints while it waits for the rows.
class TRunThreadPainting final : public IPdfService {
public:
    explicit TRunThreadPainting(IPdfService* pdf) : pdf_(pdf), runThread_(std::this_thread::get_id()) {}

    // On a worker: painted by the run's thread (its exception rethrown
    // here); on the run's thread: painted at once.
    void Write(const fs::path& file, const fs::path& pdf) override {
        if (std::this_thread::get_id() == runThread_) {
            pdf_->Write(file, pdf);
            return;
        }
        TCall call{&file, &pdf, {}, false};
        std::unique_lock<std::mutex> lock(mutex_);
        calls_.push_back(&call);
        changed_.notify_all();
        changed_.wait(lock, [&call] { return call.Made; });
        if (call.Failure) std::rethrow_exception(call.Failure);
    }

    // The lock a worker puts its row in place under, announcing it with
    // Changed(), so that the run's thread waits for rows and paintings alike.
    std::mutex& Mutex() { return mutex_; }
    void Changed() { changed_.notify_all(); }

    // On the run's thread, `lock` holding Mutex(): paints what the workers
    // hand until `ready()` holds.
    template <class TReady>
    void PaintUntil(std::unique_lock<std::mutex>& lock, const TReady& ready) {
        for (;;) {
            while (!calls_.empty()) {
                TCall* call = calls_.front();
                calls_.erase(calls_.begin());
                lock.unlock();
                try {
                    pdf_->Write(*call->File, *call->Pdf);
                } catch (...) {
                    call->Failure = std::current_exception();
                }
                lock.lock();
                call->Made = true;
                changed_.notify_all();
            }
            if (ready()) return;
            changed_.wait(lock);
        }
    }

private:
    struct TCall {
        const fs::path* File;
        const fs::path* Pdf;
        std::exception_ptr Failure;
        bool Made;
    };
    IPdfService* pdf_;
    std::thread::id runThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TCall*> calls_;
};

// The group over `jobs` workers, each with a shell of its own (its export
// object, its data module and connections) made here one after another: the
// start-up writes the process's settings, which the workers then only read.
// Each worker's thread has its own copy of the system settings as the logon
// left them, its own work folder for the equity work file, and keeps its
// messages; the rows, their lines and their messages come out in the list's
// order as each is done.
template <class TExportOne, class TLine, class TProgress>
std::vector<TGroupRow> RunWorkers(TRendoShell& shell, const THeadlessEnvironment& env, std::size_t jobs,
                                  std::size_t count, const TExportOne& exportOne, const TLine& datasetLine,
                                  const TProgress& progressLine, TRunThreadPainting& painting) {
    const db::TSystemDef logged = db::SystemDef();
    std::vector<std::unique_ptr<TRendoShell>> workers;
    std::vector<fs::path> folders;
    const fs::path temp = platform::PrivateTempFolder();
    for (std::size_t k = 0; k < jobs; ++k) {
        auto w = std::make_unique<TRendoShell>(SilentProgress());
        w->StateClearing = shell.StateClearing;
        if (!w->FormCreate(env.Executable)) break;
        w->DataModule = std::make_unique<db::TDM>();
        w->DataModule->AppVersion = w->Export->ConnectedProgramVer;
        datasel::InstallDataListLinks(*w->DataModule);
        w->DataModule->SysDefRec = shell.DataModule->SysDefRec;
        w->ComponentName = shell.ComponentName;
        // Inside the private folder, private as it is.
        const fs::path folder = temp / ("job-" + std::to_string(k + 1));
        std::error_code ec;
        fs::create_directory(folder, ec);
        if (ec || !fs::is_directory(folder, ec)) {
            Show(std::string(msg::kUnexpected) + "\r" + platform::Utf8FromPath(folder));
            break;
        }
        workers.push_back(std::move(w));
        folders.push_back(folder);
    }

    struct TDone {
        bool Done = false;
        TGroupRow Row;
        std::vector<TKeptMessages::TKept> Messages;
        TRemembered Remembered;
    };
    std::vector<TDone> done(count);
    std::mutex& doneMutex = painting.Mutex();
    std::atomic<std::size_t> next{0};
    const auto work = [&](std::size_t k) {
        TRendoShell& w = *workers[k];
        const db::TThreadSystemDef own(logged);
        const db::TThreadDataModule module(*w.DataModule);
        const corptax::TEquityWorkFolder workFolder(folders[k]);
        TKeptMessages kept;
        const db::TThreadMessages messages(kept);
        db::TDM& dm = *w.DataModule;
        try {
            // Its reads of the system database in one transaction, as the run's.
            dm.IBTransactionDEF.SetHeld(true);
            (void)dm.fnAccDefConnected(db::SystemDef().ServerHost, true);
        } catch (const std::exception& e) {
            Show(e.what());
        }
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) break;
            TDone d;
            d.Row = exportOne(w, i, folders[k]);
            d.Messages = kept.Take();
            d.Remembered = {w.Export->LastData, w.Export->KomonsakiName, w.Export->ExportFile};
            d.Done = true;
            {
                const std::lock_guard<std::mutex> lock(doneMutex);
                done[i] = std::move(d);
            }
            painting.Changed();
        }
        try {
            if (dm.IBDatabaseDEF.Connected()) dm.IBDatabaseDEF.Close();
        } catch (const std::exception& e) {
            Show(e.what());
        }
        const std::vector<TKeptMessages::TKept> rest = kept.Take();
        if (!rest.empty()) {
            const std::lock_guard<std::mutex> lock(doneMutex);
            // Shown by the run's thread with the last dataset.
            for (const TKeptMessages::TKept& m : rest) done.back().Messages.push_back(m);
        }
    };

    std::vector<TGroupRow> rows;
    if (workers.empty()) {
        // No worker could be made (shown): one after another on the run's shell.
        for (std::size_t i = 0; i < count; ++i) {
            datasetLine(i);
            rows.push_back(exportOne(shell, i, fs::path{}));
            progressLine(i, rows.back());
        }
        return rows;
    }
    TRemembered remembered{shell.Export->LastData, shell.Export->KomonsakiName, shell.Export->ExportFile};
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 0; k < workers.size(); ++k) threads.emplace_back(work, k);
        for (std::size_t i = 0; i < count; ++i) {
            TDone d;
            {
                std::unique_lock<std::mutex> lock(doneMutex);
                painting.PaintUntil(lock, [&] { return done[i].Done; });
                d = std::move(done[i]);
                done[i].Messages.clear();
            }
            datasetLine(i);
            ShowKept(d.Messages);
            progressLine(i, d.Row);
            rows.push_back(std::move(d.Row));
            remembered = std::move(d.Remembered);
        }
    }
    // Every thread has ended: what the last worker closed is shown.
    if (!done.empty()) ShowKept(done.back().Messages);
    // The workers' shells go (each writes Miratos.ini as its export object
    // goes), the run's hooks back in place, and the run's export object
    // remembers what the last dataset of the list left, as a single run's.
    workers.clear();
    datasel::InstallDataListLinks(*shell.DataModule);
    ProcessQueryHook() = ShellProcessQuery;
    shell.Export->LastData = remembered.LastData;
    shell.Export->KomonsakiName = remembered.KomonsakiName;
    shell.Export->ExportFile = remembered.ExportFile;
    return rows;
}

// A fatal database error (the server's connection lost, the engine's
// consistency check) ends a single run's process; a group run is ended by
// it in order instead: the workers stay on their threads, the dataset being
// exported writes no file and is closed as any other (its "in use" mark set
// back), every dataset not yet started fails with the reason, and the run
// ends with the table, the report and status 2. Installed for the whole run,
// its shell's closing included.
class TFatalDbErrorEndsTheRun {
public:
    // The data module has set its fatal flag before it asks for the end;
    // the run reads the flag.
    TFatalDbErrorEndsTheRun() { db::SetTerminateHandler([] {}); }
    ~TFatalDbErrorEndsTheRun() { db::SetTerminateHandler(nullptr); }
    TFatalDbErrorEndsTheRun(const TFatalDbErrorEndsTheRun&) = delete;
    TFatalDbErrorEndsTheRun& operator=(const TFatalDbErrorEndsTheRun&) = delete;
};

}  // namespace

int RunGroupExport(const THeadlessOptions& o, const THeadlessEnvironment& env) {
    const TFatalDbErrorEndsTheRun fatalEnds;
    std::error_code ec;
    const fs::path dir = fs::absolute(platform::PathFromUtf8(o.OutputDir), ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Show("出力フォルダがありません: " + o.OutputDir);
        return kExitFailed;
    }
    // Found before any export, not after the last.
    if (!platform::FolderWritable(dir)) {
        Show(std::string(msg::kOutputFolderReadOnly) + "\r" + platform::Utf8FromPath(dir));
        return kExitFailed;
    }
    std::vector<std::string> listed;
    if (o.DatasetsFile) {
        try {
            listed = ReadDatasetsFile(platform::PathFromUtf8(*o.DatasetsFile));
        } catch (const std::runtime_error& e) {
            Show(e.what());
            return kExitFailed;
        }
    }
    std::optional<fs::path> report;
    if (o.ReportFile) {
        report = fs::absolute(platform::PathFromUtf8(*o.ReportFile), ec);
        if (ec || !CheckOutputPath(*report, TWrittenFile::Report)) return kExitFailed;
    }

    // --pdf-dir: each file's PDF there, under the file's name.
    std::optional<fs::path> pdfDir;
    if (!o.PdfDir.empty()) {
        if (!PdfAvailable(env)) return kExitFailed;
        pdfDir = fs::absolute(platform::PathFromUtf8(o.PdfDir), ec);
        if (ec || !fs::is_directory(*pdfDir, ec)) {
            db::Messages().Show(msg::kPdfFolderMissing, db::MsgIcon::Error, db::MsgButtons::Ok, o.PdfDir);
            return kExitFailed;
        }
    }

    const std::optional<platform::TInstanceLock> guard = AcquireInstanceGuard();
    if (!guard) return kExitFailed;
    // No other run of this user is writing it while the guard is held.
    if (report) platform::RemoveLeftTemporaries(report->parent_path(), platform::Utf8FromPath(report->filename()));
    RemoveWorkerTemporaries();

    TRendoShell shell(env.Progress != nullptr ? *env.Progress : SilentProgress());
    if (!StartAndLogOn(shell, o, env)) return kExitFailed;

    // The datasets, with their code and company from the data list.
    struct TPlanned {
        std::string Folder, Code, Company;
        std::string Listed;  // the folder as the list spells it (Folder is the one opened)
    };
    std::vector<TPlanned> planned;
    const datasel::TDataListArray list = GroupList(shell, o.All);
    if (o.All) {
        for (const datasel::TDataListRec& r : list)
            planned.push_back({r.LocalPath, r.DATACODE, r.SHOUGOU, r.LocalPath});
    } else {
        std::vector<std::string> keys;
        for (const datasel::TDataListRec& r : list) keys.push_back(FolderKey(r.LocalPath));
        for (const std::string& folder : listed) {
            TPlanned p{folder, "", "", folder};
#ifndef _WIN32
            // Opened by its absolute path: a relative one with a backslash in
            // a name would be joined with it as a separator.
            if (const fs::path given = platform::PathFromUtf8(folder); given.is_relative()) {
                std::error_code absoluteError;
                const fs::path absolute = fs::absolute(given, absoluteError).lexically_normal();
                if (!absoluteError) p.Folder = platform::Utf8FromPath(absolute);
            }
#endif
            const std::string key = FolderKey(folder);
            for (std::size_t k = 0; k < list.size(); ++k) {
                const datasel::TDataListRec& r = list[k];
                if (keys[k] == key) {
                    p.Code = r.DATACODE;
                    p.Company = r.SHOUGOU;
                    break;
                }
            }
            if (p.Code.empty() && p.Company.empty())
                p.Company = platform::Utf8FromPath(platform::PathFromUtf8(FolderKey(folder)).filename());
            planned.push_back(p);
        }
    }
    // The report and the table are UTF-8: a folder's name that is not is
    // shown with U+FFFD for each byte it cannot be read by (the folder
    // itself is opened as listed).
    std::vector<std::string> shownFolder;
    for (TPlanned& p : planned) {
        bool replaced = false;
        shownFolder.push_back(ValidUtf8(p.Listed, replaced));
        p.Company = ValidUtf8(p.Company, replaced);
        if (replaced) {
            db::Messages().Show(std::string(msg::kFolderNotUtf8) + "\r" + shownFolder.back(), db::MsgIcon::Warning,
                                db::MsgButtons::Ok);
        }
    }
    if (planned.empty()) {
        Show(o.All ? "出力できるデータがありません。" : "データセットの一覧にフォルダがありません。");
        return kExitFailed;
    }

    // The names of the files, chosen before any is written.
    std::vector<fs::path> outputs;
    {
        std::set<std::string> taken;
        for (const TPlanned& p : planned)
            outputs.push_back(dir / platform::PathFromUtf8(GroupFileName(p.Code, p.Company, taken)));
    }
    // The report is none of the run's files: the books of any dataset of
    // the list, the settings, the list of folders, a file the run writes.
    if (report) {
        std::vector<fs::path> files = ProtectedFiles(shell, o, env, "", *report);
        for (const TPlanned& p : planned) {
            for (const fs::path& f : FilesOfTheRun(env.Executable, "", {p.Folder}, std::nullopt)) files.push_back(f);
        }
        files.insert(files.end(), outputs.begin(), outputs.end());
        if (!CheckOutputIsNoFileOfTheRun(*report, files, TWrittenFile::Report)) return kExitFailed;
    }

    const std::size_t count = planned.size();
    std::mutex pdfMutex;
    TRunThreadPainting painting(env.Pdf);
    THeadlessEnvironment paintingEnv = env;
    if (env.Pdf != nullptr) paintingEnv.Pdf = &painting;
    // One dataset on `shell` (the run's own, or a worker's), its files in
    // place whole or not at all.
    const auto exportOne = [&](TRendoShell& shell, std::size_t i, const fs::path& workFolder) {
        const TPlanned& p = planned[i];
        TGroupRow row;
        row.Folder = shownFolder[i];
        row.Code = p.Code;
        row.Company = p.Company;
        const fs::path& output = outputs[i];
        if (db::FatalDbError()) {
            // The run is ending: nothing more is opened.
            Show(std::string(msg::kEndedByFatalDbError));
            row.Result = TGroupResult::Failed;
            return row;
        }
        const auto started = std::chrono::steady_clock::now();
        // No other run of this user is writing them while the guard is held.
        RemoveRunTemporaries(output);
        SetCurrentOutput(output, workFolder);
        shell.TieOutChecks.clear();
        std::optional<fs::path> pdf;
        if (pdfDir) {
            pdf = GroupPdfPath(*pdfDir, output);
            RemoveRunTemporaries(*pdf);
        }
        int status = kExitFailed;
        bool written = false;
        {
            // The export's reads go on to the close, which describes the
            // dataset in its information file with what the export read.
            const db::TExportReads reads(*shell.DataModule);
            // The names are the program's own: a link there is never written
            // through (refused now, and again when the file is put in place).
            const platform::TLinksAtTargetRefused noLinks(output);
            std::optional<platform::TLinksAtTargetRefused> noPdfLinks;
            if (pdf) noPdfLinks.emplace(*pdf);
            bool writable = true;
            try {
                platform::ReplaceTarget(output);
            } catch (const platform::EReplaceFileError& e) {
                Show(std::string(msg::kOutputNotReplaceable) + "\r" + platform::Utf8FromPath(output) + "\r" + e.what());
                writable = false;
            }
            if (writable && pdf) {
                try {
                    platform::ReplaceTarget(*pdf);
                } catch (const platform::EReplaceFileError& e) {
                    Show(std::string(msg::kPdfNotReplaceable) + "\r" + platform::Utf8FromPath(*pdf) + "\r" + e.what());
                    writable = false;
                }
            }
            // The PDF is never the report (the files of the run and this
            // dataset's file are checked with the output).
            if (writable && !(pdf && report && !CheckPdfPath(*pdf, {*report})))
                status = ExportOneDataset(shell, o, env, p.Folder, output, false, pdf);
            written = status == kExitWritten;
            if (written) {
                // The painting of the PDFs is one at a time.
                const std::lock_guard<std::mutex> painting(pdfMutex);
                status = ShowAndPrintWrittenFile(output, nullptr, pdf, paintingEnv);
            }
            // Closed as a single run closes it: its information file back
            // to normal before the next is opened.
            shell.DisconnectDataset();
        }
        // One whose attachment was lost is set back all the same.
        if (shell.DataConnected) {
            shell.DataModule->AccDatDisconnect(db::SystemDef().DataPath, true, false);
            shell.DataConnected = false;
        }
        // A shared working copy fetched for it is stored back now, as a
        // single run stores it when it ends, so that no dataset of the group
        // stays taken out.
        StoreBack(shell);
        SetCurrentOutput({}, {});
        row.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        row.Result = ResultOf(status);
        row.TieOut = GroupTieOutOf(shell.TieOutChecks);
        // A file written whose PDF failed is listed with its failure.
        if (written) row.File = platform::Utf8FromPath(output);
        return row;
    };
    const auto progressLine = [&](std::size_t i, const TGroupRow& row) {
        if (env.Progress == nullptr) return;
        const TPlanned& p = planned[i];
        env.Progress->Show("", std::to_string(i + 1) + "/" + std::to_string(count) + " " +
                                   (p.Company.empty() ? p.Folder : p.Company) + " " + SecondsText(row.Seconds) + " s");
    };
    const auto datasetLine = [&](std::size_t i) {
        if (env.Diagnostics == nullptr) return;
        // The progress line goes before a line of its own is written.
        if (env.Progress != nullptr) env.Progress->Hide();
        *env.Diagnostics << "[" << i + 1 << "/" << count << "] " << shownFolder[i] << "\n";
        env.Diagnostics->flush();
    };

    std::vector<TGroupRow> rows;
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(GroupJobs(o)), count);
    if (jobs <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            datasetLine(i);
            rows.push_back(exportOne(shell, i, {}));
            progressLine(i, rows.back());
        }
    } else {
        rows = RunWorkers(shell, env, jobs, count, exportOne, datasetLine, progressLine, painting);
    }
    if (env.Progress != nullptr) env.Progress->Hide();

    if (!o.Quiet && env.Summary != nullptr) {
        *env.Summary << GroupTable(rows);
        env.Summary->flush();
    }
    int status = GroupExitStatus(rows);
    // Whatever was written before it, a run a fatal error ended has failed.
    if (db::FatalDbError()) status = kExitFailed;
    if (report) {
        try {
            platform::ReplaceFile(*report, GroupReportCsv(rows));
        } catch (const std::exception& e) {
            Show(std::string(msg::kReportNotWritten) + "\r" + platform::Utf8FromPath(*report) + "\r" + e.what());
            status = kExitFailed;
        }
    }
    return status;
}

}  // namespace rendo::app
