/*
 * Keeps the data list tables and carries shared datasets between their share and the local working
 * copy. Rows pass through TEntryReader into entries; Execute and ServerExecute fill parents_ and
 * children_ with them, and ReadMembers hangs members under their parents. SetDataPlace picks the
 * table and place that PlaceCondition and BindGroup later put into the statements. KyoyuDataDown
 * rebuilds the entry from the share and then calls CopyShareToLocal; KyoyuDataUp calls
 * CopyLocalToShare and then clears the lock in the list. Both copies stage files first, place them
 * next, and change marks last, so their order of steps matters.
 */
#include "datasel/DataSentakuListCtl.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "datasel/DataInfomation.h"
#include "datasel/ShareCopy.h"
#include "datasel/DataListKey.h"
#include "datasel/DataSentakuCheck.h"
#include "datasel/DataselMessages.h"
#include "db/DataModule.h"
#include "db/DateText.h"
#include "db/FileGuards.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/IniFile.h"
#include "platform/RemotePath.h"
#include "platform/SjisText.h"
#include "platform/Text.h"

namespace rendo::datasel {
namespace {

using db::fb::TIBSQL;

constexpr std::string_view kColumns = kDataListColumns;

// Two folders are the same when they differ just in ASCII case or in a trailing separator. Letters
// outside ASCII are compared as they are.
bool SamePath(std::string_view a, std::string_view b) {
    return platform::AsciiUpper(WithoutTrailingSeparator(a)) == platform::AsciiUpper(WithoutTrailingSeparator(b));
}

std::int32_t GroupNo() { return db::SystemDef().GroupNo; }

// Every read: the row's columns, then what the list derives from them.
// The columns are looked up by name once per statement, not once per row.
class TEntryReader {
public:
    // The statement must already be executed and must outlive the reader, which keeps references
    // to its fields. Each name looked up here has to be among the selected columns; that is why
    // lists without a row number select 0 AS ROWNO and the server lists select 0 AS NETDRIVE and 0
    // AS KYOYULOCK.
    explicit TEntryReader(const TIBSQL& q)
        : rec_(q.FieldByName("REC")),
          rowno_(q.FieldByName("ROWNO")),
          enttext_(q.FieldByName("ENTTEXT")),
          shougou_(q.FieldByName("SHOUGOU")),
          pasname_(q.FieldByName("PASNAME")),
          netdrive_(q.FieldByName("NETDRIVE")),
          datatype_(q.FieldByName("DATATYPE")),
          codetype_(q.FieldByName("CODETYPE")),
          nendo_(q.FieldByName("NENDO")),
          kishu_(q.FieldByName("KISHU")),
          kimatu_(q.FieldByName("KIMATU")),
          datalock_(q.FieldByName("DATALOCK")),
          kyoyulock_(q.FieldByName("KYOYULOCK")),
          tantou_(q.FieldByName("TANTOU")),
          verMajor_(q.FieldByName("VER_MAJOR")),
          verMinor1_(q.FieldByName("VER_MINOR1")),
          verMinor2_(q.FieldByName("VER_MINOR2")),
          verText_(q.FieldByName("VER_TEXT")),
          updateLock_(q.FieldByName("UPDATE_LOCK")),
          gassan_(q.FieldByName("GASSAN")),
          datacode_(q.FieldByName("DATACODE")),
          dataStatus_(q.FieldByName("DATA_STATUS")),
          yobi1_(q.FieldByName("YOBI1")),
          yobi2_(q.FieldByName("YOBI2")),
          yobi3_(q.FieldByName("YOBI3")),
          groupNo_(GroupNo()),
          localDataDir_(db::SystemDef().LocalDataDir) {}

