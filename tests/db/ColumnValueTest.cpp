// ctest-labels: unit
// A descriptive value kept in a text store comes back in the form it was
// written: whole numbers as numbers, every other text as that text.
#include "db/ColumnValue.h"

#include <gtest/gtest.h>

namespace rendo::db {
namespace {

TEST(ColumnValue, StoredTextKeepsItsFormAndGivesAWholeNumberOnlyWhereThereIsOne) {
    struct Case {
        const char* stored;
        TColumnValue::TKind kind;
        std::int32_t integerOr9;
    };
    using K = TColumnValue::TKind;
    const Case cases[] = {
        {"", K::Null, 9},      {"7", K::Number, 7},    {"-12", K::Number, -12},
        {"0012", K::Text, 12}, {"12.00", K::Text, 12}, {"12.50", K::Text, 9},
        {"山田", K::Text, 9},  {"1e5", K::Text, 9},    {"99999999999", K::Number, 9},
        {"-", K::Text, 9},     {" 7", K::Text, 9},
    };
    for (const Case& c : cases) {
        const TColumnValue v = TColumnValue::FromStoredText(c.stored);
        EXPECT_EQ(v.Kind(), c.kind) << c.stored;
        EXPECT_EQ(v.Text(), c.stored) << c.stored;
        EXPECT_EQ(v.IntegerOr(9), c.integerOr9) << c.stored;
    }
    EXPECT_EQ(TColumnValue::FromDate(TDate(2024, 5, 31)).Text(), "2024/05/31");
    EXPECT_FALSE(TColumnValue::FromDate(TDate(2024, 5, 31)).Whole().has_value());
}

}  // namespace
}  // namespace rendo::db
