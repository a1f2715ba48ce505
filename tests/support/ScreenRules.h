#pragma once
// What the screens promise whatever toolkit draws them, as tables each backend's tests drive
// with their own keys and windows: where the focus starts and where Tab takes it, what each key
// presses, and the messages a person sees. Screens and controls are named as in the program.
#include <ostream>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"

namespace testsupport {

// A key as a person presses it; each backend's tests map it onto their toolkit's keys.
enum class Key { Return, KeypadEnter, Escape, Space, Tab, CtrlShiftF11 };

struct TabRow {
    std::string form;
    std::vector<std::string> order;  // from the first focus on; Tab after the last wraps around
};

inline void PrintTo(const TabRow& row, std::ostream* out) { *out << row.form; }

inline std::vector<TabRow> TabRows() {
    std::vector<TabRow> rows{{"Form1", {"Button1", "Button2"}},
                             {"Form2", {"Edit1", "Edit2", "ComboBox1", "Button1", "Button2"}}};
    for (int k = 1; k <= 20; ++k)
        rows.push_back({"Form" + std::to_string(k + 2),
                        // stage 2: the focus starts in the box, its tab order at "Выход"
                        k == 2 ? std::vector<std::string>{"Edit1", "Button2", "Button1"}
                               : std::vector<std::string>{"Edit1", "Button1", "Button2"}});
    rows.push_back({"Form23", {"Button2"}});
    // «Прерванный забег»: the organiser's key first.
    rows.push_back({"FormResume", {"Edit1", "Button1", "Button2"}});
    // «Дополнительное время»: the minutes, then the key.
    rows.push_back({"FormExtraTime", {"Edit1", "Edit2", "Button1", "Button2"}});
    return rows;
}

// A key pressed on a screen: only a focused button is pressed (by Enter, keypad Enter or
// Space), never a button from a box; Esc presses nothing anywhere.
struct KeyRow {
    const char* name;
    std::string form;
    std::string typed;  // typed into the first focus
    int tabs;           // then Tab pressed this many times
    Key key;
    std::vector<std::string> visibleAfter;  // empty: the program has ended
    int messages;
};

inline void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

inline std::vector<KeyRow> KeyRows() {
    const std::string keyword(erudion::StageRowOf(1).keyword);
    return {
        {"EnterInAnswerBoxPressesNothing", "Form3", keyword, 0, Key::Return, {"Form3"}, 0},
        {"KeypadEnterInAnswerBoxPressesNothing",
         "Form3",
         keyword,
         0,
         Key::KeypadEnter,
         {"Form3"},
         0},
        {"EscInAnswerBoxPressesNothing", "Form3", keyword, 0, Key::Escape, {"Form3"}, 0},
        {"EnterOnNextPressesIt", "Form3", keyword, 1, Key::Return, {"Form4"}, 0},
        {"KeypadEnterOnNextPressesIt", "Form3", keyword, 1, Key::KeypadEnter, {"Form4"}, 0},
        {"SpaceOnNextPressesIt", "Form3", keyword, 1, Key::Space, {"Form4"}, 0},
        {"EscOnNextPressesNothing", "Form3", keyword, 1, Key::Escape, {"Form3"}, 0},
        {"EnterOnExitLeavesWithReport", "Form3", "", 2, Key::Return, {}, 1},
        {"EnterAtOnceOnStage2PressesNothing", "Form4", "", 0, Key::Return, {"Form4"}, 0},
        {"SpaceAtOnceOnStage2PressesNothing", "Form4", "", 0, Key::Space, {"Form4"}, 0},
        {"EnterOnStage2ExitLeavesWithReport", "Form4", "", 1, Key::Return, {}, 1},
        {"EscAtOnceOnStage2PressesNothing", "Form4", "", 0, Key::Escape, {"Form4"}, 0},
        {"EnterAtOnceOnFinalScreenLeaves", "Form23", "", 0, Key::Return, {}, 0},
        {"EnterAtOnceOnTitleRegisters", "Form1", "", 0, Key::Return, {"Form2"}, 0},
        {"EscAtOnceOnTitlePressesNothing", "Form1", "", 0, Key::Escape, {"Form1"}, 0},
        {"EnterInNamesBoxPressesNothing", "Form2", "Иванов", 0, Key::Return, {"Form2"}, 0},
        {"EnterInClassBoxPressesNothing", "Form2", "", 2, Key::Return, {"Form2"}, 0},
        {"EnterOnStartStartsStage1", "Form2", "", 3, Key::Return, {"Form3"}, 0},
    };
}

enum class MessageIcon { None, Error, Other };

// A message box as a test saw it before closing it, its texts in UTF-8.
struct SeenMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    int buttons = 0;
    bool operator==(const SeenMessage&) const = default;
};

inline void PrintTo(const SeenMessage& m, std::ostream* out) {
    *out << "{\"" << m.title << "\", \"" << m.text << "\", icon " << int(m.icon) << ", "
         << m.buttons << " button(s)}";
}

// Every message box is titled with the program's file name and has one button, OK.
inline SeenMessage Message(const std::string& text, MessageIcon icon = MessageIcon::None) {
    return {"erudion", text, icon, 1};
}

// The report «Выход» shows at once on stage 1.
inline const SeenMessage kReportOnStage1AtTheStart = Message("Ваше время:00:00:00   Ваш этап №: 1");

// The default error report of a save refused because the school number cannot name a file
// (one with a '/'): the error's text and a full stop, with the error icon.
inline const SeenMessage kInvalidFilenameReport = Message("Invalid filename.", MessageIcon::Error);

// The only screen a close request hides (its close box is the only one); every other screen
// ignores it.
inline bool HiddenByACloseRequest(const std::string& form) { return form == "Form6"; }

}  // namespace testsupport
