#pragma once
// What the exporter tests share: a private machine-wide data folder per
// test (the installed-product record and Miratos.ini live below it), a
// message service that records what would have been shown, and a small
// concrete exporter.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "db/AppInfo.h"
#include "db/MessageService.h"
#include "export/ComDataExp.h"
#include "export/ExportMessages.h"

namespace rendo::exp::test {

namespace fs = std::filesystem;

struct TShownMessage {
    std::string text;
    db::MsgIcon icon;
    std::string detail;
};

class TRecordedMessages final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view detail) override {
        shown.push_back({std::string(text), icon, std::string(detail)});
        return db::MsgAnswer::Ok;
    }
    std::vector<TShownMessage> shown;
};

// An exporter whose content is one DATA element, or an export error when
// asked for one.
class TSampleExport final : public TComDataExport {
public:
    using TComDataExport::TComDataExport;
    bool failContent = false;
    void SetDataNode(TXmlSaveDoc& doc) override {
        const TXmlNode data = doc.AddElement(TXmlNode{}, "DATA");
        if (failContent) {
            throw EDataExportError("決算書の集計処理に失敗しました。", "SetDataNode", kExportErrAggregate);
        }
        doc.AddTextElement(data, "ITEM", "1,234");
    }
};

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets RENDO_TEST_TMP/export/<suite>.<test>/ with "appdata" as
// the machine-wide data folder, and the recording message service.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root_ = fs::path(RENDO_TEST_TMP) / "export" / name;
        fs::remove_all(root_);
        fs::create_directories(root_);
        appData_ = root_ / "appdata";
        fs::create_directories(appData_);
        setenv("RENDO_COMMON_APPDATA", appData_.c_str(), 1);
        db::SetDefaultAppInfo(appInfo_);
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        db::SetMessageService(nullptr);
        unsetenv("RENDO_COMMON_APPDATA");
    }

    // Where the exporter built from the default application information
    // keeps Miratos.ini.
    fs::path DataRoot() const { return appData_ / "norveta" / "quorvelzaimu"; }
    fs::path SettingsPath() const { return DataRoot() / "ini" / "Miratos.ini"; }
    void WriteRegistry(std::string_view text) const { WriteBytes(appData_ / "registry.ini", text); }
    // The usual record: the accounting product of generation 09 installed.
    void WriteInstalledProduct() const {
        WriteRegistry("[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n");
    }

    fs::path root_;
    fs::path appData_;
    db::TAppInfoRec appInfo_;
    TRecordedMessages messages_;
};

}  // namespace rendo::exp::test
