/*
 * Fills two lists from the database, equity accounts and reasons for change, and matches each row
 * to a fixed target by way of a settings file. The load methods build the rows, and
 * ReadAssignments then looks up a stored target for each row already there, so it has to run after
 * them; loading again replaces the rows and drops their assignments. WriteAssignments stores the
 * same matches under the same keys. Query results are kept through the data module's ExportLookup
 * and copied into the object, so assignments don't touch the shared rows. A per-thread folder
 * setting decides where the settings file lies.
 */
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"

#include <map>
#include <optional>
#include <utility>

#include <new>
#include <string_view>

#include "corptax/EquityMessages.h"
#include "corptax/EquityTargets.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/MojiBunkatu.h"
#include "platform/IniFile.h"
#include "platform/PrivateTemp.h"

namespace rendo::corptax {
namespace {

namespace fb = db::fb;

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view p : parts) out += p;
    return out;
}

// The dataset's default transaction: started here only when the caller has
// none running, and then committed here — also after a failure, since the
// lists only read.
template <typename Body>
bool RunLoad(db::TDM& dm, Body&& body) {
    // The data module's own transaction stands in when the database has no default one.
    fb::TIBTransaction& tr =
        dm.IBDatabaseDAT.DefaultTransaction() ? *dm.IBDatabaseDAT.DefaultTransaction() : dm.IBTransactionDAT;
    try {
        fb::TIBTransactionGuard guard(tr, fb::TGuardOnFailure::Commit);
        body();
        // The commit is inside the try block, so an error it throws is also shown to the user and
        // turns the result into false.
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        db::Messages().Show(Concat({equitymsg::kDatabaseError, e.Message(), equitymsg::kLoadErrorTail}),
                            db::MsgIcon::Error, db::MsgButtons::Ok);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so it needs its own handler ahead of the
        // general one; otherwise running out of memory would be shown as an ordinary load error.
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(Concat({equitymsg::kOtherError, e.what(), equitymsg::kLoadErrorTail}), db::MsgIcon::Error,
                            db::MsgButtons::Ok);
    }
    return false;
}

// The file holds the target's text, not its position, so the index is found again by comparison:
// if the value equals targets[2], WariateIndex becomes 2. With equal targets the first one wins. A
// missing value or one that matches no target leaves the row as it was.
template <typename Names>
void ReadList(const platform::TIniFile& ini, std::string_view prefix, const Names& targets,
              std::vector<THojinZeiWariateItem>& rows) {
    for (THojinZeiWariateItem& row : rows) {
        const std::string value = ini.ReadString(equitymsg::kSection, Concat({prefix, row.Key}));
        if (value.empty()) continue;
        for (std::size_t j = 0; j < targets.size(); ++j) {
            if (targets[j] == value) {
                row.WariateIndex = static_cast<std::int32_t>(j);
                row.WariateName = value;
                break;
            }
        }
    }
}

template <typename Names>
void WriteList(platform::TIniFile& ini, std::string_view prefix, const Names& targets,
               const std::vector<THojinZeiWariateItem>& rows) {
    for (const THojinZeiWariateItem& row : rows) {
        // Rows without a valid target write no key. The sign is tested before the cast, since -1
        // as size_t would be a huge number.
        if (row.WariateIndex < 0 || static_cast<std::size_t>(row.WariateIndex) >= targets.size()) continue;
        ini.WriteString(equitymsg::kSection, Concat({prefix, row.Key}),
                        targets[static_cast<std::size_t>(row.WariateIndex)]);
    }
}

}  // namespace

namespace {
// Points to the folder of the innermost living TEquityWorkFolder on this thread and doesn't own
// it; null means the private temp folder is used.
thread_local const std::filesystem::path* t_workFolder = nullptr;
}  // namespace

std::filesystem::path EquitySettingsFile() {
    const std::filesystem::path folder = t_workFolder != nullptr ? *t_workFolder : platform::PrivateTempFolder();
    return folder / std::string(equitymsg::kSettingsFileName);
}

