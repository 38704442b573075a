// The Japanese guide (docs/ja/guide.md) quotes the program's messages, one
// quoted line ("> ") for each line of a message. Every such line must be a
// line the program can show: a line of a text in the program's sources, with
// a value where the text leaves one open (a "%s", or the end of a constant
// that the code joins to a value). A message reworded in the code, or one
// the guide made up, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::app {
namespace {

namespace fs = std::filesystem;

// One line of a text in the sources, or its part between two values.
// StartOpen: a value or another constant may come before it on its line (it
// starts its constant or follows a "%s"); EndOpen: the same after it.
struct TAtom {
    std::string Text;
    bool StartOpen = false;
    bool EndOpen = false;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The string literals of a C++ source, decoded, adjacent literals joined as
// the compiler joins them; comments and character literals skipped.
std::vector<std::string> StringConstants(const std::string& src) {
    std::vector<std::string> out;
    bool joinable = false;  // only blanks and comments since the last literal
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const std::size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'') {
            for (++i; i < n && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
            joinable = false;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            const std::size_t open = src.find('(', i + 2);
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = src.find(close, open);
            std::string text = src.substr(open + 1, end - open - 1);
            if (joinable && !out.empty())
                out.back() += text;
            else
                out.push_back(text);
            i = end + close.size();
            joinable = true;
        } else if (c == '"') {
            std::string text;
            for (++i; i < n && src[i] != '"'; ++i) {
                if (src[i] != '\\') {
                    text += src[i];
                    continue;
                }
                const char e = src[++i];
                if (e == 'r')
                    text += '\r';
                else if (e == 'n')
                    text += '\n';
                else if (e == 't')
                    text += '\t';
                else if (e == 'x') {
                    int value = 0;
                    for (int d = 0; d < 2 && HexValue(src[i + 1]) >= 0; ++d) value = value * 16 + HexValue(src[++i]);
                    text += static_cast<char>(value);
                } else
                    text += e;
            }
            ++i;
            if (joinable && !out.empty())
                out.back() += text;
            else
                out.push_back(text);
            joinable = true;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
            ++i;
        }
    }
    return out;
}

// A constant's lines, each cut at its placeholders.
void AddAtoms(const std::string& constant, std::vector<TAtom>& atoms) {
    static const std::regex placeholder("%[-+ #0]*[0-9]*(\\.[0-9]+)?(ll|l|z|h)?[sdufx]");
    std::size_t lineStart = 0;
    while (lineStart <= constant.size()) {
        std::size_t lineEnd = constant.find_first_of("\r\n", lineStart);
        const bool last = lineEnd == std::string::npos;
        if (last) lineEnd = constant.size();
        const std::string line = constant.substr(lineStart, lineEnd - lineStart);
        bool startOpen = lineStart == 0;
        std::size_t at = 0;
        for (std::sregex_iterator m(line.begin(), line.end(), placeholder), end; m != end; ++m) {
            const auto pos = static_cast<std::size_t>(m->position());
            if (pos > at) atoms.push_back({line.substr(at, pos - at), startOpen, true});
            at = pos + static_cast<std::size_t>(m->length());
            startOpen = true;
        }
        if (line.size() > at) atoms.push_back({line.substr(at), startOpen, last});
        if (last) break;
        lineStart = lineEnd + 1;
    }
}

// Every text of the program: the sources of its layers, without the
// screenshot tool, which writes texts of its own into its pictures.
std::vector<TAtom> ProgramAtoms() {
    std::vector<TAtom> atoms;
    const fs::path root(RENDO_SOURCE_DIR);
    for (const char* layer :
         {"platform", "db", "balance", "export", "corptax", "datasel", "controls", "print", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
            if (p.parent_path().filename() == "tools" && p.parent_path().parent_path().filename() == "ui" &&
                p.filename() != "rendo.cpp")
                continue;
            for (const std::string& constant : StringConstants(ReadAll(p))) AddAtoms(constant, atoms);
        }
    }
    return atoms;
}

// Whether `line` is atoms and values: a value only where the atoms beside
// it leave one open, at least one atom, and the atoms at least half of the
// line, so that a line is never a value with a comma of the program in it.
bool IsProgramLine(std::string_view line, const std::vector<TAtom>& atoms) {
    const std::size_t n = line.size();
    // best[state][i]: the most bytes of atoms that reach position i, the
    // last piece being an open-ended atom (0), a value (1) or the start (2).
    constexpr long kNone = -1;
    std::vector<long> afterAtom(n + 1, kNone), afterValue(n + 1, kNone);
    long done = kNone;
    auto place = [&](std::size_t i, bool fromStart, bool fromValue, bool fromAtom, long covered) {
        for (const TAtom& a : atoms) {
            if (a.Text.size() > n - i || line.compare(i, a.Text.size(), a.Text) != 0) continue;
            const bool ok = fromStart || (fromValue && a.StartOpen) || (fromAtom && a.StartOpen);
            if (!ok) continue;
            const std::size_t j = i + a.Text.size();
            const long total = covered + static_cast<long>(a.Text.size());
            if (j == n) done = std::max(done, total);
            if (a.EndOpen) afterAtom[j] = std::max(afterAtom[j], total);
        }
    };
    place(0, true, false, false, 0);
    afterValue[0] = 0;  // a value may open the line when an open atom follows
    for (std::size_t i = 0; i <= n; ++i) {
        if (i > 0) {
            if (afterValue[i] != kNone) place(i, false, true, false, afterValue[i]);
            if (afterAtom[i] != kNone) place(i, false, false, true, afterAtom[i]);
        }
        if (i < n) {
            const long from = std::max(afterValue[i], afterAtom[i]);
            if (from != kNone) afterValue[i + 1] = std::max(afterValue[i + 1], from);
        }
    }
    if (afterAtom[n] != kNone && afterAtom[n] > 0) done = std::max(done, afterAtom[n]);
    if (afterValue[n] > 0) done = std::max(done, afterValue[n]);
    return done > 0 && 2 * done >= static_cast<long>(n);
}

// The guide's quoted lines: each "> " line, blank ones left out.
std::vector<std::string> QuotedLines() {
    std::vector<std::string> lines;
    std::ifstream in(fs::path(RENDO_SOURCE_DIR) / "docs" / "ja" / "guide.md");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("> ", 0) == 0 && line.size() > 2) lines.push_back(line.substr(2));
    }
    return lines;
}

