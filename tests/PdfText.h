#pragma once
// The text and the fonts of a PDF as poppler's pdftotext -layout and
// pdffonts read them, for the tests of the statements' pages (the print and
// app tests share it). The same programs on every system: on Windows a
// pdftotext.exe, or under Wine the host's own (scripts/test-windows names
// its folder).
#include <filesystem>
#include <string>
#include <vector>

namespace rendo::testing {

// The text as written. Qt's PDF maps each glyph back to the first character
// of the font that shows it, so a kanji the font shares with a Kangxi
// radical (月, 日, 金, ...) and the wave dash come back as those: put back.
inline std::string Unshared(const std::string& text) {
    static const std::u32string kRadicals =
        U"一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹匕匚匸十卜卩厂厶又口囗土士夂夊夕大女子宀寸小尢尸屮山巛工己巾干幺广廴"
        U"廾弋弓彐彡彳心戈戶手支攴文斗斤方无日曰月木欠止歹殳毋比毛氏气水火爪父爻爿片牙牛犬玄玉瓜瓦甘生用田疋疒癶白皮皿"
        U"目矛矢石示禸禾穴立竹米糸缶网羊羽老而耒耳聿肉臣自至臼舌舛舟艮色艸虍虫血行衣襾見角言谷豆豕豸貝赤走足身車辛辰辵"
        U"邑酉釆里金長門阜隶隹雨靑非面革韋韭音頁風飛食首香馬骨高髟鬥鬯鬲鬼魚鳥鹵鹿麥麻黃黍黑黹黽鼎鼓鼠鼻齊齒龍龜龠";
    std::u32string wide;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        if (cp >= 0x2F00 && cp < 0x2F00 + kRadicals.size()) cp = kRadicals[cp - 0x2F00];
        if (cp == 0x301C) cp = 0xFF5E;
        wide.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    std::string out;
    for (const char32_t cp : wide) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The program of poppler's named `program` ("pdftotext", "pdffonts"): in the
// folder RENDO_POPPLER_DIR names when it is set, else found on PATH (on
// Windows "<program>.exe"; in the folder a Windows "<program>.exe" or a
// program of the host under Wine, "Z:\usr\bin\pdftotext"). Empty when
// there is none.
std::filesystem::path PopplerProgram(const std::string& program);

// The standard output of poppler's `program` with `args`, the PDF `pdf` on
// its standard input (its name given as "-", so the PDF's name never has to
// mean the same to the program: a host program under Wine reads no "Z:\…").
// A failure of the test, and nothing, when the program is missing, cannot
// start or does not end with 0 (its messages in the failure).
std::string RunPoppler(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& pdf);

// The pages' text (pdftotext -layout), pages separated by form feeds, lines
// by "\n", the shared glyphs put back.
std::string PdfText(const std::filesystem::path& pdf);

// One font of a PDF as pdffonts lists it.
struct TPdfFont {
    std::string Name;      // "IPAexGothic" (the subset's tag taken off)
    std::string Type;      // "CID TrueType"
    std::string Encoding;  // "Identity-H"
    bool Embedded = false;
};

// The fonts of a PDF (pdffonts); nothing, and a failure of the test, when
// pdffonts is missing or fails.
std::vector<TPdfFont> PdfFonts(const std::filesystem::path& pdf);

}  // namespace rendo::testing
