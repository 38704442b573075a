#include "db/Currency.h"

#include "platform/Text.h"

#include "platform/Text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace rendo::db {

namespace {

// What a caller's report shows when an amount leaves the range; the amount
// itself is gone by then, so the text names the operation.
constexpr const char* kOverflowAdd = "金額の加算が範囲を超えました。";
constexpr const char* kOverflowSub = "金額の減算が範囲を超えました。";
constexpr const char* kOverflowNeg = "金額の符号反転が範囲を超えました。";
constexpr const char* kOverflowMul = "金額の乗算が範囲を超えました。";
constexpr const char* kOverflowUnits = "金額が範囲を超えました。";
constexpr const char* kOverflowRound = "金額の端数処理が範囲を超えました。";
constexpr const char* kOverflowPercent = "比率が範囲を超えました。";
constexpr const char* kBadFormat = "金額の書式が正しくありません。";

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 2^63: the magnitude of the smallest value, one more than the largest.
constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;

std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// A magnitude and a sign back into range, or nullopt.
std::optional<std::int64_t> Signed(std::uint64_t magnitude, bool negative) {
    if (negative) {
        if (magnitude > kMinMagnitude) return std::nullopt;
        return magnitude == kMinMagnitude ? kMin : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude >= kMinMagnitude) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole units rounded half away from zero. The quotient is at most
// 922,337,203,685,477 in magnitude, so one more still fits.
std::int64_t RoundedUnits(Currency value) {
    const std::int64_t q = value.Raw() / Currency::Scale;
    const std::int64_t r = value.Raw() % Currency::Scale;
    if (r >= Currency::Scale / 2) return q + 1;
    if (r <= -Currency::Scale / 2) return q - 1;
    return q;
}

}  // namespace

Currency Currency::FromUnits(std::int64_t units) {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(units, Scale, &raw)) throw ECurrencyOverflow(kOverflowUnits);
    return FromRaw(raw);
}

Currency Currency::FromScaled(std::int64_t value, int scale) {
    // value × 10^scale units = value × 10^(scale + 4) raw.
    int shift = scale + 4;
    std::int64_t raw = value;
    if (shift >= 0) {
        for (; shift > 0 && raw != 0; --shift) {
            if (__builtin_mul_overflow(raw, std::int64_t{10}, &raw)) throw ECurrencyOverflow(kOverflowUnits);
        }
        return FromRaw(raw);
    }
    // Finer than 1/10,000: divide, half away from zero. 2^63 < 10^19, so a
    // divisor of 10^20 or more leaves nothing, not even half a unit.
    if (-shift > 19) return FromRaw(0);
    __int128 divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    const __int128 v = value;
    __int128 q = v / divisor;
    const __int128 r = v % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor) q += (v < 0 ? -1 : 1);
    return FromRaw(static_cast<std::int64_t>(q));
}

std::optional<Currency> Currency::Parse(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && platform::IsBlankChar(text[b])) ++b;
    while (e > b && platform::IsBlankChar(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);

    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }

    // Integer part, with commas only where a thousands mark belongs.
    std::uint64_t units = 0;
    std::size_t i = 0;
    std::size_t groupLen = 0;  // digits since the last comma (or the start)
    bool sawComma = false;
    std::size_t digits = 0;
    for (; i < s.size() && s[i] != '.'; ++i) {
        const char c = s[i];
        if (c == ',') {
            if (groupLen == 0 || (sawComma ? groupLen != 3 : groupLen > 3)) return std::nullopt;
            sawComma = true;
            groupLen = 0;
            continue;
        }
        if (!IsDigit(c)) return std::nullopt;
        if (__builtin_mul_overflow(units, std::uint64_t{10}, &units) ||
            __builtin_add_overflow(units, static_cast<std::uint64_t>(c - '0'), &units)) {
            return std::nullopt;
        }
        ++groupLen;
        ++digits;
    }
    if (sawComma && groupLen != 3) return std::nullopt;

    // Fraction: four digits kept, the fifth decides the rounding (a fifth
    // digit of 5 or more is at least half a unit, whatever follows).
    std::uint64_t fraction = 0;
    bool roundAway = false;
    if (i < s.size()) {
        ++i;  // the '.'
        std::size_t place = 0;
        for (; i < s.size(); ++i, ++place) {
            const char c = s[i];
            if (!IsDigit(c)) return std::nullopt;
            ++digits;
            if (place < 4)
                fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
            else if (place == 4)
                roundAway = c >= '5';
        }
        for (; place < 4; ++place) fraction *= 10;
    }
    if (digits == 0) return std::nullopt;

    std::uint64_t magnitude = 0;
    if (__builtin_mul_overflow(units, static_cast<std::uint64_t>(Scale), &magnitude) ||
        __builtin_add_overflow(magnitude, fraction + (roundAway ? 1 : 0), &magnitude)) {
        return std::nullopt;
    }
    const auto raw = Signed(magnitude, negative);
    if (!raw) return std::nullopt;
    return FromRaw(*raw);
}

