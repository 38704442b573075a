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
};

struct TLogonOutcome {
    TLogonResult Result = TLogonResult::Retry;
    bool FocusOperatorCode = false;  // the code (or password) was wrong
};

// Runs the check. The connection kind becomes client/server or stand-alone
// as chosen (the terminal-server kind stays). The database account
// defaults come from the application information (AppInfo.ini [Database]).
// Never throws apart from std::bad_alloc: every failure is shown.
TLogonOutcome RunLogonCheck(TDM& dm, const TLogonRequest& request, const TAppInfoRec& appInfo);

}  // namespace rendo::db
