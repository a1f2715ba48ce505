#include "ui/qt/WindowSystem.h"

namespace vcl {

void SkipTaskbar(QWidget&) {}

QMargins ExpectedFrame(QWidget&) { return {}; }

QMargins FrameNow(QWidget&) { return {}; }

}  // namespace vcl
