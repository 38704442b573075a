/*
 * Holds the process's one set of product names, starts it from built-in values and overlays it
 * with whatever the application information supplies. The set is a function-local static that the
 * readers hand out by reference, while ApplyAppInfo and ResetProductConstants assign to it in
 * place. No lock guards those assignments, so they belong before other threads start reading. The
 * initial-data names are expanded from a single pattern by FormatIntPattern, which parses the
 * pattern itself before anything is formatted.
 */
#include "db/ProductConstants.h"

#include "db/AppInfoMessages.h"

#include <cstdio>

namespace rendo::db {

namespace {

constexpr std::string_view kBuiltInInitPattern = "acc%d.gbk";

// Built on the first call, so the initialiser of another static object can ask for a constant
// without depending on the order of translation units.
TProductConstants& Current() noexcept {
    static TProductConstants constants = BuiltInProductConstants();
    return constants;
}

void Take(std::string& target, const std::string& value) {
    if (!value.empty()) target = value;
}

// Unlike std::isdigit, this accepts a negative char, such as a byte of UTF-8 text, and does not
// depend on the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatIntPattern(std::string_view pattern, int value) {
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[0][width][.precision]d with at most two digits each.
        std::size_t j = i + 1;
        // The 0 is taken here as a flag and not counted as a width digit: "%03d" gives zeroPad
        // with width 3, so 11 becomes "011".
        bool zeroPad = false;
        if (j < pattern.size() && pattern[j] == '0') {
            zeroPad = true;
            ++j;
        }
        int width = 0;
        // -1 stands for "no precision given", since 0 is a precision that a pattern may state.
        int precision = -1;
        std::size_t digits = 0;
        // A third digit stays unread and then fails the test for 'd', so "%123d" throws. The limit
        // keeps width and precision at 99 or less, which the buffer below relies on.
        while (j < pattern.size() && IsDigit(pattern[j]) && digits < 2) {
            width = width * 10 + (pattern[j] - '0');
            ++j;
            ++digits;
        }
        if (j < pattern.size() && pattern[j] == '.') {
            ++j;
            precision = 0;
            digits = 0;
            while (j < pattern.size() && IsDigit(pattern[j]) && digits < 2) {
                precision = precision * 10 + (pattern[j] - '0');
                ++j;
                ++digits;
            }
            // "%.d" is refused here, although printf would read it as precision 0.
            if (digits == 0) throw std::invalid_argument(std::string(pattern));
        }
        // Also catches a lone '%' at the end of the pattern, any conversion other than d, and a
        // second field.
        if (j >= pattern.size() || pattern[j] != 'd' || filled) {
            throw std::invalid_argument(std::string(pattern));
        }
        // The longest result is a sign and 99 digits, 101 bytes with the terminator.
        char buffer[128];
        if (precision >= 0) {
            // zeroPad is not needed here, as printf ignores the 0 flag of %d once a precision is
            // given: "%05.2d" with 9 yields three spaces and "09".
            std::snprintf(buffer, sizeof buffer, "%*.*d", width, precision, value);
        } else {
            std::snprintf(buffer, sizeof buffer, zeroPad ? "%0*d" : "%*d", width, value);
        }
        out += buffer;
        filled = true;
        // Leaves i on the 'd'; the loop's own step then moves past it.
        i = j;
    }
    if (!filled) throw std::invalid_argument(std::string(pattern));
    return out;
}

TProductConstants BuiltInProductConstants() {
    // The defaults pass through the same record type that ApplyAppInfo reads, so a new constant
    // needs its assignment in both functions.
    TAppInfoRec rec;
    SetDefaultAppInfo(rec);
    TProductConstants c;
    c.CompanyName = rec.CompanyName;
    c.CompanyURL = rec.CompanyURL;
    c.YearRange = rec.Since;
    c.AppName = rec.ZaimuAppName;
    c.HomeDir = rec.ZaimuHomeDir;
    c.ViewerDir = rec.EChoboDataDir;
    c.AnalysisHomeDir = rec.VelastroHomeDir;
    c.ShareDir = rec.ZaimuShareDir;
    c.ServerDir = rec.ZaimuServerDir;
    c.ServerTempDir = rec.ZaimuServerTempDir;
    c.DataDefFile = rec.ZaimuDataDefFile;
    c.DataFile = rec.ZaimuDataFile;
    c.DataBackupFile = rec.ZaimuDataBackupFile;
    c.DataIniFile = rec.ZaimuDataIniFile;
    c.InitFile11 = FormatIntPattern(kBuiltInInitPattern, 11);
    c.InitFile21 = FormatIntPattern(kBuiltInInitPattern, 21);
    c.InitFile22 = FormatIntPattern(kBuiltInInitPattern, 22);
    c.InitFile23 = FormatIntPattern(kBuiltInInitPattern, 23);
    c.InitFile24 = FormatIntPattern(kBuiltInInitPattern, 24);
    c.InitFile31 = FormatIntPattern(kBuiltInInitPattern, 31);
    c.CashBookDir = rec.SuitochoDataDir;
    c.CashBookBackupFile = rec.SuitochoDataBackupFile;
    c.DataListCnt = rec.ZaimuDataListCnt;
    return c;
}

