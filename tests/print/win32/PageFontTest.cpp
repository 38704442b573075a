// ctest-labels: unit
// The pages' font on a Windows that has no IPAexGothic of its own: the PDF
// written on Qt's windows platform (the wizard's "PDFで保存…") embeds the
// font shipped beside the programs. The PDF is written by a child of this
// program on the windows platform (the font database is the process's).
// The child's fonts are the system's font list: Qt's FreeType engine of the
// windows platform, which takes the fonts the system's list names (GDI's
// would, under Wine, also be handed the host's fonts). Under Wine the
// host's IPAexGothic is taken out of the prefix's font lists while the child
// runs (Wine records the host's fonts there), and the child's fontconfig has
// no fonts, so that Wine does not record them again.
#include <gtest/gtest.h>

#include <windows.h>

#include <QFontDatabase>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <cwctype>
#include <string>
#include <vector>

#include "TestChild.h"
#include "platform/OsCalls.h"
#include "platform/SpecialFolders.h"
#include "print/StatementPages.h"
#include "support/ProcessFolder.h"

namespace rendo::print::testing {
namespace {

namespace fs = std::filesystem;

const rendo::testkit::TProcessFolder kProcess("page-font");

// The values naming `file` in the system's font lists, taken out for as
// long as this object lives, then put back.
class THiddenFont {
public:
    explicit THiddenFont(const std::wstring& file) {
        const std::pair<HKEY, const wchar_t*> lists[] = {
            {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"},
            {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts"},
            {HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\External Fonts"},
        };
        for (const auto& [root, path] : lists) {
            HKEY key = nullptr;
            if (::RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) continue;
            std::vector<TValue> found;
            for (DWORD i = 0;; ++i) {
                wchar_t name[512];
                DWORD nameSize = 512, type = 0, bytes = 4096;
                std::wstring data(2048, L'\0');
                if (::RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                    &bytes) != ERROR_SUCCESS)
                    break;
                data.resize(bytes / sizeof(wchar_t));
                std::wstring lower = data;
                for (wchar_t& c : lower) c = static_cast<wchar_t>(::towlower(c));
                if (type == REG_SZ && lower.find(file) != std::wstring::npos)
                    found.push_back({root, path, std::wstring(name, nameSize), data});
            }
            for (const TValue& v : found) {
                ::RegDeleteValueW(key, v.Name.c_str());
                hidden_.push_back(v);
            }
            ::RegCloseKey(key);
        }
    }
    ~THiddenFont() {
        for (const TValue& v : hidden_) {
            HKEY key = nullptr;
            if (::RegOpenKeyExW(v.Root, v.Path, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) continue;
            ::RegSetValueExW(key, v.Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.Data.c_str()),
                             static_cast<DWORD>(v.Data.size() * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
    }
    THiddenFont(const THiddenFont&) = delete;
    THiddenFont& operator=(const THiddenFont&) = delete;

private:
    struct TValue {
        HKEY Root;
        const wchar_t* Path;
        std::wstring Name;
        std::wstring Data;  // with its closing zero
    };
    std::vector<TValue> hidden_;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The child: the statements' PDF at its argument, on the windows platform
// with the FreeType engine.
TEST(PageFontChild, WritesThePdf) {
    const std::optional<std::vector<std::string>> args = test::TestChildArguments();
    if (!args) GTEST_SKIP() << "runs as the child of PageFont.PdfEmbedsTheShippedFontWhereTheSystemHasNone";
    ASSERT_EQ(args->size(), 1u);
    int argc = 3;
    char name[] = "rendo", option[] = "-platform", platform[] = "windows:fontengine=freetype";
    char* argv[] = {name, option, platform, nullptr};
    QGuiApplication app(argc, argv);
    if (QFontDatabase::hasFamily(QString::fromLatin1(kFontFamily)))
        GTEST_SKIP() << "this system has " << kFontFamily << " installed";
    fileview::TFileView view;
    view.Company = "株式会社フォントテスト";
    view.PeriodFrom = "2023-04-01";
    view.PeriodTo = "2024-03-31";
    view.Assets = fileview::TViewStatement{"資産の部", {{0, "現金及び預金", "1,000", false}}, {}};
    WriteStatementsPdf(view, platform::PathFromUtf8((*args)[0]));
}

TEST(PageFont, PdfEmbedsTheShippedFontWhereTheSystemHasNone) {
    if (test::TestChildArguments()) GTEST_SKIP() << "the child process";
    const fs::path folder = kProcess.Path() / "pdf";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(fs::exists(platform::ProgramFolder() / kShippedFontFile));
    // A fontconfig configuration without fonts, named as the host names it
    // (Wine's "Z:" is the host's root); a Windows ignores the variable.
    const fs::path config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    std::wstring host = config.wstring();
    if (host.size() > 2 && (host[0] == L'Z' || host[0] == L'z') && host[1] == L':') host.erase(0, 2);
    for (wchar_t& c : host)
        if (c == L'\\') c = L'/';
    ASSERT_TRUE(::SetEnvironmentVariableW(L"FONTCONFIG_FILE", host.c_str()));
    const fs::path pdf = folder / "pages.pdf";
    int status = -1;
    {
        const THiddenFont hidden(L"ipaexg.ttf");
        status = test::RunTestChild("PageFontChild.WritesThePdf", {platform::Utf8FromPath(pdf)});
    }
    ::SetEnvironmentVariableW(L"FONTCONFIG_FILE", nullptr);
    if (status == 77) GTEST_SKIP() << "the system has " << kFontFamily << " of its own";
    ASSERT_EQ(status, 0);
    const std::string bytes = ReadAll(pdf);
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
    // An embedded subset is named "<six letters>+<font name>".
    EXPECT_NE(bytes.find("+IPAexGothic"), std::string::npos);
    EXPECT_NE(bytes.find("/FontFile2"), std::string::npos);
}

}  // namespace
}  // namespace rendo::print::testing
