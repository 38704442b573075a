#include "db/LogonCheck.h"

#include "platform/OsCalls.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "db/DataModuleMessages.h"
#include "db/IniHelpers.h"
#include "db/IscErrorText.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "platform/RemotePath.h"
#include "platform/Text.h"

namespace rendo::db {
namespace {

constexpr int kAppVersion = 2;  // what this program tells LOGONUSERTEST

// The typed number, 0 when the text is not one.
std::int64_t NumberOr0(const std::string& text) {
    const std::string_view t = platform::Trim(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole trimmed text must be used up: "12a" stops at the 'a' and gives 0, as does a number
    // too large for 64 bits.
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return 0;
    return v;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\r';
        text += lines[i];
    }
    return text;
}

// `fmt` must hold exactly one %s and no other conversion. A result longer than 511 bytes is cut to
// fit the buffer.
std::string FormatOne(const char* fmt, const std::string& arg) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, arg.c_str());
    return buf;
}

void Show(const std::string& text) { Messages().Show(text, MsgIcon::Error, MsgButtons::Ok); }

// The names are sections of the server settings file. Any kind other than the two listed reads
// LOCAL.
const char* SectionOf(int kind) {
    switch (kind) {
        case kConnectClientServer: return "SERVER";
        case kConnectTerminal: return "SBC";
        default: return "LOCAL";
    }
}

// C.1: the settings of the chosen kind.
void ReadConnectionSettings(int kind, const TAppInfoRec& appInfo) {
    TSystemDef& sd = SystemDef();
    const platform::TIniFile ini(platform::PathFromUtf8(sd.ServerIniFile));
    const char* section = SectionOf(kind);
    // Only the host and the system folder can be overridden; the flags and the database account
    // still come from the file.
    const TServerSettingsOverride given = sd.ServerIniOverride.value_or(TServerSettingsOverride{});
    // The host as written: the settings dialog lower-cases it when it stores
    // it, and host names match in any case.
    sd.ServerHost = given.HostName.value_or(ini.ReadString(section, "HOSTNAME"));
    // Only "YES", in any case, turns the flag on; any other text gives 0. The same holds for GROUP
    // below.
    sd.GoGlobal = platform::AsciiUpper(ini.ReadString(section, "GOGLOBAL")) == "YES" ? 1 : 0;
    sd.GroupFlag = platform::AsciiUpper(ini.ReadString(section, "GROUP")) == "YES" ? 1 : 0;
    // The system folder keeps its case: a POSIX server's file system tells
    // cases apart, so an upper-cased folder would name another one.
    sd.LocalDataDir = given.SysDir.value_or(ini.ReadString(section, "SYSDIR"));
    TakeDbAccount(ini.ReadString(section, "USER"), ini.ReadString(section, "PASSWORD"), appInfo);
}

std::vector<std::string> ConnectFailureLines(const fb::EIBError& e, int kind, const std::string& solution) {
    // These two faults get a list of likely causes for the connection kind, without the error
    // code. Every other error falls through to the code and its description.
    if (e.IsFileInUse() || e.IsConnectionLost()) {
        std::vector<std::string> lines = {msg::kLogonReasonsHeading};
        if (kind == kConnectStandalone) {
            lines.insert(lines.end(), {msg::kLogonReasonSa1, msg::kLogonReasonSa2});
        } else if (kind == kConnectClientServer) {
            lines.insert(lines.end(), {msg::kLogonReasonCs1, msg::kLogonReasonCs2, msg::kLogonReasonCs3});
        } else {
            lines.insert(lines.end(), {FormatOne(msg::kLogonReasonSbc1, solution), msg::kLogonReasonSbc2,
                                       msg::kLogonReasonSbc3, msg::kLogonReasonSbc4});
        }
        return lines;
    }
    char codeLine[512];
    const std::int64_t code = e.IBErrorCode();
    // The SQL code goes along because some descriptions apply only with a certain one. A code
    // without a description adds just a blank.
    std::snprintf(codeLine, sizeof codeLine, msg::kLogonIbxCode, static_cast<int>(code),
                  GetIscErrorText(static_cast<std::int32_t>(code), e.SQLCode()).c_str());
    return {msg::kLogonConnectFailed, msg::kLogonExceptionHeading, codeLine};
}

