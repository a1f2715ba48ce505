#pragma once
// A screen's top-level window, as the window system sees it. The main window has the taskbar
// entry; every other screen is owned by it (the window system knows it so) and has none. The
// first showing centres the window, frame and all, on the desktop's work area; later showings
// keep its place (where the window system lets a program place its windows: not on Wayland). A
// minimised window comes straight back, restored, raised and active (on Wayland, which never
// restores a window, it is shown afresh): there is no taskbar entry to bring it back from, and a
// pupil must not lose the quiz. Close requests from the window system go to the screen, which
// decides. Each carries the program's icon (the first window from just after its first paint).
// Knows nothing of the controls: before it centres the window with a frame, it tells the screen
// (OnFrame), which may make itself smaller to fit.
#include <QIcon>
#include <QMargins>
#include <QWidget>
#include <functional>

#include "ui/vcl/Vcl.h"

namespace vcl {

// The program's icon, at every size a window carries it.
QIcon ProgramIcon();
// Whether it has been made yet (a window built before gets it once it has painted).
bool ProgramIconMade();

class ScreenWindow : public QWidget {
  public:
    // owner: the main window, or null for the main window itself. knownFrame: the frame the
    // window system last put round a screen's window, shared by all screens; a window not yet
    // framed is assumed to get the same.
    ScreenWindow(TForm& form, QWidget* owner, QMargins& knownFrame);

    // Shows the window (the first time centred).
    void Present();

    // Called with the frame round the window just before the window is centred with it.
    std::function<void(QMargins frame)> OnFrame;

    // The desktop's work area, which windows are centred in.
    static QRect WorkArea();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // Restores a window minimised, if it is still showing and minimised.
    void ComeBack();
    // Minimised as the widget or as its window knows it.
    bool Minimised() const;
    // Centres the window again if the frame round it is known and not the one it was centred
    // with; whether it is known.
    bool CentreInFrame();
    // Looks for the frame `tries` times more, kFrameWait apart, until it is known.
    void AwaitFrame(int tries);
    static constexpr int kFrameWait = 100;  // ms
    static constexpr int kFrameWaits = 10;
    QMargins Frame() const;
    void Centre(QMargins frame);

    TForm& form_;
    QMargins& knownFrame_;
    bool shownBefore_ = false;
    bool watchingState_ = false;
    bool iconGiven_ = false;  // the icon set, or on its way once the window has painted
    bool centring_ = false;   // until the window system has shown the frame it really put round
    QMargins centredWith_;
};

}  // namespace vcl
