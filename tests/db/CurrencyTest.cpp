// ctest-labels: unit
#include "db/Currency.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace rendo::db {
namespace {

// An amount is held as a 64-bit count of ten-thousandths, so one unit is 10000 raw and the largest
// amount is 922337203685477.5807. The negative side reaches one raw unit further, which is why
// several cases below are not symmetrical.
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int64_t>::min();
const Currency kMax = Currency::FromRaw(kMaxRaw);
const Currency kMin = Currency::FromRaw(kMinRaw);
const Currency kOneRaw = Currency::FromRaw(1);

Currency Raw(std::int64_t r) { return Currency::FromRaw(r); }

// The operation is stored as a function and not as a result, so that it runs inside EXPECT_THROW.
// A plain value would throw while the table is being built and end the test there.
struct OverflowCase {
    const char* name;
    std::function<Currency()> op;
    std::optional<std::int64_t> raw;  // nullopt: must throw ECurrencyOverflow
};

// Negating the minimum throws in each spelling (0 - min, -min, min * -1), because its magnitude is
// one above the maximum, while the same steps on the maximum fit. For whole units, 922337203685477
// gives 9223372036854770000 raw, and one unit more would pass the limit by 4193 raw. The scaled
// cases multiply by ten to the power scale + 4: 1 at +14 gives 10^18, 1 at +15 would need 10^19,
// and zero fits at any scale.
TEST(CurrencyTest, OperationsAtTheRangeEdgesEitherFitExactlyOrThrow) {
    // clang-format off
    const OverflowCase cases[] = {
        {"max + 0", [] { return kMax + Raw(0); }, kMaxRaw},
        {"max + 1 raw", [] { return kMax + kOneRaw; }, std::nullopt},
        {"min + -1 raw", [] { return kMin + Raw(-1); }, std::nullopt},
        {"max + min", [] { return kMax + kMin; }, -1},
        {"min - 1 raw", [] { return kMin - kOneRaw; }, std::nullopt},
        {"max - -1 raw", [] { return kMax - Raw(-1); }, std::nullopt},
        {"0 - min", [] { return Raw(0) - kMin; }, std::nullopt},
        {"0 - max", [] { return Raw(0) - kMax; }, -kMaxRaw},
        {"-min", [] { return -kMin; }, std::nullopt},
        {"-max", [] { return -kMax; }, -kMaxRaw},
        {"max * 1", [] { return kMax.MulInt(1); }, kMaxRaw},
        {"max * 2", [] { return kMax.MulInt(2); }, std::nullopt},
        {"min * -1", [] { return kMin.MulInt(-1); }, std::nullopt},
        {"max * -1", [] { return kMax.MulInt(-1); }, -kMaxRaw},
        {"1 raw * min", [] { return kOneRaw.MulInt(kMinRaw); }, kMinRaw},
        {"-1 raw * min", [] { return Raw(-1).MulInt(kMinRaw); }, std::nullopt},
        {"units max", [] { return Currency::FromUnits(922337203685477); }, 9223372036854770000},
        {"units max + 1", [] { return Currency::FromUnits(922337203685478); }, std::nullopt},
        {"units min", [] { return Currency::FromUnits(-922337203685477); }, -9223372036854770000},
        {"units min - 1", [] { return Currency::FromUnits(-922337203685478); }, std::nullopt},
        {"units int64 max", [] { return Currency::FromUnits(kMaxRaw); }, std::nullopt},
        {"scaled max at -4", [] { return Currency::FromScaled(kMaxRaw, -4); }, kMaxRaw},
        {"scaled min at -4", [] { return Currency::FromScaled(kMinRaw, -4); }, kMinRaw},
        {"scaled max at -3", [] { return Currency::FromScaled(kMaxRaw, -3); }, std::nullopt},
        {"scaled min at 0", [] { return Currency::FromScaled(kMinRaw, 0); }, std::nullopt},
        {"scaled 1 at +15", [] { return Currency::FromScaled(1, 15); }, std::nullopt},
        {"scaled 1 at +14", [] { return Currency::FromScaled(1, 14); }, 1000000000000000000},
        {"scaled 0 at +40", [] { return Currency::FromScaled(0, 40); }, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.raw) {
            // Comparing raw counts and not texts makes a difference of one ten-thousandth visible.
            EXPECT_EQ(c.op().Raw(), *c.raw);
        } else {
            EXPECT_THROW(c.op(), ECurrencyOverflow);
        }
    }
}

// The raw result is value times ten to the power scale + 4, so digits are lost only below scale
// -4. The rounding is done once over all the lost digits: 123444999 at -8 is 12344.4999 raw and
// gives 12344, where rounding digit by digit would climb to 12345. At -23 the divisor is 10^19,
// too large for a signed 64-bit integer but not for an unsigned one; from -24 on it fits neither,
// and even the largest values round to 0.
TEST(CurrencyTest, FromScaledIsExactDownToFourDecimalsAndRoundsHalfAwayBeyond) {
    struct Case {
        std::int64_t value;
        int scale;
        std::int64_t raw;
    };
    // clang-format off
    const Case cases[] = {
        {12345, 0, 123450000},
        {12345, -1, 12345000},
        {12345, -2, 1234500},
        {12345, -3, 123450},
        {12345, -4, 12345},
        {-12345, -4, -12345},
        {12345, -5, 1235},      // 1234.5 raw: half goes away from zero
        {-12345, -5, -1235},
        {12344, -5, 1234},
        {-12344, -5, -1234},
        {12346, -5, 1235},
        {49, -6, 0},            // 0.49 raw
        {50, -6, 1},
        {-50, -6, -1},
        {-149, -6, -1},
        {-150, -6, -2},
        {123456789, -7, 123457},  // 123456.789 raw
        {123456789, -8, 12346},   // 12345.6789 raw
        {-123455000, -8, -12346}, // -12345.5 raw
        {123449999, -8, 12345},   // 12344.9999 raw
        {123444999, -8, 12344},
        {kMaxRaw, -8, 922337203685478},    // …477.5807 raw
        {kMinRaw, -8, -922337203685478},   // …477.5808 raw
        {5000000000000000000, -23, 1},     // exactly half of a raw unit
        {4999999999999999999, -23, 0},
        {-5000000000000000000, -23, -1},
        {kMaxRaw, -24, 0},
        {kMinRaw, -40, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The trace reads like the number itself, for example "12345e-5".
        SCOPED_TRACE(std::to_string(c.value) + "e" + std::to_string(c.scale));
        EXPECT_EQ(Currency::FromScaled(c.value, c.scale).Raw(), c.raw);
    }
}

// Blanks and tabs around the number, a sign, and commas between groups of three are accepted, and
// one side of the point may be empty. Digits after the fourth decimal are rounded together, so
// "1.23449" gives 12345 and "1.234449999" gives 12344. The range is judged after rounding:
// "922337203685477.58074999" is above the maximum as written but rounds down onto it.
TEST(CurrencyTest, ParseReadsDecimalTextExactly) {
    struct Case {
        const char* text;
        std::int64_t raw;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0},
        {"12", 120000},
        {"-12.5", -125000},
        {"+3", 30000},
        {"  1,234,567.891 ", 12345678910},
        {"\t-1,000\t", -10000000},
        {"123,456", 1234560000},
        {".5", 5000},
        {"5.", 50000},
        {"-0", 0},
        {"0.0001", 1},
        {"0.00005", 1},          // fifth digit 5: away from zero
        {"-0.00005", -1},
        {"0.000049999", 0},
        {"1.23449", 12345},
        {"1.234449999", 12344},
        {"1234.56785", 12345679},
        {"00012.3400", 123400},
        {"922337203685477.5807", kMaxRaw},
        {"922337203685477.58074999", kMaxRaw},
        {"-922337203685477.5808", kMinRaw},
        {"922,337,203,685,477.5807", kMaxRaw},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Currency::Parse(c.text);
        // This must stop the test, because reading through an empty optional on the next line is
        // undefined.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->Raw(), c.raw);
    }
}

// Bad input gives an empty optional, not an exception as arithmetic overflow does. If commas are
// used they must be right throughout: "1234,567" and "12,34" fail, and none may follow the decimal
// point. Blanks are accepted only at the ends, not between digits or after the sign.
TEST(CurrencyTest, ParseRejectsWhatIsNotOneNumberInRange) {
    // clang-format off
    const char* cases[] = {
        "", " ", "-", "+", ".", "-.", "abc", "12a", "1e3", "0x10", "--1", "+-1",
        "1.2.3", "1 000", "- 5", "1,2", "12,34", ",123", "1,234,", "1234,567",
        "1,,234", "1,234.5,6", "1.5,000", "１２",
        "922337203685477.5808",          // one raw unit above the largest
        "922337203685477.58075",         // rounds to one above the largest
        "-922337203685477.5809",
        "99999999999999999999",
        "18446744073709551616",          // 2^64: the magnitude wraps in 64 bits
    };
    // clang-format on
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Currency::Parse(text).has_value());
    }
}

