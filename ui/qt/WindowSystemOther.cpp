/*
 * Satisfies each call without touching a window: the keyboard is never held, margins are zero.
 */
#include "ui/qt/WindowSystem.h"

namespace vcl {

bool HoldKeyboard(QWidget&) { return false; }

void ReleaseKeyboard() {}

void SetOwner(QWidget&, QWidget*) {}

void SkipTaskbar(QWidget&) {}

QMargins ExpectedFrame(QWidget&) { return {}; }

QMargins FrameNow(QWidget&) { return {}; }

}  // namespace vcl