// Remembers the folder in force before and installs its own. The pointer refers to the member
// folder_, so the object must stay in place for as long as it is current.
TEquityWorkFolder::TEquityWorkFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), previous_(t_workFolder) {
    t_workFolder = &folder_;
}
// Puts back the outer folder. Nested objects must therefore end in reverse order of creation, and
// on the thread that created them.
TEquityWorkFolder::~TEquityWorkFolder() { t_workFolder = previous_; }

// Unlike LoadKamokuList, this doesn't filter on USE, so accounts not in use are included too. The
// last field tells whether the account has a KCODE.
std::shared_ptr<const std::vector<TEquityRangeAccount>> EquityRangeAccounts(db::TDM& dm) {
    return dm.ExportLookup<std::vector<TEquityRangeAccount>>("equity range accounts", [&] {
        std::vector<TEquityRangeAccount> accounts;
        fb::TIBQuery q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
        q.AddSQL("SELECT KS.KGROUP,KS.SUBREC,K.KNAME,K.KCODE FROM KAMOKUMST K");
        q.AddSQL("INNER JOIN EXTERKS KS ON (K.EXT1_KS = KS.REC)");
        q.AddSQL("WHERE (KS.KGROUP>='3000' AND KS.KGROUP<'4000')");
        for (q.Open(); !q.Eof(); q.Next()) {
            // The group is stored without trailing blanks; a look-up by group has to trim its own
            // text the same way to match.
            accounts.push_back({db::TrimTrailingBlanks(q.FieldByName("KGROUP").AsString()),
                                q.FieldByName("SUBREC").AsInteger(), q.FieldByName("KNAME").AsString(),
                                !q.FieldByName("KCODE").IsNull()});
        }
        q.Close();
        return accounts;
    });
}

// The list is emptied first, so a failed look-up leaves it empty rather than holding rows of an
// earlier load.
bool THojinZeiKabunusiSihonHendouKeisansyo::LoadKamokuList(db::TDM& dm) {
    // The product kept room for 50 groups and dropped the rest; a chart
    // with more named equity groups simply gets a longer list here.
    Kamoku.clear();
    return RunLoad(dm, [&] {
        // Read once per export; the assignments are laid on a copy.
        Kamoku = *dm.ExportLookup<std::vector<THojinZeiWariateItem>>("equity accounts", [&] {
            std::vector<THojinZeiWariateItem> list;
            fb::TIBQuery groups(dm.IBDatabaseDAT, dm.IBTransactionDAT);
            groups.AddSQL("SELECT DISTINCT KS.KGROUP,KS.SUBREC,KS.KNAME1 FROM KAMOKUMST K");
            groups.AddSQL("INNER JOIN EXTERKS KS ON (K.EXT1_KS = KS.REC)");
            groups.AddSQL("WHERE (KS.KGROUP>='3000' AND KS.KGROUP<'4000') AND (K.USE=1)");
            // The ordinal restarts whenever the group changes, so rows of one group must arrive
            // together.
            groups.AddSQL("ORDER BY KS.KGROUP,KS.SUBREC");

            // The account names of the entries of the same range, read at
            // the first entry without a print name: the first account of
            // each entry, as a look-up by entry gives it.
            std::optional<std::map<std::pair<std::string, std::int32_t>, std::string>> accountNames;
            const auto accountName = [&](const std::string& group, std::int32_t subrec) {
                if (!accountNames) {
                    accountNames.emplace();
                    const auto accounts = EquityRangeAccounts(dm);
                    // emplace doesn't overwrite an existing key, which is what keeps the first
                    // account of each entry.
                    for (const TEquityRangeAccount& a : *accounts)
                        accountNames->emplace(std::make_pair(a.Group, a.SubRec), a.Name);
                }
                const auto found = accountNames->find(std::make_pair(db::TrimTrailingBlanks(group), subrec));
                return found == accountNames->end() ? std::string() : found->second;
            };

            // Groups start at '3000', so the first named entry always differs from this empty text
            // and sets the ordinal to 1.
            std::string previousGroup;
            std::int32_t ordinal = 0;
            groups.Open();
            while (!groups.Eof()) {
                const std::string group = groups.FieldByName("KGROUP").AsString();
                const std::int32_t subrec = groups.FieldByName("SUBREC").AsInteger();
                // An entry without a print name prints the name of its account.
                std::string name = exp::RemoveSpaces(groups.FieldByName("KNAME1").AsString());
                if (name.empty()) name = exp::RemoveSpaces(accountName(group, subrec));
                // A nameless entry prints nothing and so takes no ordinal: the
                // balance rows of a group are matched to the named entries.
                if (!name.empty()) {
                    if (group != previousGroup) {
                        previousGroup = group;
                        ordinal = 1;
                    }
                    THojinZeiWariateItem row;
                    // Key uses the stored SUBREC, GroupKey the position among the named entries.
                    // If group 3100 has SUBREC 1, 2 and 3 and 2 is nameless, the third gets Key
                    // 31003 but GroupKey 31002.
                    row.Key = group + std::to_string(subrec);
                    row.GroupKey = group + std::to_string(ordinal);
                    row.Name = std::move(name);
                    row.KGroup = group;
                    row.SubRec = subrec;
                    list.push_back(std::move(row));
                    ++ordinal;
                }
                groups.Next();
            }
            groups.Close();
            return list;
        });
    });
}