TEST(GuideMessagesTest, EveryLineTheGuideQuotesIsOneTheProgramShows) {
    const std::vector<TAtom> atoms = ProgramAtoms();
    const std::vector<std::string> quoted = QuotedLines();
    ASSERT_GE(quoted.size(), 50u) << "the guide quotes the program's messages as \"> \" lines";
    for (const std::string& line : quoted) EXPECT_TRUE(IsProgramLine(line, atoms)) << line;
}

// The rule itself, on texts of our own: what it takes and what it refuses.
TEST(GuideMessagesTest, ALineIsTheProgramsTextWithValuesOnlyWhereItLeavesThem) {
    std::vector<TAtom> atoms;
    AddAtoms("このデータは%sのため処理が行えません。", atoms);
    AddAtoms("コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。", atoms);
    AddAtoms("このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:", atoms);
    AddAtoms("以降のデータを選択して下さい。\r\rデータ選択画面を開き、別のデータを選択しますか？\r", atoms);
    struct Case {
        std::string_view line;
        bool program;
    };
    const Case cases[] = {
        {"このデータは使用中のため処理が行えません。", true},
        {"正しいコードまたはパスワードを入力して下さい。", true},
        {"データバージョン:9.0.0以降のデータを選択して下さい。", true},
        {"データ選択画面を開き、別のデータを選択しますか？", true},
        // a word changed, a line cut short, two lines run together
        {"このデータは使用中のため処理ができません。", false},
        {"正しいコードまたはパスワードを入力して", false},
        {"コードまたはパスワードが違います。正しいコードまたはパスワードを入力して下さい。", false},
        // a value where the text has none, before a line's closed start or after its closed end
        {"至急：正しいコードまたはパスワードを入力して下さい。", false},
        {"データ選択画面を開き、別のデータを選択しますか？はい", false},
        // a value that is most of the line
        {"データバージョン:古いデータは使えないので新しくしてから", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProgramLine(c.line, atoms), c.program) << c.line;
}

// The literals as the compiler reads them: escapes decoded, adjacent ones
// joined, comments and character literals no text.
TEST(GuideMessagesTest, TheSourcesTextsAreReadAsTheCompilerJoinsThem) {
    const std::string src =
        "// \"not a text\"\n"
        "const char* a = \"Firebirdの\" /* \"no\" */ \"ライブラリ\"\n  \"です。\\r次\";\n"
        "char q = '\"'; auto b = QStringLiteral(\"\\xE3\\x80\\x80全角\");\n";
    const std::vector<std::string> constants = StringConstants(src);
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(constants[0], "Firebirdのライブラリです。\r次");
    EXPECT_EQ(constants[1], "\xE3\x80\x80全角");
}

}  // namespace
}  // namespace rendo::app
