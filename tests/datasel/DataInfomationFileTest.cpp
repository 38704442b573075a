// ctest-labels: unit
// The information file on its own: what a file reads as, what is written,
// and how the two state keys change.
#include "datasel/DataInfomation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DataselFixture.h"
#include "datasel/DataListRec.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::datasel::testing {
namespace {

// Binary mode keeps CR LF and the CP932 bytes as they are on disk, which the byte searches below
// depend on. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so a read that follows sees all
// the bytes.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Gives each test an empty folder, a logged-on operator and a standalone connection. The tests
// reach the file both through TDataInfomation and directly by path, so that one side checks the
// other.
class DataInfomationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestFolder();
        // TearDown leaves the folder on disk, so what an earlier test wrote has to go first;
        // several tests depend on there being no file yet.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The reset comes before the operator is set, or it would undo those values.
        db::ResetSystemDef();
        db::SystemDef().OperatorCode = kOperatorCode;
        db::SystemDef().OperatorName = std::string(kOperatorName);
        db::SetConnectKind(db::kConnectStandalone);
        dm_ = std::make_unique<db::TDM>();
    }
    void TearDown() override {
        dm_.reset();
        db::ResetSystemDef();
    }
    std::string Folder() const { return folder_.string(); }
    // Has to be the name TDataInfomation itself uses: with another name, the checks that no file
    // exists would pass whatever was written.
    std::filesystem::path Ini() const { return folder_ / "xracc.ini"; }

    std::filesystem::path folder_;
    std::unique_ptr<db::TDM> dm_;
};

TEST_F(DataInfomationFileTest, GarbageReadsAsTheDefaults) {
    // Binary junk, numbers that are no numbers, a key without a section,
    // half a section header, an overlong line.
    const std::string junk = std::string("\x00\xff\xfe[DATASTS\r\nSTATUS=\x82\xa0\r\n", 21) + "=\r\n[DATASTS]\r\n" +
                             "STATUS=two\r\nOPCODE=99999999999999\r\nSHARE_STATUS=\r\n[DATAINFO]\r\n" +
                             "VERSION1=6..x.9.9\r\nNENDO=1e3\r\n" + std::string(100000, 'A') + "\r\n";
    // The junk's first piece is built with an explicit length because its leading NUL would
    // otherwise end the string at once. Its 21 bytes stop after 0x82, a CP932 lead byte, which is
    // then followed by "=" instead of a trail byte.
    WriteBytes(Ini(), junk);
    TDataInfomationRec rec;
    // A stale value, to show that an unreadable number gives 0 and does not leave the caller's old
    // one in place.
    rec.NENDO = 77;
    ASSERT_TRUE(TDataInfomation(*dm_).ReadIniFile("", Folder(), rec));
    EXPECT_EQ(rec.STATUS, kStatusNormal);
    // 99999999999999 does not fit in 32 bits; it reads as 0, neither cut down nor clamped.
    EXPECT_EQ(rec.OPCODE, 0);
    EXPECT_EQ(rec.SHARE_STATUS, kShareFree);
    EXPECT_EQ(rec.NENDO, 0);
    // "6..x.9.9" is taken part by part: 6, then an empty part and "x", which both count as 0. The
    // nines after them do not move up into the minor numbers.
    EXPECT_EQ(rec.VerMajor, 6);
    EXPECT_EQ(rec.VerMinor1, 0);
    EXPECT_EQ(rec.VerMinor2, 0);
    EXPECT_EQ(rec.DATALISTNAME, "");
}

TEST_F(DataInfomationFileTest, ListNameFallsBackOnTheCompanyName) {
    // The section has no list name of its own, which is what brings in the fallback.
    WriteBytes(Ini(), "[DATAINFO]\r\nSHOUGOU=株式会社テスト\r\n");
    TDataInfomationRec rec;
    ASSERT_TRUE(TDataInfomation(*dm_).ReadIniFile("", Folder(), rec));
    EXPECT_EQ(rec.DATALISTNAME, "株式会社テスト");
}