    // The current row of the statement the reader was made for.
    TDataListRec Read() const {
        TDataListRec e;
        ReadInto(e);
        return e;
    }
    // The same into a cleared entry, where it is to stay.
    void ReadInto(TDataListRec& e) const {
        ReadKeys(e);
        ReadRest(e);
    }
    // The numbers, dates and the texts the display conditions look at
    // (PassesConditions): enough to decide whether an entry is shown.
    void ReadKeys(TDataListRec& e) const {
        e.REC = rec_.AsInteger();
        e.ROWNO = rowno_.AsInteger();
        // Taken from the system settings instead of the row: the statements read through this
        // class filter on that same group and do not select GROUPID.
        e.GROUPID = groupNo_;
        e.ENTTEXT = enttext_.AsString();
        e.SHOUGOU = shougou_.AsString();
        e.NETDRIVE = netdrive_.AsInteger();
        e.DATATYPE = datatype_.AsInteger();
        e.CODETYPE = codetype_.AsInteger();
        e.NENDO = nendo_.AsInteger();
        e.KISHU = kishu_.AsDate();
        e.KIMATU = kimatu_.AsDate();
        e.DATALOCK = datalock_.AsInteger();
        e.KYOYULOCK = kyoyulock_.AsInteger();
        // Kept as a column value, not as a number or a text, so that BindColumns can later write
        // it back in the kind its parameter has.
        e.TANTOU = db::TColumnValue::Of(tantou_);
        e.VER_MAJOR = verMajor_.AsInteger();
        e.VER_MINOR1 = verMinor1_.AsInteger();
        e.VER_MINOR2 = verMinor2_.AsInteger();
        e.UPDATE_LOCK = updateLock_.AsInteger();
        e.GASSAN = gassan_.AsInteger();
        e.DATACODE = datacode_.AsString();
        e.DATA_STATUS = dataStatus_.AsInteger();
    }
    // The other texts and what the list derives from the columns.
    void ReadRest(TDataListRec& e) const {
        e.PASNAME = pasname_.AsString();
        e.VER_TEXT = verText_.AsString();
        e.YOBI1 = yobi1_.AsString();
        e.YOBI2 = yobi2_.AsString();
        e.YOBI3 = yobi3_.AsString();
        // Needs the two dates that ReadKeys stored, so ReadRest must come after ReadKeys on the
        // same entry.
        e.PeriodText = db::PeriodRangeText(e.KISHU, e.KIMATU);
        ComputeLocalPath(e, localDataDir_);
        // The plain name is the starting value. ReadMembers and GetDataListChildRecord replace it
        // for members with a numbered one.
        e.DispName = e.ENTTEXT;
    }

private:
    const db::fb::TIBField &rec_, &rowno_, &enttext_, &shougou_, &pasname_, &netdrive_, &datatype_, &codetype_, &nendo_,
        &kishu_, &kimatu_, &datalock_, &kyoyulock_, &tantou_, &verMajor_, &verMinor1_, &verMinor2_, &verText_,
        &updateLock_, &gassan_, &datacode_, &dataStatus_, &yobi1_, &yobi2_, &yobi3_;
    std::int32_t groupNo_;
    std::string localDataDir_;
};

// Builds a reader for this one row, so the columns are looked up again on each call. Loops over
// long lists should hold one reader for the whole statement, as ReadParents and ReadMembers do.
TDataListRec ReadEntry(const TIBSQL& q) { return TEntryReader(q).Read(); }

// Every row of the open statement `q` appended to `into` as top-level
// entries, each read in place; with `keepOnly` only the entries that pass
// those conditions, the others left as soon as their keys are read.
void ReadParents(TIBSQL& q, TDataSentakuRecArray& into, const std::optional<TDataListConditions>& keepOnly) {
    const TEntryReader entries(q);
    for (; !q.Eof(); q.Next()) {
        // The reference points into the vector and is good until the vector next changes. After
        // pop_back the loop goes straight on to the next row without touching it.
        TDataListRec& e = into.emplace_back().Rec;
        entries.ReadKeys(e);
        if (keepOnly && !PassesConditions(e, *keepOnly)) {
            into.pop_back();
            continue;
        }
        entries.ReadRest(e);
    }
}

// A zero date is stored as NULL, not as a date value. UpdateDataListRecord treats entries with two
// zero dates and no SHOUGOU as emptied, so the two forms have to stay matched.
void SetDate(db::fb::TIBParam& p, db::TDate d) {
    if (d.IsZero()) {
        p.Clear();
    } else {
        p.AsDate(d);
    }
}

// The values of every column but the key; without `sharing` not NETDRIVE
// and KYOYULOCK, which the shared server's list does not keep.
void BindColumns(TIBSQL& q, const TDataListRec& e, bool sharing = true) {
    // In the statement of WriteServerRow this parameter stands in the WHERE clause, as the key of
    // the row, and not among the columns being set.
    q.ParamByName("PASNAME").AsString(e.PASNAME);
    q.ParamByName("ENTTEXT").AsString(e.ENTTEXT);
    q.ParamByName("SHOUGOU").AsString(e.SHOUGOU);
    if (sharing) q.ParamByName("NETDRIVE").AsInteger(e.NETDRIVE);
    q.ParamByName("DATATYPE").AsInteger(e.DATATYPE);
    q.ParamByName("CODETYPE").AsInteger(e.CODETYPE);
    q.ParamByName("NENDO").AsInteger(e.NENDO);
    SetDate(q.ParamByName("KISHU"), e.KISHU);
    SetDate(q.ParamByName("KIMATU"), e.KIMATU);
    q.ParamByName("DATALOCK").AsInteger(e.DATALOCK);
    if (sharing) q.ParamByName("KYOYULOCK").AsInteger(e.KYOYULOCK);
    // The value is converted to the kind the prepared statement reports for this parameter, so the
    // SQL text must be set before BindColumns is called.
    e.TANTOU.BindTo(q.ParamByName("TANTOU"), q.ParamKind("TANTOU"));
    q.ParamByName("VER_MAJOR").AsInteger(e.VER_MAJOR);
    q.ParamByName("VER_MINOR1").AsInteger(e.VER_MINOR1);
    q.ParamByName("VER_MINOR2").AsInteger(e.VER_MINOR2);
    q.ParamByName("VER_TEXT").AsString(e.VER_TEXT);
    q.ParamByName("UPDATE_LOCK").AsInteger(e.UPDATE_LOCK);
    q.ParamByName("GASSAN").AsInteger(e.GASSAN);
    q.ParamByName("DATACODE").AsString(e.DATACODE);
    q.ParamByName("DATA_STATUS").AsInteger(e.DATA_STATUS);
    q.ParamByName("YOBI1").AsString(e.YOBI1);
    q.ParamByName("YOBI2").AsString(e.YOBI2);
    q.ParamByName("YOBI3").AsString(e.YOBI3);
}

// The closing blank is needed: callers append WHERE directly to this text. The parameter names
// must match those in BindColumns, which binds them one by one.
constexpr std::string_view kSetColumns =
    "SET PASNAME=:PASNAME,ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,NETDRIVE=:NETDRIVE,"
    "DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,"
    "DATALOCK=:DATALOCK,KYOYULOCK=:KYOYULOCK,TANTOU=:TANTOU,"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,"
    "UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,YOBI1=:YOBI1,"
    "YOBI2=:YOBI2,YOBI3=:YOBI3 ";

}  // namespace

// The connection kind is read once here and kept. The stand-alone tests in the methods below go by
// this copy, so a later change of the kind does not reach an existing object.
TDataSentakuListCtl::TDataSentakuListCtl(db::TDM& dm) : dm_(dm), connectKind_(db::ConnectKind()) {}

void TDataSentakuListCtl::SetDataPlace(std::int32_t place) {
    // A place counts just outside stand-alone use and above zero. Place 3 on a client/server
    // connection gives dataPlace_ 3 and the table DATALIST_EX; place 3 stand-alone, or place -1,
    // gives 0 and DATALIST. Table name and place are set together because PlaceCondition adds a
    // DATAPLACEREC test exactly when dataPlace_ is above 0.
    dataPlace_ = connectKind_ != db::kConnectStandalone && place > 0 ? place : 0;
    tableName_ = dataPlace_ > 0 ? "DATALIST_EX" : "DATALIST";
}

namespace {

// The order of the named entries by sort kind 1..7, ascending and
// descending. Kind 5 compares the folders upper-cased in this program (see
// Execute).
constexpr std::string_view kOrders[][2] = {
    {"", ""},
    {"ORDER BY REC", "ORDER BY REC DESC"},
    {"ORDER BY ENTTEXT,NENDO DESC,REC", "ORDER BY ENTTEXT DESC,NENDO DESC,REC DESC"},
    {"ORDER BY NENDO,REC", "ORDER BY NENDO DESC,REC DESC"},
    {"ORDER BY KISHU,REC", "ORDER BY KISHU DESC,REC DESC"},
    {"ORDER BY REC", "ORDER BY REC DESC"},
    {"ORDER BY VER_MAJOR,VER_MINOR1,VER_MINOR2,REC",
     "ORDER BY VER_MAJOR DESC,VER_MINOR1 DESC,VER_MINOR2 DESC,REC DESC"},
    {"ORDER BY DATACODE,NENDO DESC,REC", "ORDER BY DATACODE DESC,NENDO DESC,REC DESC"},
};

// An ORDER BY clause of this program's callers: "ORDER BY" followed by
// column names, commas, blanks and parentheses only (or nothing at all).
bool IsPlainOrderText(std::string_view text) {
    if (platform::IsBlank(text)) return true;
    constexpr std::string_view kHead = "ORDER BY ";
    // A text shorter than the head gives a shorter piece and fails the comparison, so the iterator
    // arithmetic below stays inside the text. The head may be in lower case: "order by REC"
    // passes, while "ORDER BY REC;" fails on the semicolon, as a quote or an operator would.
    if (platform::AsciiUpper(text.substr(0, kHead.size())) != kHead) return false;
    return std::all_of(text.begin() + kHead.size(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ',' ||
               c == ' ' || c == '(' || c == ')';
    });
}

}  // namespace

// Fills parents_ with one or two queries and children_ with a last one, all under one transaction
// guard. Arguments are checked before the lists are cleared, so a call that is suspended or throws
// for a bad argument leaves the earlier lists as they were; a database error leaves them empty.
// `orderText` is used with sort kind 0 alone, and there `descending` has no effect.
bool TDataSentakuListCtl::Execute(int sharedFilter, int sortKind, std::string_view orderText, bool descending) {
    if (suspended_) return false;
    if (sortKind < 0 || sortKind >= kSortKindCount)
        throw std::invalid_argument("sort kind " + std::to_string(sortKind) + " is not one of 0..7");
    // The caller's order goes into the statement as it is: only this
    // program's own clauses are taken.
    if (sortKind == 0 && !IsPlainOrderText(orderText))
        throw std::invalid_argument("order text is not a plain ORDER BY clause: " + std::string(orderText));
    parents_.clear();
    children_.clear();
    // The test on KYOYULOCK belongs to stand-alone use; on the other connection kinds the caller's
    // filter is dropped.
    if (connectKind_ != db::kConnectStandalone) sharedFilter = 0;

    // This text and bindFilters below go by the same tests. A condition added to one needs its
    // partner in the other, since a parameter is bound exactly when its condition was written. A
    // NENDO of 0 and an empty SHOUGOU mean no filter.
    std::string filters;
    if (sharedFilter == 1) filters += " AND (KYOYULOCK<>1)";
    if (nendoFilter_ != 0) filters += " AND (NENDO=:NENDO)";
    if (!shougouFilter_.empty()) filters += " AND (SHOUGOU=:SHOUGOU)";
    filters += PlaceCondition();
    const auto bindFilters = [&](TIBSQL& q) {
        BindGroup(q);
        if (nendoFilter_ != 0) q.ParamByName("NENDO").AsInteger(nendoFilter_);
        if (!shougouFilter_.empty()) q.ParamByName("SHOUGOU").AsString(shougouFilter_);
    };
    const std::string select =
        "SELECT REC,0 AS ROWNO," + std::string(kColumns) + " FROM " + tableName_ + " WHERE (GROUPID=:GROUPID)";
    // Sort kinds 2 to 7 split the list: named entries in the chosen order, then the unnamed ones
    // in an order of their own. Kinds 0 and 1 read everything wanted in a single query.
    const bool byName = sortKind >= 2;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        const auto readParents = [&](const std::string& sql) {
            q.SetSQL(sql);
            bindFilters(q);
            q.ExecQuery();
            // Where the rows of this query begin, handed back so that the caller can sort them
            // without disturbing what was read before.
            const std::size_t first = parents_.size();
            ReadParents(q, parents_, keepOnly_);
            q.Close();
            return first;
        };
        const std::string order =
            sortKind == 0 ? std::string(orderText) : std::string(kOrders[sortKind][descending ? 1 : 0]);
        // The named entries (all entries for sort kinds 0 and 1). The
        // unnamed-only list reads them here too for sort kinds 0 and 1.
        if (listKind_ != TListKind::Unnamed || !byName) {
            // Unnamed lists get here with sort kinds 0 and 1 alone. For a list that is neither
            // Named nor Unnamed, kind 1 adds no condition and one query brings the whole list,
            // while kind 2 takes the named entries here and leaves the unnamed to the second
            // query. A Named list has the same condition for each sort kind.
            const char* line = listKind_ == TListKind::Unnamed             ? " AND (ENTTEXT='')"
                               : (listKind_ == TListKind::Named || byName) ? " AND (ENTTEXT<>'')"
                                                                           : "";
            const std::size_t first = readParents(select + line + filters + " " + order);
            if (sortKind == 5) {
                // By folder upper-cased, then entry number: compared here,
                // as the server's UPPER fails on folders holding the vendor
                // characters of CP932.
                std::stable_sort(parents_.begin() + static_cast<std::ptrdiff_t>(first), parents_.end(),
                                 [descending](const TDataSentakuRec& a, const TDataSentakuRec& b) {
                                     // The query has already ordered the rows by entry number, and
                                     // the stable sort keeps that order among equal folders.
                                     // Descending swaps the operands instead of negating the
                                     // result, so equal folders still compare as equal and keep
                                     // their descending numbers.
                                     const std::string ua = platform::AsciiUpper(a.Rec.PASNAME);
                                     const std::string ub = platform::AsciiUpper(b.Rec.PASNAME);
                                     return descending ? ub < ua : ua < ub;
                                 });
            }
        }
        // The unnamed entries after the named ones.
        if (listKind_ != TListKind::Named && byName) {
            // For kind 5 the unnamed entries keep the server's order by PASNAME as stored; the
            // upper-cased comparison above covers the named ones.
            const std::string unnamedOrder =
                sortKind == 5 ? (descending ? "ORDER BY PASNAME DESC,REC DESC" : "ORDER BY PASNAME,REC")
                              : (descending ? "ORDER BY REC DESC" : "ORDER BY REC");
            readParents(select + " AND (ENTTEXT='')" + filters + " " + unnamedOrder);
        }

        // The members are read for the whole group, without the filters used for the parents.
        // Members whose parent was filtered out therefore still arrive in children_.
        q.SetSQL("SELECT REC,ROWNO," + std::string(kColumns) +
                 " FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID) ORDER BY REC,PASNAME");
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        ReadMembers(q);
        guard.Commit();
        return true;
    } catch (const db::fb::EIBError& e) {
        return ReadFailed(e, msg::kWhereExecute);
    }
}

