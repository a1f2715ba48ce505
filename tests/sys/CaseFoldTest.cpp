// Letter case from the system: named cases of simple lower case, and the whole of
// Windows-1251 (a riddle set's keywords' alphabet) folded to one and the same text here (ICU)
// and on Windows (LCMapStringEx, this test under Wine): a set made on one plays on the other.
#include <gtest/gtest.h>

#include <string>

#include "sys/CaseFold.h"
#include "sys/Cp1251.h"

namespace erudion {
namespace {

struct FoldRow {
    const char* name;
    const char* text;
    const char* folded;
};
void PrintTo(const FoldRow& row, std::ostream* out) { *out << row.name; }

class Folding : public testing::TestWithParam<FoldRow> {};

TEST_P(Folding, GivesTheSimpleLowerCase) {
    EXPECT_EQ(FoldCase(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Folding,
    testing::Values(FoldRow{"Empty", "", ""}, FoldRow{"Russian", "МоСКВА Ёлка", "москва ёлка"},
                    FoldRow{"Latin", "Pythagoras XIV", "pythagoras xiv"},
                    FoldRow{"OtherCyrillic", "ЂЃЉЊЌЋЏЎЈҐЄЇІЅ", "ђѓљњќћџўјґєїіѕ"},
                    FoldRow{"DigitsAndSigns", "№ 3,14 — «да»!", "№ 3,14 — «да»!"},
                    FoldRow{"MicroSignStaysItself", "5 µм", "5 µм"},
                    FoldRow{"GreekCapital", "ΣΩ", "\u03c3\u03c9"},
                    FoldRow{"SharpSStaysOne", "Straße", "straße"},
                    FoldRow{"BrokenByte", "a\xFFz", "a\uFFFDz"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every character of Windows-1251 from the space up (its one empty byte, 0x98, left out), as
// one text, folded. What it must give is written out: ICU gives it on Linux, and the Windows
// program must give the same.
// What ICU gives for them: the micro sign (µ) stays, the one character that simple case
// folding would change and lower case does not.
constexpr const char* kFoldedWindows1251 =
    " !\"#$%&'()*+,-./0123456789:;<=>?@abcdefghijklmnopqrstuvwxyz[\\]^_`abc"
    "defghijklmnopqrstuvwxyz{|}~\x7f"
    "\u0452\u0453\u201a\u0453\u201e\u2026"
    "\u2020\u2021\u20ac\u2030\u0459\u2039\u045a\u045c\u045b\u045f\u0452"
    "\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u2122\u0459\u203a\u045a"
    "\u045c\u045b\u045f\u00a0\u045e\u045e\u0458\u00a4\u0491\u00a6\u00a7ё"
    "\u00a9\u0454\u00ab\u00ac\u00ad\u00ae\u0457\u00b0\u00b1\u0456\u0456"
    "\u0491\u00b5\u00b6\u00b7ё\u2116\u0454\u00bb\u0458\u0455\u0455\u0457абв"
    "гдежзийклмнопрстуфхцчшщъыьэюяабвгдежзийклмнопрстуфхцчшщъыьэюя";

TEST(Folding, IsTheSameOnEverySystemForWindows1251) {
    std::string all;
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != 0x98) all += static_cast<char>(byte);
    const std::string text = Cp1251ToUtf8(all);
    EXPECT_EQ(FoldCase(text), kFoldedWindows1251);
}

}  // namespace
}  // namespace erudion