const TProductConstants& ProductConstants() noexcept { return Current(); }

void ResetProductConstants() { Current() = BuiltInProductConstants(); }

void ApplyAppInfo(const TAppInfoRec& rec) {
    // Works on a copy that replaces the shared set in the last statement, so a rejected pattern
    // leaves every constant as it was.
    TProductConstants c = Current();
    if (!rec.ZaimuDataInitFile.empty()) {
        try {
            // Every backup name comes from the same pattern, the code type 4
            // of the individual data type included, so that no name is left
            // from the built-in pattern when the file gives another one.
            c.InitFile11 = FormatIntPattern(rec.ZaimuDataInitFile, 11);
            c.InitFile21 = FormatIntPattern(rec.ZaimuDataInitFile, 21);
            c.InitFile22 = FormatIntPattern(rec.ZaimuDataInitFile, 22);
            c.InitFile23 = FormatIntPattern(rec.ZaimuDataInitFile, 23);
            c.InitFile24 = FormatIntPattern(rec.ZaimuDataInitFile, 24);
            c.InitFile31 = FormatIntPattern(rec.ZaimuDataInitFile, 31);
        } catch (const std::invalid_argument&) {
            throw EAppInfoError(std::string(msg::kAppInfoBadValue) + "\r[Zaimu] DataInitFile=" + rec.ZaimuDataInitFile);
        }
    }
    Take(c.CompanyName, rec.CompanyName);
    Take(c.CompanyURL, rec.CompanyURL);
    Take(c.YearRange, rec.Since);
    Take(c.AppName, rec.ZaimuAppName);
    Take(c.HomeDir, rec.ZaimuHomeDir);
    Take(c.ViewerDir, rec.EChoboDataDir);
    Take(c.AnalysisHomeDir, rec.VelastroHomeDir);
    Take(c.ShareDir, rec.ZaimuShareDir);
    Take(c.ServerDir, rec.ZaimuServerDir);
    Take(c.ServerTempDir, rec.ZaimuServerTempDir);
    Take(c.DataDefFile, rec.ZaimuDataDefFile);
    Take(c.DataFile, rec.ZaimuDataFile);
    Take(c.DataBackupFile, rec.ZaimuDataBackupFile);
    Take(c.DataIniFile, rec.ZaimuDataIniFile);
    Take(c.CashBookDir, rec.SuitochoDataDir);
    Take(c.CashBookBackupFile, rec.SuitochoDataBackupFile);
    if (rec.ZaimuDataListCnt > 0) c.DataListCnt = rec.ZaimuDataListCnt;
    Current() = std::move(c);
}

// The reference points into the shared set, so a later ApplyAppInfo or ResetProductConstants
// changes the text behind it; copy the name to keep it.
const std::string& InitDataBackupFile(int dataType, int codeType) {
    const TProductConstants& c = Current();
    if (dataType == 1 && codeType == 1) return c.InitFile11;
    if (dataType == 2 && codeType == 1) return c.InitFile21;
    if (dataType == 2 && codeType == 2) return c.InitFile22;
    if (dataType == 2 && codeType == 3) return c.InitFile23;
    if (dataType == 2 && codeType == 4) return c.InitFile24;
    if (dataType == 3 && codeType == 1) return c.InitFile31;
    throw std::out_of_range("InitDataBackupFile: no initial data for data type " + std::to_string(dataType) +
                            ", code type " + std::to_string(codeType));
}

}  // namespace rendo::db