namespace {

// The columns of the shared server's lists, which keep no sharing state.
constexpr std::string_view kServerColumns =
    "ENTTEXT,SHOUGOU,PASNAME,0 AS NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,0 AS KYOYULOCK,TANTOU,"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";

// The order of the shared server's list by sort kind, ascending and descending.
std::string ServerOrder(int sortKind, bool descending) {
    // The index is not checked here: ServerExecute has already refused sort kinds outside 0 to 7,
    // and both arrays must keep one entry for each of those kinds.
    constexpr std::string_view kAsc[] = {"ORDER BY PASNAME",
                                         "ORDER BY PASNAME",
                                         "ORDER BY ENTTEXT,PASNAME",
                                         "ORDER BY NENDO,PASNAME",
                                         "ORDER BY KISHU,PASNAME",
                                         "ORDER BY PASNAME",
                                         "ORDER BY VER_MAJOR,VER_MINOR1,VER_MINOR2,REC",
                                         "ORDER BY DATACODE,REC"};
    constexpr std::string_view kDesc[] = {"ORDER BY PASNAME DESC",
                                          "ORDER BY PASNAME DESC",
                                          "ORDER BY ENTTEXT DESC,PASNAME DESC",
                                          "ORDER BY NENDO DESC,PASNAME DESC",
                                          "ORDER BY KISHU DESC,PASNAME DESC",
                                          "ORDER BY PASNAME DESC",
                                          "ORDER BY VER_MAJOR DESC,VER_MINOR1 DESC,VER_MINOR2 DESC,REC DESC",
                                          "ORDER BY DATACODE DESC,REC DESC"};
    return std::string(descending ? kDesc[sortKind] : kAsc[sortKind]);
}

// The drive a shared folder names ("X:"), or "" for a folder without one.
std::string DriveOf(std::string_view folder) {
    // "d:" with anything after it gives "D:". A network folder that begins with two separators has
    // no colon in second place and gives the empty text, which makes callers leave out their drive
    // test.
    if (folder.size() >= 2 && folder[1] == ':' &&
        ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z')))
        return platform::AsciiUpper(folder.substr(0, 2));
    return {};
}

}  // namespace

// Reads the shared server's list for one drive in two queries, parents then members. Unlike
// Execute it makes no use of the list kind, the NENDO and SHOUGOU filters or the data place.
// Suspension and a bad sort kind leave the earlier lists untouched; a database error empties them.
bool TDataSentakuListCtl::ServerExecute(std::string_view driveLetter, int sortKind, bool descending) {
    if (suspended_) return false;
    if (sortKind < 0 || sortKind >= kSortKindCount)
        throw std::invalid_argument("sort kind " + std::to_string(sortKind) + " is not one of 0..7");
    parents_.clear();
    children_.clear();
    // Sorting by one of these columns drops entries without a name and those bearing the free or
    // new slot name. Kinds 0, 1 and 5, which go by folder, show them.
    const bool namedOnly = sortKind == 2 || sortKind == 3 || sortKind == 4 || sortKind == 6 || sortKind == 7;
    // The two slot names are written into the statement as quoted literals, so neither may contain
    // a single quote.
    const std::string where = " WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)" +
                              (namedOnly ? " AND (ENTTEXT<>'' AND ENTTEXT<>'" + std::string(msg::kFreeSlotName) +
                                               "' AND ENTTEXT<>'" + std::string(msg::kNewSlotName) + "')"
                                         : std::string());
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        const auto bind = [&] {
            q.ParamByName("DRIVELETTER").AsString(driveLetter);
            q.ParamByName("GROUPID").AsInteger(GroupNo());
        };
        q.SetSQL("SELECT REC,0 AS ROWNO," + std::string(kServerColumns) + " FROM SERVERDATALIST" + where + " " +
                 ServerOrder(sortKind, descending));
        bind();
        q.ExecQuery();
        // The display conditions in keepOnly_ are not applied to the server's list; each row of
        // the query stays.
        ReadParents(q, parents_, std::nullopt);
        q.Close();
        q.SetSQL("SELECT REC,ROWNO," + std::string(kServerColumns) +
                 " FROM CHILD_SERVERDATALIST WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID) ORDER BY "
                 "REC,PASNAME");
        bind();
        ReadMembers(q);
        guard.Commit();
        return true;
    } catch (const db::fb::EIBError& e) {
        return ReadFailed(e, msg::kWhereServerExecute);
    }
}

std::string TDataSentakuListCtl::PlaceCondition() const {
    // Goes together with BindGroup: a statement that includes this text must be bound through
    // BindGroup or set DATAPLACEREC itself. With no place set there is neither condition nor
    // parameter.
    return dataPlace_ > 0 ? " AND (DATAPLACEREC=:DATAPLACEREC)" : "";
}

// For statements on tableName_. Those on CHILD_DATALIST have no DATAPLACEREC parameter and bind
// GROUPID directly, since with a place set this method would look for a parameter they lack.
void TDataSentakuListCtl::BindGroup(TIBSQL& q) const {
    q.ParamByName("GROUPID").AsInteger(GroupNo());
    if (dataPlace_ > 0) q.ParamByName("DATAPLACEREC").AsInteger(dataPlace_);
}

// Empties both lists before reporting, so a read that broke off halfway does not leave a partial
// list on show. The false it returns becomes the result of Execute or ServerExecute.
bool TDataSentakuListCtl::ReadFailed(const db::fb::EIBError& error, std::string_view where) {
    parents_.clear();
    children_.clear();
    dm_.ReportDbError(error, where, msg::kDataListGetFailed);
    return false;
}

// Runs the prepared and bound member statement and gives each row to children_, plus a copy to its
// parent. The parents must be complete and in final order by now: the map holds positions in
// parents_, which a later sort would make wrong.
void TDataSentakuListCtl::ReadMembers(db::fb::TIBSQL& q) {
    // The first parent of each number, found once for all the members.
    std::unordered_map<std::int32_t, std::size_t> parentOf;
    parentOf.reserve(parents_.size());
    // try_emplace leaves an existing key alone, so when two parents have the same number the one
    // earlier in the list receives the members.
    for (std::size_t at = 0; at < parents_.size(); ++at) parentOf.try_emplace(parents_[at].Rec.REC, at);
    q.ExecQuery();
    const TEntryReader members(q);
    for (; !q.Eof(); q.Next()) {
        TDataListRec& member = children_.emplace_back();
        members.ReadInto(member);
        const auto found = parentOf.find(member.REC);
        // A member without a listed parent stays in children_ under its plain ENTTEXT name and
        // gets no number.
        if (found == parentOf.end()) continue;
        TDataSentakuRec& parent = parents_[found->second];
        // The number is the member's position under its parent, not its ROWNO. A parent that
        // already has two members gives the next one 3. The name is set before the copy is made,
        // so both copies show it.
        member.DispName = MemberDispName(static_cast<int>(parent.Children.size()) + 1, member.ENTTEXT);
        parent.Children.push_back(member);
        parent.ChildCount = static_cast<std::int32_t>(parent.Children.size());
    }
    q.Close();
}

// Reads the members of one entry afresh. The old members are dropped at the very start, so a
// suspended or failed call leaves the entry with none and a count of 0, not with the earlier ones.
bool TDataSentakuListCtl::GetDataListChildRecord(TDataSentakuRec& entry) {
    entry.Children.clear();
    entry.ChildCount = 0;
    if (suspended_) return false;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        q.SetSQL("SELECT REC,ROWNO," + std::string(kColumns) +
                 " FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID) ORDER BY PASNAME");
        q.ParamByName("REC").AsInteger(entry.Rec.REC);
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        q.ExecQuery();
        const TEntryReader members(q);
        for (; !q.Eof(); q.Next()) {
            TDataListRec& member = entry.Children.emplace_back();
            members.ReadInto(member);
            // The member is already in the list here, so the size itself is its number: the first
            // gets 1. ReadMembers adds one because it names the member before adding it to the
            // parent.
            member.DispName = MemberDispName(static_cast<int>(entry.Children.size()), member.ENTTEXT);
        }
        q.Close();
        guard.Commit();
        entry.ChildCount = static_cast<std::int32_t>(entry.Children.size());
        return true;
    } catch (const db::fb::EIBError& e) {
        entry.Children.clear();
        entry.ChildCount = 0;
        dm_.ReportDbError(e, msg::kWhereGetDataListChildRecord, msg::kChildDataListGetFailed);
        return false;
    }
}

