#pragma once
// The keyboard and close-request tests of ScreenRules.h's tables, written once for every
// backend's harness (tests/ui/qt/QtQuiz.h, tests/ui/win32/Win32Quiz.h). A harness `Quiz` is the
// whole program on its toolkit and offers:
//   Form(name), Show(form), VisibleWindows(), FocusedControl(form) (a control's name),
//   Press(Key, shift), Type(utf8) (into the focus, key by key), Answering(action) (records and
//   closes every message box that opens), NoticeShowing(), WaitNotice(ms) and ClickNoticeOk()
//   (the program's notice, ShowNotice), and the members app, backend.quitCalled, messages and dir.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/quiz/Clock.h"
#include "support/ScreenRules.h"
#include "support/TempDir.h"
#include "ui/screens/ExtraTimeForm.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/Unit2.h"

namespace testsupport {

// The first focus, then Tab round the screen and back to the first control, then Shift+Tab
// back to the last; Tab presses nothing.
template <class Quiz>
void ExpectTabOrder(const TabRow& row) {
    Quiz q;
    auto& form = *q.Form(row.form);
    q.Show(form);
    std::vector<std::string> seen{q.FocusedControl(form)};
    for (size_t i = 0; i < row.order.size(); ++i) {
        q.Press(Key::Tab);
        seen.push_back(q.FocusedControl(form));
    }
    std::vector<std::string> expected = row.order;
    expected.push_back(row.order.front());  // the last Tab wraps around
    EXPECT_EQ(seen, expected);

    q.Press(Key::Tab, true);  // Shift+Tab goes back
    EXPECT_EQ(q.FocusedControl(form), row.order.back());
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{row.form}) << "Tab pressed nothing";
}

// What a key pressed on a screen leads to: the screens showing after it, whether the program
// has ended, and how many messages it showed.
template <class Quiz>
void ExpectKeyOutcome(const KeyRow& row) {
    Quiz q;
    q.Show(*q.Form(row.form));
    if (!row.typed.empty()) q.Type(row.typed);
    for (int i = 0; i < row.tabs; ++i) q.Press(Key::Tab);
    q.Answering([&] { q.Press(row.key); });

    EXPECT_EQ(q.VisibleWindows(), row.visibleAfter);
    EXPECT_EQ(q.app.Terminated(), row.visibleAfter.empty());
    EXPECT_EQ(int(q.messages.size()), row.messages);
}

// After a close request to the screen `form` (the close box, the window menu, Alt+F4 or the
// window manager): the stage-4 screen is hidden, any other stays; nothing ends, nothing is
// shown and nothing is written.
template <class Quiz>
void ExpectCloseRequestOutcome(Quiz& q, const std::string& form) {
    EXPECT_EQ(q.VisibleWindows(), HiddenByACloseRequest(form) ? std::vector<std::string>{}
                                                              : std::vector<std::string>{form});
    EXPECT_FALSE(q.backend.quitCalled);
    EXPECT_TRUE(q.messages.empty());
    EXPECT_EQ(q.dir.Listing(), "") << "a close request writes nothing";
}

// After «Выход» pressed at once on stage 1 by "Орлова Вера" of school 27, whose report stayed
// open while the elapsed clock went from `before` to `after` (over two seconds) and a click on
// «Далее» was tried: the clock ran on, the click did not get through, and the run was saved and
// ended.
template <class Quiz>
void ExpectLeftOnStage1WhileTheClockRan(Quiz& q, const std::string& before,
                                        const std::string& after) {
    EXPECT_EQ(q.messages, std::vector<SeenMessage>{kReportOnStage1AtTheStart});
    EXPECT_GE(erudion::ClockSeconds(after).value_or(0) - erudion::ClockSeconds(before).value_or(0),
              2)
        << "the clock stood still while the report was open: " << before << " to " << after;
    EXPECT_EQ(q.quiz.State.CurrentStage, "1") << "a click got through to the screen";
    EXPECT_TRUE(q.backend.quitCalled);
    EXPECT_EQ(q.Results("27"),
              ExpectedCp1251("Орлова Вера    27  Этап №1  Время:00:00:00   досрочно\r\n"));
}

// «Пройти эрудион» pressed (Enter on it, after the names and the school number were typed and
// Tab went on to it) with a school number no results file can be named by: the error report a
// save gives, the registration screen stays, nothing ends, and nothing is written, not even the
// run's journal.
template <class Quiz>
void ExpectStartRefused(const std::string& school) {
    Quiz q;
    q.Show(*q.quiz.Form2);
    q.Type("Орлова Вера");
    q.Press(Key::Tab);
    q.Type(school);
    q.Press(Key::Tab);
    q.Press(Key::Tab);
    q.Answering([&] { q.Press(Key::Return); });
    EXPECT_EQ(q.messages, std::vector<SeenMessage>{kInvalidFilenameReport});
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form2"});
    EXPECT_FALSE(q.backend.quitCalled);
    EXPECT_FALSE(q.quiz.Journal.Started());
    EXPECT_EQ(q.quiz.ReadRegistration().School, school);
    EXPECT_EQ(q.dir.Listing(), "");
}

