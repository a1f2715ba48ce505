// Text as Windows really draws it, as on a Russian Windows PC: every label's and button's text,
// measured in the font its control really got (not the one asked for), stands inside its box.
// A font other than Tahoma, or a Tahoma without Cyrillic letters, makes the same text wider and
// the screens were laid out for Tahoma's widths: a label then runs into the box beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Win32Quiz.h"
#include "core/quiz/Clock.h"
#include "support/ScreenLayout.h"
#include "ui/screens/Unit2.h"

namespace erudion::win32test {
namespace {

// What a control's text comes out as, in the font the control holds (WM_GETFONT), on its own
// device context.
struct DrawnText {
    std::wstring face;  // of the font the system really chose
    int charset = 0;
    SIZE extent{};
    int cellHeight = 0;
    size_t missingGlyphs = 0;  // letters the font has no glyph for (drawn from another font)
};

DrawnText Drawn(HWND control, const std::wstring& text) {
    DrawnText drawn;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(control, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    drawn.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    drawn.charset = metrics.tmCharSet;
    drawn.cellHeight = int(metrics.tmHeight);
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &drawn.extent);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), int(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    drawn.missingGlyphs = size_t(std::count(glyphs.begin(), glyphs.end(), WORD(0xFFFF)));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return drawn;
}

RECT InParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The code page and the user's language of the system the suite runs on: every other test here
// holds for a Russian Windows.
TEST(TextFitSystem, RunsAsARussianWindows) {
    EXPECT_EQ(GetACP(), 1251u) << "ANSI code page";
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_RUSSIAN);
}

class TextFit : public ::testing::TestWithParam<testsupport::ScreenLayout> {};

// A label is sized to its text on one line: its text may take the room up to the next control
// and no further, nor past the window's edge. A button's text stands inside the button's face:
// within its 3-D border and the focus rectangle drawn just inside that.
TEST_P(TextFit, EveryLabelAndButtonTextInTahomaInsideItsBox) {
    Win32Quiz q;
    vcl::TForm& form = *q.Form(GetParam().form);
    // The registration screen's line of extra time, empty until it is given: at its longest.
    if (&form == q.quiz.Form2) q.quiz.Form2->ShowExtraTime(kMaxExtraMinutes);
    q.Show(form);
    HWND window = q.Window(form);
    ASSERT_TRUE(window);
    RECT client;
    GetClientRect(window, &client);
    int measured = 0;
    for (const auto& control : form.Controls()) {
        const bool label = dynamic_cast<vcl::TLabel*>(control.get()) != nullptr;
        const bool button = dynamic_cast<vcl::TButton*>(control.get()) != nullptr;
        if (!label && !button) continue;
        HWND w = q.Widget(*control);
        ASSERT_TRUE(w);
        const std::wstring text = TextOf(w);
        SCOPED_TRACE(control->Name() + " \"" + Utf8(text) + "\"");
        ASSERT_FALSE(text.empty());
        ++measured;

        const DrawnText drawn = Drawn(w, text);
        EXPECT_EQ(drawn.face, L"Tahoma") << "the font the system chose";
        EXPECT_EQ(drawn.charset, RUSSIAN_CHARSET) << "Tahoma with its Cyrillic letters";
        EXPECT_EQ(drawn.missingGlyphs, 0u) << "letters drawn from another font";

        const RECT box = InParent(w);
        if (label) {
            const RECT ink{box.left, box.top, box.left + drawn.extent.cx,
                           box.top + drawn.cellHeight};
            EXPECT_LE(ink.right, client.right) << "past the window's edge: " << Show(ink);
            EXPECT_LE(ink.bottom, client.bottom) << "past the window's edge: " << Show(ink);
            for (HWND other = GetWindow(window, GW_CHILD); other;
                 other = GetWindow(other, GW_HWNDNEXT)) {
                RECT overlap;
                const RECT at = InParent(other);
                if (other != w && IsWindowVisible(other) && IntersectRect(&overlap, &ink, &at))
                    ADD_FAILURE() << "the text " << Show(ink) << ", " << drawn.extent.cx
                                  << " wide, runs into " << Utf8(ClassOf(other)) << " \""
                                  << Utf8(TextOf(other)) << "\" at " << Show(at);
            }
        } else {
            const int marginX = GetSystemMetrics(SM_CXEDGE) + 1,
                      marginY = GetSystemMetrics(SM_CYEDGE) + 1;
            RECT inside;
            GetClientRect(w, &inside);
            EXPECT_LE(drawn.extent.cx, inside.right - 2 * marginX)
                << "wider than the button's face (" << inside.right << " wide)";
            EXPECT_LE(drawn.cellHeight, inside.bottom - 2 * marginY)
                << "higher than the button's face (" << inside.bottom << " high)";
        }
    }
    EXPECT_GT(measured, 0) << "no label or button found to measure";
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, ::testing::ValuesIn(testsupport::ScreenLayouts()),
                         [](const auto& info) { return info.param.form; });

}  // namespace
}  // namespace erudion::win32test