TEST_F(DataInfomationFileTest, NothingToReadGivesFalseAndAClearedRecord) {
    TDataInfomation info(*dm_);
    TDataInfomationRec rec;
    rec.STATUS = 5;
    EXPECT_FALSE(info.ReadIniFile("", "  ", rec));
    EXPECT_EQ(rec.STATUS, kStatusNormal);
    // Set again because the first call has already cleared it; otherwise the second check would
    // prove nothing.
    rec.STATUS = 5;
    EXPECT_FALSE(info.ReadIniFile("", Folder(), rec));  // neither database nor file
    EXPECT_EQ(rec.STATUS, kStatusNormal);
    // A failed read must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(DataInfomationFileTest, WrittenRecordReadsBackAndKeepsForeignLines) {
    WriteBytes(Ini(), "; kept by the accounting product\r\n[OTHER]\r\nX=1\r\n");
    TDataInfomationRec rec;
    rec.STATUS = kStatusInUse;
    rec.OPCODE = 10010;
    // ① lies outside JIS X 0208 but is in CP932, so it comes back only if the extended table is
    // used both ways.
    rec.OPERATOR = "担当①";
    rec.SHARE_STATUS = kShareTakenOut;
    rec.SHARE_OPCODE = 10011;
    rec.SHARE_OPERATOR = "共有者";
    rec.UPDATE_LOCK = 1;
    rec.DATALISTNAME = "一覧名";
    rec.CODE = "A001";
    rec.DATAKBN = 3;
    rec.CODEKBN = 1;
    rec.SHOUGOU = "医療法人髙﨑会";
    rec.KANA = "ｲﾘｮｳﾎｳｼﾞﾝ";
    rec.NENDO = 12;
    rec.KISHU = "2023/04/01";
    rec.KIMATU = "2024/03/31";
    // A person in charge kept as a name comes back as that name.
    rec.TANTO = db::TColumnValue::FromText("山田 太郎");
    rec.SITEN = db::TColumnValue::FromNumber(1);
    rec.SITENCNT = 3;
    rec.BUMON = 1;
    rec.BUMONCNT = 4;
    rec.SIWAKE = 500;
    rec.TOTALSIWAKE = 800;
    rec.VerMajor = 9;
    rec.VerMinor1 = 2;
    rec.VerMinor2 = 13;
    rec.VERSION2 = "9.2.13a";
    rec.GASSANKBN = 1;
    rec.USEMYNUMBER = 1;
    TDataInfomation info(*dm_);
    info.WriteIniFile(Folder(), rec);

    // A fresh record, so that equal values can only have come from the file.
    TDataInfomationRec back;
    ASSERT_TRUE(info.ReadIniFile("", Folder(), back));
    EXPECT_EQ(back.OPERATOR, rec.OPERATOR);
    EXPECT_EQ(back.SHOUGOU, rec.SHOUGOU);
    EXPECT_EQ(back.KANA, rec.KANA);
    EXPECT_EQ(back.VERSION2, rec.VERSION2);
    EXPECT_EQ(back.KISHU, rec.KISHU);
    EXPECT_EQ(back.TANTO, rec.TANTO);
    // The expected list holds plain numbers, so it also pins the stored values of the constants:
    // kStatusInUse and kShareTakenOut both have to be 2. SITEN falls back to -1, which cannot pass
    // for the 1 written.
    EXPECT_EQ(
        (std::vector<std::int32_t>{back.STATUS, back.OPCODE, back.SHARE_STATUS, back.SHARE_OPCODE, back.UPDATE_LOCK,
                                   back.DATAKBN, back.CODEKBN, back.NENDO, back.SITEN.IntegerOr(-1), back.SITENCNT,
                                   back.BUMON, back.BUMONCNT, back.SIWAKE, back.TOTALSIWAKE, back.VerMajor,
                                   back.VerMinor1, back.VerMinor2, back.GASSANKBN, back.USEMYNUMBER}),
        (std::vector<std::int32_t>{2, 10010, 2, 10011, 1, 3, 1, 12, 1, 3, 1, 4, 500, 800, 9, 2, 13, 1, 1}));

    const std::string bytes = ReadBytes(Ini());
    EXPECT_NE(bytes.find("; kept by the accounting product\r\n[OTHER]\r\nX=1\r\n"), std::string::npos);
    // The three version numbers are joined into one value, 9, 2 and 13 giving 9.2.13, while
    // VERSION2 is kept as its own text.
    EXPECT_NE(bytes.find("VERSION1=9.2.13\r\n"), std::string::npos);
    // The product line's files are CP932: 髙 is FB FC there.
    EXPECT_NE(bytes.find("\xfb\xfc"), std::string::npos);
}

