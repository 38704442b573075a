/*
 * Reads and writes settings kept as a type name beside a text in ACCREG, pictures and memos in
 * ACCREG_BLOB_BINARY, and report texts in MSD_HOUKOKU. For ACCREG, EncodeRegValue makes the text
 * before a write and DecodeRegText turns it back into a value after a read. GetAccReg and
 * GetMsdHoukoku insert the caller's default when the row is missing, so these reads can also
 * write. Within an export, ACCREG is answered from a table kept in the data module, and a blob
 * read leaves a copy of what it saw, so PutAccRegBlob can skip an unchanged write. Code that
 * changes a row must therefore also drop what is kept for it.
 */
#include "db/AccReg.h"

#include "platform/OsCalls.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "db/DataModule.h"
#include "db/DateUtil.h"
#include "db/fb/IBTransaction.h"
#include "platform/Cp932.h"
#include "platform/PrivateTemp.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace rendo::db {
namespace {

// A whole number as the product line's settings hold it: blanks before it
// allowed, an optional sign, decimal digits, nothing after.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ') ++p;
    text.remove_prefix(p);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses anything left over, so "12a" and "12 " are no numbers; ec refuses a
    // value out of range, such as "2147483648". Both give nullopt, which DecodeRegText turns into
    // 0.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(std::string_view text) {
    text = platform::Trim(text, platform::kSpace);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan" as numbers; the isfinite test turns them down, so
    // a decoded setting is always a finite number.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool IsPictureType(std::string_view type) {
    return type == kRegTypePicture || type == kRegTypeBmp || type == kRegTypeJpg;
}

template <typename T>
const T& Expect(const TRegValue& value, std::string_view type) {
    // No conversion takes place: the variant must hold exactly T, so an int32 given for "金額"
    // throws instead of becoming an amount. The reference points into `value` and lives no longer
    // than it.
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw ERegValueError("設定値の型が種別 " + std::string(type) + " と一致しません。");
}

// The memo's lines, one per line break of any kind; a final break adds no
// empty line.
std::vector<std::string> SplitLines(std::string_view text) {
    // "a\r\nb\n" gives "a" and "b", "a\n\nb" gives three lines with an empty one in the middle,
    // and an empty text gives no line at all.
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, so its LF is stepped over here; otherwise each such break would
            // add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(cur));
            // A moved-from string has an unspecified content, so it is emptied before the next
            // line is gathered.
            cur.clear();
            pending = false;
        } else {
            cur += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(std::move(cur));
    return lines;
}

// Only chooses a free name; the caller creates the file. The first picture of a second gets the
// plain time stamp, the next one the stamp with "-1", then "-2", and so on.
std::filesystem::path NewPictureFile(std::string_view extension) {
    const std::filesystem::path folder = platform::PrivateTempFolder();
    const TDateTime now = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02u%02d%02d%02d", now.date.Year(), now.date.Month(), now.date.Day(),
                  now.hour, now.minute, now.second);
    // Two pictures read within one second must not share a file, also when
    // two workers of a group run read one each before either is written.
    static std::mutex givenMutex;
    // Names stay in this set for the life of the process, so a name once given is not given again
    // even after its file has been deleted.
    static std::set<std::filesystem::path> given;
    const std::lock_guard<std::mutex> lock(givenMutex);
    for (int n = 0;; ++n) {
        std::string name = std::string("accreg-") + stamp;
        if (n > 0) name += "-" + std::to_string(n);
        name += extension;
        std::filesystem::path p = folder / platform::PathFromUtf8(name);
        // Both tests are needed: exists() finds files already on disk, for instance from an
        // earlier run, while the set finds names given out but not yet written.
        if (!std::filesystem::exists(p) && given.insert(p).second) return p;
    }
}

}  // namespace

