#include "db/fb/SqlTrace.h"

#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

#include "db/fb/EIBError.h"
#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "platform/OsCalls.h"
#include "platform/SystemErrorText.h"

namespace rendo::db::fb {

namespace {

// Written as the first line of a new trace and compared whole by ReadSqlTrace, so changing this
// text makes existing traces unreadable to it.
constexpr std::string_view kHeader = "rendo-sql-trace\t1";

EIBError TraceError(std::string_view format, std::initializer_list<std::string_view> args) {
    return EIBError(TIBClientError::SqlTraceFailed, FormatMessage(format, args));
}

// The backslash is escaped as well, otherwise a text holding a backslash followed by the letter t
// would read back as a tab. The result holds no raw tab or line break, which is what lets Split
// and getline cut the file apart.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
}

// Undoes AppendEscaped. A lone backslash at the end, or an unknown letter after one, gives
// nothing, and ReadSqlTrace then reports the line as bad.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; the loop's own ++i then passes it.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Keeps empty parts and gives at least one: "a,,b" gives three parts, and an empty line gives one
// empty part. The parts are views into the caller's buffer and hold only while that buffer is
// unchanged.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

template <typename T>
std::optional<T> Number(std::string_view text) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer is compared too:
    // "12x" would otherwise read as 12. A value outside T's range sets r.ec and gives nothing as
    // well.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE3 is negative and would give a wrong index; as
        // unsigned it gives 14 and 3, written "e3".
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        // Both digits must be used: for "4g" from_chars succeeds after the 4, and only the pointer
        // shows that the pair is bad.
        if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// The open trace: the file the variable named when it was opened.
struct TTraceFile {
    // Guards Name and Out, which belong together: Name is set only after Out has been opened on
    // that file.
    std::mutex Mutex;
    std::string Name;  // "" while no trace is open
    std::ofstream Out;
};

TTraceFile& Trace() {
    static TTraceFile trace;
    return trace;
}

}  // namespace

namespace detail {

// A parameter's value as a trace field and back.
struct TParamCodec {
    // std::visit picks the branch by the type held. A type added to the variant without a branch
    // here would leave the field empty, which Decode rejects.
    static std::string Encode(const TIBParam& p) {
        std::string out;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    out = "null";
                } else if constexpr (std::is_same_v<T, TIBParam::Secret>) {
                    out = "secret";
                } else if constexpr (std::is_same_v<T, TIBParam::Text>) {
                    out = "text:";
                    AppendEscaped(out, v.value);
                } else if constexpr (std::is_same_v<T, TIBParam::Bytes>) {
                    // Raw bytes may hold tabs or line breaks; two hex digits for each byte keep
                    // them off the line without escaping.
                    out = "bytes:" + Hex(v.value);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    out = "int32:" + std::to_string(v);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    out = "int64:" + std::to_string(v);
                } else if constexpr (std::is_same_v<T, Currency>) {
                    // The raw integer is written, so nothing is rounded: 12.5 becomes
                    // "currency:125000".
                    out = "currency:" + std::to_string(v.Raw());
                } else if constexpr (std::is_same_v<T, double>) {
                    char buf[64];
                    // Without a format or precision to_chars gives the shortest digits that read
                    // back as the same double, whatever the locale. The longest such text has 24
                    // characters, so the buffer cannot overflow and r.ec needs no check.
                    const auto r = std::to_chars(buf, buf + sizeof buf, v);
                    out = "double:" + std::string(buf, r.ptr);
                } else if constexpr (std::is_same_v<T, TDate>) {
                    out = "date:" + std::to_string(v.Serial());
                } else if constexpr (std::is_same_v<T, TDateTime>) {
                    // Five numbers in the order Decode expects, without zero padding: 9:05:00 on
                    // day 45000 is "timestamp:45000:9:5:0:0".
                    out = "timestamp:" + std::to_string(v.date.Serial()) + ":" + std::to_string(v.hour) + ":" +
                          std::to_string(v.minute) + ":" + std::to_string(v.second) + ":" + std::to_string(v.fraction);
                }
            },
            p.value_);
        return out;
    }

    // Nothing when the field is not a parameter.
    static std::optional<TIBParam> Decode(std::string_view field) {
        TIBParam p("");
        // Only the first colon parts the kind from the value, so "text:a:b" keeps "a:b". hasValue
        // separates "text:", an empty text, from "text", which is no parameter.
        const std::size_t colon = field.find(':');
        const std::string_view kind = field.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view{} : field.substr(colon + 1);
        const bool hasValue = colon != std::string_view::npos;
        if (kind == "null" && !hasValue) return p;
        if (kind == "secret" && !hasValue) {
            p.value_ = TIBParam::Secret{};
            return p;
        }
        if (!hasValue) return std::nullopt;
        if (kind == "text") {
            const auto text = Unescaped(value);
            if (!text) return std::nullopt;
            p.value_ = TIBParam::Text{*text};
        } else if (kind == "bytes") {
            const auto bytes = FromHex(value);
            if (!bytes) return std::nullopt;
            p.value_ = TIBParam::Bytes{*bytes};
        } else if (kind == "int32") {
            const auto v = Number<std::int32_t>(value);
            if (!v) return std::nullopt;
            p.value_ = *v;
        } else if (kind == "int64") {
            const auto v = Number<std::int64_t>(value);
            if (!v) return std::nullopt;
            p.value_ = *v;
        } else if (kind == "currency") {
            const auto v = Number<std::int64_t>(value);
            if (!v) return std::nullopt;
            p.value_ = Currency::FromRaw(*v);
        } else if (kind == "double") {
            const auto v = Number<double>(value);
            if (!v) return std::nullopt;
            p.value_ = *v;
        } else if (kind == "date") {
            const auto v = Number<std::int32_t>(value);
            if (!v) return std::nullopt;
            p.value_ = TDate::FromSerial(*v);
        } else if (kind == "timestamp") {
            const auto parts = Split(value, ':');
            if (parts.size() != 5) return std::nullopt;
            std::optional<std::int32_t> n[5];
            for (std::size_t i = 0; i < 5; ++i)
                if (!(n[i] = Number<std::int32_t>(parts[i]))) return std::nullopt;
            TDateTime t;
            t.date = TDate::FromSerial(*n[0]);
            t.hour = *n[1];
            t.minute = *n[2];
            t.second = *n[3];
            t.fraction = *n[4];
            p.value_ = t;
        } else {
            return std::nullopt;
        }
        return p;
    }
};

