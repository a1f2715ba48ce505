#pragma once
// The whole program on Qt widgets (offscreen), in a scratch working directory, without entering
// the main event loop: a test shows screens, sends input with QTest and lets events run.
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"
#include "support/QuizHarness.h"
#include "support/ScreenRules.h"
#include "support/TempDir.h"
#include "ui/qt/QtBackend.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"

namespace erudion::qttest {

using testsupport::SeenMessage;
using TestBackend = testsupport::QuitRecorded<vcl::QtBackend>;

class QtQuiz {
  public:
    // pictures: what each picture box shows; by default the pictures built into the program.
    explicit QtQuiz(vcl::QtBackend::PictureSource pictures = {});
    ~QtQuiz();

    testsupport::ScratchDir dir;
    TestBackend backend;
    vcl::TApplication app{backend, "erudion"};
    Erudion quiz{app, AnswerCheck(std::string(kDefaultMasterAnswer))};

    QWidget* Window(const vcl::TForm& form) const { return backend.WindowOf(form); }
    template <class W = QWidget>
    W* Widget(const vcl::TControl& control) const {
        return qobject_cast<W*>(backend.WidgetOf(control));
    }
    vcl::TForm* Form(const std::string& name) const { return testsupport::FormNamed(app, name); }

    // Shows the screen as the program would, and waits until it is the active window.
    void Show(vcl::TForm& form);
    // Names of the screens whose windows are visible.
    std::vector<std::string> VisibleWindows() const;
    // The screen's control that holds the focus ("(none)" if none does; a combo box for its
    // inner edit line).
    std::string FocusedControl(const vcl::TForm& form) const;

    // Keys to the focused widget, as the keyboard would deliver them.
    void Press(testsupport::Key key, bool shift = false);
    void Type(const std::string& utf8);

    // While `action` runs, every message box that opens is recorded, `whileOpen` runs inside it
    // (timers keep firing there), and it is closed with its OK button.
    void Answering(const std::function<void()>& action,
                   const std::function<void(QMessageBox&)>& whileOpen = {});
    std::vector<SeenMessage> messages;

    // The program's notice is showing; WaitNotice lets events run until it is (at most `ms`).
    bool NoticeShowing() const { return backend.NoticeWindow() != nullptr; }
    bool WaitNotice(int ms);
    void ClickNoticeOk();

    std::string Results(const std::string& school) const {
        return testsupport::ReadBytes(dir.Path() / ("res_" + school + ".txt"));
    }
};

// Types `text` into `widget` key by key, as a keyboard would (any alphabet).
void Type(QWidget* widget, const QString& text);

// Waits until `window` is the application's active window (its focus settled); false if it
// never becomes active.
bool WaitActive(QWidget* window);

// Lets Qt deliver events for `ms` milliseconds.
void Wait(int ms);

// The pixels of `window` as drawn, and the smallest rectangle holding every pixel of `color`.
QRect Extent(const QImage& drawn, QColor color);

}  // namespace erudion::qttest
