#pragma once
// Puts the window layer on screen with Qt Widgets: every screen becomes a top-level window,
// every control a widget that mirrors its state object both ways (what is typed reaches the
// object; what the program sets reaches the widget). Timers are precise QTimers, messages real
// modal boxes, a notice a tool window shown without activation that never takes the focus. Handlers
// run through TApplication::Dispatch, so no exception ever reaches Qt's event dispatch.
#include <QImage>
#include <QMargins>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ui/qt/Pictures.h"
#include "ui/vcl/Vcl.h"

class QTimer;
class QWidget;

namespace vcl {

// The backend keeps the screens' windows (built when first needed, so start-up builds the title
// screen alone), the timers (precise QTimers that run from creation and follow every change of
// their TTimer), the modal messages and the pictures (Pictures.h). The controls' widgets are
// their peers' (ControlPeers.h). It may be made before the QApplication, never outlive it.
class QtBackend : public TBackend {
  public:
    // pictures: the decoded picture of a TImage's Picture name; a null image leaves the box empty.
    using PictureSource = std::function<QImage(const std::string& name)>;

    // With the pictures built into the program (Pictures()); the title picture is decoded here.
    QtBackend();
    // With these pictures instead (a test's); there is no Pictures() then.
    explicit QtBackend(PictureSource pictures);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void FormCreated(TForm& form) override;
    void Run() override;
    void Quit() override;
    void ShowMessage(const std::string& title, const std::string& text, bool error) override;
    void ShowNotice(const std::string& title, const std::string& text,
                    std::function<void()> closed) override;
    // The notice's window while it is showing (tests look at it); null when none is.
    QWidget* NoticeWindow() const;
    void Prepare(TForm& form) override { WindowOf(form); }
    void HoldScreen(std::function<void()> emergencyKey) override;
    void ReleaseScreen() override;
    // Exam mode's backdrop while the screen is held (tests look at it); null otherwise.
    QWidget* BackdropWindow() const;
    // Under Qt's override cursor (the wait cursor), which Qt puts on every window at once.
    void WhileBusy(const std::function<void()>& work) override;

    // What stands for a screen, a control or a timer (tests look at them); a screen's window
    // and widgets are built if they are not yet.
    QWidget* WindowOf(const TForm& form) const;
    QWidget* WidgetOf(const TControl& control) const;
    QTimer* TimerOf(const TTimer& timer) const;

    // Runs `then` once, on the event loop, after the screen's window has first been painted.
    void AfterFirstPaint(const TForm& form, std::function<void()> then);
    // The desktop session or the system ends the program, as the main loop hears it while it
    // runs (Run): first asked, by the session manager's request to save (commitDataRequest,
    // which a logout that can still be cancelled sends first; the program may bring what it
    // keeps up to date, it never refuses); then told: the session manager's "die" (a Quit
    // event to the application, which the windows' refusal to close would otherwise turn
    // away), SIGTERM, SIGHUP, SIGINT (SignalWatch.h: on the main loop, not in the handler), or
    // the display going away with the session (Qt then calls exit(); an exit handler tells).
    // After OnSessionEnd every running loop ends, a message's included. Each is called
    // directly, on the user-interface thread.
    std::function<void()> OnSessionEnding;
    std::function<void()> OnSessionEnd;

    erudion::PictureStore& Pictures() { return *store_; }

    // Makes "Tahoma" available: the system's, else fonts-wine's, else Qt falls back to the
    // nearest sans font.
    static void EnsureTahoma();

  private:
    class FormPeer;
    class TimerPeer;
    class SessionWatch;
    class Notice;
    class Hold;

    FormPeer* PeerOf(const TForm& form) const;
    // TApplication::SetActive told of every change of Qt's application state that lasts.
    void WatchActivation(TApplication& application);
    // How long Qt's word that no window of the program is active must stand to be a loss.
    static constexpr int kPassingLoss = 300;  // milliseconds
    // A window of the program's kept above exam mode's backdrop, while the screen is held.
    void KeepAboveBackdrop(QWidget& window);

    std::unique_ptr<erudion::PictureStore> store_;
    PictureSource pictures_;
    // In the order of creation; the first is the main window, which owns the others' windows.
    std::vector<std::unique_ptr<FormPeer>> forms_;
    std::unique_ptr<Notice> notice_;
    // A loss of the focus not yet told (WatchActivation): when it began, and its wait.
    std::unique_ptr<QTimer> activation_;
    std::chrono::milliseconds lostAt_{0};
    std::unique_ptr<Hold> hold_;  // exam mode's, while the screen is held
    // The frame the window system last put round a screen's window (none known yet: empty).
    QMargins knownFrame_;
};

QString ToQt(const std::string& utf8);
std::string FromQt(const QString& text);

}  // namespace vcl