TRegValue DecodeRegText(std::string_view type, std::string_view stored, TRegStore store) {
    // The blank matters most for "文字", where an empty stored text reaches the caller as " ". For
    // "整数" the blank is skipped, nothing is left to parse, and the result is 0.
    const std::string text = stored.empty() ? std::string(" ") : std::string(stored);
    if (type == kRegTypeText) return text;
    if (type == kRegTypeBool) {
        // A stored "true" is therefore true from the dataset store and false from the per-operator
        // store.
        return store == TRegStore::AccReg ? platform::AsciiUpper(text) == "TRUE" : text == "TRUE";
    }
    if (type == kRegTypeDate) return StrToDateDef0(text);
    if (type == kRegTypeInteger) return ParseInteger(text).value_or(0);
    if (type == kRegTypeCurrency) return StrToCurrDef0(text);
    if (type == kRegTypeFloat && store == TRegStore::AccReg) return ParseFloat(text).value_or(0.0);
    // The result holds a string here whatever type was asked for, including "実数" from the
    // per-operator store. A caller that takes another alternative out of the variant without
    // checking gets std::bad_variant_access.
    return std::string(kRegDataTypeError);
}

std::string EncodeRegValue(std::string_view type, const TRegValue& value, TRegStore store) {
    if (type == kRegTypeText) return Expect<std::string>(value, type);
    if (type == kRegTypeBool) return Expect<bool>(value, type) ? "TRUE" : "FALSE";
    if (type == kRegTypeDate) return DateToText(4, Expect<TDate>(value, type));
    if (type == kRegTypeInteger) return std::to_string(Expect<std::int32_t>(value, type));
    if (type == kRegTypeCurrency) {
        return FormatCurrency(RoundCurrency(Rounding::HalfAwayFromZero, Expect<Currency>(value, type)),
                              AmountForm::Plain);
    }
    if (type == kRegTypeFloat && store == TRegStore::AccReg) {
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back to the same
        // double, independent of the locale: 0.1 is stored as "0.1". The 64 bytes are more than
        // such a text needs.
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Expect<double>(value, type));
        if (ec != std::errc{}) throw ERegValueError("実数を文字列にできません。");
        return std::string(buf, end);
    }
    // Picture and memo types end here as well; they have no text form and are stored through
    // PutAccRegBlob.
    throw ERegValueError("設定の種別 " + std::string(type) + " は保存できません。");
}

std::unique_ptr<fb::TIBQuery> CreateAccQuery(TDM& dm, std::string_view selector, bool snapshot) {
    if (selector == kSelectorAccDef) return std::make_unique<fb::TIBQuery>(dm.IBDatabaseDEF, dm.IBTransactionDEF);
    // `snapshot` counts only for the dataset; the system database branch above ignores it.
    return std::make_unique<fb::TIBQuery>(dm.IBDatabaseDAT, snapshot ? dm.IBTransactionDATSS : dm.IBTransactionDAT);
}

std::unique_ptr<fb::TIBSQL> CreateAccSQL(TDM& dm, std::string_view selector, bool snapshot) {
    if (selector == kSelectorAccDef) return std::make_unique<fb::TIBSQL>(dm.IBDatabaseDEF, dm.IBTransactionDEF);
    return std::make_unique<fb::TIBSQL>(dm.IBDatabaseDAT, snapshot ? dm.IBTransactionDATSS : dm.IBTransactionDAT);
}

std::unique_ptr<fb::TIBQuery> CreateAccQuery(std::string_view selector, bool snapshot) {
    TDM* dm = CurrentDM();
    return dm != nullptr ? CreateAccQuery(*dm, selector, snapshot) : nullptr;
}

std::unique_ptr<fb::TIBSQL> CreateAccSQL(std::string_view selector, bool snapshot) {
    TDM* dm = CurrentDM();
    return dm != nullptr ? CreateAccSQL(*dm, selector, snapshot) : nullptr;
}

namespace {
// The name under which the data module keeps the ACCREG table. Reading and forgetting must use the
// same name, or a write would leave old texts in use.
constexpr const char* kAccRegLookup = "ACCREG";

// A row of ACCREG_BLOB_BINARY as an export read it.
struct TStoredBlob {
    // Held without trailing blanks; PutAccRegBlob trims its own type the same way before
    // comparing.
    std::string Type;
    // NULL and an empty blob are kept apart, because replacing one by the other is a change that
    // must be written.
    std::optional<std::string> Bytes;  // nullopt: NULL
};

// The line break between the parts keeps pairs distinct: group "AB" with key "C" and group "A"
// with key "BC" would otherwise share one entry. The table name in front keeps these entries apart
// from the one for ACCREG.
std::string BlobLookupKey(std::string_view group, std::string_view key) {
    return "ACCREG_BLOB_BINARY\n" + TrimTrailingBlanks(group) + "\n" + TrimTrailingBlanks(key);
}

// Cuts blanks at the end only, so "A  " and "A" are one key while " A" is another. Filling the
// table and searching it must both go through here, or padded columns would not be found.
std::string KeyText(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}
}  // namespace