namespace {

// A database's or an information file's name (.fdb, .ini, in any case).
bool IsBooksName(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".fdb" || ext == ".ini";
}

}  // namespace

bool SqlTraceWanted() {
    const std::optional<std::string> wanted = platform::EnvironmentVariable(kSqlTraceVariable);
    TTraceFile& trace = Trace();
    const std::lock_guard lock(trace.Mutex);
    if (!wanted || wanted->empty()) {
        if (!trace.Name.empty()) {
            trace.Out.close();
            trace.Name.clear();
        }
        return false;
    }
    if (trace.Name == *wanted) return true;
    trace.Out.close();
    trace.Name.clear();
    const std::filesystem::path file = platform::PathFromUtf8(*wanted);
    // Never at a name the books take (a database, a dataset's information
    // file), even where none is yet: the accounting product would open it.
    if (IsBooksName(file)) throw TraceError(msg::kSqlTraceNotWritable, {*wanted, msg::kSqlTraceBooksName});
    // Replaced only when it is an earlier trace (or empty): never the
    // books, a setting or any other file named by mistake; never written
    // through a link; readable by its owner only.
    // A device is never a trace (Windows' NUL or COM1, which no file
    // status of the C++ library tells from a name with nothing there).
    if (platform::IsDevice(file)) throw TraceError(msg::kSqlTraceNotWritable, {*wanted, msg::kSqlTraceNotAFile});
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(file, ec);
    if (std::filesystem::is_symlink(st)) {
        std::filesystem::remove(file, ec);
    } else if (std::filesystem::exists(st)) {
        if (!std::filesystem::is_regular_file(st))
            throw TraceError(msg::kSqlTraceNotWritable, {*wanted, msg::kSqlTraceNotAFile});
        std::ifstream in(file, std::ios::binary);
        std::string first(kHeader.size() + 1, '\0');
        in.read(first.data(), static_cast<std::streamsize>(first.size()));
        first.resize(static_cast<std::size_t>(in.gcount()));
        if (!first.empty() && first != std::string(kHeader) + "\n")
            throw TraceError(msg::kSqlTraceNotWritable, {*wanted, msg::kSqlTraceNotATrace});
        std::filesystem::remove(file, ec);
    }
    ec = platform::CreatePrivateFile(file, std::string(kHeader) + "\n");
    if (!ec) {
        trace.Out.open(file, std::ios::binary | std::ios::app);
        if (!trace.Out) ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) throw TraceError(msg::kSqlTraceNotWritable, {*wanted, platform::SystemErrorText(ec)});
    trace.Name = *wanted;
    return true;
}

