#pragma once
// The screens as designed (at 96 dpi), whatever toolkit draws them: each screen's caption,
// client size and title-bar buttons, and each control's kind, place, size, font and colour.
// One row per screen; each backend's layout test reads its windows against it.
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class ControlKind { Picture, Label, Edit, ComboBox, Button };

// The colour of a control's text: the system's window text colour (black), red or blue.
enum class TextColour { Window, Red, Blue };

struct Box {
    int left, top, width, height;
};

struct ControlLayout {
    const char* name;
    ControlKind kind;
    Box bounds;  // labels: left, top and height; their width is that of their text
    int pixels;  // font character height
    bool bold;
    TextColour colour;
    std::string text;  // labels and buttons
};

struct ScreenLayout {
    std::string form;
    std::string caption;
    int width, height;  // of the client area
    bool systemMenu;    // the window menu and the close box; no screen has more
    std::vector<ControlLayout> controls;
};

inline void PrintTo(const ScreenLayout& row, std::ostream* out) { *out << row.form; }

inline ScreenLayout StageLayout(int stage) {
    using enum ControlKind;
    using enum TextColour;
    return {"Form" + std::to_string(stage + 2),
            stage == 1 ? "00:00:00" : "Form" + std::to_string(stage + 2),
            854,
            668,
            stage == 4,
            {{"Image1", Picture, {20, 47, 810, 540}, 11, false, Window, ""},
             {"Label1", Label, {352, 8, 0, 33}, 27, false, Red, "Этап №" + std::to_string(stage)},
             {"Label2", Label, {20, 608, 0, 33}, 27, false, Window, "Ключевое слово:"},
             {"Edit1", Edit, {239, 605, 484, 41}, 27, false, Blue, ""},
             {"Button1", Button, {740, 608, 90, 33}, 16, true, Window, "Далее"},
             {"Button2", Button, {740, 8, 90, 33}, 16, true, Window, "Выход"}}};
}

inline std::vector<ScreenLayout> ScreenLayouts() {
    using enum ControlKind;
    using enum TextColour;
    std::vector<ScreenLayout> rows;
    rows.push_back({"Form1",
                    "Эрудион 2012",
                    854,
                    588,
                    false,
                    {{"Image1", Picture, {80, 56, 689, 457}, 11, false, Window, ""},
                     {"Label1", Label, {304, 8, 0, 33}, 27, true, Red, "Эрудион 2012"},
                     {"Button1", Button, {216, 529, 150, 33}, 16, true, Window, "Регистрация"},
                     {"Button2", Button, {496, 529, 150, 33}, 16, true, Window, "Выход"}}});
    rows.push_back({"Form2",
                    "Регистрация участника (команды)",
                    436,
                    159,
                    false,
                    {{"Label1",
                      Label,
                      {16, 8, 0, 13},
                      11,
                      false,
                      Window,
                      "Фамилия Имя (несколько участников через запятую)"},
                     {"Edit1", Edit, {16, 27, 401, 21}, 11, false, Window, ""},
                     {"Label2", Label, {16, 54, 0, 13}, 11, false, Window, "Класс"},
                     {"ComboBox1", ComboBox, {16, 73, 66, 21}, 11, false, Window, ""},
                     {"Label3", Label, {128, 54, 0, 13}, 11, false, Window, "Номер школы"},
                     {"Edit2", Edit, {128, 73, 121, 21}, 11, false, Window, ""},
                     {"Button1", Button, {112, 112, 100, 25}, 11, false, Window, "Пройти эрудион"},
                     {"Button2", Button, {240, 112, 100, 25}, 11, false, Window, "Выход"},
                     // the extra time given, once it is: empty before
                     {"Label5", Label, {16, 97, 0, 13}, 11, false, Window, ""}}});
    for (int k = 1; k <= 20; ++k) rows.push_back(StageLayout(k));
    rows.push_back({"Form23",
                    "Эрудион завершен!",
                    854,
                    668,
                    false,
                    {{"Image1", Picture, {20, 47, 810, 540}, 11, false, Window, ""},
                     {"Label2", Label, {20, 608, 0, 33}, 27, false, Window, "Затраченное время:"},
                     {"Label1", Label, {292, 608, 0, 33}, 27, false, Window, "00:00:00"},
                     {"Button2", Button, {740, 8, 90, 33}, 16, true, Window, "Выход"}}});
    return rows;
}

}  // namespace testsupport