// The text has no commas and no trailing zeros, but keeps zeros inside the fraction: 12340500 raw
// gives "1234.05". The minimum is in the table because its magnitude has no positive 64-bit
// counterpart, so its digits cannot come from a plain negation.
TEST(CurrencyTest, ToStringUsesOnlyTheNeededDecimalsAndReadsBack) {
    struct Case {
        std::int64_t raw;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0, "0"},
        {10000, "1"},
        {1000000, "100"},
        {-125000, "-12.5"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {12340500, "1234.05"},
        {kMaxRaw, "922337203685477.5807"},
        {kMinRaw, "-922337203685477.5808"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Currency v = Raw(c.raw);
        EXPECT_EQ(v.ToString(), c.text);
        // Parsing the text again must give the same amount, so an amount can be kept as text
        // without loss.
        const auto back = Currency::Parse(v.ToString());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
    }
}

TEST(CurrencyTest, RoundCurrencyModes) {
    // mode 0 truncates; mode 2 moves away from zero on any fraction, also
    // for negative amounts; every other mode rounds half away from zero.
    struct Case {
        const char* value;
        // These are whole units, not raw counts; they pass through FromUnits before the
        // comparison.
        std::int64_t mode0, mode1, mode2;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0, 0, 0},
        {"1", 1, 1, 1},
        {"1.0001", 1, 1, 2},
        {"1.2", 1, 1, 2},
        {"1.4999", 1, 1, 2},
        {"1.5", 1, 2, 2},
        {"1.9999", 1, 2, 2},
        {"0.0001", 0, 0, 1},
        {"0.5", 0, 1, 1},
        {"-0.0001", 0, 0, -1},
        {"-0.5", 0, -1, -1},
        {"-1", -1, -1, -1},
        {"-1.2", -1, -1, -2},
        {"-1.4999", -1, -1, -2},
        {"-1.5", -1, -2, -2},
        {"-2.5", -2, -3, -3},
        {"922337203685477.4999", 922337203685477, 922337203685477, 922337203685478},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The optional is read without a check, so each text in the table must be one that Parse
        // accepts.
        const Currency v = *Currency::Parse(c.value);
        EXPECT_EQ(RoundCurrency(Rounding::Truncate, v), Currency::FromUnits(c.mode0));
        EXPECT_EQ(RoundCurrency(Rounding::HalfAwayFromZero, v), Currency::FromUnits(c.mode1));
        // 922337203685477 is the largest whole unit that fits. In the last row,
        // 922337203685477.4999 still rounds down under the half-away mode, but moving away from
        // zero would need ...478. That number cannot even be built with FromUnits, so the row
        // expects the exception instead.
        if (c.mode2 <= 922337203685477) {
            EXPECT_EQ(RoundCurrency(Rounding::AwayFromZero, v), Currency::FromUnits(c.mode2));
        } else {
            EXPECT_THROW(RoundCurrency(Rounding::AwayFromZero, v), ECurrencyOverflow);
        }
        // A stored selector: 0 and 2 name their modes, every other value is
        // the half-away rounding.
        EXPECT_EQ(RoundCurrency(RoundingFromStored(0), v), Currency::FromUnits(c.mode0));
        EXPECT_EQ(RoundCurrency(RoundingFromStored(3), v), Currency::FromUnits(c.mode1));
        EXPECT_EQ(RoundCurrency(RoundingFromStored(-1), v), Currency::FromUnits(c.mode1));
    }
}