std::shared_ptr<const TAccRegTexts> ExportAccRegTexts(TDM& dm) {
    return dm.ExportLookup<TAccRegTexts>(kAccRegLookup, [&] {
        TAccRegTexts texts;
        fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
        fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
        // The whole table is read in one query, so that the many single look-ups of an export need
        // no query each.
        q.SetSQL("SELECT AGROUP,ACODE,ATEXT FROM ACCREG");
        q.ExecQuery();
        for (; !q.Eof(); q.Next()) {
            // emplace leaves an entry that is already there untouched, which is what makes the
            // first row of a key win.
            texts.emplace(std::make_pair(KeyText(q.Fields(0).AsString()), KeyText(q.Fields(1).AsString())),
                          q.Fields(2).AsString());
        }
        q.Close();
        guard.Commit();
        return texts;
    });
}

std::optional<std::string> ExportAccRegText(TDM& dm, std::string_view group, std::string_view item) {
    // The local shared_ptr keeps the table alive until the text has been copied out.
    const std::shared_ptr<const TAccRegTexts> texts = ExportAccRegTexts(dm);
    const auto found = texts->find(std::make_pair(KeyText(group), KeyText(item)));
    // nullopt means no row, which makes GetAccReg insert the default; a row with an empty text is
    // found and returned as empty.
    if (found == texts->end()) return std::nullopt;
    return found->second;
}