// Builds the whole line before taking the lock, so other threads wait only for the write, and the
// lines of two statements do not mix. A statement without parameters has five fields, one with two
// parameters has seven.
void TraceStatement(bool immediate, const std::string& database, const std::vector<std::string>& transaction,
                    std::string_view text, const std::vector<const TIBParam*>& params, const EIBError* failure) {
    std::string line = immediate ? "immediate\t" : "sql\t";
    line += failure != nullptr ? "error=" + std::to_string(failure->IBErrorCode()) : "ok";
    line += '\t';
    AppendEscaped(line, database);
    line += '\t';
    for (std::size_t i = 0; i < transaction.size(); ++i) {
        if (i > 0) line += ',';
        AppendEscaped(line, transaction[i]);
    }
    line += '\t';
    AppendEscaped(line, text);
    for (const TIBParam* p : params) {
        line += '\t';
        line += TParamCodec::Encode(*p);
    }
    line += '\n';
    TTraceFile& trace = Trace();
    const std::lock_guard lock(trace.Mutex);
    if (trace.Name.empty()) return;  // ended by another thread meanwhile
    trace.Out << line;
    // Hands the line to the system at once, so that a failed write shows up for this statement and
    // the line outlives a crash of the process. The stream's error state stays set: later
    // statements throw too until the trace is ended or moved to another file.
    trace.Out.flush();
    if (!trace.Out) throw TraceError(msg::kSqlTraceNotWritable, {trace.Name, std::strerror(errno)});
}

}  // namespace detail

std::vector<TTracedStatement> ReadSqlTrace(const std::filesystem::path& file) {
    const std::string name = platform::Utf8FromPath(file);
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // getline drops the \n, so the comparison with kHeader is exact. A file that cannot be opened,
    // is empty or has another first line gives the same error.
    if (!in || !std::getline(in, line) || line != kHeader) throw TraceError(msg::kSqlTraceNotReadable, {name});
    std::vector<TTracedStatement> out;
    for (std::size_t number = 2; std::getline(in, line); ++number) {
        auto bad = [&] { return TraceError(msg::kSqlTraceBadLine, {name, std::to_string(number)}); };
        const auto fields = Split(line, '\t');
        // Five fields are fixed: kind, result, database, transaction and text. Empty ones still
        // count because Split keeps them.
        if (fields.size() < 5 || (fields[0] != "sql" && fields[0] != "immediate")) throw bad();
        TTracedStatement s;
        s.Immediate = fields[0] == "immediate";
        if (fields[1] != "ok") {
            // "error=" has six characters; the rest must be a whole number and may be negative, so
            // "error=-12" gives -12.
            if (fields[1].substr(0, 6) != "error=") throw bad();
            const auto code = Number<std::int64_t>(fields[1].substr(6));
            if (!code) throw bad();
            s.Failed = true;
            s.ErrorCode = *code;
        }
        const auto database = Unescaped(fields[2]);
        const auto text = Unescaped(fields[4]);
        if (!database || !text) throw bad();
        s.Database = *database;
        s.Text = *text;
        // Split would turn an empty field into one empty word; skipping it leaves Transaction
        // empty, which stands for the server's default.
        if (!fields[3].empty()) {
            for (const std::string_view word : Split(fields[3], ',')) {
                const auto w = Unescaped(word);
                if (!w) throw bad();
                s.Transaction.push_back(*w);
            }
        }
        for (std::size_t i = 5; i < fields.size(); ++i) {
            auto p = detail::TParamCodec::Decode(fields[i]);
            if (!p) throw bad();
            s.Params.push_back(std::move(*p));
        }
        if (s.Immediate && !s.Params.empty()) throw bad();
        out.push_back(std::move(s));
    }
    return out;
}

void LoadTracedStatement(TIBSQL& q, const TTracedStatement& statement, std::string_view secret) {
    // Without parameters the text goes as it was sent; with them each "?"
    // is one parameter again.
    q.SetParamCheck(!statement.Params.empty());
    q.SetSQL(statement.Text);
    if (statement.Params.empty()) return;
    // Values are matched to markers by position, so the counts must agree: three values for two
    // markers throw before any value is set.
    if (q.ParamCount() != statement.Params.size())
        throw EIBError(TIBClientError::ParameterCountMismatch,
                       FormatMessage(msg::kParameterCount,
                                     {std::to_string(statement.Params.size()), std::to_string(q.ParamCount())}));
    for (std::size_t i = 0; i < statement.Params.size(); ++i) {
        // The trace holds no value here, so the caller's is used. It is set as a secret again,
        // which keeps it out of a trace of the repeated run.
        if (statement.Params[i].IsSecret())
            q.Params(i).AsSecretString(secret);
        else
            q.Params(i) = statement.Params[i];
    }
}

}  // namespace rendo::db::fb
