/*
 * Carries a column's value from a database field or a stored text to a display text, a whole
 * number or a statement parameter. Numbers are held as decimal text rather than in binary, so
 * fractions keep their exact digits, while dates have a member of their own. One strict parser
 * decides what counts as a whole number, and the conversions to integers, the reading of stored
 * texts and the binding of parameters all rely on it.
 */
#include "db/ColumnValue.h"

#include <limits>
#include <utility>

#include "db/DateText.h"

namespace rendo::db {

namespace {

// "-12", "12", "12.000": the whole number; anything else nothing.
std::optional<std::int64_t> WholeOf(std::string_view text) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (const auto point = digits.find('.'); point != std::string_view::npos) {
        // "12.000" passes and is cut to "12", while "12.50" is refused rather than rounded.
        // Nothing after the point, as in "12.", passes too.
        if (digits.substr(point + 1).find_first_not_of('0') != std::string_view::npos) return std::nullopt;
        digits = digits.substr(0, point);
    }
    // Eighteen digits always fit 64 bits, so the loop below needs no overflow check. A lone "-" or
    // ".0" ends here with no digits left.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t v = 0;
    for (const char c : digits) v = v * 10 + (c - '0');
    return negative ? -v : v;
}

}  // namespace

// An empty text stays a Text value here; only FromStoredText turns it into NULL.
TColumnValue TColumnValue::FromText(std::string text) {
    TColumnValue v;
    v.kind_ = TKind::Text;
    v.text_ = std::move(text);
    return v;
}

TColumnValue TColumnValue::FromNumber(std::int64_t value) {
    TColumnValue v;
    v.kind_ = TKind::Number;
    v.text_ = std::to_string(value);
    return v;
}

TColumnValue TColumnValue::FromDate(TDate date) {
    TColumnValue v;
    v.kind_ = TKind::Date;
    v.date_ = date;
    return v;
}

TColumnValue TColumnValue::Of(const fb::TIBField& field) {
    // Settled before the type, so a NULL in a number column stays NULL instead of becoming a
    // number.
    if (field.IsNull()) return {};
    using fb::TFieldKind;
    switch (field.Kind()) {
        case TFieldKind::Text:
        case TFieldKind::TextBlob:
        case TFieldKind::Time: return FromText(field.AsString());
        case TFieldKind::Integer:
        case TFieldKind::Boolean: return FromNumber(field.AsInt64());
        case TFieldKind::Scaled:
        case TFieldKind::Float: {
            // The exact decimal form the column holds ("12.50").
            TColumnValue v;
            // Built by hand because FromNumber takes only whole numbers and would lose the
            // fraction.
            v.kind_ = TKind::Number;
            v.text_ = field.AsString();
            return v;
        }
        case TFieldKind::Date:
        case TFieldKind::Timestamp: return FromDate(field.AsDate());
        case TFieldKind::Blob:
        case TFieldKind::Other: break;
    }
    // Bytes no list or file can show (binary BLOBs, arrays).
    return {};
}

TColumnValue TColumnValue::FromStoredText(std::string_view text) {
    if (text.empty()) return {};
    // Only the number's own decimal form: "0012" stays the text it is.
    if (const auto whole = WholeOf(text); whole && std::to_string(*whole) == text) return FromNumber(*whole);
    // "-0" and "12.0" also land here: they parse as 0 and 12, but those print as "0" and "12", not
    // as the stored text.
    return FromText(std::string(text));
}

std::string TColumnValue::Text() const {
    switch (kind_) {
        case TKind::Null: return {};
        case TKind::Date: return date_.IsZero() ? std::string() : FormatDate("yyyy/mm/dd", date_);
        case TKind::Text:
        case TKind::Number: break;
    }
    return text_;
}

std::optional<std::int64_t> TColumnValue::Whole() const {
    if (kind_ != TKind::Text && kind_ != TKind::Number) return std::nullopt;
    return WholeOf(text_);
}

std::int32_t TColumnValue::IntegerOr(std::int32_t fallback) const {
    const auto v = Whole();
    // Compared in 64 bits before narrowing, so 3000000000 gives the fallback instead of a wrapped
    // value.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(*v);
}

void TColumnValue::BindTo(fb::TIBParam& param, fb::TFieldKind declared) const {
    using fb::TFieldKind;
    if (IsNull()) {
        param.Clear();
        return;
    }
    switch (declared) {
        // A fraction, a date or other text has no whole value and is stored as 0.
        case TFieldKind::Integer:
        case TFieldKind::Boolean: param.AsInt64(Whole().value_or(0)); return;
        case TFieldKind::Scaled:
        case TFieldKind::Float:
            // The server reads the decimal text into the column's scale.
            if (Whole() || kind_ == TKind::Number) {
                // The text goes out unchanged, so "12.50" keeps its fraction even though Whole()
                // gives nothing for it.
                param.AsString(text_);
            } else {
                param.AsInteger(0);
            }
            return;
        case TFieldKind::Date:
        case TFieldKind::Timestamp:
            if (kind_ == TKind::Date) {
                param.AsDate(date_);
            } else {
                param.Clear();
            }
            return;
        // Text columns and the remaining kinds get the display form, so a date arrives as
        // "yyyy/mm/dd" and a zero date as an empty text, not NULL.
        default: param.AsString(Text()); return;
    }
}

}  // namespace rendo::db