// «Прерванный забег», the one screen with a default button: the key typed into the first focus
// reaches its box; Enter there presses «Продолжить» (a wrong key: the window says so), Esc
// presses nothing. Nothing is shown, ended or written.
template <class Quiz>
void ExpectResumeWindowKeys() {
    Quiz q;
    auto& window = *q.quiz.FormResume;
    q.Show(window);
    q.Type("неверный ключ");
    EXPECT_EQ(window.Edit1->Text(), "неверный ключ");
    q.Answering([&] { q.Press(Key::Escape); });
    EXPECT_EQ(window.Label7->Caption(), "") << "Esc pressed something";
    q.Answering([&] { q.Press(Key::Return); });
    EXPECT_EQ(window.Label7->Caption(), "Ключ не подошёл.") << "Enter did not press «Продолжить»";
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"FormResume"});
    EXPECT_TRUE(q.messages.empty());
    EXPECT_FALSE(q.backend.quitCalled);
    EXPECT_EQ(q.dir.Listing(), "");
}

// Ctrl+Shift+F11 on the registration screen opens «Дополнительное время» with the focus in the
// minutes' box; Tab goes to the masked key box, Enter there presses «Принять», Esc presses
// nothing. A wrong key leaves the window up with its line; the organiser's key gives the minutes,
// and the window goes, the registration screen saying so.
template <class Quiz>
void ExpectExtraTimeWindowKeys() {
    Quiz q;
    q.Show(*q.quiz.Form2);
    q.Press(Key::CtrlShiftF11);
    auto& window = *q.quiz.FormExtraTime;
    ASSERT_TRUE(window.Visible());
    q.Show(window);  // until the window system has made it the active window
    EXPECT_EQ(q.FocusedControl(window), "Edit1");
    q.Type("30");
    q.Press(Key::Tab);
    EXPECT_EQ(q.FocusedControl(window), "Edit2");
    q.Type("неверный ключ");
    q.Answering([&] { q.Press(Key::Escape); });
    EXPECT_EQ(window.Label3->Caption(), "") << "Esc pressed something";
    q.Answering([&] { q.Press(Key::Return); });
    EXPECT_EQ(window.Label3->Caption(), "Ключ не подошёл.") << "Enter did not press «Принять»";
    EXPECT_EQ(q.VisibleWindows(), (std::vector<std::string>{"Form2", "FormExtraTime"}));
    EXPECT_EQ(q.quiz.Session.ExtraMinutes(), 0);
    window.Edit2->SetText("");
    q.Type(std::string(erudion::kDefaultMasterAnswer));
    q.Answering([&] { q.Press(Key::Return); });
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form2"});
    EXPECT_EQ(q.quiz.Session.ExtraMinutes(), 30);
    EXPECT_EQ(q.quiz.Form2->Label5->Caption(), "Дополнительное время: +30 мин");
    EXPECT_TRUE(q.messages.empty());
}

// The run's journal cannot be written (a folder has its temporary file's name) when «Пройти
// эрудион» is pressed; the team types the stage-1 keyword, two words, at once. The program says
// so at the clock's first tick, while they type: in its notice, which takes neither the focus
// nor a key, so the space and every letter after it land in the answer box (a message box there
// would take them, a space would close it, and the answer would arrive cut). No modal message
// opens, the keyword passes the stage, and the notice stays up until it is closed; closing it
// leaves the keyboard with the screen.
template <class Quiz>
void ExpectNoticeLeavesEveryKeyToTheAnswerBox() {
    Quiz q;
    const std::filesystem::path temp = std::filesystem::path(q.quiz.Journal.TempPath()).filename();
    std::filesystem::create_directory(q.dir.Path() / temp);
    q.Show(*q.quiz.Form2);
    q.Type("Орлова Вера");
    q.Press(Key::Tab);
    q.Type("27");
    q.Press(Key::Tab);
    q.Press(Key::Tab);
    q.Answering([&] {
        q.Press(Key::Return);   // «Пройти эрудион»
        q.Show(*q.quiz.Form3);  // showing already: waits until it has the keyboard
        q.Type("графический");
        if (!q.WaitNotice(10000)) {
            ADD_FAILURE() << "no notice told of the journal's failure";
            return;
        }
        q.Type(" редактор");
        EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "графический редактор");
        EXPECT_EQ(q.FocusedControl(*q.quiz.Form3), "Edit1");
        q.Press(Key::Tab);    // to «Далее»
        q.Press(Key::Space);  // presses it
    });
    EXPECT_TRUE(q.messages.empty()) << "a message box opened: " << q.messages.front().text;
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form4"}) << "the keyword did not pass";
    EXPECT_EQ(q.quiz.State.CurrentStage, "2");
    EXPECT_TRUE(q.NoticeShowing()) << "a key reached the notice";
    q.ClickNoticeOk();
    EXPECT_FALSE(q.NoticeShowing());
    q.Type("46");
    EXPECT_EQ(q.quiz.Stage(2)->Edit1->Text(), "46");
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form4"});
}

}  // namespace testsupport
