// The two blocks every intermediate file starts with (REPORT/SYSTEM and
// REPORT/BASIC) for every business prefix, and the road that writes one
// file: a failed export never touches a file already at the target.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "platform/Cp932.h"
#include "platform/OsCalls.h"

namespace rendo::exp::test {
namespace {

using ReportHeaderTest = ExportTest;

const fs::path kGolden = fs::path(RENDO_SOURCE_DIR) / "tests/export/golden/ReportHeaderRC25.xml";

using Children = std::vector<std::pair<std::string, std::string>>;

// Name and text of every child of the element at `path` below the root.
Children ChildrenOf(const TXmlSaveDoc& doc, const char* path) {
    // The path is taken below the root, so "SYSTEM" means REPORT/SYSTEM. pugixml gives a null node
    // for a path that does not exist, and that has no children: a missing element and an empty one
    // both come back as an empty list.
    Children out;
    for (const pugi::xml_node n : doc.Document().document_element().first_element_by_path(path).children()) {
        // The text is only that directly inside the child. An element that holds nothing but
        // elements reads as "", which is why PATTERN is expected as "" in the layouts below.
        out.emplace_back(n.name(), n.text().get());
    }
    return out;
}

TEST_F(ReportHeaderTest, Rc25HeaderOfAFiscalYearMatchesTheGoldenFile) {
    WriteInstalledProduct();
    TSampleExport e(appInfo_, "", "", 0);
    e.KomonsakiName = "㈱サンプル商事";
    e.Kishu = db::TDate(2023, 4, 1);
    e.Kimatu = db::TDate(2024, 3, 31);

    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    e.SetSystemNode(doc);
    e.SetBasicNode(doc);
    const std::string golden = ReadBytes(kGolden);
    // ReadBytes returns an empty string for a file it cannot open, so a missing golden file stops
    // here with its path instead of showing up as a difference.
    ASSERT_FALSE(golden.empty()) << kGolden;
    // Compared as text first, so that a difference reads as one.
    EXPECT_EQ(platform::ToUtf8(doc.SaveToBytes()), platform::ToUtf8(golden));
    // Equal text does not prove equal bytes: CP932 has two codes for some characters, ㈱ among
    // them, and both read as the same character.
    EXPECT_EQ(doc.SaveToBytes(), golden);

    const pugi::xml_node pattern = doc.Document().document_element().first_element_by_path("BASIC/PATTERN");
    int descendants = 0;
    // A lambda has no name to call itself by, so it receives itself as the first argument. The
    // return type must be written out, as it cannot be deduced while the body already calls the
    // same lambda.
    const auto count = [&](const auto& self, const pugi::xml_node& node) -> void {
        for (const pugi::xml_node c : node.children()) {
            // Text nodes are left out: the count is of elements at every depth below PATTERN,
            // without PATTERN itself.
            if (c.type() != pugi::node_element) continue;
            ++descendants;
            self(self, c);
        }
    };
    count(count, pattern);
    EXPECT_EQ(descendants, 12);
}

TEST_F(ReportHeaderTest, ProgramNameAndVersionAreWrittenEvenWhenEmpty) {
    TSampleExport e(appInfo_, "", "", 0);
#ifdef _WIN32
    // The installed-product record is the registry's on Windows, and the
    // tests' prefix holds one for every test: the values are emptied here.
    e.ProgramName.clear();
    e.ProgramVer.clear();
#endif
    // The rest of the test means nothing unless both values start out empty, so it stops here if
    // an installed product was found.
    ASSERT_EQ(e.ProgramName, "");
    ASSERT_EQ(e.ProgramVer, "");
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    e.SetSystemNode(doc);
    EXPECT_EQ(ChildrenOf(doc, "SYSTEM"), (Children{{"GYOUMUPREFIX", "RC25"},
                                                   {"VERSION", "1"},
                                                   {"FUNCTIONID", "3"},
                                                   {"CONNECTEDPROGRAMVER", "9.0.0"},
                                                   {"PROGRAMNAME", ""},
                                                   {"PROGRAMVER", ""}}));
    // ChildrenOf cannot tell a self-closed element from an open and close pair, so the form is
    // checked in the saved text, along with the two being the last children of SYSTEM.
    EXPECT_NE(platform::ToUtf8(doc.SaveToBytes()).find("<PROGRAMNAME/><PROGRAMVER/></SYSTEM>"), std::string::npos);
}

TEST_F(ReportHeaderTest, FunctionIdIsTheCallersParameterAndNeverZero) {
    // A parameter of 0 stands for "not given" and becomes 3; 5, 1 and 4 are written as they are.
    const std::pair<std::int32_t, const char*> cases[] = {{0, "3"}, {5, "5"}, {1, "1"}, {4, "4"}};
    for (const auto& [param, text] : cases) {
        TSampleExport e(appInfo_, "", "/caller.xml", param);
        TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        e.SetSystemNode(doc);
        // FUNCTIONID is the third child of SYSTEM, hence index 2; at() throws if the block is
        // shorter.
        EXPECT_EQ(ChildrenOf(doc, "SYSTEM").at(2), (std::pair<std::string, std::string>{"FUNCTIONID", text})) << param;
    }
}

// The exporter of every kind, with the fields that the layout reads.
struct LayoutCase {
    // This becomes the last part of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    std::string name;
    const char* prefix;
    // LayoutCases fills these six numbers by position. They share one type, so a field added or
    // moved among them shifts the values without a compile error.
    std::int32_t functionId = 3;
    std::int32_t dataType = 1;
    std::int32_t taxKanni = 0;
    std::int32_t tumiage = 0;
    std::int32_t syotokuSyurui = 0;
    std::int32_t hasuuSyoukyaku = 0;
    Children children;  // after KOMONSAKINAME
};

// The dates that the layout test sets as Kishu and Kimatu, 2023-04-01 and 2024-03-31, written as
// eight digits.
const Children kDates = {{"JIGYOUNENDOFROM", "20230401"}, {"JIGYOUNENDOTO", "20240331"}};

// The first list is taken by value, so joining onto kDates leaves the shared constant unchanged.
Children Join(Children a, const Children& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases;
    for (const char* p : {"HJ13", "HJ16", "HJ18", "HJ19", "UG13", "UG16"}) {
        cases.push_back({p, p, 3, 1, 0, 0, 0, 0, kDates});
    }
    // The same dates followed by PATTERN. Only its presence and place are checked here; for RC25
    // its content is compared with the golden file.
    for (const char* p : {"HJ21", "RC25"}) {
        cases.push_back({p, p, 3, 1, 0, 0, 0, 0, Join(kDates, {{"PATTERN", ""}})});
    }
    // The five values are given in the order in which the elements must appear after the dates.
    const auto tax = [](const char* kojin, const char* kazei, const char* keika, const char* uriage,
                        const char* shiire) {
        return Join(kDates, {{"HOUJINKOJINKUBUN", kojin},
                             {"KAZEIKUBUN", kazei},
                             {"KEIKASHOCHIKAZEISHISAN", keika},
                             {"URIAGEZEIGAKUKEISAN", uriage},
                             {"SHIIREZEIGAKUKEISAN", shiire}});
    };
    // Across these three cases DataType 2 expects HOUJINKOJINKUBUN 2, while 1 and 3 expect 1.
    // Tumiage 1 goes with URIAGEZEIGAKUKEISAN 2. TaxKanni 1 turns KAZEIKUBUN into 2 and leaves
    // SHIIREZEIGAKUKEISAN present but empty.
    cases.push_back({"SY13Individual", "SY13", 3, 2, 0, 0, 0, 0, tax("2", "1", "2", "1", "1")});
    cases.push_back({"SY26CorporationAccumulated", "SY26", 3, 1, 0, 1, 0, 0, tax("1", "1", "1", "2", "2")});
    cases.push_back({"SY26Simplified", "SY26", 3, 3, 1, 1, 0, 0, tax("1", "2", "1", "2", "")});
    // Functions 1 and 3 of ST14 share one layout, the only one here with an element between
    // KOMONSAKINAME and the dates.
    for (const std::int32_t f : {1, 3}) {
        cases.push_back({f == 1 ? "ST14Function1" : "ST14Function3", "ST14", f, 2, 0, 0, 3, 0,
                         Join(Join({{"AOSIROKUBUN", "1"}}, kDates), {{"SYOTOKUSYURUI", "3"}})});
    }
    // The written number is not the field's: 1 gives 3 and 2 gives 2. 0 gives 1, and so does 7, a
    // value outside the known ones.
    const std::pair<std::int32_t, const char*> hasuu[] = {{0, "1"}, {1, "3"}, {2, "2"}, {7, "1"}};
    for (const auto& [value, text] : hasuu) {
        for (const std::int32_t f : {2, 4}) {
            cases.push_back({"ST14Function" + std::to_string(f) + "Hasuu" + std::to_string(value), "ST14", f, 2, 0, 0,
                             0, value, Join(kDates, {{"HASUU_SYOUKYAKU", text}})});
        }
    }
    return cases;
}

// The folder of each case comes from its test name. Names of parameterized tests contain slashes,
// which ExportTest turns into underscores so that they do not become nested folders.
class BasicLayoutTest : public ExportTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BasicLayoutTest, BasicHoldsTheChildrenOfThePrefixLayout) {
    const LayoutCase& c = GetParam();
    TSampleExport e(appInfo_, "", "", 0);
    e.GyoumuPrefix = c.prefix;
    // Set after construction, this replaces the 3 that the constructor's parameter of 0 would lead
    // to.
    e.FunctionId = c.functionId;
    e.DataType = c.dataType;
    e.TaxKanni = c.taxKanni;
    e.Tumiage = c.tumiage;
    e.SyotokuSyurui = c.syotokuSyurui;
    e.HasuuSyoukyaku = c.hasuuSyoukyaku;
    e.KomonsakiName = "会社";
    e.Kishu = db::TDate(2023, 4, 1);
    e.Kimatu = db::TDate(2024, 3, 31);
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    e.SetSystemNode(doc);
    e.SetBasicNode(doc);
    // The whole list is compared, so a missing, extra or misplaced child fails, not only a wrong
    // text.
    EXPECT_EQ(ChildrenOf(doc, "BASIC"), Join({{"KOMONSAKINAME", "会社"}}, c.children));
    // BASIC is the second child of REPORT.
    EXPECT_STREQ(doc.Document().document_element().first_child().next_sibling().name(), "BASIC");
}

INSTANTIATE_TEST_SUITE_P(Prefixes, BasicLayoutTest, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(ReportHeaderTest, PrefixWithoutLayoutRaisesCode256) {
    // The prefix is matched with its case, so "rc25" is unknown. ST14 has layouts for functions 1
    // to 4 only, and a 0 assigned to the field directly is refused, not turned into 3.
    const std::pair<const char*, std::int32_t> cases[] = {{"XX99", 3}, {"rc25", 3}, {"", 3},
                                                          {"SY27", 3}, {"ST14", 5}, {"ST14", 0}};
    for (const auto& [prefix, functionId] : cases) {
        TSampleExport e(appInfo_, "", "", 0);
        e.GyoumuPrefix = prefix;
        e.FunctionId = functionId;
        e.KomonsakiName = "会社";
        TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        e.SetSystemNode(doc);
        try {
            e.SetBasicNode(doc);
            ADD_FAILURE() << "no error for " << prefix << " " << functionId;
        } catch (const EDataExportError& error) {
            EXPECT_STREQ(error.what(), "業務Prefixが条件に加えられていません。");
            EXPECT_EQ(error.Where(), "SetBasicNode(BASICﾉｰﾄﾞを作成)");
            EXPECT_EQ(error.Code(), 256);
            EXPECT_FALSE(error.IsInformation());
        }
        // The name is written before the layout is chosen, so after the error the document holds a
        // partial BASIC and must not be saved.
        EXPECT_EQ(ChildrenOf(doc, "BASIC"), (Children{{"KOMONSAKINAME", "会社"}})) << prefix;
    }
}

TEST_F(ReportHeaderTest, WriteExportFileWritesHeaderThenContent) {
    WriteInstalledProduct();
    TSampleExport e(appInfo_, "", "", 0);
    e.KomonsakiName = "㈱サンプル商事";
    e.Kishu = db::TDate(2023, 4, 1);
    e.Kimatu = db::TDate(2024, 3, 31);
    const fs::path target = root_ / platform::PathFromUtf8("出力") / "rc.xml";
    // The export does not create folders, as the test of a missing one shows, so the test makes
    // this one.
    fs::create_directories(target.parent_path());
    e.WriteExportFile(target);
    const std::string golden = ReadBytes(kGolden);
    // The closing tag and its line end, 11 bytes, are cut from the golden file, and the sample's
    // DATA element is put in before them with no white space between.
    const std::string expected = golden.substr(0, golden.size() - std::string("</REPORT>\r\n").size()) +
                                 "<DATA><ITEM>1,234</ITEM></DATA></REPORT>\r\n";
    EXPECT_EQ(platform::ToUtf8(ReadBytes(target)), platform::ToUtf8(expected));
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory is iterated in no fixed order. Callers compare the whole list, so that a
    // temporary file left beside the target fails the test.
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
// Runs a body as an unprivileged user when the tests run as root (who may
// write anywhere), so that a folder without write permission refuses.
class TUnprivileged {
public:
    TUnprivileged() {
        // Only the effective user changes. The real user stays root, which is what lets the
        // destructor switch back.
        if (geteuid() == 0) dropped_ = seteuid(65534) == 0;
    }
    ~TUnprivileged() {
        if (dropped_) (void)seteuid(0);
    }
    TUnprivileged(const TUnprivileged&) = delete;
    TUnprivileged& operator=(const TUnprivileged&) = delete;
    // False only when the process is still root because the switch failed; the permission check
    // would then prove nothing.
    bool Usable() const { return dropped_ || geteuid() != 0; }

private:
    bool dropped_ = false;
};
#endif

TEST_F(ReportHeaderTest, UnwritableTargetRaisesAndLeavesTheExistingFileAsItWas) {
    TSampleExport e(appInfo_, "", "", 0);
    e.Kishu = db::TDate(2023, 4, 1);
    e.Kimatu = db::TDate(2024, 3, 31);

    // A missing folder.
    EXPECT_THROW(e.WriteExportFile(root_ / "missing" / "rc.xml"), EXmlSaveDocError);
    EXPECT_FALSE(fs::exists(root_ / "missing"));

    // A folder where the file should go.
    const fs::path folderTarget = root_ / "folder-target" / "rc.xml";
    // The folder inside keeps the target from being empty, so it can be neither replaced nor
    // removed unnoticed.
    fs::create_directories(folderTarget / "inside");
    EXPECT_THROW(e.WriteExportFile(folderTarget), EXmlSaveDocError);
    EXPECT_TRUE(fs::is_directory(folderTarget / "inside"));
    EXPECT_EQ(Listing(folderTarget.parent_path()), std::vector<std::string>{"rc.xml"});

    const fs::path locked = root_ / "locked";
    const fs::path previous = locked / "rc.xml";
    WriteBytes(previous, "previous export\r\n");
#ifdef _WIN32
    // A previous file that is read-only. Who may write a folder is in its
    // access list on Windows, which an administrator passes (and Wine does
    // not enforce); the read-only mark stops everybody.
    fs::permissions(previous, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(e.WriteExportFile(previous), EXmlSaveDocError);
    fs::permissions(previous, fs::perms::owner_write, fs::perm_options::add);
#else
    // A folder without write permission, holding the previous file.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        // The block ends before the permissions are given back, because root owns the folder and
        // the switched user could not change them.
        TUnprivileged user;
        if (!user.Usable()) {
            fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
            GTEST_SKIP() << "cannot leave the privileged user";
        }
        // An ordinary user may still write the file itself; only the folder refuses. An export
        // that overwrote the file in place would succeed here and fail the test.
        EXPECT_THROW(e.WriteExportFile(previous), EXmlSaveDocError);
    }
    // Without this, the next run as an ordinary user could not clear the test's folder in SetUp.
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
#endif
    EXPECT_EQ(ReadBytes(previous), "previous export\r\n");
    EXPECT_EQ(Listing(locked), std::vector<std::string>{"rc.xml"});
}

// A failure while the content is built never reaches the disk.
TEST_F(ReportHeaderTest, FailedContentLeavesTheExistingFileAsItWas) {
    const fs::path target = root_ / "out" / "rc.xml";
    WriteBytes(target, "previous export\r\n");
    // The first case fails in the content, after both header blocks are built; the second fails
    // earlier, in the BASIC block.
    const struct {
        const char* prefix;
        bool failContent;
        std::int32_t code;
    } cases[] = {{"RC25", true, kExportErrAggregate}, {"XX99", false, kExportErrUnknownPrefix}};
    for (const auto& c : cases) {
        TSampleExport e(appInfo_, "", "", 0);
        e.GyoumuPrefix = c.prefix;
        e.failContent = c.failContent;
        try {
            e.WriteExportFile(target);
            ADD_FAILURE() << "no error for " << c.prefix;
        } catch (const EDataExportError& error) {
            EXPECT_EQ(error.Code(), c.code);
        }
        EXPECT_EQ(ReadBytes(target), "previous export\r\n");
        EXPECT_EQ(Listing(target.parent_path()), std::vector<std::string>{"rc.xml"});
    }
}

}  // namespace
}  // namespace rendo::exp::test
