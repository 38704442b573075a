/*
 * Rewrites named parameter markers into the positional "?" the server takes, recording which name
 * stands at each position. One pass walks the text and copies quoted runs, q-literals and comments
 * whole, so a colon or question mark inside them is never taken for a marker. Statements whose
 * leading words announce a PSQL body bypass the pass and are returned unchanged, because there a
 * colon can mark a local variable.
 */
#include "db/fb/SqlParams.h"
#include "platform/Text.h"

#include <array>

namespace rendo::db::fb {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Index just past a '…' or "…" run starting at `i` (a doubled quote is part
// of it); the end of the text when it is not closed.
std::size_t SkipQuoted(std::string_view s, std::size_t i) {
    // The opening character decides the closing one, so an apostrophe inside a double-quoted name
    // does not end it.
    const char q = s[i];
    ++i;
    while (i < s.size()) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// q'<c>…<c'>' where the closing delimiter mirrors an opening bracket.
std::size_t SkipQLiteral(std::string_view s, std::size_t i) {
    // s[i] is q/Q, s[i+1] is the quote, s[i+2] the delimiter
    const char open = s[i + 2];
    char close = open;
    switch (open) {
        case '(': close = ')'; break;
        case '[': close = ']'; break;
        case '{': close = '}'; break;
        case '<': close = '>'; break;
        default: break;
    }
    // Only the delimiter directly followed by an apostrophe closes the literal, so in q'[it's]'
    // the inner apostrophe is passed over.
    for (std::size_t j = i + 3; j + 1 < s.size(); ++j)
        if (s[j] == close && s[j + 1] == '\'') return j + 2;
    return s.size();
}

std::size_t SkipLineComment(std::string_view s, std::size_t i) {
    const std::size_t nl = s.find('\n', i);
    return nl == std::string_view::npos ? s.size() : nl + 1;
}

std::size_t SkipBlockComment(std::string_view s, std::size_t i) {
    const std::size_t end = s.find("*/", i + 2);
    return end == std::string_view::npos ? s.size() : end + 2;
}

// The preceding character must not belong to an identifier, otherwise a name ending in q before a
// quote would be read as a literal. The length test guarantees that SkipQLiteral can read the
// delimiter.
bool StartsQLiteral(std::string_view s, std::size_t i) {
    return (s[i] == 'q' || s[i] == 'Q') && i + 2 < s.size() && s[i + 1] == '\'' && (i == 0 || !IsIdentChar(s[i - 1]));
}

// The first words of the statement, upper-cased, comments skipped.
std::array<std::string, 4> LeadingWords(std::string_view s) {
    // Four slots suffice for the longest prefix tested, CREATE OR ALTER PROCEDURE. Slots not
    // reached stay empty and match no keyword, so callers may compare any of them.
    std::array<std::string, 4> words;
    std::size_t n = 0, i = 0;
    while (i < s.size() && n < words.size()) {
        const char c = s[i];
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            i = SkipLineComment(s, i);
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = SkipBlockComment(s, i);
            continue;
        }
        if (IsIdentStart(c)) {
            std::string w;
            while (i < s.size() && IsIdentChar(s[i])) w += platform::AsciiUpper(s[i++]);
            words[n++] = std::move(w);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        break;  // anything else ends the keyword prefix
    }
    return words;
}

bool IsRoutineKind(const std::string& w) {
    return w == "PROCEDURE" || w == "TRIGGER" || w == "FUNCTION" || w == "PACKAGE";
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (platform::AsciiUpper(a[i]) != platform::AsciiUpper(b[i])) return false;
    return true;
}

bool IsPsqlStatement(std::string_view sql) {
    const auto w = LeadingWords(sql);
    // EXECUTE PROCEDURE is not a body, so its parameters are still translated.
    if (w[0] == "EXECUTE") return w[1] == "BLOCK";
    if (w[0] == "RECREATE") return IsRoutineKind(w[1]);
    if (w[0] == "ALTER") return IsRoutineKind(w[1]);
    if (w[0] == "CREATE") {
        if (w[1] == "OR" && w[2] == "ALTER") return IsRoutineKind(w[3]);
        return IsRoutineKind(w[1]);
    }
    return false;
}

// For "A=:x AND B=:X OR C=?" the text becomes "A=? AND B=? OR C=?", Names holds "X" and an empty
// name, and Positions is 0, 0, 1. Positions has one entry per "?" marker in the text, Names one
// per distinct parameter.
TTranslatedSQL TranslateParams(std::string_view s) {
    TTranslatedSQL out;
    if (IsPsqlStatement(s)) {
        out.Text.assign(s);
        out.Psql = true;
        return out;
    }
    out.Text.reserve(s.size());
    auto indexOf = [&](const std::string& name) {
        for (std::size_t k = 0; k < out.Names.size(); ++k)
            if (!out.Names[k].empty() && SameName(out.Names[k], name)) return k;
        out.Names.push_back(name);
        return out.Names.size() - 1;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t next = i + 1;
        if (c == '\'' || c == '"') {
            next = SkipQuoted(s, i);
        } else if (StartsQLiteral(s, i)) {
            next = SkipQLiteral(s, i);
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            next = SkipLineComment(s, i);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            next = SkipBlockComment(s, i);
        } else if (c == '?') {
            // The "?" itself is copied by the common append at the end of the loop.
            out.Names.emplace_back();
            out.Positions.push_back(out.Names.size() - 1);
        } else if (c == ':' && i + 1 < s.size() && IsIdentStart(s[i + 1])) {
            // A colon followed by anything but an identifier start or a double quote, such as a
            // digit, is ordinary text and is copied.
            std::size_t j = i + 1;
            std::string name;
            while (j < s.size() && IsIdentChar(s[j])) name += platform::AsciiUpper(s[j++]);
            out.Positions.push_back(indexOf(name));
            out.Text += '?';
            i = j;
            continue;
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == '"') {
            const std::size_t end = SkipQuoted(s, i + 1);
            std::string name;
            // Starts past the colon and opening quote and stops before the closing one, so :"a""b"
            // gives a"b. Letter case is kept here, yet the lookup ignores it, so :"abc" and :ABC
            // share one parameter.
            for (std::size_t j = i + 2; j + 1 < end; ++j) {
                name += s[j];
                if (s[j] == '"') ++j;  // "" inside the name is one quote
            }
            out.Positions.push_back(indexOf(name));
            out.Text += '?';
            i = end;
            continue;
        }
        // Copies either the single character or the whole skipped run; named markers have already
        // moved on with continue.
        out.Text.append(s.substr(i, next - i));
        i = next;
    }
    return out;
}

}  // namespace rendo::db::fb