// Adds the entry under a new number, one above the highest in use. Suspended or stand-alone, it
// reports success without inserting and leaves the entry's number as it was, so a true result does
// not prove that a row exists.
bool TDataSentakuListCtl::InsertDataListRecord(TDataListRec& entry, bool reportErrors) {
    if (suspended_ || connectKind_ == db::kConnectStandalone) return true;
    const std::int32_t rec = GetDataFolderName(1);
    // GetDataFolderName has already reported its own error, even when `reportErrors` is false;
    // that flag decides just what happens to errors of the insert.
    if (rec <= 0) return false;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        const bool place = dataPlace_ > 0;
        // The VALUES list below follows the order of kColumns name by name. A column added or
        // moved there has to be added or moved here too, and in UpdateDataListChildRecord.
        q.SetSQL("INSERT INTO " + tableName_ + " (REC,GROUPID," + (place ? "DATAPLACEREC," : "") +
                 std::string(kColumns) + ") VALUES (:REC,:GROUPID," + (place ? ":DATAPLACEREC," : "") +
                 ":ENTTEXT,:SHOUGOU,:PASNAME,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU,:DATALOCK,"
                 ":KYOYULOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:UPDATE_LOCK,:GASSAN,:DATACODE,"
                 ":DATA_STATUS,:YOBI1,:YOBI2,:YOBI3)");
        BindColumns(q, entry);
        q.ParamByName("REC").AsInteger(rec);
        BindGroup(q);
        q.ExecQuery();
        guard.Commit();
        // Changed after the commit, so an insert that fails leaves the caller's entry with its
        // former number and group.
        entry.REC = rec;
        entry.GROUPID = GroupNo();
        return true;
    } catch (const db::fb::EIBError& e) {
        if (!reportErrors) throw;
        dm_.ReportDbError(e, msg::kWhereInsertDataListRecord, msg::kDataListInsertFailed);
        return false;
    }
}

// Removes an entry and its members in one transaction, so that members are not left behind by a
// failure between the two deletes. An entry that is itself a member goes to
// DeleteDataListChildRecord.
bool TDataSentakuListCtl::DeleteDataListRecord(const TDataListRec& entry) {
    if (suspended_) return true;
    if (entry.IsMember()) return DeleteDataListChildRecord(entry);
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        q.SetSQL("DELETE FROM " + tableName_ + " WHERE (REC=:REC) AND (GROUPID=:GROUPID)" + PlaceCondition());
        q.ParamByName("REC").AsInteger(entry.REC);
        BindGroup(q);
        q.ExecQuery();
        // The member statement has no place in its condition, just number and group. With a data
        // place set it could not tell whose members it was deleting, so it is skipped.
        if (dataPlace_ == 0) {
            q.SetSQL("DELETE FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)");
            q.ParamByName("REC").AsInteger(entry.REC);
            q.ParamByName("GROUPID").AsInteger(GroupNo());
            q.ExecQuery();
        }
        guard.Commit();
        return true;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereDeleteDataListRecord, msg::kDataListDeleteFailed);
        return false;
    }
}

// With a ROWNO above 0 one member goes. With 0 the row condition is left out and the members of
// that number all go, so a caller that means a single member must have its ROWNO filled in.
bool TDataSentakuListCtl::DeleteDataListChildRecord(const TDataListRec& entry) {
    if (suspended_) return true;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        q.SetSQL(std::string("DELETE FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)") +
                 (entry.ROWNO > 0 ? " AND (ROWNO=:ROWNO)" : ""));
        q.ParamByName("REC").AsInteger(entry.REC);
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        if (entry.ROWNO > 0) q.ParamByName("ROWNO").AsInteger(entry.ROWNO);
        q.ExecQuery();
        guard.Commit();
        return true;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereDeleteDataListChildRecord, msg::kChildDataListDeleteFailed);
        return false;
    }
}

// Gives the highest number in the current table, group and place plus `n`: with 120 as the highest
// and `n` 1 the result is 121. Nothing is reserved by this. A database error is reported and gives
// -1, which InsertDataListRecord takes as a failure because it wants a number above 0.
std::int32_t TDataSentakuListCtl::GetDataFolderName(std::int32_t n) {
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        q.SetSQL("SELECT MAX(REC) AS RECMAX FROM " + tableName_ + " WHERE (GROUPID=:GROUPID)" + PlaceCondition());
        BindGroup(q);
        q.ExecQuery();
        const std::int32_t highest = q.FieldByName("RECMAX").AsInteger();
        q.Close();
        guard.Commit();
        return highest + n;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereGetDataFolderName, msg::kMaxRecGetFailed);
        return -1;
    }
}

// Tells whether a folder is registered in the current table. An empty result means the list could
// not be read, which callers must keep apart from false. Case is ignored for ASCII, but a trailing
// separator counts, unlike in SamePath.
std::optional<bool> TDataSentakuListCtl::IsDataPathToroku(std::string_view path) {
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        // Compared here rather than with the server's UPPER, which fails on
        // rows holding the vendor characters of CP932.
        q.SetSQL("SELECT PASNAME FROM " + tableName_ + " WHERE (GROUPID=:GROUPID)" + PlaceCondition());
        BindGroup(q);
        q.ExecQuery();
        const std::string wanted = platform::AsciiUpper(path);
        bool found = false;
        for (; !q.Eof() && !found; q.Next())
            found = platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) == wanted;
        q.Close();
        guard.Commit();
        return found;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereIsDataPathToroku, msg::kDataPathTorokuFailed);
        return std::nullopt;
    }
}

// Closes the gaps among entries numbered above the list's capacity; those up to it keep their
// numbers. With capacity 120 and rows 121, 125 and 130, the first stays and the others become 122
// and 123. Database errors are not caught here: they reach the caller before the commit.
void TDataSentakuListCtl::RenumberDataList() {
    if (suspended_ || connectKind_ == db::kConnectStandalone) return;
    // A product constant of 0 or less falls back to 120.
    const std::int32_t capacity = db::ProductConstants().DataListCnt > 0 ? db::ProductConstants().DataListCnt : 120;
    const std::string place = PlaceCondition();
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
    TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
    q.SetSQL("SELECT REC FROM " + tableName_ + " WHERE (GROUPID=:GROUPID) AND (REC>:CAPACITY)" + place +
             " ORDER BY REC");
    BindGroup(q);
    q.ParamByName("CAPACITY").AsInteger(capacity);
    q.ExecQuery();
    // The numbers are collected before the first update because the same statement object is then
    // reused for the updates.
    std::vector<std::int32_t> above;
    for (; !q.Eof(); q.Next()) above.push_back(q.FieldByName("REC").AsInteger());
    q.Close();
    // Ascending, each row moves to a number no higher than its own that no
    // row still holds.
    std::int32_t next = capacity;
    for (const std::int32_t old : above) {
        ++next;
        if (next == old) continue;
        q.SetSQL("UPDATE " + tableName_ + " SET REC=:NEWREC WHERE (REC=:OLDREC) AND (GROUPID=:GROUPID)" + place);
        q.ParamByName("NEWREC").AsInteger(next);
        q.ParamByName("OLDREC").AsInteger(old);
        BindGroup(q);
        q.ExecQuery();
        // The members follow their entry to its new number inside the same transaction; otherwise
        // ReadMembers would no longer find their parent. As in DeleteDataListRecord, this is done
        // just without a data place.
        if (dataPlace_ == 0) {
            q.SetSQL("UPDATE CHILD_DATALIST SET REC=:NEWREC WHERE (REC=:OLDREC) AND (GROUPID=:GROUPID)");
            q.ParamByName("NEWREC").AsInteger(next);
            q.ParamByName("OLDREC").AsInteger(old);
            q.ParamByName("GROUPID").AsInteger(GroupNo());
            q.ExecQuery();
        }
    }
    guard.Commit();
}

// Sends the entry to the server's parent or member table, depending on what it is. The errors are
// not caught; UpdateDataListRecord, which calls this, decides whether to report or rethrow them.
void TDataSentakuListCtl::UpdateServerDataListRecord(const TDataListRec& entry) {
    if (entry.IsMember()) {
        UpdateServerDataListChildRecord(entry);
        return;
    }
    WriteServerRow("SERVERDATALIST", entry);
}

void TDataSentakuListCtl::UpdateServerDataListChildRecord(const TDataListRec& entry) {
    WriteServerRow("CHILD_SERVERDATALIST", entry);
}

// Updates the server's row by group and folder, not by entry number. It does not insert: a folder
// the server's list does not hold changes nothing and raises no error. An entry with a blank
// folder is skipped, as it has no key.
void TDataSentakuListCtl::WriteServerRow(std::string_view table, const TDataListRec& entry) {
    if (suspended_ || platform::IsBlank(entry.PASNAME)) return;
    // Without a drive letter the drive condition is left out, and then the row is found by group
    // and folder alone.
    const std::string drive = DriveOf(entry.PASNAME);
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
    TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
    // Every column but the sharing state, which the server's list does not keep.
    q.SetSQL("UPDATE " + std::string(table) +
             " SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,"
             "KISHU=:KISHU,KIMATU=:KIMATU,DATALOCK=:DATALOCK,TANTOU=:TANTOU,VER_MAJOR=:VER_MAJOR,"
             "VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,UPDATE_LOCK=:UPDATE_LOCK,"
             "GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,YOBI1=:YOBI1,YOBI2=:YOBI2,YOBI3=:YOBI3 "
             "WHERE (GROUPID=:GROUPID) AND (PASNAME=:PASNAME)" +
             (drive.empty() ? std::string() : " AND (DRIVELETTER=:DRIVELETTER)"));
    // The statement has no NETDRIVE or KYOYULOCK parameter, so BindColumns has to be told to leave
    // these two out.
    BindColumns(q, entry, false);
    q.ParamByName("GROUPID").AsInteger(GroupNo());
    if (!drive.empty()) q.ParamByName("DRIVELETTER").AsString(drive);
    q.ExecQuery();
    guard.Commit();
}

