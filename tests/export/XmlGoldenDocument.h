#pragma once
// The document of tests/export/golden/XMLSaveDoc.xml, shared by the tests of
// the writer.

#include "export/XMLSaveDoc.h"

namespace rendo::exp {

// The document of the golden file: every kind of node the writer makes and
// every character class the escaping and the code page have to handle.
inline TXmlSaveDoc GoldenDocument() {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    const TXmlNode root = doc.CreateRoot("REPORT", "");
    const TXmlNode system = doc.AddElement({}, "SYSTEM");
    doc.AddTextElement(system, "GYOUMUPREFIX", "RC25");
    doc.AddTextElement(system, "PROGRAMNAME", "");
    doc.AddTextElement(system, "Markup", "A&B<C>D\"E'F ]]>");
    doc.AddTextElement(system, "Lines", "一行目\r\n二行目\t三\r四");
    const TXmlNode basic = doc.AddElement(root, "BASIC", "Label", "株主資本 ①");
    doc.AddElement(basic, "NoAttr", "", "never written");
    doc.AddTextElementAttrs(basic, "Item",
                            {{"Label", "売上高"},
                             {"", "never written"},
                             {"Amount", "-1234567"},
                             {"Quote", "\"'&<>"},
                             {"Blank", "a\tb\nc\rd"}},
                            "1234567");
    doc.AddElementAttrs(basic, "NoAttrs", {});
    doc.AddTextElement(basic, "Chars", "😀 ḿ ｶﾀｶﾅ ①㈱№Ⅻ 髙 ～", "Outside", "😀ḿ");
    const TXmlNode data = doc.AddElementAttrs({}, "DATA", {{"Kind", "RC"}, {"", ""}});
    const TXmlNode bs = doc.AddElementAttrs(data, "BS", {{"Label", "貸借対照表"}, {"Amount", "0"}});
    doc.AddTextElementAttrs(bs, "Item", {}, "");
    doc.AddTextElementAttrs(bs, "Item", {{"Label", ""}}, "5");
    doc.AddElement({}, "END");
    return doc;
}

}  // namespace rendo::exp