// The selector has to be compared at its full 64 bits. If it were first cut to 32 bits, 1 << 32
// would become 0 and choose truncation.
TEST(CurrencyTest, RoundingFromStoredSelector) {
    struct Case {
        std::int64_t stored;
        Rounding mode;
    };
    // clang-format off
    const Case cases[] = {
        {0, Rounding::Truncate},
        {1, Rounding::HalfAwayFromZero},
        {2, Rounding::AwayFromZero},
        {3, Rounding::HalfAwayFromZero},
        {-1, Rounding::HalfAwayFromZero},
        {-2, Rounding::HalfAwayFromZero},
        {std::int64_t{1} << 32, Rounding::HalfAwayFromZero},  // 0 in its low 32 bits only
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RoundingFromStored(c.stored), c.mode);
    }
}

// The maximum and minimum are not whole units themselves. Truncation moves both towards zero and
// stays in range, while the other modes would have to reach 922337203685478 on one side or the
// other.
TEST(CurrencyTest, RoundCurrencyBeyondTheLastWholeUnitThrows) {
    EXPECT_EQ(RoundCurrency(Rounding::Truncate, kMax), Currency::FromUnits(922337203685477));
    EXPECT_EQ(RoundCurrency(Rounding::Truncate, kMin), Currency::FromUnits(-922337203685477));
    EXPECT_THROW(RoundCurrency(Rounding::HalfAwayFromZero, kMax), ECurrencyOverflow);  // .5807 rounds up
    EXPECT_THROW(RoundCurrency(Rounding::HalfAwayFromZero, kMin), ECurrencyOverflow);
    EXPECT_THROW(RoundCurrency(Rounding::AwayFromZero, kMin), ECurrencyOverflow);
}