// Deletes the server's member rows whose folder lies directly inside the entry's own folder; the
// entry's own number plays no part. The rows are picked out in the program and then deleted one by
// one, all in one transaction. Errors pass to the caller.
void TDataSentakuListCtl::DeleteServerDataListChildRecord(const TDataListRec& entry) {
    if (suspended_ || platform::IsBlank(entry.PASNAME)) return;
    const std::string drive = DriveOf(entry.PASNAME);
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
    TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
    q.SetSQL("SELECT REC,PASNAME,DRIVELETTER FROM CHILD_SERVERDATALIST WHERE (GROUPID=:GROUPID)");
    q.ParamByName("GROUPID").AsInteger(GroupNo());
    q.ExecQuery();
    struct Key {
        std::int32_t rec;
        std::string pasname, drive;
    };
    // The matching keys are gathered first, as the one statement object cannot go on reading while
    // it runs the deletes.
    std::vector<Key> inside;
    const std::string parent = WithoutTrailingSeparator(entry.PASNAME);
    for (; !q.Eof(); q.Next()) {
        const std::string folder = q.FieldByName("PASNAME").AsString();
        const std::string rowDrive = q.FieldByName("DRIVELETTER").AsString();
        if (!drive.empty() && platform::AsciiUpper(rowDrive) != drive) continue;
        const std::vector<std::string> segs = PathSegments(WithoutTrailingSeparator(folder));
        // Cuts the last segment off the row's folder. For a member A inside folder 5 this leaves
        // folder 5 with its separator, which SamePath ignores. A folder two levels down leaves its
        // own parent and so does not match. The minimum keeps the subtraction from going below
        // zero.
        const std::string up = folder.substr(0, folder.size() - std::min(folder.size(), segs.back().size()));
        if (SamePath(up, parent)) inside.push_back({q.FieldByName("REC").AsInteger(), folder, rowDrive});
    }
    q.Close();
    for (const Key& k : inside) {
        // Uses the values just as they were read from the row, so its own spelling of folder and
        // drive is matched, not the upper-cased form.
        q.SetSQL(
            "DELETE FROM CHILD_SERVERDATALIST WHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER) AND "
            "(REC=:REC) AND (PASNAME=:PASNAME)");
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        q.ParamByName("DRIVELETTER").AsString(k.drive);
        q.ParamByName("REC").AsInteger(k.rec);
        q.ParamByName("PASNAME").AsString(k.pasname);
        q.ExecQuery();
    }
    guard.Commit();
}

// Finds one entry by key or by folder and replaces `entry` with it. Stand-alone, a search by
// folder also takes the path of a working copy, which GetLocalPathToData first translates into the
// registered folder. If that fails, the entry is reset to defaults carrying the asked folder and
// NENDO 1, ready to describe a dataset not in the list.
bool TDataSentakuListCtl::GetDataListRecord(TFind mode, TDataListRec& entry, bool reportErrors) {
    if (suspended_) return false;
    // A copy is needed because GetLocalPathToData may overwrite entry.PASNAME, while the rows
    // below are still compared with the path as it was asked.
    const std::string remembered = entry.PASNAME;
    if (mode == TFind::ByPath && connectKind_ == db::kConnectStandalone && !GetLocalPathToData(remembered, entry)) {
        entry = TDataListRec{};
        entry.GROUPID = GroupNo();
        entry.NENDO = 1;
        entry.PASNAME = remembered;
        ComputeLocalPath(entry, db::SystemDef().LocalDataDir);
        return false;
    }
    const std::string place = PlaceCondition();
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        if (mode == TFind::ByKey && entry.IsMember()) {
            q.SetSQL("SELECT REC,ROWNO," + std::string(kColumns) +
                     " FROM CHILD_DATALIST WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)");
            q.ParamByName("ROWNO").AsInteger(entry.ROWNO);
        } else if (mode == TFind::ByKey) {
            q.SetSQL("SELECT REC,0 AS ROWNO," + std::string(kColumns) + " FROM " + tableName_ +
                     " WHERE (REC=:REC) AND (GROUPID=:GROUPID)" + place);
        } else {
            // The folder is compared here rather than with the server's
            // UPPER, which fails on rows holding the vendor characters of
            // CP932.
            q.SetSQL("SELECT REC,0 AS ROWNO," + std::string(kColumns) + " FROM " + tableName_ +
                     " WHERE (GROUPID=:GROUPID)" + place + " ORDER BY REC");
        }
        if (mode == TFind::ByKey) q.ParamByName("REC").AsInteger(entry.REC);
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        // The member statement has no place condition, so its parameter must not be bound. The two
        // tests here have to follow the choice of statement above.
        if (dataPlace_ > 0 && !(mode == TFind::ByKey && entry.IsMember()))
            q.ParamByName("DATAPLACEREC").AsInteger(dataPlace_);
        q.ExecQuery();

        std::optional<TDataListRec> found;
        // After the translation this is the registered folder. A row must match it by PASNAME and
        // must also have a LocalPath equal to the path first asked for; the cheap folder test
        // comes first and saves reading whole rows that cannot match.
        const std::string wanted = platform::AsciiUpper(entry.PASNAME);
        for (; !q.Eof(); q.Next()) {
            if (mode == TFind::ByKey) {
                found = ReadEntry(q);
                continue;
            }
            if (platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) != wanted) continue;
            TDataListRec row = ReadEntry(q);
            if (!SamePath(row.LocalPath, remembered)) continue;
            // Folders differing only in case are different folders here:
            // the one spelt exactly as asked wins.
            const bool exact = WithoutTrailingSeparator(row.LocalPath) == WithoutTrailingSeparator(remembered);
            // The first match is kept as a fallback, which by the order of the query is the one
            // with the lowest number. A later row takes its place just when it is spelt exactly as
            // asked.
            if (!found || exact) found = std::move(row);
            if (exact) break;
        }
        q.Close();
        guard.Commit();
        if (!found) return false;
        entry = std::move(*found);
        return true;
    } catch (const db::fb::EIBError& e) {
        if (!reportErrors) throw;
        dm_.ReportDbError(e, msg::kWhereGetDataListRecord, msg::kDataListGetFailed);
        return false;
    }
}

// Turns a path into the entry it belongs to, stand-alone. First the path is looked for as a
// registered folder; failing that it is read as a working copy whose folder name is the entry
// number. On success PASNAME and LocalPath are filled in. On other connection kinds the entry is
// left alone and the answer is true.
bool TDataSentakuListCtl::GetLocalPathToData(std::string_view path, TDataListRec& entry) {
    if (connectKind_ != db::kConnectStandalone) return true;
    if (suspended_ || platform::IsBlank(path)) return false;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        // Settled once, before the entry is changed, because it chooses the table as well as the
        // path segment that holds the number.
        const bool member = entry.IsMember();
        q.SetSQL(member ? "SELECT PASNAME FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID)"
                        : "SELECT PASNAME FROM DATALIST WHERE (GROUPID=:GROUPID)");
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        q.ExecQuery();
        const std::string wanted = platform::AsciiUpper(path);
        bool registered = false;
        for (; !q.Eof() && !registered; q.Next()) {
            registered = platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) == wanted;
        }
        q.Close();
        if (registered) {
            guard.Commit();
            entry.PASNAME = std::string(path);
            ComputeLocalPath(entry, db::SystemDef().LocalDataDir);
            return true;
        }

        // A working copy: <LocalDataDir>/<REC>, a member <LocalDataDir>/<REC>/<folder of the share>.
        const std::vector<std::string> segments = PathSegments(WithoutTrailingSeparator(path));
        const std::string last = segments.back();
        // For a dataset <LocalDataDir>/12 the last segment gives 12. For a member
        // <LocalDataDir>/12/A the number is one segment earlier, and A is kept to tell the members
        // apart. A segment that gives 0 ends the search without a query.
        const std::int32_t rec =
            WholeNumberOr0(member ? (segments.size() > 1 ? segments[segments.size() - 2] : "") : last);
        bool found = false;
        if (rec > 0) {
            q.SetSQL(member ? "SELECT PASNAME,NETDRIVE FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)"
                            : "SELECT PASNAME,NETDRIVE FROM DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)");
            q.ParamByName("REC").AsInteger(rec);
            q.ParamByName("GROUPID").AsInteger(GroupNo());
            q.ExecQuery();
            for (; !q.Eof() && !found; q.Next()) {
                const std::string pasname = q.FieldByName("PASNAME").AsString();
                // The members of one dataset have the same number, so the folder name decides. It
                // is compared exactly, case included.
                if (member && PathSegments(WithoutTrailingSeparator(pasname)).back() != last) continue;
                entry.REC = rec;
                entry.PASNAME = pasname;
                entry.NETDRIVE = q.FieldByName("NETDRIVE").AsInteger();
                found = true;
            }
            q.Close();
        }
        guard.Commit();
        // Done after number, folder and NETDRIVE have been replaced by those of the row found, so
        // the path is worked out for that row.
        if (found) ComputeLocalPath(entry, db::SystemDef().LocalDataDir);
        return found;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereGetLocalPathToData, "");
        return false;
    }
}