Currency Currency::operator-() const {
    std::int64_t raw = 0;
    if (__builtin_sub_overflow(std::int64_t{0}, raw_, &raw)) throw ECurrencyOverflow(kOverflowNeg);
    return FromRaw(raw);
}

Currency& Currency::operator+=(Currency other) {
    std::int64_t raw = 0;
    if (__builtin_add_overflow(raw_, other.raw_, &raw)) throw ECurrencyOverflow(kOverflowAdd);
    raw_ = raw;
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    std::int64_t raw = 0;
    if (__builtin_sub_overflow(raw_, other.raw_, &raw)) throw ECurrencyOverflow(kOverflowSub);
    raw_ = raw;
    return *this;
}

Currency Currency::MulInt(std::int64_t factor) const {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(raw_, factor, &raw)) throw ECurrencyOverflow(kOverflowMul);
    return FromRaw(raw);
}

std::string Currency::ToString() const {
    const std::uint64_t m = Magnitude(raw_);
    std::string out = raw_ < 0 ? "-" : "";
    out += std::to_string(m / Scale);
    std::uint64_t frac = m % Scale;
    if (frac != 0) {
        std::string f = std::to_string(frac + Scale).substr(1);  // four digits, leading zeros kept
        while (f.back() == '0') f.pop_back();
        out += '.';
        out += f;
    }
    return out;
}

Rounding RoundingFromStored(std::int64_t stored) {
    if (stored == 0) return Rounding::Truncate;
    if (stored == 2) return Rounding::AwayFromZero;
    return Rounding::HalfAwayFromZero;
}

Currency RoundCurrency(Rounding mode, Currency value) {
    const std::int64_t q = value.Raw() / Currency::Scale;
    const std::int64_t r = value.Raw() % Currency::Scale;
    std::int64_t units = q;
    switch (mode) {
        case Rounding::Truncate: break;
        case Rounding::AwayFromZero:
            // Adding one unit to a truncated negative amount would move -1.2 to
            // 0, which is no rounding of -1.2 at all.
            if (r > 0)
                units = q + 1;
            else if (r < 0)
                units = q - 1;
            break;
        case Rounding::HalfAwayFromZero:
        default: units = RoundedUnits(value); break;
    }
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(units, Currency::Scale, &raw)) throw ECurrencyOverflow(kOverflowRound);
    return Currency::FromRaw(raw);
}

Currency PercentRound(double x) {
    if (!std::isfinite(x)) throw ECurrencyOverflow(kOverflowPercent);
    // Trunc((x × 10,000,000 ± 5,000) / 10,000) tenths of a percent, kept in
    // double until the range is known, as the ratio itself is a double.
    const double tenths = std::trunc((x * 10000000.0 + (x >= 0 ? 5000.0 : -5000.0)) / 10000.0);
    // Beyond ±2^53 a double no longer counts whole tenths; far beyond any ratio.
    constexpr double kLimit = 9007199254740992.0;
    if (!(tenths < kLimit && tenths > -kLimit)) throw ECurrencyOverflow(kOverflowPercent);
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(tenths), std::int64_t{1000}, &raw)) {
        throw ECurrencyOverflow(kOverflowPercent);
    }
    return Currency::FromRaw(raw);
}

std::string FormatCurrency(Currency value, AmountForm form) {
    if (form != AmountForm::BlankZero && form != AmountForm::Plain && form != AmountForm::Grouped) {
        throw std::invalid_argument(kBadFormat);
    }
    const std::int64_t units = RoundedUnits(value);
    if (units == 0) return form == AmountForm::BlankZero ? std::string{} : std::string{"0"};
    const std::string text = std::to_string(units);
    return form == AmountForm::Grouped ? platform::GroupThousands(text) : text;
}

}  // namespace rendo::db
