/*
 * Turns one data-list entry into the texts and switches of a dataset's detail view, and its OK
 * press into a result. LoadSyosaiSource does the outside access: it collects the process's
 * connection kind, the operator's rights and the information kept in the dataset's folder.
 * BuildSyosaiContent works from that snapshot alone and yields display texts plus flags such as
 * ReadOnly and ClearOffered. DecideSyosaiOk then weighs those flags against the typed name and
 * ticked boxes, so it must be given the content the user was shown.
 */
#include "datasel/DataSyosaiInfo.h"

#include <string>

#include "db/DataModule.h"
#include "db/DateText.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/RemotePath.h"
#include "platform/SjisText.h"
#include "platform/Text.h"

namespace rendo::datasel {

namespace {

// Plain text replacement of the first "%d" only; a format without one comes back unchanged.
std::string Numbered(const char* format, std::int64_t n) {
    std::string text = format;
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

std::string OrNotSet(std::string text) { return text.empty() ? std::string(syosai::kNotSet) : text; }

// A descriptive number kept as the dataset declares it: a number above 0 (or
// a text) is shown, 0 and nothing are missing.
std::string DescriptiveText(const db::TColumnValue& value) {
    if (value.IsNull()) return std::string(syosai::kNotSet);
    if (const auto n = value.Whole()) return *n == 0 ? std::string(syosai::kNotSet) : std::to_string(*n);
    return OrNotSet(value.Text());
}

void FillFromInfo(const TDataInfomationRec& info, TSyosaiContent& c) {
    c.Code = OrNotSet(info.CODE);
    c.DataKind = DataKindText(info.DATAKBN, info.CODEKBN);
    c.CompanyName = OrNotSet(info.SHOUGOU);
    c.Kana = OrNotSet(info.KANA);
    c.Nendo = info.NENDO > 0 ? Numbered("%d期", info.NENDO) : std::string(syosai::kNotSet);
    // The dates are taken through a scratch entry that DescribeEntry fills. If either date is zero
    // the whole period counts as not set, so half a range is never shown.
    TDataListRec dates;
    TDataInfomation::DescribeEntry(info, dates);
    c.Period = dates.KISHU.IsZero() || dates.KIMATU.IsZero() ? std::string(syosai::kNotSet)
                                                             : db::PeriodRangeText(dates.KISHU, dates.KIMATU);
    c.Tanto = DescriptiveText(info.TANTO);
    // BUMON picks the wording and BUMONCNT the number: 2 with 5 gives "全科目に5部門設定".
    switch (info.BUMON) {
        case 1: c.Bumon = Numbered("損益のみに%d部門設定", info.BUMONCNT); break;
        case 2: c.Bumon = Numbered("全科目に%d部門設定", info.BUMONCNT); break;
        default: c.Bumon = std::string(syosai::kNotSet); break;
    }
    c.Siten = info.SITEN.IntegerOr(0) == 1 ? Numbered("%d支店設定", info.SITENCNT) : std::string(syosai::kNotSet);
    c.Siwake = Numbered("%d件", info.SIWAKE);
    // Has to come after the assignments above, since it overwrites four of them; code, names, term
    // and period keep their values.
    if (info.STATUS == kStatusDataLocked) {
        // Another operator holds the data lock: what only the open dataset
        // could tell is not known.
        c.Kana = std::string(syosai::kLockedValue);
        c.Bumon = std::string(syosai::kLockedValue);
        c.Siten = std::string(syosai::kLockedValue);
        c.Siwake = std::string(syosai::kLockedSiwake);
    }
}

}  // namespace

// In the server kinds a dataset in use also counts as free, so BuildSyosaiContent offers no clear
// for it; stand-alone it does.
bool IsFreeState(std::int32_t status, std::uint8_t connectKind) noexcept {
    if (status == kStatusNormal) return true;
    return connectKind != 0 && status == kStatusInUse;
}

// Keeps the last four decimal digits: 30012 and 12 both give 12 and so compare as the same
// operator.
std::int32_t OperatorNumber(std::int32_t opcode) noexcept { return opcode % 10000; }

// Both numbers must match a row: (2, 3) gives "個人(クリニック)", while (3, 2) is not listed and reads as
// not set.
std::string DataKindText(std::int32_t dataKbn, std::int32_t codeKbn) {
    struct Kind {
        std::int32_t data, code;
        const char* text;
    };
    static constexpr Kind kKinds[] = {
        {1, 1, "法人"},       {2, 1, "個人(一般)"}, {2, 2, "個人(不動産)"}, {2, 3, "個人(クリニック)"},
        {2, 4, "個人(農業)"}, {3, 1, "医療法人"},
    };
    for (const Kind& k : kKinds) {
        if (k.data == dataKbn && k.code == codeKbn) return k.text;
    }
    return std::string(syosai::kNotSet);
}

bool IsSharedNotTakenOut(const TDataListRec& entry) noexcept { return entry.NETDRIVE == 1 && entry.KYOYULOCK == 0; }

TSyosaiSource LoadSyosaiSource(db::TDM& dm, const TDataListRec& entry) {
    TSyosaiSource s;
    s.Folder = platform::IsBlank(entry.LocalPath) ? entry.PASNAME : entry.LocalPath;
    s.Entry = entry;
    s.ConnectKind = db::ConnectKind();
    const db::TSystemDef& sd = db::SystemDef();
    s.OperatorCode = sd.OperatorCode;
    s.HasAllDataRight = dm.HasAllDataRight();
    s.EveryDatasetAllowed = dm.SysDefRec.EveryDatasetAllowed;
    if (platform::IsBlank(s.Folder)) return s;
    const std::string database = platform::JoinRemotePath(s.Folder, db::ProductConstants().DataFile);
    // Without a database file the information is not read at all, and Info stays empty just as for
    // a blank folder or a failed read.
    if (!dm.ServerFileOperation("FEXIST", database, "")) return s;
    TDataInfomation info(dm);
    info.SetConnectKind(s.ConnectKind);
    TDataInfomationRec rec;
    if (info.ReadIniFile(sd.ServerHost, s.Folder, rec)) s.Info = rec;
    return s;
}

TSyosaiContent BuildSyosaiContent(const TSyosaiSource& source) {
    TSyosaiContent c;
    // As it is spelled: on this system another case is another folder.
    c.Folder = source.Folder;
    c.UpdateLock = source.Entry.UPDATE_LOCK == 1;
    c.ShowEveryDatasetNote = source.EveryDatasetAllowed;
    const bool hasCompany = !platform::TrimZen(source.Entry.SHOUGOU).empty();
    // A working copy with NETDRIVE 1 and KYOYULOCK 0 is read-only and gets no rebuild; once
    // KYOYULOCK is 1 both are possible, provided the entry has a company name.
    c.ReadOnly = IsSharedNotTakenOut(source.Entry) || !hasCompany;
    c.RebuildOffered = hasCompany && (source.Entry.NETDRIVE == 0 || source.Entry.KYOYULOCK == 1);

    if (source.Info) {
        const TDataInfomationRec& info = *source.Info;
        c.Status = info.STATUS;
        FillFromInfo(info, c);
        // Only ever adds a reason: a ReadOnly set from the entry above must survive a normal
        // status.
        if (info.STATUS == kStatusNone || info.STATUS == kStatusDataLocked) c.ReadOnly = true;
        // Clearing needs a state that is not free, and either the right to all data or the
        // operator number recorded in the dataset.
        c.ClearOffered = !IsFreeState(info.STATUS, source.ConnectKind) &&
                         (source.HasAllDataRight || OperatorNumber(info.OPCODE) == OperatorNumber(source.OperatorCode));
    } else {
        c.Status = kStatusNone;
        for (std::string* s : {&c.Code, &c.DataKind, &c.CompanyName, &c.Kana, &c.Nendo, &c.Period, &c.Tanto, &c.Bumon,
                               &c.Siten, &c.Siwake}) {
            *s = std::string(syosai::kNotSet);
        }
        c.ReadOnly = true;
    }
    c.StatusText = std::string(StatusText(c.Status));

    // The dataset's own company name wins over the list entry's, which may be all there is when no
    // information was read.
    c.CompanyForName =
        CutListName(source.Info && !source.Info->SHOUGOU.empty() ? source.Info->SHOUGOU : source.Entry.SHOUGOU);
    c.ListName = !source.Entry.ENTTEXT.empty() ? CutListName(source.Entry.ENTTEXT) : c.CompanyForName;

    // A read-only view keeps OK as long as a clear is offered, because the clear is then the one
    // thing OK can carry out.
    c.OkVisible = !(c.ReadOnly && !c.ClearOffered);
    if (c.Status == kStatusNone) c.OkVisible = false;
    return c;
}

bool ListNameFits(std::string_view name) { return platform::LengthB(name) <= syosai::kListNameBytes; }

// A name that fits is returned untouched, blanks included; trimming applies only after a cut.
std::string CutListName(std::string_view name) {
    if (ListNameFits(name)) return std::string(name);
    return platform::TrimZen(platform::LeftStrB(name, syosai::kListNameBytes));
}

TSyosaiOk DecideSyosaiOk(const TSyosaiContent& content, std::string_view name, bool clearTicked, bool updateLock) {
    TSyosaiOk ok;
    if (content.ReadOnly) {
        // Neither the name nor the lock can change here: only the clear counts.
        ok.Result.ListName = content.ListName;
        ok.Result.ClearState = content.ClearOffered && clearTicked;
        ok.Result.UpdateLock = content.UpdateLock;
        return ok;
    }
    // Tested after the read-only case, where a blank name is no obstacle. Result is left at its
    // defaults here, so AskForCompanyName must be looked at first.
    if (platform::TrimZen(name).empty()) {
        ok.AskForCompanyName = true;
        return ok;
    }
    // The name is stored as typed; the trim above serves only the blank test.
    ok.Result.ListName = std::string(name);
    ok.Result.ClearState = content.ClearOffered && clearTicked;
    ok.Result.UpdateLock = updateLock;
    return ok;
}

}  // namespace rendo::datasel
