#pragma once
// The logon check behind the logon dialog: reads the connection settings of
// the chosen kind from the server settings file, checks the operator code,
// connects the system database, has the system database check the operator
// (LOGONUSERTEST) and fills the operator's members of the system settings.
// Every message goes through the message service; the dialog only collects
// the input and acts on the outcome.

#include <string>

#include "db/AppInfo.h"
#include "db/DataModule.h"

namespace rendo::db {

struct TLogonRequest {
    bool ClientServer = false;  // "クライアント(C/S)" chosen rather than stand-alone
    std::string OpCodeText;     // the operator code as typed
    std::string Password;       // the operator's password as typed
    std::string GroupIdText;    // the group, asked for in the group case only
    // The framework's display name, named in the final failure message.
    std::string ComponentName;
    // The terminal solution named in the third kind's hints.
    std::string TerminalSolution = "GO-Global";
};

enum class TLogonResult {
    LoggedOn,  // the dialog closes with OK
    Retry,     // a message was shown; the dialog stays open
    Failed,    // a message was shown; the dialog closes with cancel
    // The system database's check gave no answer the dialog acts on (no
    // row, or a NUM other than -3, -1, 0 and 1): nothing was shown and the
    // dialog stays open.
    Unanswered,
};

struct TLogonOutcome {
    TLogonResult Result = TLogonResult::Retry;
    bool FocusOperatorCode = false;  // the code (or password) was wrong
};

// The database account of a server settings section into the system
// settings: the user upper-cased, the password lower-cased, as every program
// of the product line connects. An empty value counts as missing (the first
// settings file of earlier versions held an empty password) and gives the
// installation's default from the application information.
void TakeDbAccount(const std::string& user, const std::string& password, const TAppInfoRec& appInfo);

// Runs the check. The connection kind becomes client/server or stand-alone
// as chosen (the terminal-server kind stays). The database account
// defaults come from the application information (AppInfo.ini [Database]).
// Never throws apart from std::bad_alloc: every failure is shown.
TLogonOutcome RunLogonCheck(TDM& dm, const TLogonRequest& request, const TAppInfoRec& appInfo);

}  // namespace rendo::db