bool THojinZeiKabunusiSihonHendouKeisansyo::LoadJiyuuList(db::TDM& dm) {
    Jiyuu.clear();
    return RunLoad(dm, [&] {
        Jiyuu = *dm.ExportLookup<std::vector<THojinZeiWariateItem>>("equity reasons", [&] {
            std::vector<THojinZeiWariateItem> list;
            // The reasons with a text, in their order (counting them first
            // would be a statement more).
            fb::TIBQuery q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
            q.AddSQL("SELECT REC,SORTKEY,JIYUU FROM KES_HENDOUKEISAN");
            // A null JIYUU is left out as well, because comparing null in SQL is never true.
            q.AddSQL("WHERE (JIYUU<>'')");
            q.AddSQL("ORDER BY SORTKEY");
            q.Open();
            while (!q.Eof()) {
                THojinZeiWariateItem row;
                // The key is REC rather than SORTKEY, so a stored assignment stays with its reason
                // when the order changes.
                row.Key = std::to_string(q.FieldByName("REC").AsInteger());
                row.Name = q.FieldByName("JIYUU").AsString();
                list.push_back(std::move(row));
                q.Next();
            }
            q.Close();
            return list;
        });
    });
}

// SakuseiKubun falls back to 1 when the file has no value for it. Only rows already loaded are
// looked up; keys in the file without a row are ignored.
void THojinZeiKabunusiSihonHendouKeisansyo::ReadAssignments(const std::filesystem::path& file) {
    const platform::TIniFile ini(file);
    SakuseiKubun = ini.ReadInteger(equitymsg::kSection, equitymsg::kKeySakuseiKubun, 1);
    ReadList(ini, equitymsg::kKeyKamokuPrefix, TargetAccounts, Kamoku);
    ReadList(ini, equitymsg::kKeyJiyuuPrefix, TargetReasons, Jiyuu);
}

void THojinZeiKabunusiSihonHendouKeisansyo::WriteAssignments(const std::filesystem::path& file) const {
    platform::TIniFile ini(file);
    ini.WriteInteger(equitymsg::kSection, equitymsg::kKeySakuseiKubun, SakuseiKubun);
    WriteList(ini, equitymsg::kKeyKamokuPrefix, TargetAccounts, Kamoku);
    WriteList(ini, equitymsg::kKeyJiyuuPrefix, TargetReasons, Jiyuu);
    // Called once, after both lists and SakuseiKubun have been set.
    ini.UpdateFile();
}

}  // namespace rendo::corptax
