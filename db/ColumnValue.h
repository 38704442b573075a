#pragma once
// The value of a descriptive column: one that the accounting product keeps
// for people to read (a name, an industry, a person in charge, an option
// this program only hands on) and this program never computes with. Its
// type is whatever the dataset declares, so it is read by that type and
// kept as it came: text, number or date, or NULL. The text form gives what
// a file or a list shows: the text as stored, a number in decimal ("12",
// "12.50"), a date as "yyyy/mm/dd", NULL as "".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/Date.h"
#include "db/fb/IBSQL.h"

namespace rendo::db {

class TColumnValue {
public:
    enum class TKind { Null, Text, Number, Date };

    TColumnValue() = default;  // NULL
    static TColumnValue FromText(std::string text);
    static TColumnValue FromNumber(std::int64_t value);
    static TColumnValue FromDate(TDate date);
    // The current row's value of the column, by its declared type: CHAR,
    // VARCHAR and text BLOBs as text; integers, NUMERIC, DECIMAL, floating
    // point and BOOLEAN (1 / 0) as numbers; DATE and TIMESTAMP as dates (the
    // day); anything else by its text. Throws EIBError only when there is no
    // current row or the row cannot be read (never for the value itself).
    static TColumnValue Of(const fb::TIBField& field);
    // A value kept in a text store (an ini file): a whole decimal number is
    // a number, an empty text NULL, anything else text.
    static TColumnValue FromStoredText(std::string_view text);

    TKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == TKind::Null; }
    // The text form (see above).
    std::string Text() const;
    // A number without a fraction, or a text that is a whole decimal
    // number; nothing otherwise (NULL, other text, a fraction, a date).
    std::optional<std::int64_t> Whole() const;
    // Whole() when it fits 32 bits, else `fallback`.
    std::int32_t IntegerOr(std::int32_t fallback) const;

    // Sets a parameter whose column is declared as `declared`: a text
    // column gets the text form; a number column the number, and 0 for a
    // value that is no whole number (a text column's value written into a
    // list that keeps numbers); a date column the date, NULL for anything
    // else; NULL stays NULL.
    void BindTo(fb::TIBParam& param, fb::TFieldKind declared) const;

    friend bool operator==(const TColumnValue& a, const TColumnValue& b) {
        return a.kind_ == b.kind_ && a.text_ == b.text_ && a.date_ == b.date_;
    }

private:
    TKind kind_ = TKind::Null;
    std::string text_;  // Text: the text; Number: its exact decimal form
    TDate date_;
};

}  // namespace rendo::db
