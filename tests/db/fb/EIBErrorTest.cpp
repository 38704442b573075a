// ctest-labels: unit
// The named questions on a database error's status vector.
#include "db/fb/EIBError.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <ibase.h>

namespace rendo::db::fb {
namespace {

// Builds database errors from hand-made status vectors and checks which of the yes-or-no questions
// each one answers with yes. A vector is a run of tags and values closed by isc_arg_end; the
// tables leave that mark out and it is added just before the error is constructed. This helper's
// vector is gone once it returns, so the questions asked later depend on the error holding its own
// copy of the statuses. Errors made from a client code have no engine status and must answer no
// throughout.
EIBError FromVector(std::vector<std::intptr_t> v) {
    v.push_back(isc_arg_end);
    return EIBError(v.data());
}

// The file, connection and validation questions look at the first status,
// except the refused validation, which may come anywhere in the vector.
TEST(EIBErrorQuestions, EachAnswersForItsOwnStatusAndWhereItStands) {
    // Slots of a status vector are integers wide enough for a pointer, and a string argument is
    // stored as its address. The literals used here live for the whole program, so those addresses
    // stay valid.
    const auto text = [](const char* t) { return reinterpret_cast<std::intptr_t>(t); };
    struct Case {
        const char* name;
        std::vector<std::intptr_t> vector;  // without the end mark
        bool fileInUse, connectionLost, inconsistency, badParameters, validationRefused;
    };
    // Position matters in these rows. An I/O error in first place means the file is in use, but
    // behind isc_dsql_error it does not count. With an I/O error first and a network error second,
    // the answer is file in use and not connection lost. The refused validation is the exception
    // and is found in second place too.
    const Case cases[] = {
        {"I/O error on open",
         {isc_arg_gds, isc_io_error, isc_arg_string, text("open"), isc_arg_gds, isc_io_open_err},
         true,
         false,
         false,
         false,
         false},
        {"I/O error behind another status",
         {isc_arg_gds, isc_dsql_error, isc_arg_gds, isc_io_error},
         false,
         false,
         false,
         false,
         false},
        {"network lost",
         {isc_arg_gds, isc_network_error, isc_arg_string, text("host")},
         false,
         true,
         false,
         false,
         false},
        {"network error behind another status",
         {isc_arg_gds, isc_io_error, isc_arg_gds, isc_network_error},
         true,
         false,
         false,
         false,
         false},
        {"internal consistency check",
         {isc_arg_gds, isc_bug_check, isc_arg_string, text("page")},
         false,
         false,
         true,
         false,
         false},
        {"bad attachment parameters", {isc_arg_gds, isc_bad_dpb_content}, false, false, false, true, false},
        {"validation refused first", {isc_arg_gds, isc_cant_validate}, false, false, false, false, true},
        {"validation refused behind a service error",
         {isc_arg_gds, isc_sys_request, isc_arg_gds, isc_cant_validate},
         false,
         false,
         false,
         false,
         true},
        {"not a database",
         {isc_arg_gds, isc_bad_db_format, isc_arg_string, text("x")},
         false,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EIBError e = FromVector(c.vector);
        EXPECT_EQ(e.IsFileInUse(), c.fileInUse);
        EXPECT_EQ(e.IsConnectionLost(), c.connectionLost);
        EXPECT_EQ(e.IsInternalInconsistency(), c.inconsistency);
        EXPECT_EQ(e.IsBadAttachParameters(), c.badParameters);
        EXPECT_EQ(e.IsValidationRefusedInUse(), c.validationRefused);
    }
}

// A client-side failure of the layer says nothing about the engine.
TEST(EIBErrorQuestions, ClientErrorsAnswerNoToEveryQuestion) {
    // Two different client codes are tried, so that the answer no does not hang on one particular
    // code.
    for (const TIBClientError code : {TIBClientError::NotConnected, TIBClientError::ConversionError}) {
        const EIBError e(code, "client");
        EXPECT_FALSE(e.IsFileInUse());
        EXPECT_FALSE(e.IsConnectionLost());
        EXPECT_FALSE(e.IsInternalInconsistency());
        EXPECT_FALSE(e.IsBadAttachParameters());
        EXPECT_FALSE(e.IsValidationRefusedInUse());
        EXPECT_FALSE(e.IsPermission());
    }
}

// A refusal for want of a right or for a read-only file is no sign of
// damage; a missing, busy or broken file is not a permission problem.
TEST(EIBErrorQuestions, PermissionTellsARefusalFromAMissingBusyOrBrokenFile) {
    const char* rw = "read-write";
    const auto text = [](const char* t) { return reinterpret_cast<std::intptr_t>(t); };
    struct Case {
        const char* name;
        std::vector<std::intptr_t> vector;  // without the end mark
        bool permission;
    };
    // An I/O error alone does not settle the question; the system's error number behind it does.
    // EACCES, EPERM and EROFS are refusals, while ENOENT is a missing file. That number counts
    // only under the isc_arg_unix tag: the last row carries the value of EACCES as an ordinary
    // number argument and must answer no. The rows for a missing right, a read-only database or
    // transaction and a refused login need no system number.
    const Case cases[] = {
        {"no read-write access", {isc_arg_gds, isc_no_priv, isc_arg_string, text(rw)}, true},
        {"read-only database", {isc_arg_gds, isc_read_only_database}, true},
        {"read-only transaction", {isc_arg_gds, isc_read_only_trans}, true},
        {"login refused", {isc_arg_gds, isc_login}, true},
        {"open refused by the system",
         {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_open_err, isc_arg_unix, EACCES},
         true},
        {"immutable file", {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_open_err, isc_arg_unix, EPERM}, true},
        {"read-only mount", {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_access_err, isc_arg_unix, EROFS}, true},
        {"missing file", {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_open_err, isc_arg_unix, ENOENT}, false},
        {"in use by another engine", {isc_arg_gds, isc_io_error, isc_arg_gds, 335545107}, false},
        {"not a database", {isc_arg_gds, isc_bad_db_format, isc_arg_string, text("x")}, false},
        {"number argument 13 of another status", {isc_arg_gds, isc_sys_request, isc_arg_number, EACCES}, false},
    };
    for (const Case& c : cases) {
        // The table is const, so the end mark goes onto a copy. Without it, a reader of the vector
        // would run past the last element.
        std::vector<std::intptr_t> v = c.vector;
        v.push_back(isc_arg_end);
        EXPECT_EQ(EIBError(v.data()).IsPermission(), c.permission) << c.name;
    }
    EXPECT_FALSE(EIBError(TIBClientError::NotConnected, "not connected").IsPermission());
}

}  // namespace
}  // namespace rendo::db::fb
