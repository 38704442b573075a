// ctest-labels: unit
#include "sample/SqlScript.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sample/SampleScripts.h"

namespace rendo::sample {
namespace {

using Statements = std::vector<std::string>;

// One row of the table below: a script goes in, and the exact list of statements must come out.
struct SplitCase {
    // Becomes the test name suffix through the lambda at the end of the table, so it must be
    // unique and use only letters, digits and underscores.
    const char* name;
    const char* script;
    // Compared as a whole vector, so order, inner whitespace and the absence of empty entries all
    // count. Terminators are not part of the text.
    Statements expected;
};

class SplitSqlScriptCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSqlScriptCases, SplitsAtTheTerminatorOnly) {
    EXPECT_EQ(SplitSqlScript(GetParam().script), GetParam().expected);
}

// In set_term_for_procedure_bodies, the terminator is ^ while P is read, so the semicolon after
// VALUES (1) stays in the body and END^ closes it. The switch back is itself ended by ^, and
// neither SET TERM line appears among the three expected statements.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SplitSqlScriptCases,
    ::testing::Values(
        SplitCase{"plain",
                  "CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);\n",
                  {"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"}},
        SplitCase{"last_without_terminator", "SELECT 1 FROM RDB$DATABASE", {"SELECT 1 FROM RDB$DATABASE"}},
        SplitCase{"semicolon_in_literal",
                  "INSERT INTO T VALUES ('a;b', 'it''s;');",
                  {"INSERT INTO T VALUES ('a;b', 'it''s;')"}},
        SplitCase{"semicolon_in_quoted_identifier",
                  "CREATE TABLE \"A;B\" (X INTEGER);",
                  {"CREATE TABLE \"A;B\" (X INTEGER)"}},
        SplitCase{"comments_between_statements_dropped",
                  "-- first; not a statement\n/* block; also not */\nCREATE TABLE A (X INTEGER);\n-- trailing\n",
                  {"CREATE TABLE A (X INTEGER)"}},
        SplitCase{"comment_inside_statement_kept",
                  "CREATE TABLE A (\n  X INTEGER -- the x; really\n);",
                  {"CREATE TABLE A (\n  X INTEGER -- the x; really\n)"}},
        SplitCase{"set_term_for_procedure_bodies",
                  "CREATE TABLE A (X INTEGER);\nSET TERM ^ ;\n"
                  "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END^\n"
                  "SET TERM ; ^\nCREATE TABLE B (Y INTEGER);",
                  {"CREATE TABLE A (X INTEGER)", "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END",
                   "CREATE TABLE B (Y INTEGER)"}},
        SplitCase{"set_term_lower_case",
                  "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!\n",
                  {"EXECUTE BLOCK AS BEGIN END"}},
        SplitCase{"only_comments_and_blanks", "  \n-- nothing\n\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitSqlScript, RejectsWhatNeverCloses) {
    // The first three leave a literal, a quoted identifier and a block comment open. The last
    // changes the terminator but ends with ^ while the semicolon is still in force.
    for (const char* script : {"INSERT INTO T VALUES ('open);", "CREATE TABLE \"A (X INTEGER);",
                               "/* never closed; CREATE TABLE A (X INTEGER);", "SET TERM ^ ^\n"}) {
        EXPECT_THROW(SplitSqlScript(script), std::invalid_argument) << script;
    }
}

// The shipped scripts: every procedure body stays whole, and nothing but
// the statements themselves reaches the server.
TEST(SplitSqlScript, ShippedScriptsSplitIntoWholeStatements) {
    const Statements system = SplitSqlScript(SystemSchemaScript());
    const Statements company = SplitSqlScript(CompanySchemaScript());
    // Counted across both scripts; the exact total also keeps the END check from passing because
    // no procedure was found.
    int procedures = 0;
    for (const Statements* script : {&system, &company}) {
        for (const std::string& s : *script) {
            EXPECT_EQ(s.find("SET TERM"), std::string::npos) << s;
            // rfind with position 0 matches only at the start, so comments inside a statement are
            // still allowed.
            EXPECT_NE(s.rfind("--", 0), 0u) << s;
            if (s.rfind("CREATE PROCEDURE", 0) == 0) {
                ++procedures;
                // The prefix match guarantees more than three characters, so the subtraction
                // cannot wrap. A body cut at an inner semicolon would normally end in something
                // other than END.
                EXPECT_EQ(s.substr(s.size() - 3), "END") << s.substr(0, 60);
            }
        }
    }
    // SHA256_HEX, SETOPERATORPASSWORD, LOGONUSERTEST, SP_SETEVENT,
    // LONGTOSHORTFILENAME, FILEOPERATION, DIRECTORYTEST; SP_ZEIGAKU_ADD,
    // SP_SISANHYO_KESSAN, SP_SISETUHIKAKU_SISANHYO.
    EXPECT_EQ(procedures, 10);
}

}  // namespace
}  // namespace rendo::sample
