// ctest-labels: unit
#include "db/Date.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace rendo::db {
namespace {

TEST(DateTest, SerialsCountDaysFromTheProductsOrigin) {
    struct Case { int y; unsigned m, d; std::int32_t serial; };
    const Case cases[] = {
        {1899, 12, 30, 0},
        {1899, 12, 31, 1},
        {1899, 12, 29, -1},
        {1900, 3, 1, 61},       // no 29 February 1900 on this calendar
        {1970, 1, 1, 25569},
        {2000, 1, 1, 36526},
        {2012, 2, 29, 40968},
        {2019, 5, 1, 43586},
        {1, 1, 1, -693593},
        {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const TDate d(c.y, c.m, c.d);
        EXPECT_EQ(d.Serial(), c.serial);
        const TDate back = TDate::FromSerial(c.serial);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.m);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(TDate(back.Ymd()), d);
    }
    EXPECT_TRUE(TDate().IsZero());
    EXPECT_LT(TDate(2011, 3, 25), TDate(2011, 4, 20));
}

TEST(DateTest, FieldsThatFormNoDateAreRefused) {
    struct Case { int y; unsigned m, d; };
    const Case cases[] = {
        {2011, 2, 29}, {1900, 2, 29}, {2012, 2, 30}, {2012, 4, 31}, {2012, 0, 1},
        {2012, 13, 1}, {2012, 1, 0}, {2012, 1, 32}, {0, 1, 1}, {10000, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.m) + "/" + std::to_string(c.d));
        EXPECT_FALSE(TDate::Make(c.y, c.m, c.d).has_value());
        EXPECT_THROW(TDate(c.y, c.m, c.d), std::invalid_argument);
    }
    EXPECT_TRUE(TDate::Make(2000, 2, 29).has_value());
}

TEST(DateTest, NowIsAPlausibleLocalTime) {
    const TDateTime now = Now();
    EXPECT_GE(now.date.Year(), 2020);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
    EXPECT_GE(now.fraction, 0);
    EXPECT_LT(now.fraction, 10000);
}

}  // namespace
}  // namespace rendo::db
