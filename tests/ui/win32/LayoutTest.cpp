// Every screen and every control against the designed layout at 96 dpi
// (tests/support/ScreenLayout.h, the table the Qt build's test reads too), as Windows reports
// them: window size, style and owner, place, size, class, font and colour of each control.
#include <gtest/gtest.h>

#include "Win32Quiz.h"
#include "support/ScreenLayout.h"
// After windows.h, which Win32Quiz.h brings.
#include <commctrl.h>

namespace erudion::win32test {
namespace {

using testsupport::ControlKind;
using testsupport::ControlLayout;
using testsupport::ScreenLayout;

RECT Rect(const testsupport::Box& box) {
    return {box.left, box.top, box.left + box.width, box.top + box.height};
}

COLORREF Colour(testsupport::TextColour colour) {
    switch (colour) {
        case testsupport::TextColour::Red:
            return RGB(255, 0, 0);
        case testsupport::TextColour::Blue:
            return RGB(0, 0, 255);
        default:
            return GetSysColor(COLOR_WINDOWTEXT);
    }
}

// The window class each kind of control is made of.
std::wstring ClassFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::Picture:
            return L"ErudionPicture";
        case ControlKind::Label:
            return L"Static";
        case ControlKind::Edit:
            return L"Edit";
        case ControlKind::ComboBox:
            return L"ComboBox";
        case ControlKind::Button:
            return L"Button";
    }
    return {};
}

RECT InParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// What the screen tells a control to draw its text with.
COLORREF TextColor(HWND control) {
    HDC dc = GetDC(control);
    const UINT message = ClassOf(control) == L"Edit" ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    SendMessageW(GetParent(control), message, WPARAM(dc), LPARAM(control));
    const COLORREF color = GetTextColor(dc);
    ReleaseDC(control, dc);
    return color;
}

SIZE TextExtent(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

class Layout : public ::testing::TestWithParam<ScreenLayout> {};

TEST_P(Layout, WindowAndControlsAsDesigned) {
    const ScreenLayout& row = GetParam();
    Win32Quiz q;
    vcl::TForm& form = *q.Form(row.form);
    HWND window = q.Window(form);
    ASSERT_TRUE(window);
    EXPECT_EQ(TextOf(window), Wide(row.caption));

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, row.width);
    EXPECT_EQ(client.bottom, row.height);

    // A fixed single border and a title bar; the window menu and close box on stage 4 alone;
    // never minimise or maximise.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border cannot be dragged";
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(bool(style & WS_SYSMENU), row.systemMenu);
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Every screen but the title screen belongs to the title screen's window: one taskbar
    // button for the program.
    HWND title = q.Window(*q.quiz.Form1);
    EXPECT_EQ(GetWindow(window, GW_OWNER), row.form == "Form1" ? nullptr : title);

    q.Show(form);
    RECT work, frame;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &frame);
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1)
        << "centred across the work area when first shown";
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1)
        << "centred down the work area when first shown";

    for (const ControlLayout& c : row.controls) {
        SCOPED_TRACE(c.name);
        HWND w = q.Widget(*[&] {
            for (const auto& control : form.Controls())
                if (control->Name() == c.name) return control.get();
            return static_cast<vcl::TControl*>(nullptr);
        }());
        ASSERT_TRUE(w);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(GetParent(w), window);
        EXPECT_EQ(ClassOf(w), ClassFor(c.kind));

        if (ClassOf(w) != L"ErudionPicture") {
            LOGFONTW font{};
            GetObjectW(HFONT(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_STREQ(font.lfFaceName, L"Tahoma");
            EXPECT_EQ(font.lfHeight, -c.pixels) << "a character height, not a cell height";
            EXPECT_EQ(font.lfWeight, c.bold ? FW_BOLD : FW_NORMAL);
            EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        }
        if (ClassOf(w) == L"Static" || ClassOf(w) == L"Edit") {
            EXPECT_EQ(TextColor(w), Colour(c.colour));
        }

        RECT expected = Rect(c.bounds);
        if (ClassOf(w) == L"Static") {
            // Sized to its text on one line, keeping its left edge and the designed height.
            EXPECT_EQ(TextOf(w), Wide(c.text));
            expected.right = expected.left + TextExtent(w, Wide(c.text)).cx;
            EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
        } else if (ClassOf(w) == L"Button") {
            EXPECT_EQ(TextOf(w), Wide(c.text));
        }
        EXPECT_EQ(Show(InParent(w)), Show(expected));
    }
    // Every control is listed above: nothing more stands on the screen.
    int controls = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++controls;
    EXPECT_EQ(controls, int(row.controls.size()));
}

// The program's icon (the test program has erudion.exe's) is every screen's own, at both sizes
// a window is asked for.
TEST_P(Layout, CarriesTheProgramsIcon) {
    Win32Quiz q;
    HWND window = q.Window(*q.Form(GetParam().form));
    ASSERT_TRUE(window);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::ValuesIn(testsupport::ScreenLayouts()),
                         [](const auto& info) { return info.param.form; });

TEST(LayoutBoxes, EditBoxesTakeAnyLengthAndTheClassBoxIsAnEditableDropDown) {
    Win32Quiz q;
    HWND names = q.Widget(*q.quiz.Form2->Edit1);
    EXPECT_GE(SendMessageW(names, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no length limit";
    EXPECT_FALSE(GetWindowLongW(names, GWL_STYLE) & (ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE));
    HWND answer = q.Widget(*q.quiz.Form3->Edit1);
    EXPECT_GE(SendMessageW(answer, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);

    HWND box = q.Widget(*q.quiz.Form2->ComboBox1);
    EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & 0x3, CBS_DROPDOWN);
    EXPECT_FALSE(GetWindowLongW(box, GWL_STYLE) & CBS_SORT);
    EXPECT_EQ(SendMessageW(box, CB_GETMINVISIBLE, 0, 0), 8);
    TEXTMETRICW font{};
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(box, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &font);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    // 13 at 96 dpi, or the font's cell if taller; Wine's control keeps the font's cell (it
    // sets item heights only on lists it does not draw itself).
    const LRESULT item = SendMessageW(box, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_TRUE(item == std::max(13L, font.tmHeight) || item == font.tmHeight) << item;
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 0);

    q.Show(*q.quiz.Form1);
    q.Click(q.Widget(*q.quiz.Form1->Button1));
    std::vector<std::wstring> items;
    for (int i = 0; i < SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t item[16] = {};
        SendMessageW(box, CB_GETLBTEXT, i, LPARAM(item));
        items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8",
                                                L"9", L"10", L"11"}));
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing picked";
    EXPECT_EQ(TextOf(box), L"");
}

TEST(LayoutButtons, NoneIsTheDefaultButtonUntilItHasTheFocus) {
    Win32Quiz q;
    q.Show(*q.quiz.Form3);
    HWND next = q.Widget(*q.quiz.Form3->Button1), exit = q.Widget(*q.quiz.Form3->Button2);
    EXPECT_EQ(GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(exit, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    q.Key(VK_TAB);  // from the answer box to "Далее": it now looks like what Enter presses
    EXPECT_EQ(GetFocus(), next);
    EXPECT_EQ(GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    q.Key(VK_TAB);
    EXPECT_EQ(GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(exit, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

}  // namespace
}  // namespace erudion::win32test