// The temporary folder on the server: the drive of the system folder (none
// on a POSIX server) and the product's server temp folder, in the system
// folder's separators.
std::string ServerTempFolder(const std::string& localDataDir) {
    std::string drive;
    // "D:\data" gives the drive "D:"; in "/srv/data" the second character is no colon, so the
    // drive stays empty.
    if (localDataDir.size() >= 2 && localDataDir[1] == ':') drive = localDataDir.substr(0, 2);
    std::string tail = ProductConstants().ServerTempDir;
    // The form of the server's folder decides, not this machine's separator, because the path is
    // meant for the server.
    if (platform::RemoteSeparator(localDataDir) == '/') {
        for (char& c : tail)
            if (c == '\\') c = '/';
    }
    return drive + tail;
}

}  // namespace

void TakeDbAccount(const std::string& user, const std::string& password, const TAppInfoRec& appInfo) {
    TSystemDef& sd = SystemDef();
    // The case change comes after the choice, so it applies to the defaults too. User and password
    // are chosen separately: a section with only a user gets the default password.
    sd.DbUser = platform::AsciiUpper(user.empty() ? appInfo.DbDefaultUser : user);
    sd.DbPassword = platform::AsciiLower(password.empty() ? appInfo.DbDefaultPassword : password);
}

TLogonOutcome RunLogonCheck(TDM& dm, const TLogonRequest& request, const TAppInfoRec& appInfo) {
    TSystemDef& sd = SystemDef();
    const int kind = ConnectKind() == kConnectTerminal
                         ? kConnectTerminal
                         : (request.ClientServer ? kConnectClientServer : kConnectStandalone);
    if (ConnectKind() != kConnectTerminal) SetConnectKind(static_cast<std::uint8_t>(kind));

    try {
        ReadConnectionSettings(kind, appInfo);
    } catch (const std::exception& e) {
        TDM::ShowErrorDetail(msg::kLogonConnectFailed, std::string(msg::kLogonExceptionHeading) + "\r" + e.what(),
                             MsgIcon::Error);
        return {TLogonResult::Retry, false};
    }

    if (kind == kConnectTerminal && sd.GroupFlag != 0) {
        const std::int64_t group = NumberOr0(request.GroupIdText);
        sd.GroupNo = group > 99999 ? 0 : static_cast<std::int32_t>(group);
    }
    // Codes run up to 9999 within a group: the operator code is group ×
    // 10000 + code, so a longer one would name an operator of the next group.
    const std::int64_t typed = NumberOr0(request.OpCodeText);
    if (typed <= 9 || typed > 9999) {
        Show(msg::kLogonWrongCode);
        return {TLogonResult::Retry, true};
    }
    const auto opCode = static_cast<std::int32_t>(typed);

    if (kind != kConnectStandalone) {
        const char* hint = kind == kConnectClientServer ? msg::kLogonHintClientServer : msg::kLogonHintTerminal;
        if (sd.ServerHost.empty()) {
            Show(std::string(msg::kLogonNoHost) + hint);
            return {TLogonResult::Retry, false};
        }
        if (sd.LocalDataDir.empty()) {
            Show(std::string(msg::kLogonNoDataDir) + hint);
            return {TLogonResult::Retry, false};
        }
    }

    try {
        if (dm.IBDatabaseDEF.Connected()) dm.IBDatabaseDEF.Close();
        dm.fnAccDefConnected(sd.ServerHost, false);
    } catch (const fb::EIBError& e) {
        Show(Join(ConnectFailureLines(e, kind, request.TerminalSolution)));
        return {TLogonResult::Retry, false};
    } catch (const std::exception& e) {
        Show(Join({msg::kLogonConnectFailed, msg::kLogonExceptionHeading, e.what()}));
        return {TLogonResult::Retry, false};
    }

    bool recorded = false;  // LOGONUSERTEST left a logon record
    try {
        sd.OperatorCode = 0;
        std::optional<std::int32_t> num;
        std::int32_t loginCode = 0, jobLevel = 0;
        {
            fb::TIBTransactionGuard guard(dm.IBTransactionDEF, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
            fb::TIBSQL q(dm.IBDatabaseDEF, dm.IBTransactionDEF);
            q.SetSQL("SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
            q.ParamByName("PCNAME").AsString(sd.ComputerName);
            q.ParamByName("GROUPID").AsInteger(sd.GroupNo);
            q.ParamByName("OPCODE").AsInteger(opCode);
            q.ParamByName("APPVERSION").AsInteger(kAppVersion);
            q.ParamByName("PASWORD").AsSecretString(request.Password);
            q.ExecQuery();
            // No row, or a row without NUM, is no answer.
            if (!q.Eof() && !q.FieldByName("NUM").IsNull()) {
                num = q.FieldByName("NUM").AsInteger();
                loginCode = q.FieldByName("LOGINCODE").AsInteger();
                jobLevel = q.FieldByName("JOBLEVEL").AsInteger();
            }
            q.Close();
            guard.Commit();
        }
        if (num == -1) {
            Show(msg::kLogonWrongCode);
            return {TLogonResult::Retry, true};
        }
        if (num == -3) {
            Show(msg::kLogonAlreadyLoggedOn);
            return {TLogonResult::Retry, false};
        }
        if (num != 0 && num != 1) return {TLogonResult::Unanswered, false};
        recorded = true;

        sd.OperatorCode = sd.GroupNo * 10000 + loginCode;
        sd.RawOperatorCode = loginCode;
        sd.JobLevel = jobLevel;
        {
            fb::TIBTransactionGuard guard(dm.IBTransactionDEF);
            fb::TIBSQL q(dm.IBDatabaseDEF, dm.IBTransactionDEF);
            // The operator's row, its name, rights and the personal-number
            // administration flag read at once.
            q.SetSQL(
                "SELECT OPNAME,JIMUSHO,OKINIIRI,MYNUMBER_ADM FROM OPERATOR WHERE GROUPID=:GROUPID AND OPCODE=:OPCODE");
            q.ParamByName("GROUPID").AsInteger(sd.GroupNo);
            q.ParamByName("OPCODE").AsInteger(loginCode);
            q.ExecQuery();
            sd.OperatorName = q.Eof() ? std::string() : q.FieldByName("OPNAME").AsString();
            sd.AllDataFlag = !q.Eof() && q.FieldByName("JIMUSHO").AsInteger() == 1 ? 1 : 0;
            sd.PersonalNumberAdmin = !q.Eof() && q.FieldByName("MYNUMBER_ADM").AsInteger() == 1 ? 1 : 0;
            q.Close();
            guard.Commit();
        }
        if (kind != kConnectStandalone) sd.ServerTempDir = ServerTempFolder(sd.LocalDataDir);
        if (OemVariant() == kOemAlternative2) {
            sd.JobLevel = 0;
            sd.AllDataFlag = 0;
        }
        // The kind last used is the installation's own choice; a run with
        // values of its own does not record it.
        if (!sd.ServerIniOverride) {
            WriteIniValue(platform::PathFromUtf8(sd.ServerIniFile), "APPLICATION", "CONNECT", false,
                          std::to_string(kind));
        }
        return {TLogonResult::LoggedOn, false};
    } catch (const fb::EIBError& e) {
        dm.ReportDbError(e, msg::kWhereLogon, "");
        // A trace that cannot be written says which file and why.
        if (e.IsClientError() && e.IBErrorCode() == static_cast<std::int64_t>(fb::TIBClientError::SqlTraceFailed))
            TDM::ShowErrorDetail(FormatOne(msg::kLogonFailedEnding, request.ComponentName), e.what(), MsgIcon::Error);
        else
            Show(FormatOne(msg::kLogonFailedEnding, request.ComponentName));
    } catch (const std::exception& e) {
        TDM::ShowErrorDetail(FormatOne(msg::kLogonFailedEnding, request.ComponentName), e.what(), MsgIcon::Error);
    }
    // The program ends after a failed logon: the logon record must not keep
    // the operator out of the next start.
    if (recorded) dm.DeleteLogonInfo();
    return {TLogonResult::Failed, false};
}

}  // namespace rendo::db
