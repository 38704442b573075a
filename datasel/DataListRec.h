#pragma once
// One entry of the data list (the register of company datasets that the
// accounting product keeps in the system database), the states an entry
// or a dataset can be in, and the path rules that tie a dataset folder to
// its entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/ColumnValue.h"
#include "db/Date.h"

namespace rendo::datasel {

// States of a dataset (STATUS of its information file, the entry's state
// column of the selection list).
inline constexpr std::int32_t kStatusNone = 0;
inline constexpr std::int32_t kStatusNormal = 1;
inline constexpr std::int32_t kStatusInUse = 2;
inline constexpr std::int32_t kStatusDataLocked = 3;
inline constexpr std::int32_t kStatusSaving = 4;
inline constexpr std::int32_t kStatusRestoring = 5;
inline constexpr std::int32_t kStatusCopying = 6;
inline constexpr std::int32_t kStatusPasting = 7;  // the share while a copy runs
inline constexpr std::int32_t kStatusDeleting = 8;
inline constexpr std::int32_t kStatusCreating = 9;
inline constexpr std::int32_t kStatusDamaged = 10;

// SHARE_STATUS of a shared dataset.
inline constexpr std::int32_t kShareFree = 1;
inline constexpr std::int32_t kShareTakenOut = 2;

// GASSAN: 0, 1, 2 top-level datasets (1 and 2 own members), 10 a member.
inline constexpr std::int32_t kGassanMember = 10;

// The text of a state ("－", "使用中", ... "破損"); "状態不明" for a number
// outside 0..10.
std::string_view StatusText(std::int32_t status) noexcept;

struct TDataListRec {
    std::int32_t REC = 0;    // entry number, 1-based
    std::int32_t ROWNO = 0;  // member number; 0 for a top-level entry
    std::int32_t GROUPID = 0;
    std::string DATACODE;
    std::string ENTTEXT;     // data-list name
    std::string SHOUGOU;     // company name
    std::int32_t NENDO = 0;  // fiscal term number
    std::string PeriodText;  // KISHU ～ KIMATU as the list shows it
    db::TDate KISHU;
    db::TDate KIMATU;
    std::int32_t NETDRIVE = 0;  // 1: local working copy of a dataset on the shared server
    std::string PASNAME;        // the folder as registered (the share's for NETDRIVE 1)
    std::string LocalPath;      // the folder actually opened
    std::int32_t DATATYPE = 0;
    std::int32_t CODETYPE = 0;
    std::int32_t DATALOCK = 0;   // operator holding a data lock, 0 none
    std::int32_t KYOYULOCK = 0;  // 1: the shared dataset is taken out to this computer
    db::TColumnValue TANTOU;     // person in charge, as the list declares it
    std::int32_t VER_MAJOR = 0;
    std::int32_t VER_MINOR1 = 0;
    std::int32_t VER_MINOR2 = 0;
    std::string VER_TEXT;
    std::int32_t UPDATE_LOCK = 0;
    std::int32_t GASSAN = 0;
    std::string DispName;          // the name the list shows
    std::int32_t DATA_STATUS = 0;  // 1: marked damaged
    std::string YOBI1, YOBI2, YOBI3;
    std::int32_t Reserved = 0;  // cleared whenever an entry is read
    std::string ReservedText;

    bool IsMember() const { return GASSAN == kGassanMember; }
};

using TDataListArray = std::vector<TDataListRec>;

struct TDataSentakuRec {
    TDataListRec Rec;
    std::int32_t ChildCount = 0;
    TDataListArray Children;
};

using TDataSentakuRecArray = std::vector<TDataSentakuRec>;

// The folder of an entry that is actually opened (LocalPath), from
// PASNAME, NETDRIVE, GASSAN and REC: PASNAME without a trailing separator;
// for a working copy (NETDRIVE 1) the folder "%.4d" of REC inside
// `localDataDir`, and for a member the folder named as PASNAME's last
// segment inside that. When the result equals PASNAME the entry is no
// working copy and its NETDRIVE becomes 0.
void ComputeLocalPath(TDataListRec& rec, std::string_view localDataDir);

// The name a member shows in the list: its 1-based position among its
// parent's members as "%.2d " followed by its ENTTEXT.
std::string MemberDispName(int position, std::string_view enttext);

// PASNAME without trailing separators ('/' or '\'); a root stays as it is.
std::string WithoutTrailingSeparator(std::string_view path);

// The segments of a folder path split at every '/' or '\' (empty segments
// kept, so "a//b" gives three).
std::vector<std::string> PathSegments(std::string_view path);

// The whole text as a decimal number; 0 when it is not one.
std::int32_t WholeNumberOr0(std::string_view text);

}  // namespace rendo::datasel
