#pragma once
// Exact money amount: a signed 64-bit count of 1/10,000 units.
//
// Sums and differences are exact; any result outside the 64-bit range is an
// error (ECurrencyOverflow), never a wrap. There is no conversion to or from
// double: ratios are computed elsewhere and come back through an explicit
// rounding. Every rounding names its mode.

#include <cstdint>
#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rendo::db {

class ECurrencyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    // A whole number of units. Throws ECurrencyOverflow beyond ±922,337,203,685,477.
    static Currency FromUnits(std::int64_t units);
    // The raw 1/10,000 count, as stored.
    static constexpr Currency FromRaw(std::int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    // A scaled integer as a database column holds it: value × 10^scale
    // (scale ≤ 0 for NUMERIC/DECIMAL). Exact when scale ≥ -4; finer scales are
    // rounded half away from zero. Throws ECurrencyOverflow.
    static Currency FromScaled(std::int64_t value, int scale);
    // Decimal text: optional sign, digits, optional '.' and up to any number of
    // fraction digits (rounded half away from zero to four), optional thousands
    // commas in the integer part, surrounding blanks allowed. nullopt when the
    // text is not such a number or out of range.
    // Commas must group by three ("1,234,567"): a stray comma ("1,2") is more
    // likely a typing slip than a thousands mark, so it is not a number. At
    // least one digit is required (".5" and "5." are numbers, "." is not).
    // Never throws.
    static std::optional<Currency> Parse(std::string_view text);

    constexpr std::int64_t Raw() const { return raw_; }
    constexpr bool IsZero() const { return raw_ == 0; }
    constexpr bool IsNegative() const { return raw_ < 0; }

    // Whole units, truncated toward zero (the fraction is dropped).
    constexpr std::int64_t TruncUnits() const { return raw_ / Scale; }

    // The four operators throw ECurrencyOverflow instead of wrapping.
    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Multiplying by a whole factor (counts, signs); exact or ECurrencyOverflow.
    Currency MulInt(std::int64_t factor) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    // Decimal text with as many fraction digits as needed ("-12.5", "100"),
    // reading back to the same value with Parse.
    std::string ToString() const;

private:
    std::int64_t raw_ = 0;
};

// How a rounding to whole units treats the fraction.
enum class Rounding {
    Truncate,          // toward zero: -1.8 → -1, 1.8 → 1
    HalfAwayFromZero,  // -1.5 → -2, 1.4999 → 1 (the balance engine's rounding)
    // "Round up" in the accountant's sense: the magnitude grows whenever a
    // fraction is present (-1.2 → -2, 1.2 → 2).
    AwayFromZero,
};

// The rounding a stored selector names: 0 truncates, 2 rounds away from
// zero, every other value rounds half away from zero. A selector read from
// the books is converted here once and travels as `Rounding`.
Rounding RoundingFromStored(std::int64_t stored);

// Rounding to whole units, mode named at the call site. Throws
// ECurrencyOverflow when the rounded value leaves the range (only within one
// unit of the edges).
Currency RoundCurrency(Rounding mode, Currency value);

// A ratio in percent with one decimal: x × 1000 rounded half away from zero,
// divided by 10 (0.12345 → 12.3, -0.00055 → -0.1). Throws ECurrencyOverflow
// when the result does not fit, and for NaN or infinity.
Currency PercentRound(double x);

// Text forms of a whole amount used by the output.
enum class AmountForm {
    BlankZero,  // "#":     whole number, "-" for negatives, empty for zero
    Plain,      // "###0":  whole number, "0" for zero
    Grouped,    // "#,##0": whole number with thousands separators, "0" for zero
};

// The value rounded half away from zero to whole units, in `form`; every
// value of the type can be formatted. Throws std::invalid_argument for a
// value outside the enumeration (a bad cast), so that it cannot pass
// unnoticed.
std::string FormatCurrency(Currency value, AmountForm form);

}  // namespace rendo::db