// The argument is a ratio and the result its percentage to one decimal: 0.12355 is 12.355 percent
// and gives 12.4. 0.0005 is 0.05 percent, a half at the last kept digit, and goes to 0.1, while
// 0.00049 gives 0.
TEST(CurrencyTest, PercentRoundKeepsOneDecimalRoundedHalfAway) {
    struct Case {
        double x;
        const char* percent;
    };
    // clang-format off
    const Case cases[] = {
        {0.12345, "12.3"},
        {0.12355, "12.4"},
        {-0.00055, "-0.1"},
        {-0.12345, "-12.3"},
        {-0.12355, "-12.4"},
        {0.0, "0"},
        {0.00049, "0"},
        {-0.00049, "0"},
        {0.0005, "0.1"},
        {-0.0005, "-0.1"},
        {1.0, "100"},
        {-2.5, "-250"},
        {123.456, "12345.6"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(PercentRound(c.x), *Currency::Parse(c.percent));
    }
}

// NaN compares false with every number, so a check that only asks whether the value is too large
// or too small would let it through. 1e16 is finite, but as a percentage it becomes 1e18, far
// above the largest amount of about 9.2e14; 1e11 becomes 1e13 and fits.
TEST(CurrencyTest, PercentRoundRefusesWhatHasNoPlaceInTheRange) {
    EXPECT_THROW(PercentRound(std::nan("")), ECurrencyOverflow);
    EXPECT_THROW(PercentRound(std::numeric_limits<double>::infinity()), ECurrencyOverflow);
    EXPECT_THROW(PercentRound(-std::numeric_limits<double>::infinity()), ECurrencyOverflow);
    EXPECT_THROW(PercentRound(1e16), ECurrencyOverflow);
    EXPECT_THROW(PercentRound(-1e16), ECurrencyOverflow);
    EXPECT_EQ(PercentRound(1e11), Currency::FromUnits(10000000000000));
}

// The amount is rounded half away to whole units first, and the form is applied to the result, so
// 0.4999 counts as zero and is blank in the first form. The two extreme amounts print as ...478, a
// whole number no Currency can hold. The formatting therefore cannot go through RoundCurrency,
// which throws for them.
TEST(CurrencyTest, FormatCurrencyForms) {
    struct Case {
        const char* value;
        const char* hash;
        const char* plain;
        const char* grouped;
    };
    // clang-format off
    const Case cases[] = {
        {"0", "", "0", "0"},
        {"0.4999", "", "0", "0"},
        {"-0.4999", "", "0", "0"},   // never "-0"
        {"0.5", "1", "1", "1"},
        {"-0.5", "-1", "-1", "-1"},
        {"7", "7", "7", "7"},
        {"123", "123", "123", "123"},
        {"999.5", "1000", "1000", "1,000"},
        {"-999.4", "-999", "-999", "-999"},
        {"123456", "123456", "123456", "123,456"},
        {"1234567", "1234567", "1234567", "1,234,567"},
        {"-1234567.5", "-1234568", "-1234568", "-1,234,568"},
        {"922337203685477.5807", "922337203685478", "922337203685478", "922,337,203,685,478"},
        {"-922337203685477.5808", "-922337203685478", "-922337203685478", "-922,337,203,685,478"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Currency v = *Currency::Parse(c.value);
        EXPECT_EQ(FormatCurrency(v, AmountForm::BlankZero), c.hash);
        EXPECT_EQ(FormatCurrency(v, AmountForm::Plain), c.plain);
        EXPECT_EQ(FormatCurrency(v, AmountForm::Grouped), c.grouped);
    }
}

TEST(CurrencyTest, FormatCurrencyRefusesAnUnknownForm) {
    for (const int form : {-1, 3, 255}) {
        SCOPED_TRACE(form);
        // The amount is a plain 1, so the exception can only come from the form.
        EXPECT_THROW(FormatCurrency(Currency::FromUnits(1), static_cast<AmountForm>(form)), std::invalid_argument);
    }
}

TEST(CurrencyTest, SumsOfFractionsStayExact) {
    // The classic binary-float trap: ten times 0.1 is exactly 1 here.
    Currency sum;
    const Currency tenth = *Currency::Parse("0.1");
    // Each step adds 1000 raw to a sum that starts at zero, so ten steps give exactly 10000, one
    // unit.
    for (int i = 0; i < 10; ++i) sum += tenth;
    EXPECT_EQ(sum, Currency::FromUnits(1));
    EXPECT_EQ((sum - tenth.MulInt(10)), Currency{});
    EXPECT_EQ(Currency::FromUnits(-3).TruncUnits(), -3);
    // Truncation goes towards zero; rounding down would give -4 here.
    EXPECT_EQ(Currency::Parse("-3.9")->TruncUnits(), -3);
}

}  // namespace
}  // namespace rendo::db