TEST_F(DataInfomationFileTest, NormalStatusDropsTheOperatorAndAnyOtherWritesTheLoggedOnOne) {
    TDataInfomation info(*dm_);
    // No file exists yet, so this call also has to create it.
    info.SetDataStatus(Folder(), kStatusDamaged);
    {
        const platform::TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusDamaged);
        EXPECT_EQ(ini.ReadInteger("DATASTS", "OPCODE", 0), kOperatorCode);
        EXPECT_EQ(ini.ReadString("DATASTS", "OPERATOR"), kOperatorName);
    }
    info.SetDataStatus(Folder(), kStatusNormal);
    // Follows the return to normal directly: the share keys gain the operator while the data
    // status keys have just lost theirs, so neither call may touch the other's keys.
    info.SetShareStatus(Folder(), kShareTakenOut);
    {
        const platform::TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusNormal);
        // Asks for the key itself, since reading with a default of 0 could not tell a removed code
        // from a stored 0.
        EXPECT_FALSE(ini.ValueExists("DATASTS", "OPCODE"));
        EXPECT_FALSE(ini.ValueExists("DATASTS", "OPERATOR"));
        EXPECT_EQ(ini.ReadInteger("DATASTS", "SHARE_STATUS", 0), kShareTakenOut);
        EXPECT_EQ(ini.ReadInteger("DATASTS", "SHARE_OPCODE", 0), kOperatorCode);
    }
    info.SetShareStatus(Folder(), kShareFree);
    const platform::TIniFile ini(Ini());
    EXPECT_FALSE(ini.ValueExists("DATASTS", "SHARE_OPCODE"));
    EXPECT_FALSE(ini.ValueExists("DATASTS", "SHARE_OPERATOR"));
}

TEST_F(DataInfomationFileTest, ServerKindsLeaveTheFileAlone) {
    for (const std::uint8_t kind : {db::kConnectClientServer, db::kConnectTerminal}) {
        TDataInfomation info(*dm_);
        // Set on the object, over the standalone kind that SetUp chose globally.
        info.SetConnectKind(kind);
        info.SetDataStatus(Folder(), kStatusDamaged);
        info.SetShareStatus(Folder(), kShareTakenOut);
        // Both calls had a reason to write, so a missing file shows that each held back. The cast
        // prints the kind as a number, as a uint8_t would come out as a character.
        EXPECT_FALSE(std::filesystem::exists(Ini())) << int(kind);
    }
}

TEST_F(DataInfomationFileTest, AFolderThatIsGoneIsAnErrorNotASilentSuccess) {
    TDataInfomation info(*dm_);
    // The missing folder is not created on the way; the caller learns of the failure through the
    // exception.
    EXPECT_THROW(info.SetDataStatus(Folder() + "/missing", kStatusInUse), platform::EIniFileError);
    EXPECT_THROW(info.WriteIniFile(Folder() + "/missing", TDataInfomationRec{}), platform::EIniFileError);
}

}  // namespace
}  // namespace rendo::datasel::testing