// Answers where the data behind a local path is shared. `share` starts as the local path itself
// with both marks 0, and stays so for a registered folder or when no entry has the number. The
// result is therefore true even without a translation; false means a blank path or a database
// error. While suspended, `share` is not touched at all.
bool TDataSentakuListCtl::ConvLocalPathToSharePath(std::string_view localPath, TSharePath& share) {
    if (suspended_) return true;
    share = TSharePath{std::string(localPath), 0, 0};
    if (platform::IsBlank(localPath)) return false;
    if (connectKind_ != db::kConnectStandalone) return true;
    try {
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        // Registered folders are compared here rather than with the
        // server's UPPER, which fails on rows holding the vendor characters
        // of CP932.
        q.SetSQL(
            "SELECT PASNAME FROM DATALIST WHERE (GROUPID=:GROUPID1) "
            "UNION ALL SELECT PASNAME FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID2)");
        q.ParamByName("GROUPID1").AsInteger(GroupNo());
        q.ParamByName("GROUPID2").AsInteger(GroupNo());
        q.ExecQuery();
        bool registered = false;
        for (; !q.Eof() && !registered; q.Next()) registered = SamePath(q.FieldByName("PASNAME").AsString(), localPath);
        q.Close();
        if (!registered) {
            const TDataPathKeyText key = SplitLocalDataPath(localPath);
            q.SetSQL("SELECT REC,PASNAME,NETDRIVE,KYOYULOCK FROM DATALIST WHERE REC=:REC");
            q.ParamByName("REC").AsInteger(WholeNumberOr0(key.RecText));
            q.ExecQuery();
            if (!q.Eof()) {
                share.Path = q.FieldByName("PASNAME").AsString();
                // The row found is the dataset's, so for a member path the second part of the key
                // is joined to the dataset's folder to reach the member.
                if (!key.RowNoText.empty()) share.Path = platform::JoinRemotePath(share.Path, key.RowNoText);
                share.NETDRIVE = q.FieldByName("NETDRIVE").AsInteger();
                share.KYOYULOCK = q.FieldByName("KYOYULOCK").AsInteger();
            }
            q.Close();
        }
        guard.Commit();
        return true;
    } catch (const db::fb::EIBError& e) {
        dm_.ReportDbError(e, msg::kWhereConvLocalPathToSharePath, "");
        return false;
    }
}

// Builds the entry and its members for a local path and returns 1, or 0 with a cleared entry when
// none is found. Database errors in reading the entry or its members are passed on to the caller,
// not turned into 0.
int TDataSentakuListCtl::GetSharedDataRecord(std::string_view localPath, TDataSentakuRec& entry) {
    entry = TDataSentakuRec{};
    entry.Rec.GROUPID = GroupNo();
    entry.Rec.LocalPath = std::string(localPath);
    TSharePath share;
    if (ConvLocalPathToSharePath(localPath, share)) {
        entry.Rec.PASNAME = share.Path;
        entry.Rec.KYOYULOCK = share.KYOYULOCK;
        entry.Rec.NETDRIVE = share.NETDRIVE;
    }
    std::int32_t rec = 0;
    // Stand-alone the number is first taken from the path, as working copies are named by it. When
    // that gives 0, and on the other connection kinds, the number is looked up for the folder as
    // registered.
    if (connectKind_ == db::kConnectStandalone) rec = WholeNumberOr0(SplitLocalDataPath(localPath).RecText);
    if (rec == 0) rec = RegisteredRec(dm_, localPath);
    if (rec <= 0) {
        entry = TDataSentakuRec{};
        return 0;
    }
    entry.Rec.REC = rec;
    entry.Rec.GASSAN = 0;
    if (!GetDataListRecord(TFind::ByKey, entry.Rec, false)) {
        entry = TDataSentakuRec{};
        return 0;
    }
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
    TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
    q.SetSQL("SELECT REC,ROWNO," + std::string(kColumns) +
             " FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID) ORDER BY ROWNO");
    q.ParamByName("REC").AsInteger(rec);
    q.ParamByName("GROUPID").AsInteger(GroupNo());
    q.ExecQuery();
    // The members come in ROWNO order and keep the plain ENTTEXT as their display name; the
    // numbered names are made where the list itself is read.
    for (; !q.Eof(); q.Next()) entry.Children.push_back(ReadEntry(q));
    q.Close();
    guard.Commit();
    entry.ChildCount = static_cast<std::int32_t>(entry.Children.size());
    return 1;
}

namespace {

// A folder out of reach counts as holding no database, since the error goes into `ec` instead of
// being thrown.
bool HoldsDatabase(std::string_view folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        platform::PathFromUtf8(platform::JoinRemotePath(folder, db::ProductConstants().DataFile)), ec);
}

// The information file of a folder as it stands (defaults when missing).
TDataInfomationRec InformationOf(std::string_view folder) {
    TDataInfomationRec rec;
    TDataInfomation::ReadRecordFrom(platform::TIniFile(platform::PathFromUtf8(TDataInfomation::IniFileName(folder))),
                                    rec);
    return rec;
}

// The framework's list message box: the red text, then the heading and the
// lines below it.
void ShowListBox(std::string_view text, const std::vector<std::string>& lines) {
    db::Messages().ShowList(msg::kShareBoxHeading, text, lines);
}

// Why a share must not be fetched, or nothing: still marked pasting (a
// store stopped on the way), or a database file that is empty or not a
// database, for the dataset or any of its member folders.
std::string_view RefusalOf(std::string_view share, const TDataInfomationRec& shareInfo) {
    // The mark is tested before the file, so a share that is still being stored is refused without
    // its database being opened. A missing database file is not a reason to refuse here; just an
    // empty or foreign one is.
    const auto refusal = [](std::string_view folder, const TDataInfomationRec& info) -> std::string_view {
        if (info.STATUS == kStatusPasting) return msg::kSharePasting;
        const TDatabaseFile file =
            CheckDatabaseFile(platform::PathFromUtf8(platform::JoinRemotePath(folder, db::ProductConstants().DataFile)));
        if (file == TDatabaseFile::Empty || file == TDatabaseFile::NotDatabase) return msg::kShareNotDatabase;
        return {};
    };
    if (const std::string_view r = refusal(share, shareInfo); !r.empty()) return r;
    // The first reason found ends the search, the dataset's own ahead of its members'. A damaged
    // state is not looked at here: KyoyuDataDown handles it separately and names the folder.
    for (const std::filesystem::path& member : DatabaseSubfolders(share)) {
        const std::string folder = platform::Utf8FromPath(member);
        if (const std::string_view r = refusal(folder, InformationOf(folder)); !r.empty()) return r;
    }
    return {};
}

}  // namespace

// The entry made here has no members, so just the files of the dataset folder are fetched and the
// local member folders stay as they are.
int TDataSentakuListCtl::CopyShareToLocal(std::string_view share, std::string_view local, bool silent) {
    TDataSentakuRec entry;
    entry.Rec.PASNAME = std::string(share);
    entry.Rec.LocalPath = std::string(local);
    return CopyShareToLocal(entry, silent);
}

// Fetches a share into the working copy. It returns 1 when the files are in place and the share is
// marked as taken out here, 0 when nothing was fetched, and -1 when the share is damaged or
// another computer has it. Without `silent`, a damaged or unreachable share throws
// std::runtime_error instead, so such callers need a handler.
int TDataSentakuListCtl::CopyShareToLocal(TDataSentakuRec& entry, bool silent) {
    const std::string& share = entry.Rec.PASNAME;
    const std::string& local = entry.Rec.LocalPath;
    // Never the root or the system folder, whatever path was computed.
    if (!db::IsFreePath(share) || !db::IsFreePath(local)) return 0;
    std::error_code ec;
    const std::filesystem::path localFolder = platform::PathFromUtf8(local);
    std::filesystem::create_directories(localFolder, ec);
    // The folder itself is tested, not the error code, so one that existed before is as good as
    // one just created.
    if (!std::filesystem::is_directory(localFolder, ec)) {
        if (!silent) {
            db::Messages().Show("\"" + local + "\"" + std::string(msg::kFolderNotCreated), db::MsgIcon::Warning,
                                db::MsgButtons::Ok);
        }
        return 0;
    }
    TDataInfomation info(dm_);
    info.SetConnectKind(db::kConnectStandalone);
    const TDataInfomationRec shareInfo = InformationOf(share);
    if (shareInfo.STATUS == kStatusDamaged) {
        if (silent) return -1;
        throw std::runtime_error(std::string(msg::kShareDamaged));
    }
    const std::filesystem::path shareFolder = platform::PathFromUtf8(share);
    if (!std::filesystem::is_directory(shareFolder, ec)) {
        if (!silent) throw std::runtime_error(std::string(msg::kShareUnreachableStop));
        return 0;
    }
    // Taken out by another computer: the files come all the same, the copy
    // stays that computer's.
    const bool elsewhere = shareInfo.SHARE_STATUS == kShareTakenOut;

    // A stopped fetch's leftovers first; then everything is staged beside
    // the working copy and checked before any of it replaces a local file.
    RecoverShareLeftovers(localFolder);
    // These pointers go into entry.Children, which must not grow or shrink until the last loop
    // over them below. Just the members really staged are noted, so a member without a database on
    // the share is not marked as taken out.
    std::vector<TDataListRec*> members;
    TShareTransfer transfer;
    try {
        transfer.StageFiles(shareFolder, localFolder);
        for (TDataListRec& member : entry.Children) {
            if (!HoldsDatabase(member.PASNAME) || !db::IsFreePath(member.LocalPath)) continue;
            // The function edits the member's staged information file, so the marks arrive
            // together with the files. When another computer has the share, its mark is carried
            // over unchanged.
            transfer.StageFolder(platform::PathFromUtf8(member.PASNAME), platform::PathFromUtf8(member.LocalPath),
                                 [elsewhere](platform::TIniFile& ini) {
                                     TDataInfomation::WriteDataStatus(ini, kStatusNormal);
                                     if (!elsewhere) TDataInfomation::WriteShareStatus(ini, kShareTakenOut);
                                 });
            members.push_back(&member);
        }
        // The members brought replace the local set whole (one not on the
        // share goes too); a fetch bringing none leaves every local one.
        if (!members.empty())
            for (const std::filesystem::path& old : DatabaseSubfolders(local)) transfer.Retire(old);
        transfer.Place();
    } catch (const EShareCopyError&) {
        // Told by the caller as a copy that did not happen.
        return 0;
    }
    // The working copy's information: the share's, free here and taken out.
    platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(share)));
    if (!elsewhere) {
        TDataInfomation::WriteDataStatus(ini, kStatusNormal);
        TDataInfomation::WriteShareStatus(ini, kShareTakenOut);
    }
    ini.SaveAs(platform::PathFromUtf8(TDataInfomation::IniFileName(local)));
    ShareStep("local information");
    transfer.Finish();
    // The files are here, but neither the list nor the share is marked, as both marks would claim
    // the dataset for this computer.
    if (elsewhere) return -1;

    // Taken out: the list first, so that a stop before the share is marked
    // leaves a copy this computer still stores back; the members before
    // their dataset, whose mark is the one that counts.
    for (TDataListRec* member : members) {
        member->KYOYULOCK = 1;
        UpdateDataListChildRecord(*member);
        ShareStep("member list taken out");
    }
    entry.Rec.KYOYULOCK = 1;
    UpdateDataListRecord(entry.Rec, false);
    ShareStep("list taken out");
    for (TDataListRec* member : members) {
        info.SetShareStatus(member->PASNAME, kShareTakenOut);
        ShareStep("member share taken out");
    }
    info.SetShareStatus(share, kShareTakenOut);
    ShareStep("share taken out");
    return 1;
}

