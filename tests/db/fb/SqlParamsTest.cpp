// ctest-labels: unit
#include "db/fb/SqlParams.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rendo::db::fb {
namespace {

// Checks how TranslateParams turns named markers into the ? placeholders of the server text, and
// when it leaves a statement alone. A table of ordinary SQL gives the expected text, names and
// positions for each input; a list of PSQL bodies must come back unchanged with Psql set.
// IsPsqlStatement and SameName are also tested directly on near misses.
struct Case {
    const char* sql;
    const char* text;                // expected server text
    // Unquoted names are expected in upper case, quoted ones as written. A plain ? adds an empty
    // name of its own, so two of them are not merged.
    std::vector<std::string> names;  // distinct names
    // One entry for each ? of the server text, from left to right, holding an index into names.
    // :OPCODE, :OPCODE, :Scode gives the names OPCODE, SCODE and the positions 0, 0, 1.
    std::vector<std::size_t> positions;
};

TEST(SqlParamsTest, MarkersBecomePositionsAndLookAlikesStayText) {
    const Case cases[] = {
        {"SELECT * FROM T WHERE A=:A AND B=:b", "SELECT * FROM T WHERE A=? AND B=?", {"A", "B"}, {0, 1}},
        {"UPDATE T SET X=:OPCODE WHERE Y=:OPCODE OR Z=:Scode",
         "UPDATE T SET X=? WHERE Y=? OR Z=?",
         {"OPCODE", "SCODE"},
         {0, 0, 1}},
        {"SELECT ':A', 'it''s :B' FROM T", "SELECT ':A', 'it''s :B' FROM T", {}, {}},
        {"SELECT \"COL:A\", \"a\"\":B\" FROM T", "SELECT \"COL:A\", \"a\"\":B\" FROM T", {}, {}},
        {"SELECT q'{:A}' , Q'(x')' , q'!:B!' FROM T WHERE C=:C",
         "SELECT q'{:A}' , Q'(x')' , q'!:B!' FROM T WHERE C=?",
         {"C"},
         {0}},
        {"SELECT 1 -- :A\nFROM T /* :B */ WHERE D=:D", "SELECT 1 -- :A\nFROM T /* :B */ WHERE D=?", {"D"}, {0}},
        {"SELECT ARR[1:2] FROM T", "SELECT ARR[1:2] FROM T", {}, {}},
        {"SELECT X FROM T WHERE A=? AND B=:B AND C=?",
         "SELECT X FROM T WHERE A=? AND B=? AND C=?",
         {"", "B", ""},
         {0, 1, 2}},
        {"SELECT :\"Mixed Name\" FROM T", "SELECT ? FROM T", {"Mixed Name"}, {0}},
        {"SELECT Q FROM T WHERE freq':A'=1", "SELECT Q FROM T WHERE freq':A'=1", {}, {}},
        {"SELECT 'unclosed :A", "SELECT 'unclosed :A", {}, {}},
        {"SELECT X FROM T WHERE Y=:Y$1", "SELECT X FROM T WHERE Y=?", {"Y$1"}, {0}},
    };
    for (const Case& c : cases) {
        const TTranslatedSQL t = TranslateParams(c.sql);
        EXPECT_EQ(t.Text, c.text) << c.sql;
        EXPECT_EQ(t.Names, c.names) << c.sql;
        EXPECT_EQ(t.Positions, c.positions) << c.sql;
        EXPECT_FALSE(t.Psql) << c.sql;
    }
}

// Inside a body a colon marks a PSQL variable, so replacing it would change the program. The
// EXECUTE BLOCK case shows that a real ? in its header is not collected as a name either.
TEST(SqlParamsTest, PsqlBodiesAreNeverRewritten) {
    const char* bodies[] = {
        "CREATE PROCEDURE P (A INTEGER) AS BEGIN X = :A; END",
        "create or alter procedure P returns (I integer) as begin I = :I + 1; suspend; end",
        "  /* header */ -- note\n RECREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = :X; END",
        "ALTER PROCEDURE P AS BEGIN EXIT; END",
        "EXECUTE BLOCK (A INTEGER = ?) AS DECLARE X INTEGER; BEGIN X = :A; END",
        "CREATE TRIGGER T1 FOR T ACTIVE BEFORE UPDATE AS BEGIN NEW.B = :C; END",
        "CREATE FUNCTION F (A INTEGER) RETURNS INTEGER AS BEGIN RETURN :A; END",
    };
    for (const char* b : bodies) {
        const TTranslatedSQL t = TranslateParams(b);
        EXPECT_TRUE(t.Psql) << b;
        EXPECT_EQ(t.Text, b);
        EXPECT_TRUE(t.Names.empty()) << b;
    }
    // These share words with the bodies above: PROCEDURE after EXECUTE, PROCEDURE_LIST as a table
    // name, CREATE OR ALTER before VIEW. Looking for a keyword anywhere in the text would wrongly
    // accept some of them.
    for (const char* notBody : {"CREATE TABLE P (A INTEGER)", "EXECUTE PROCEDURE P(:A)", "ALTER TABLE T ADD X INTEGER",
                                "SELECT * FROM PROCEDURE_LIST", "CREATE OR ALTER VIEW V AS SELECT 1 FROM T"})
        EXPECT_FALSE(IsPsqlStatement(notBody)) << notBody;
}

TEST(SqlParamsTest, NamesCompareWithoutCase) {
    EXPECT_TRUE(SameName("OPCODE", "opCode"));
    // A common prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(SameName("OPCODE", "OPCODE2"));
    EXPECT_FALSE(SameName("A", ""));
}

}  // namespace
}  // namespace rendo::db::fb
