// ctest-labels: unit
// The details dialog's content without a window (labels, read-only rule,
// the clear-box offer, OK, F7, the list name), and the shared-data buttons.
#include "datasel/DataSyosaiInfo.h"

#include <gtest/gtest.h>

#include "datasel/ShareButtons.h"
#include "platform/SjisText.h"

namespace rendo::datasel {
namespace {

// An operator code is the group number times 10000 plus the operator's own number, so these are
// 30007 and 30008: same group, different last four digits. The clear-box cases below depend on
// that split.
constexpr std::int32_t kMe = 3 * 10000 + 7;     // group 3, operator 7
constexpr std::int32_t kOther = 3 * 10000 + 8;  // group 3, operator 8

// Every field behind a label gets a value, so a test that changes one field sees only the labels
// fed by that field move. The opcode defaults to 0, which belongs to no operator.
TDataInfomationRec Info(std::int32_t status, std::int32_t opcode = 0) {
    TDataInfomationRec i;
    i.STATUS = status;
    i.OPCODE = opcode;
    i.CODE = "000123";
    i.DATAKBN = 1;
    i.CODEKBN = 1;
    i.SHOUGOU = "株式会社見本商事";
    i.KANA = "ミホンショウジ";
    i.NENDO = 12;
    i.KISHU = "2024/04/01";
    i.KIMATU = "2025/03/31";
    i.TANTO = db::TColumnValue::FromNumber(5);
    i.BUMON = 2;
    i.BUMONCNT = 4;
    i.SITEN = db::TColumnValue::FromNumber(1);
    i.SITENCNT = 3;
    i.SIWAKE = 1520;
    return i;
}

// The entry carries both names because a blank company name would by itself make the dialog
// read-only. Sharing fields and the all-data right keep their defaults, and nullopt stands for a
// dataset about which nothing could be read.
TSyosaiSource Source(std::optional<TDataInfomationRec> info, std::uint8_t kind = 0) {
    TSyosaiSource s;
    s.Folder = "c:\\data\\0001";
    s.Entry.REC = 1;
    s.Entry.ENTTEXT = "見本商事";
    s.Entry.SHOUGOU = "株式会社見本商事";
    s.Info = std::move(info);
    s.ConnectKind = kind;
    s.OperatorCode = kMe;
    return s;
}

// Some labels join two fields: BUMON 2 picks the "全科目" wording and BUMONCNT supplies the 4, while
// SITEN 1 switches the branch text on and SITENCNT supplies the 3.
TEST(DataSyosaiInfoTest, LabelsOfAFreeDataset) {
    const TSyosaiContent c = BuildSyosaiContent(Source(Info(kStatusNormal)));
    EXPECT_EQ(c.Folder, "c:\\data\\0001");
    EXPECT_EQ(c.StatusText, "－");
    EXPECT_EQ(c.Code, "000123");
    EXPECT_EQ(c.DataKind, "法人");
    EXPECT_EQ(c.CompanyName, "株式会社見本商事");
    EXPECT_EQ(c.Kana, "ミホンショウジ");
    EXPECT_EQ(c.Nendo, "12期");
    EXPECT_EQ(c.Period, "2024/04/01 ～ 2025/03/31");
    EXPECT_EQ(c.Tanto, "5");
    EXPECT_EQ(c.Bumon, "全科目に4部門設定");
    EXPECT_EQ(c.Siten, "3支店設定");
    EXPECT_EQ(c.Siwake, "1520件");
    EXPECT_EQ(c.ListName, "見本商事");
    EXPECT_FALSE(c.ReadOnly);
    EXPECT_FALSE(c.ClearOffered);
    EXPECT_TRUE(c.OkVisible);
    EXPECT_TRUE(c.RebuildOffered);
}

// TANTO is explicitly the number 0, so a stored zero has to read as not set, just like a field
// that was never filled.
TEST(DataSyosaiInfoTest, MissingValuesShowNotSet) {
    TDataInfomationRec i;  // defaults: nothing described
    i.STATUS = kStatusNormal;
    i.TANTO = db::TColumnValue::FromNumber(0);
    const TSyosaiContent c = BuildSyosaiContent(Source(i));
    // The company name is among these although the entry built by Source has one: the label comes
    // from the dataset's own information and does not fall back to the list entry.
    for (const std::string* s :
         {&c.Code, &c.DataKind, &c.CompanyName, &c.Kana, &c.Nendo, &c.Period, &c.Tanto, &c.Bumon, &c.Siten}) {
        EXPECT_EQ(*s, "設定なし");
    }
    // An entry count of zero is a known value and keeps its unit. Only when there is no
    // information at all, as below, does this label say not set.
    EXPECT_EQ(c.Siwake, "0件");
    // The dataset without its information file: nothing at all is known.
    const TSyosaiContent none = BuildSyosaiContent(Source(std::nullopt));
    EXPECT_EQ(none.Siwake, "設定なし");
    EXPECT_EQ(none.StatusText, "－");
    EXPECT_TRUE(none.ReadOnly);
    EXPECT_FALSE(none.ClearOffered);
    EXPECT_FALSE(none.OkVisible);
}

TEST(DataSyosaiInfoTest, DataKindsAndDepartmentTexts) {
    struct Case {
        std::int32_t data, code;
        const char* text;
    };
    // The second number subdivides only kind 2, where 1 to 4 each have a text. Kinds 1 and 3 are
    // recognised with code 1 alone, so {1, 2} and {3, 2} fall through to not set instead of
    // ignoring the code.
    const Case cases[] = {
        {1, 1, "法人"},       {2, 1, "個人(一般)"}, {2, 2, "個人(不動産)"}, {2, 3, "個人(クリニック)"},
        {2, 4, "個人(農業)"}, {3, 1, "医療法人"},   {1, 2, "設定なし"},     {3, 2, "設定なし"},
        {0, 0, "設定なし"},
    };
    for (const Case& k : cases) EXPECT_EQ(DataKindText(k.data, k.code), k.text) << k.data << "," << k.code;

    struct Dept {
        std::int32_t bumon, siten;
        const char* bumonText;
        const char* sitenText;
    };
    // The counts stay at 4 and 3 from Info in every row, so the last one proves that the switches
    // decide: BUMON 0 hides a count of 4, and SITEN 2 hides a count of 3 because only 1 means
    // branches are set.
    const Dept depts[] = {
        {1, 1, "損益のみに4部門設定", "3支店設定"},
        {2, 0, "全科目に4部門設定", "設定なし"},
        {0, 2, "設定なし", "設定なし"},
    };
    for (const Dept& d : depts) {
        TDataInfomationRec i = Info(kStatusNormal);
        i.BUMON = d.bumon;
        i.SITEN = db::TColumnValue::FromNumber(d.siten);
        const TSyosaiContent c = BuildSyosaiContent(Source(i));
        EXPECT_EQ(c.Bumon, d.bumonText) << d.bumon;
        EXPECT_EQ(c.Siten, d.sitenText) << d.siten;
    }
}

// Info fills all the fields here, so the dashes come from the lock and its holder, not from
// missing values. The company name survives, and the entry count keeps its unit behind the dash.
TEST(DataSyosaiInfoTest, AnotherOperatorsDataLockHidesWhatOnlyTheDatasetKnows) {
    const TSyosaiContent c = BuildSyosaiContent(Source(Info(kStatusDataLocked, kOther), 1));
    EXPECT_EQ(c.StatusText, "データロック中");
    EXPECT_EQ(c.Kana, "-");
    EXPECT_EQ(c.Bumon, "-");
    EXPECT_EQ(c.Siten, "-");
    EXPECT_EQ(c.Siwake, "-件");
    EXPECT_EQ(c.CompanyName, "株式会社見本商事");
    EXPECT_TRUE(c.ReadOnly);
}

// Every state, stand-alone and server kind, for an operator with the
// all-data right: the state text, the clear-box offer, read-only and OK.
TEST(DataSyosaiInfoTest, EveryStateDecidesClearReadOnlyAndOk) {
    struct Case {
        std::int32_t status;
        std::uint8_t kind;
        const char* text;
        bool clear, readOnly, ok;
    };
    // Read-only and OK are separate decisions. State 0 is read-only without OK, yet state 3 is
    // read-only with OK, which lets the ticked clear box be confirmed. State 2 offers the box for
    // kind 0 but not for kind 1, while a data lock or damage is still offered for kind 2.
    const Case cases[] = {
        {0, 0, "－", true, true, false},         {1, 0, "－", false, false, true},
        {2, 0, "使用中", true, false, true},     {3, 0, "データロック中", true, true, true},
        {4, 0, "保存中", true, false, true},     {7, 0, "貼り付け中", true, false, true},
        {9, 0, "新規作成中", true, false, true}, {10, 0, "破損", true, false, true},
        {11, 0, "状態不明", true, false, true},  {1, 1, "－", false, false, true},
        {2, 1, "使用中", false, false, true},    {3, 2, "データロック中", true, true, true},
        {10, 2, "破損", true, false, true},
    };
    for (const Case& k : cases) {
        // The state belongs to another operator on purpose: without the right set on the next
        // line, ownership would refuse the clear box and hide the effect of the state itself.
        TSyosaiSource s = Source(Info(k.status, kOther), k.kind);
        s.HasAllDataRight = true;
        const TSyosaiContent c = BuildSyosaiContent(s);
        EXPECT_EQ(c.StatusText, k.text) << k.status;
        EXPECT_EQ(c.ClearOffered, k.clear) << k.status << " kind " << int(k.kind);
        EXPECT_EQ(c.ReadOnly, k.readOnly) << k.status << " kind " << int(k.kind);
        EXPECT_EQ(c.OkVisible, k.ok) << k.status << " kind " << int(k.kind);
    }
}

TEST(DataSyosaiInfoTest, OperatorWithoutAllDataRightClearsOnlyOwnStates) {
    struct Case {
        std::int32_t opcode;
        bool right;
        bool offered;
    };
    // Ownership is decided by the last four digits alone. 30007, 7 and 50007 all reduce to 7 and
    // match kMe, 30008 reduces to 8 and does not, and 0 matches nobody.
    const Case cases[] = {
        {kMe, false, true},
        {kOther, false, false},        // another operator's state left behind
        {kOther, true, true},          // with the right, any state
        {7, false, true},              // stored without the group part
        {5 * 10000 + 7, false, true},  // the same operator number in another group's form
        {0, false, false},
    };
    for (const Case& k : cases) {
        TSyosaiSource s = Source(Info(kStatusInUse, k.opcode));
        s.HasAllDataRight = k.right;
        const TSyosaiContent c = BuildSyosaiContent(s);
        EXPECT_EQ(c.ClearOffered, k.offered) << k.opcode << " right " << k.right;
    }
}

TEST(DataSyosaiInfoTest, ReadOnlyRowsAndTheRebuildKey) {
    struct Case {
        std::int32_t netdrive, kyoyulock;
        const char* company;
        bool readOnly, rebuild, ok;
    };
    // NETDRIVE alone blocks editing; together with KYOYULOCK the working copy behaves like a local
    // dataset. A company name made only of a full-width space counts as blank, so trimming ASCII
    // spaces would not be enough.
    const Case cases[] = {
        {0, 0, "見本商事", false, true, true},   // plain local dataset
        {1, 1, "見本商事", false, true, true},   // working copy taken out
        {1, 0, "見本商事", true, false, false},  // working copy not taken out
        {0, 0, "", true, false, false},          // entry without a company name
        {0, 0, "　", true, false, false},
    };
    for (const Case& k : cases) {
        TSyosaiSource s = Source(Info(kStatusNormal));
        s.Entry.NETDRIVE = k.netdrive;
        s.Entry.KYOYULOCK = k.kyoyulock;
        s.Entry.SHOUGOU = k.company;
        const TSyosaiContent c = BuildSyosaiContent(s);
        EXPECT_EQ(c.ReadOnly, k.readOnly) << k.netdrive << k.kyoyulock << k.company;
        EXPECT_EQ(c.RebuildOffered, k.rebuild) << k.netdrive << k.kyoyulock << k.company;
        EXPECT_EQ(c.OkVisible, k.ok) << k.netdrive << k.kyoyulock << k.company;
    }
}

// The entry's own name wins whenever it is not empty; the company name is only the starting value
// for an entry that has none.
TEST(DataSyosaiInfoTest, ListNameStartsFromTheEntryElseTheCompany) {
    TSyosaiSource s = Source(Info(kStatusNormal));
    s.Entry.ENTTEXT.clear();
    EXPECT_EQ(BuildSyosaiContent(s).ListName, "株式会社見本商事");
    s.Entry.ENTTEXT = "見本";
    EXPECT_EQ(BuildSyosaiContent(s).ListName, "見本");
}

TEST(DataSyosaiInfoTest, ListNameLimitCountsCp932Bytes) {
    const std::string twenty = "あいうえおかきくけこさしすせそたちつてと";  // 20 double-byte = 40 bytes
    struct Case {
        std::string name;
        bool fits;
    };
    // The limit is 40 bytes in CP932, whatever the number of characters. Nineteen double-byte
    // characters take 38, so "ab" fills the limit exactly and "abc" makes 41; five half-width
    // katakana and 35 letters also make 40.
    const Case cases[] = {
        {twenty, true},
        {twenty + "a", false},
        {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},
        {"ｱｲｳｴｵ" + std::string(35, 'b'), true},  // half-width katakana count one byte
        {"あいうえおかきくけこさしすせそたちつて" + std::string("ab"), true},
        {"あいうえおかきくけこさしすせそたちつて" + std::string("abc"), false},
    };
    for (const Case& k : cases) EXPECT_EQ(ListNameFits(k.name), k.fits) << k.name;
    EXPECT_EQ(platform::LengthB(twenty), 40);

    // A longer name from the list or the company is cut where a
    // double-byte character would be split.
    EXPECT_EQ(CutListName("a" + twenty), "aあいうえおかきくけこさしすせそたちつて");
    // A name of exactly 40 bytes must come back whole, so the cut may start only above the limit.
    EXPECT_EQ(CutListName(twenty), twenty);
    TSyosaiSource s = Source(Info(kStatusNormal));
    s.Entry.ENTTEXT = "b" + twenty;
    // The content applies the same cut. "b" and twenty double-byte characters make 41 bytes, and
    // byte 40 is the first half of the last character, so that character is dropped whole and 39
    // bytes remain.
    EXPECT_EQ(BuildSyosaiContent(s).ListName, "bあいうえおかきくけこさしすせそたちつて");
}

TEST(DataSyosaiInfoTest, OkAsksForANameAndReportsTheChoices) {
    TSyosaiSource s = Source(Info(kStatusInUse, kMe));
    const TSyosaiContent c = BuildSyosaiContent(s);
    // The clear result below depends on this offer, which holds without the all-data right because
    // the in-use state is the operator's own.
    ASSERT_TRUE(c.ClearOffered);
    // Full-width spaces, alone or mixed with ASCII ones, count as no name, so the question is
    // asked instead of storing an invisible name.
    for (const char* blank : {"", " ", "　　", " 　 "}) {
        EXPECT_TRUE(DecideSyosaiOk(c, blank, true, true).AskForCompanyName) << blank;
    }
    // The last two arguments are the clear box and the update lock as they stand in the dialog.
    const TSyosaiOk ok = DecideSyosaiOk(c, "新しい名前", true, true);
    ASSERT_FALSE(ok.AskForCompanyName);
    EXPECT_EQ(ok.Result.ListName, "新しい名前");
    EXPECT_TRUE(ok.Result.ClearState);
    EXPECT_TRUE(ok.Result.UpdateLock);

    // Not offered: a ticked box (the widget hidden) clears nothing.
    const TSyosaiContent free = BuildSyosaiContent(Source(Info(kStatusNormal)));
    EXPECT_FALSE(DecideSyosaiOk(free, "名前", true, false).Result.ClearState);
    // Read-only: the update lock stays as the entry had it.
    TSyosaiSource locked = Source(Info(kStatusDataLocked, kMe));
    locked.Entry.UPDATE_LOCK = 1;
    const TSyosaiContent ro = BuildSyosaiContent(locked);
    ASSERT_TRUE(ro.ReadOnly);
    // The blank name and the unticked lock are both overridden: the name comes from the content
    // and the lock from the entry's 1. The clear tick still counts, since the operator may clear a
    // lock of their own.
    const TSyosaiOk roOk = DecideSyosaiOk(ro, "", true, false);
    EXPECT_FALSE(roOk.AskForCompanyName);  // the name cannot be typed: no question
    EXPECT_TRUE(roOk.Result.UpdateLock);
    EXPECT_TRUE(roOk.Result.ClearState);
    EXPECT_EQ(roOk.Result.ListName, "見本商事");
}

TEST(ShareButtonsTest, EnablingByRow) {
    struct Case {
        const char* what;
        std::int32_t netdrive, kyoyulock, damaged;
        const char* name;
        bool autoOption;
        bool fetch, store;
    };
    // No row enables both buttons. Fetch needs a plain unnamed slot or a named working copy not
    // yet taken out; Store needs one taken out and undamaged. The two slot names in the table are
    // treated as placeholders, not as datasets, and the automatic option switches off both
    // buttons.
    const Case cases[] = {
        {"plain unnamed slot", 0, 0, 0, "", false, true, false},
        {"plain named dataset", 0, 0, 0, "見本", false, false, false},
        {"working copy not taken out", 1, 0, 0, "見本", false, true, false},
        {"working copy taken out", 1, 1, 0, "見本", false, false, true},
        {"working copy taken out, damaged", 1, 1, 1, "見本", false, false, false},
        {"working copy free slot", 1, 1, 0, "空き領域", false, false, false},
        {"working copy new slot", 1, 0, 0, "新しい領域", false, false, false},
        {"working copy unnamed", 1, 0, 0, "", false, false, false},
        {"automatic option: plain slot", 0, 0, 0, "", true, false, false},
        {"automatic option: not taken out", 1, 0, 0, "見本", true, false, false},
        {"automatic option: taken out", 1, 1, 0, "見本", true, false, false},
    };
    for (const Case& k : cases) {
        TDataListRec e;
        e.NETDRIVE = k.netdrive;
        e.KYOYULOCK = k.kyoyulock;
        e.DATA_STATUS = k.damaged;
        e.ENTTEXT = k.name;
        const TShareButtons b = ShareButtonsFor(&e, 0, k.autoOption);
        EXPECT_EQ(b.Fetch, k.fetch) << k.what;
        EXPECT_EQ(b.Store, k.store) << k.what;
    }
}

TEST(ShareButtonsTest, NoRowOrServerKindDisablesBoth) {
    TDataListRec e;
    // This row would enable Store in kind 0, so the connection kind alone is what disables it in
    // the loop. A null row is a valid argument and disables both as well.
    e.NETDRIVE = 1;
    e.KYOYULOCK = 1;
    e.ENTTEXT = "見本";
    for (std::uint8_t kind : {1, 2}) {
        const TShareButtons b = ShareButtonsFor(&e, kind, false);
        EXPECT_FALSE(b.Fetch || b.Store) << int(kind);
    }
    const TShareButtons none = ShareButtonsFor(nullptr, 0, false);
    EXPECT_FALSE(none.Fetch || none.Store);
}

}  // namespace
}  // namespace rendo::datasel