// Takes a shared dataset out: checks the share, renews the list entry and its member rows from it,
// then lets CopyShareToLocal fetch the files and set the marks. It returns 1 for a fetch that is
// now taken out, 0 for a failed one, and -1 for a share that is refused, damaged or in use
// elsewhere. The list may already be renewed when the result is not 1.
int TDataSentakuListCtl::KyoyuDataDown(TDataSentakuRec& entry, bool silent) {
    TDataListRec& rec = entry.Rec;
    if (platform::IsBlank(rec.PASNAME) || platform::IsBlank(rec.LocalPath)) return 0;
    TDataInfomation info(dm_);
    info.SetConnectKind(db::kConnectStandalone);
    TDataInfomationRec shareInfo;
    bool present = false;
    try {
        present = info.ReadIniFile("", rec.PASNAME, shareInfo);
    } catch (const platform::EIniFileError&) {
        present = false;
    }
    // An entry with the free or new slot name passes without readable information.
    if (!present) present = rec.ENTTEXT == msg::kFreeSlotName || rec.ENTTEXT == msg::kNewSlotName;
    if (!present) {
        if (!silent) ShowListBox(msg::kShareUnreachable, {std::string(msg::kShareBoxSharePath), rec.PASNAME});
        return 0;
    }
    // A share that is not whole is refused before the list or anything local
    // changes.
    if (const std::string_view refused = RefusalOf(rec.PASNAME, shareInfo); !refused.empty()) {
        // Shown even with `silent`, unlike the box for an unreachable share above.
        ShowListBox(refused, {std::string(msg::kShareBoxSharePath), rec.PASNAME});
        return -1;
    }

    // The share's description and state into the entry; its members made
    // again from the share's member folders.
    if (!shareInfo.DATALISTNAME.empty())
        rec.ENTTEXT = shareInfo.DATALISTNAME;
    else if (rec.ENTTEXT.empty())
        rec.ENTTEXT = std::string(msg::kFreeSlotName);
    rec.DispName = rec.ENTTEXT;
    rec.UPDATE_LOCK = shareInfo.UPDATE_LOCK;
    rec.GASSAN = shareInfo.GASSANKBN;
    // The entry counts as not taken out while the fetch is under way. CopyShareToLocal sets this
    // to 1 once the files are in place, so a failed fetch leaves it at 0.
    rec.KYOYULOCK = 0;
    UpdateDataListRecord(rec, false);
    {
        // The block ends the guard before the member rows are written, as
        // UpdateDataListChildRecord opens one of its own for each row.
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        q.SetSQL("DELETE FROM CHILD_DATALIST WHERE REC=:REC AND GROUPID=:GROUPID");
        q.ParamByName("REC").AsInteger(rec.REC);
        q.ParamByName("GROUPID").AsInteger(GroupNo());
        q.ExecQuery();
        guard.Commit();
    }
    entry.Children.clear();
    // Holds the first damaged folder met, the dataset's own ahead of its members'. The loop goes
    // on after finding one, so the member rows are complete before the box is shown.
    std::string damagedFolder = shareInfo.STATUS == kStatusDamaged ? rec.PASNAME : std::string();
    TDataInfomationRec damagedInfo = shareInfo;
    const bool combined = rec.GASSAN == 1 || rec.GASSAN == 2;
    if (combined) {
        std::int32_t rowNo = 0;
        // The folders come sorted by path, and the numbers follow that order: members A and B get
        // 1 and 2. If a member is added or removed on the share, those sorted after it get other
        // numbers, which is why the old rows were deleted first.
        for (const std::filesystem::path& folder : DatabaseSubfolders(rec.PASNAME)) {
            TDataListRec member;
            member.REC = rec.REC;
            member.ROWNO = ++rowNo;
            member.GROUPID = GroupNo();
            member.GASSAN = kGassanMember;
            member.NETDRIVE = rec.NETDRIVE;
            member.UPDATE_LOCK = rec.UPDATE_LOCK;
            member.PASNAME = platform::Utf8FromPath(folder);
            TDataInfomationRec memberInfo;
            try {
                info.ReadIniFile("", member.PASNAME, memberInfo);
            } catch (const platform::EIniFileError&) {
                // Described by its defaults.
            }
            TDataInfomation::DescribeEntry(memberInfo, member);
            member.DispName = MemberDispName(rowNo, member.ENTTEXT);
            // Must follow the assignments above, since the path is worked out from the entry's own
            // fields. CopyShareToLocal later stages the member to this LocalPath.
            ComputeLocalPath(member, db::SystemDef().LocalDataDir);
            UpdateDataListChildRecord(member);
            if (memberInfo.STATUS == kStatusDamaged && damagedFolder.empty()) {
                damagedFolder = member.PASNAME;
                damagedInfo = memberInfo;
            }
            entry.Children.push_back(std::move(member));
        }
    }
    entry.ChildCount = static_cast<std::int32_t>(entry.Children.size());
    if (!damagedFolder.empty()) {
        ShowListBox(msg::kShareDamaged, StateBoxLines(damagedFolder, damagedInfo, true));
        return -1;
    }

    const int result = CopyShareToLocal(entry, silent);
    // CopyShareToLocal gives the same -1 for a damaged share and for one taken out elsewhere, so
    // the information is read again to choose the text and to show the operator as of now.
    if (result == -1) {
        const TDataInfomationRec now = InformationOf(rec.PASNAME);
        ShowListBox(now.STATUS == kStatusDamaged ? msg::kShareDamaged : msg::kShareInUse,
                    StateBoxLines(rec.PASNAME, now, true));
    }
    if (result == 0) {
        try {
            info.SetShareStatus(rec.PASNAME, kShareFree);
        } catch (const std::exception&) {
            // The share may be out of reach; the copy failed either way.
        }
        return 0;
    }
    return result;
}

// Stores just the files of the dataset folder, as the entry made here has no members. The list of
// stored members is dropped.
int TDataSentakuListCtl::CopyLocalToShare(std::string_view share, std::string_view local, bool silent) {
    TDataSentakuRec entry;
    entry.Rec.PASNAME = std::string(share);
    entry.Rec.LocalPath = std::string(local);
    std::vector<TDataListRec*> stored;
    return CopyLocalToShare(entry, silent, stored);
}

