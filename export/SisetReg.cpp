/*
 * Reads one setting of a dataset as a typed value and creates the row from a default when it is
 * absent. The two shorter GetSisetReg overloads only pick the connection and pass on to the first.
 * There a stored text, or the text DefaultSisetText makes of the default, goes through
 * DecodeSisetText, so a new setting and an existing one are read by the same rules.
 */
#include "export/SisetReg.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <type_traits>

#include "db/DataModule.h"
#include "db/DateUtil.h"
#include "db/fb/IBSQL.h"
#include "export/MojiBunkatu.h"
#include "platform/Text.h"

namespace rendo::exp {
namespace {

// The whole trimmed text must be a number: "12" gives 12, while "12a" stops early and gives 0.
// Values outside 32 bits and empty text give 0 too.
std::int32_t IntegerOrZero(std::string_view text) {
    std::string_view s = platform::Trim(text);
    // std::from_chars accepts a minus sign but rejects a plus, so a leading plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return 0;
    return value;
}

}  // namespace

std::string DefaultSisetText(const db::TRegValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "TRUE" : "FALSE";
            } else if constexpr (std::is_same_v<T, db::TDate>) {
                return db::DateToText(4, v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, db::Currency>) {
                return v.ToString();
            } else {
                // to_chars writes no terminating zero, so the string is built up to res.ptr.
                char buf[64];
                const auto res = std::to_chars(buf, buf + sizeof buf, v);
                return std::string(buf, res.ptr);
            }
        },
        value);
}

db::TRegValue DecodeSisetText(std::string_view rType, std::string_view text) {
    if (rType == db::kRegTypeText) return std::string(text);
    if (rType == db::kRegTypeBool) return IsTrueText(text);
    if (rType == db::kRegTypeDate) return db::StrToDateDef0(text);
    if (rType == db::kRegTypeInteger) return IntegerOrZero(text);
    if (rType == db::kRegTypeCurrency) return db::Currency::Parse(text).value_or(db::Currency{});
    // An unknown type is not an exception: the caller gets this text as an ordinary string value.
    return std::string(db::kRegDataTypeError);
}

db::TRegValue GetSisetReg(db::fb::TIBDatabase& database, db::fb::TIBTransaction& transaction, std::string_view sCode,
                          std::string_view rGroup, std::string_view rCode, std::string_view rType,
                          const db::TRegValue& defaultValue) {
    // Declared outside the query's block so that the query is gone before Commit, and an exception
    // on the way leaves through the guard without committing.
    db::fb::TIBTransactionGuard guard(transaction);
    std::string text;
    {
        db::fb::TIBSQL q(database, transaction);
        q.SetSQL("SELECT RTEXT FROM SISETREG WHERE SCODE=:SCODE AND RGROUP=:RGROUP AND RCODE=:RCODE");
        q.ParamByName("SCODE").AsString(sCode);
        q.ParamByName("RGROUP").AsString(rGroup);
        q.ParamByName("RCODE").AsString(rCode);
        q.ExecQuery();
        const bool found = !q.Eof();
        // The text is copied out before Close, because the same query object is then reused for
        // the insert.
        if (found) text = q.FieldByName("RTEXT").AsString();
        q.Close();
        if (!found) {
            // The default is stored by its own type but read back as rType. A Boolean true with
            // the integer type is stored as "TRUE" and comes back as 0, so the two should agree.
            text = DefaultSisetText(defaultValue);
            q.SetSQL(
                "INSERT INTO SISETREG(SCODE,RGROUP,RCODE,RTYPE,RTEXT) "
                "VALUES(:SCODE,:RGROUP,:RCODE,:RTYPE,:RTEXT)");
            q.ParamByName("SCODE").AsString(sCode);
            q.ParamByName("RGROUP").AsString(rGroup);
            q.ParamByName("RCODE").AsString(rCode);
            q.ParamByName("RTYPE").AsString(rType);
            q.ParamByName("RTEXT").AsString(text);
            q.ExecQuery();
            q.Close();
        }
    }
    // Comes before decoding, so a failed commit throws and no value is returned.
    guard.Commit();
    return DecodeSisetText(rType, text);
}

db::TRegValue GetSisetReg(db::TDM& dm, std::string_view sCode, std::string_view rGroup, std::string_view rCode,
                          std::string_view rType, const db::TRegValue& defaultValue) {
    return GetSisetReg(dm.IBDatabaseDAT, dm.IBTransactionDAT, sCode, rGroup, rCode, rType, defaultValue);
}

db::TRegValue GetSisetReg(std::string_view sCode, std::string_view rGroup, std::string_view rCode,
                          std::string_view rType, const db::TRegValue& defaultValue) {
    return GetSisetReg(db::DM(), sCode, rGroup, rCode, rType, defaultValue);
}

}  // namespace rendo::exp
