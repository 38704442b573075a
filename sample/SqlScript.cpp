/*
 * Cuts an SQL script into single statements and builds the statements that give a column a new
 * type. SplitSqlScript moves one index forward through the text, and the skip helpers return the
 * position just past a quoted part or comment, so a terminator inside one does not split.
 * Malformed quotes, block comments and SET TERM lines throw std::invalid_argument.
 */
#include "sample/SqlScript.h"

#include "platform/Text.h"

#include <stdexcept>

namespace rendo::sample {
namespace {

bool IsSpace(char c) { return platform::IsBlankChar(c, platform::kAsciiWhiteSpace); }

// `word` must be upper case, since only the script's side is raised, and `at` must not exceed
// s.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (platform::AsciiUpper(s[at + k]) != word[k]) return false;
    }
    return true;
}

std::string Trimmed(std::string_view s) { return std::string(platform::Trim(s, platform::kAsciiWhiteSpace)); }

// Index just past the end of the quoted part or comment starting at `at`.
std::size_t SkipQuoted(std::string_view s, std::size_t at) {
    const char quote = s[at];
    std::size_t i = at + 1;
    for (;;) {
        // With 'it''s' the quote at 3 is followed by another, so the search resumes at 5, finds
        // the one at 6 and returns 7.
        const std::size_t close = s.find(quote, i);
        if (close == std::string_view::npos) throw std::invalid_argument("SQL script: a quoted text is not closed");
        // A doubled quote stands for the quote itself.
        if (close + 1 < s.size() && s[close + 1] == quote) {
            i = close + 2;
            continue;
        }
        return close + 1;
    }
}

std::size_t SkipComment(std::string_view s, std::size_t at) {
    if (s[at] == '-') {
        const std::size_t eol = s.find('\n', at);
        return eol == std::string_view::npos ? s.size() : eol + 1;
    }
    const std::size_t close = s.find("*/", at + 2);
    if (close == std::string_view::npos) throw std::invalid_argument("SQL script: a /* comment is not closed");
    return close + 2;
}

bool CommentStartsAt(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && ((s[i] == '-' && s[i + 1] == '-') || (s[i] == '/' && s[i + 1] == '*'));
}

// Leaves `i` just past the token. A line end is not skipped, so a token missing from the line
// comes back empty.
std::string ReadToken(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsSpace(s[i]) && s[i] != '\n') ++i;
    const std::size_t b = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    return std::string(s.substr(b, i - b));
}

}  // namespace

std::vector<std::string> SplitSqlScript(std::string_view s) {
    std::vector<std::string> statements;
    std::string term = ";";
    std::string current;
    std::size_t i = 0;
    while (i < s.size()) {
        // Only between statements are comments dropped and SET TERM recognised; a comment inside a
        // statement is kept.
        if (platform::IsBlank(current, platform::kAsciiWhiteSpace)) {
            current.clear();
            while (i < s.size() && IsSpace(s[i])) ++i;
            if (i >= s.size()) break;
            if (CommentStartsAt(s, i)) {
                i = SkipComment(s, i);
                continue;
            }
            if (StartsWithNoCase(s, i, "SET TERM") && i + 8 < s.size() && IsSpace(s[i + 8])) {
                i += 8;
                const std::string next = ReadToken(s, i);
                const std::string old = ReadToken(s, i);
                // After SET TERM ^ ; the semicolons of a procedure body are plain text until SET
                // TERM ; ^. An empty terminator would match everywhere and stop `i` from
                // advancing.
                if (next.empty() || old != term)
                    throw std::invalid_argument("SQL script: SET TERM needs the new and the current terminator");
                term = next;
                continue;
            }
        }
        const char c = s[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = SkipQuoted(s, i);
            current.append(s.substr(i, end - i));
            i = end;
        } else if (CommentStartsAt(s, i)) {
            const std::size_t end = SkipComment(s, i);
            current.append(s.substr(i, end - i));
            i = end;
        } else if (s.compare(i, term.size(), term) == 0) {
            statements.push_back(Trimmed(current));
            current.clear();
            i += term.size();
        } else {
            current.push_back(c);
            ++i;
        }
    }
    // The last statement may lack its terminator.
    if (!platform::IsBlank(current, platform::kAsciiWhiteSpace)) statements.push_back(Trimmed(current));
    return statements;
}

std::vector<std::string> RetypeColumnStatements(std::string_view table, std::string_view column, std::string_view type,
                                                std::string_view value) {
    const std::string t(table), c(column);
    // Order matters: the values are copied before the old column is dropped, and its name is free
    // only after that. `value` is inserted as an SQL expression, and the table must not already
    // have a column RETYPED_.
    return {"ALTER TABLE " + t + " ADD RETYPED_ " + std::string(type),
            "UPDATE " + t + " SET RETYPED_=" + std::string(value), "ALTER TABLE " + t + " DROP " + c,
            "ALTER TABLE " + t + " ALTER COLUMN RETYPED_ TO " + c};
}

}  // namespace rendo::sample