// Stores the working copy on its share and returns 1, or 0 when it was not stored. On success
// `members` points at the entries in entry.Children whose folders went along, for KyoyuDataUp to
// unlock; these pointers last as long as that vector is not changed.
int TDataSentakuListCtl::CopyLocalToShare(TDataSentakuRec& entry, bool silent, std::vector<TDataListRec*>& members) {
    const std::string& share = entry.Rec.PASNAME;
    const std::string& local = entry.Rec.LocalPath;
    if (!db::IsFreePath(share) || !db::IsFreePath(local)) return 0;
    TDataInfomation info(dm_);
    info.SetConnectKind(db::kConnectStandalone);
    std::error_code ec;
    const std::filesystem::path shareFolder = platform::PathFromUtf8(share);
    const std::filesystem::path localFolder = platform::PathFromUtf8(local);
    if (!std::filesystem::is_directory(shareFolder, ec)) {
        if (!silent) db::Messages().Show(msg::kShareFolderGone, db::MsgIcon::Information, db::MsgButtons::Ok);
        std::filesystem::create_directories(shareFolder, ec);
    }
    // A stopped store's leftovers first (a member folder whose replacement
    // had not arrived gets its old self back; an information file written
    // on the working copy's side).
    RecoverShareLeftovers(shareFolder);
    RecoverShareLeftovers(localFolder);
    // The pasting mark stays on the share until everything is in place: a
    // fetch meanwhile refuses it.
    info.SetDataStatus(share, kStatusPasting);
    ShareStep("share pasting");

    const bool combined = entry.Rec.GASSAN == 1 || entry.Rec.GASSAN == 2;
    members.clear();
    TShareTransfer transfer;
    // Tells the handler below which half failed. It is set just before Place, so a failure in
    // staging takes the pasting mark off again, while one during the renames leaves it on the
    // share, where RefusalOf turns fetches away.
    bool placing = false;
    try {
        transfer.StageFiles(localFolder, shareFolder);
        if (combined) {
            for (TDataListRec& child : entry.Children) {
                if (!HoldsDatabase(child.LocalPath) || !db::IsFreePath(child.PASNAME)) continue;
                // The staged member gets its marks before it is placed, so it arrives on the share
                // already normal and free, whatever the working copy's file said.
                transfer.StageFolder(platform::PathFromUtf8(child.LocalPath), platform::PathFromUtf8(child.PASNAME),
                                     [](platform::TIniFile& ini) {
                                         TDataInfomation::WriteDataStatus(ini, kStatusNormal);
                                         TDataInfomation::WriteShareStatus(ini, kShareFree);
                                     });
                members.push_back(&child);
            }
        }
        // The members stored replace the share's set whole (one not stored
        // goes too); a store bringing none leaves every shared one.
        if (!members.empty())
            for (const std::filesystem::path& old : DatabaseSubfolders(share)) transfer.Retire(old);
        placing = true;
        transfer.Place();
    } catch (const EShareCopyError& e) {
        if (!silent) {
            db::Messages().Show(std::string(msg::kShareCopyFailed), db::MsgIcon::Warning, db::MsgButtons::Ok,
                                e.what());
        }
        // Nothing of the share replaced yet: it is whole as it was. Once
        // the renames began the mark stays until a store completes.
        if (!placing) info.SetDataStatus(share, kStatusNormal);
        return 0;
    }
    // The done mark: the share's information, the working copy's, free and
    // not taken out, in one write.
    platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(local)));
    TDataInfomation::WriteDataStatus(ini, kStatusNormal);
    TDataInfomation::WriteShareStatus(ini, kShareFree);
    ini.SaveAs(platform::PathFromUtf8(TDataInfomation::IniFileName(share)));
    ShareStep("share stored");
    transfer.Finish();

    // The local marks change after the share is complete. If the run stops between the two, the
    // working copy still says it is taken out while the share is already free.
    info.SetStatuses(local, kStatusNormal, kShareFree);
    ShareStep("local free");
    for (TDataListRec* member : members) {
        info.SetStatuses(member->LocalPath, kStatusNormal, kShareFree);
        ShareStep("member free");
    }
    return 1;
}

// Gives a shared dataset back: stores the files, then clears KYOYULOCK in the list. Any result but
// 1 from the store ends it with 0 and the locks untouched. The list updates rethrow their database
// errors, so the files may already be stored when this method throws.
int TDataSentakuListCtl::KyoyuDataUp(TDataSentakuRec& entry, bool silent) {
    TDataListRec& rec = entry.Rec;
    if (platform::IsBlank(rec.PASNAME) || platform::IsBlank(rec.LocalPath)) return 0;
    std::vector<TDataListRec*> stored;
    if (CopyLocalToShare(entry, silent, stored) != 1) return 0;
    // Not taken out any more: the members, then the dataset last, so that
    // a stop before it leaves a copy that is stored again.
    for (TDataListRec* child : stored) {
        // Just members that were really stored are unlocked; one left out for lack of a local
        // database keeps its lock in the list.
        child->KYOYULOCK = 0;
        UpdateDataListRecord(*child, false);
        ShareStep("member list stored");
    }
    rec.KYOYULOCK = 0;
    UpdateDataListRecord(rec, false);
    ShareStep("list stored");
    return 1;
}

// Writes an entry back to its row. True does not always mean that something was written: it is
// also the answer while suspended and when the slot now holds another folder. Without a number or
// a folder the answer is false. `reportErrors` chooses between a message with false and passing
// the database error on.
bool TDataSentakuListCtl::UpdateDataListRecord(TDataListRec& entry, bool reportErrors) {
    if (suspended_) return true;
    if (entry.REC == 0 || platform::TrimZen(entry.PASNAME).empty()) return false;
    const std::string_view where =
        entry.IsMember() ? msg::kWhereUpdateDataListChildRecord : msg::kWhereUpdateDataListRecord;
    try {
        if (entry.IsMember()) {
            // Members leave before the guard below is made; each of the two calls works under a
            // guard of its own.
            UpdateDataListChildRecord(entry);
            if (entry.NETDRIVE == 1) UpdateServerDataListChildRecord(entry);
            return true;
        }
        const std::string place = PlaceCondition();
        db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
        TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
        const auto bindKey = [&] {
            q.ParamByName("REC").AsInteger(entry.REC);
            BindGroup(q);
        };
        if (connectKind_ != db::kConnectStandalone) {
            // Another computer may have put another folder into this slot.
            q.SetSQL("SELECT PASNAME FROM " + tableName_ + " WHERE (REC=:REC) AND (GROUPID=:GROUPID)" + place);
            bindKey();
            q.ExecQuery();
            // The folder is compared without regard to ASCII case. A missing row counts as another
            // folder, so an entry deleted meanwhile is not written either.
            const bool same = !q.Eof() && platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) ==
                                              platform::AsciiUpper(entry.PASNAME);
            q.Close();
            if (!same) {
                guard.Commit();
                return true;
            }
        }
        // The key includes the group: another group's entry of the same
        // number is not this one.
        q.SetSQL("UPDATE " + tableName_ + " " + std::string(kSetColumns) + "WHERE (REC=:REC) AND (GROUPID=:GROUPID)" +
                 place);
        BindColumns(q, entry);
        bindKey();
        q.ExecQuery();
        // An entry without SHOUGOU and without both dates counts as emptied, and its member rows
        // go in the same transaction. Clearing these three fields is therefore enough to lose the
        // members.
        if (entry.SHOUGOU.empty() && entry.KISHU.IsZero() && entry.KIMATU.IsZero()) {
            q.SetSQL("DELETE FROM CHILD_DATALIST WHERE REC=:REC AND GROUPID=:GROUPID");
            q.ParamByName("REC").AsInteger(entry.REC);
            q.ParamByName("GROUPID").AsInteger(GroupNo());
            q.ExecQuery();
        }
        // A working copy: the shared server's list shows the same.
        if (entry.NETDRIVE == 1) UpdateServerDataListRecord(entry);
        // When the guard did not start the transaction itself, the work is saved with
        // CommitRetaining, which in InterBase and Firebird commits but keeps the transaction
        // context open for whoever began it.
        if (guard.Started()) {
            guard.Commit();
        } else {
            dm_.IBTransactionDEF.CommitRetaining();
        }
        return true;
    } catch (const db::fb::EIBError& e) {
        if (!reportErrors) throw;
        dm_.ReportDbError(e, where, msg::kDataListUpdateFailed);
        return false;
    }
}

// Writes one member row, by update if its key exists and by insert if not. The key is number, row
// number and group, so ROWNO must be set beforehand: two members with the same one would overwrite
// each other. It does not look at suspended_, and errors go to the caller.
void TDataSentakuListCtl::UpdateDataListChildRecord(const TDataListRec& entry) {
    db::fb::TIBTransactionGuard guard(dm_.IBTransactionDEF);
    TIBSQL q(dm_.IBDatabaseDEF, dm_.IBTransactionDEF);
    const auto bindKey = [&] {
        q.ParamByName("REC").AsInteger(entry.REC);
        q.ParamByName("ROWNO").AsInteger(entry.ROWNO);
        q.ParamByName("GROUPID").AsInteger(GroupNo());
    };
    q.SetSQL(
        "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)");
    bindKey();
    q.ExecQuery();
    const bool exists = q.FieldByName("RECCNT").AsInt64() > 0;
    q.Close();
    if (exists) {
        q.SetSQL("UPDATE CHILD_DATALIST " + std::string(kSetColumns) +
                 "WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)");
    } else {
        // Has the same parameter names as the update, so the binding below serves both statements.
        // The VALUES list must follow the order of kColumns.
        q.SetSQL("INSERT INTO CHILD_DATALIST (REC,ROWNO,GROUPID," + std::string(kColumns) +
                 ") VALUES (:REC,:ROWNO,:GROUPID,:ENTTEXT,:SHOUGOU,:PASNAME,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,"
                 ":KISHU,:KIMATU,:DATALOCK,:KYOYULOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,"
                 ":UPDATE_LOCK,:GASSAN,:DATACODE,:DATA_STATUS,:YOBI1,:YOBI2,:YOBI3)");
    }
    BindColumns(q, entry);
    bindKey();
    q.ExecQuery();
    guard.Commit();
}

// Lists the direct subfolders that hold a database file, leaving out the working names of a share
// transfer, so half-staged folders are not taken for members. A folder that cannot be opened gives
// an empty list, and an error on the way ends the walk with what was found so far; neither throws.
std::vector<std::filesystem::path> DatabaseSubfolders(std::string_view folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(platform::PathFromUtf8(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Separate from `ec`, which ends the loop: an entry that cannot be examined is passed over
        // and the walk continues.
        std::error_code e2;
        if (!IsShareWorkName(platform::Utf8FromPath(it->path().filename())) && it->is_directory(e2) &&
            std::filesystem::is_regular_file(it->path() / platform::PathFromUtf8(db::ProductConstants().DataFile), e2))
            found.push_back(it->path());
    }
    // Directory iteration has no defined order, and KyoyuDataDown numbers the members by this
    // list, so the sort keeps the numbers the same from one fetch to the next while the folders do
    // not change.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace rendo::datasel