namespace {

// An item read for the first time is stored with its default text, in a
// write of its own.
void InsertAccReg(TDM& dm, std::string_view group, std::string_view item, std::string_view type,
                  std::string_view text) {
    fb::TIBTransactionGuard write(dm.IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
    fb::TIBSQL ins(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    ins.SetSQL("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    ins.ParamByName("AGROUP").AsString(group);
    ins.ParamByName("ACODE").AsString(item);
    ins.ParamByName("ATYPE").AsString(type);
    ins.ParamByName("ATEXT").AsString(text);
    ins.ExecQuery();
    write.Commit();
}

}  // namespace

TRegValue GetAccReg(TDM& dm, std::string_view group, std::string_view item, std::string_view type,
                    std::string_view defaultText) {
    if (dm.InExport()) {
        if (std::optional<std::string> text = ExportAccRegText(dm, group, item))
            return DecodeRegText(type, *text, TRegStore::AccReg);
        InsertAccReg(dm, group, item, type, defaultText);
        // The kept table was read before this row existed. Left in place, it would report the item
        // missing again, and the next read would insert a second time.
        dm.ForgetExportLookup(kAccRegLookup);
        return DecodeRegText(type, defaultText, TRegStore::AccReg);
    }
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
    q.ParamByName("AGROUP").AsString(group);
    q.ParamByName("ACODE").AsString(item);
    q.ExecQuery();
    std::string text;
    if (!q.Eof()) {
        text = q.FieldByName("ATEXT").AsString();
        q.Close();
    } else {
        // The select is closed before the insert runs on the same transaction; in the other branch
        // the text is copied out before the close.
        q.Close();
        InsertAccReg(dm, group, item, type, defaultText);
        text = defaultText;
    }
    guard.Commit();
    return DecodeRegText(type, text, TRegStore::AccReg);
}

void PutAccReg(TDM& dm, std::string_view group, std::string_view item, std::string_view type, const TRegValue& value) {
    // Encoding comes first, so a value that does not fit its type throws before the kept table is
    // dropped or a transaction is opened.
    const std::string text = EncodeRegValue(type, value, TRegStore::AccReg);
    // Dropped before the write: should the write fail, the only cost is reading the table again.
    dm.ForgetExportLookup(kAccRegLookup);
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("SELECT COUNT(AGROUP) AS RECCNT FROM ACCREG WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    q.ParamByName("AGROUP").AsString(group);
    q.ParamByName("ACODE").AsString(item);
    q.ExecQuery();
    // COUNT returns one row even when nothing matches, so no Eof test is needed before reading the
    // field.
    const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
    q.Close();
    fb::TIBSQL w(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    if (exists) {
        w.SetSQL("UPDATE ACCREG SET ATEXT=:ATEXT WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    } else {
        w.SetSQL("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
        // Only the INSERT has an ATYPE parameter, so it is bound in this branch; the other three
        // are common to both statements.
        w.ParamByName("ATYPE").AsString(type);
    }
    w.ParamByName("AGROUP").AsString(group);
    w.ParamByName("ACODE").AsString(item);
    w.ParamByName("ATEXT").AsString(text);
    w.ExecQuery();
    guard.Commit();
}

// A deleted item does not stay away for good: the next GetAccReg for it inserts that caller's
// default.
void DeleteAccReg(TDM& dm, std::string_view group, std::string_view item) {
    dm.ForgetExportLookup(kAccRegLookup);
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("DELETE FROM ACCREG WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    q.ParamByName("AGROUP").AsString(group);
    q.ParamByName("ACODE").AsString(item);
    q.ExecQuery();
    guard.Commit();
}

bool GetAccRegBlob(TDM& dm, std::string_view group, std::string_view key, std::string& value) {
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("SELECT FGROUP,FKEY,FTYPE,FVALUE FROM ACCREG_BLOB_BINARY WHERE FGROUP=:FGROUP AND FKEY=:FKEY");
    q.ParamByName("FGROUP").AsString(group);
    q.ParamByName("FKEY").AsString(key);
    q.ExecQuery();
    if (q.Eof()) {
        q.Close();
        guard.Commit();
        return false;
    }
    const std::string type = q.FieldByName("FTYPE").AsString();
    // NULL is asked for separately because the byte string alone cannot tell it from an empty
    // blob.
    const bool isNull = q.FieldByName("FVALUE").IsNull();
    const std::string bytes = q.FieldByName("FVALUE").AsBlob();
    q.Close();
    guard.Commit();
    if (dm.InExport()) {
        // What is stored, for a write of the same within the export.
        const std::string kept = BlobLookupKey(group, key);
        // Forgetting first makes the loader below run, so what is kept comes from this read and
        // not from an earlier one.
        dm.ForgetExportLookup(kept);
        dm.ExportLookup<TStoredBlob>(kept, [&] {
            return TStoredBlob{TrimTrailingBlanks(type), isNull ? std::nullopt : std::optional<std::string>(bytes)};
        });
    }

    if (IsPictureType(type)) {
        const std::filesystem::path file = NewPictureFile(type == kRegTypeJpg ? ".jpg" : ".bmp");
        try {
            platform::ReplaceFile(file, bytes);
        } catch (const platform::EReplaceFileError& e) {
            // Turned into the standard exception with the file and the error code, so callers need
            // not know the platform layer's own error type.
            throw std::filesystem::filesystem_error("画像ファイルを書き込めません。", file, e.Code());
        }
        value = platform::Utf8FromPath(file);
    } else if (type == kRegTypeMemo) {
        std::string joined;
        const std::vector<std::string> lines = SplitLines(platform::ToUtf8(bytes));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Testing the index and not whether `joined` is empty keeps an empty first line:
            // stored "\r\nb" becomes "\nb".
            if (i > 0) joined += '\n';
            joined += lines[i];
        }
        value = std::move(joined);
    } else {
        // The row exists, so the result is still true although there is no content to hand over.
        value.clear();
    }
    return true;
}

void PutAccRegBlob(TDM& dm, std::string_view group, std::string_view key, std::string_view type,
                   std::string_view value) {
    // Stays nullopt for types that are neither picture nor memo, and is then written as NULL. An
    // empty memo gives an empty blob instead. The content is prepared before any transaction
    // starts, so an unreadable picture file leaves the database untouched.
    std::optional<std::string> blob;
    if (IsPictureType(type)) {
        const std::filesystem::path file = platform::PathFromUtf8(value);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw std::filesystem::filesystem_error("画像ファイルを読み込めません。", file,
                                                    std::make_error_code(std::errc::no_such_file_or_directory));
        }
        blob = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (type == kRegTypeMemo) {
        // Stored as the product line keeps a list of lines: CP932, each line
        // followed by CR LF.
        std::string text;
        // "a\nb" is stored as "a\r\nb\r\n" and read back as "a\nb"; a break at the very end of the
        // text does not survive the round trip.
        for (const std::string& line : SplitLines(value)) text += line + "\r\n";
        blob = platform::ToCp932(text);
    }

    // Within an export, a value the export read as it is stored now is
    // not written again.
    const std::string kept = BlobLookupKey(group, key);
    // For pictures the bytes are compared, not the path, so handing back the unchanged temp file
    // that GetAccRegBlob wrote costs no write.
    if (const auto stored = dm.KeptExportLookup<TStoredBlob>(kept);
        stored && stored->Type == TrimTrailingBlanks(type) && stored->Bytes == blob) {
        return;
    }
    // The new content is not kept in its place, so a second identical write goes to the database
    // again unless GetAccRegBlob has read the row in between.
    dm.ForgetExportLookup(kept);
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("SELECT COUNT(FGROUP) AS RECCNT FROM ACCREG_BLOB_BINARY WHERE (FGROUP=:FGROUP) AND (FKEY=:FKEY)");
    q.ParamByName("FGROUP").AsString(group);
    q.ParamByName("FKEY").AsString(key);
    q.ExecQuery();
    const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
    q.Close();
    fb::TIBSQL w(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    // Both statements take the same four parameters, so the binding below serves either. Unlike
    // PutAccReg, an update here replaces the stored type too.
    w.SetSQL(exists ? "UPDATE ACCREG_BLOB_BINARY SET FTYPE=:FTYPE,FVALUE=:FVALUE WHERE FGROUP=:FGROUP AND FKEY=:FKEY"
                    : "INSERT INTO ACCREG_BLOB_BINARY(FGROUP,FKEY,FTYPE,FVALUE) VALUES(:FGROUP,:FKEY,:FTYPE,:FVALUE)");
    w.ParamByName("FGROUP").AsString(group);
    w.ParamByName("FKEY").AsString(key);
    w.ParamByName("FTYPE").AsString(type);
    if (blob) {
        w.ParamByName("FVALUE").AsBlob(*blob);
    } else {
        w.ParamByName("FVALUE").Clear();
    }
    w.ExecQuery();
    guard.Commit();
}

std::string GetMsdHoukoku(TDM& dm, std::string_view group, std::string_view code, std::string_view type,
                          const std::string* defaultText) {
    // Only a null default becomes " "; an empty default text stays empty, both in the result and
    // in an inserted row.
    std::string value = defaultText != nullptr ? *defaultText : std::string(" ");
    fb::TIBTransactionGuard guard(dm.IBTransactionDAT);
    fb::TIBSQL q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
    q.SetSQL("SELECT MDTEXT1 FROM MSD_HOUKOKU WHERE MDGROUP=:MDGROUP AND MDCODE=:MDCODE ");
    q.ParamByName("MDGROUP").AsString(group);
    q.ParamByName("MDCODE").AsString(code);
    q.ExecQuery();
    if (!q.Eof()) {
        const std::string stored = q.FieldByName("MDTEXT1").AsString();
        // A row whose text is empty gives the default for this call only; the row itself is not
        // updated.
        if (!stored.empty()) value = stored;
        q.Close();
    } else {
        q.Close();
        fb::TIBTransactionGuard write(dm.IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
        fb::TIBSQL ins(dm.IBDatabaseDAT, dm.IBTransactionDAT);
        ins.SetSQL("INSERT INTO MSD_HOUKOKU(MDGROUP,MDCODE,MDTYPE,MDTEXT1) VALUES(:MDGROUP,:MDCODE,:MDTYPE,:MDTEXT1)");
        ins.ParamByName("MDGROUP").AsString(group);
        ins.ParamByName("MDCODE").AsString(code);
        ins.ParamByName("MDTYPE").AsString(type);
        // `value` still holds the default here, since it changes only when a row was found.
        ins.ParamByName("MDTEXT1").AsString(value);
        ins.ExecQuery();
        write.Commit();
    }
    guard.Commit();
    return value;
}

}  // namespace rendo::db
