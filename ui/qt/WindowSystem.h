#pragma once
// What passes between a screen's window and the window system beyond what Qt handles. Under
// X11: a screen owned by the main window gets no taskbar entry of its own, and the window
// manager is asked in advance what frame it will put round a window. Elsewhere (Wayland, the
// offscreen platform of the tests) nothing is done and nothing is known. Frames are in the
// window's own pixels, as its geometry is (Qt's scale factor taken out).
#include <QMargins>

class QWidget;

namespace vcl {

// Exam mode's hold on the keyboard: every key goes to this program while it holds it (to the
// window that has the focus, if it is one of the program's, else to `window`), none to the window
// manager's shortcuts. Released by ReleaseKeyboard, by a grab of the program's own (a drop-down's),
// or when `window` is unmapped; the X server releases it when the process ends, however it ends.
// False where it cannot be held.
bool HoldKeyboard(QWidget& window);
void ReleaseKeyboard();

// Tells the window manager that `window` belongs to `owner` (kept above it, raised with it);
// `owner` null: to no window. For a window already mapped too.
void SetOwner(QWidget& window, QWidget* owner);

// Marks a top-level window, before it is mapped, as one the taskbar leaves out.
void SkipTaskbar(QWidget& window);

// The frame the window manager will put round `window`, not yet mapped, if it says so within a
// moment; empty otherwise.
QMargins ExpectedFrame(QWidget& window);

// The frame the window manager says it has put round `window` now; empty if it says none.
QMargins FrameNow(QWidget& window);

}  // namespace vcl
