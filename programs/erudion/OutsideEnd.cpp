#include "programs/erudion/OutsideEnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <cstdlib>

#include "ui/screens/Erudion.h"

namespace erudion {

namespace {

// The program to save when the process ends by exit() while the loop runs; null otherwise.
Erudion* gRunning = nullptr;

void SaveOnExit() {
    if (Erudion* program = std::exchange(gRunning, nullptr)) program->EndFromOutside();
}

}  // namespace

OutsideEnd::OutsideEnd(Erudion& program) : program_(program), signals_([this](int) { End(); }) {
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager&) { program_.SessionEnding(); });
    static const bool registered = std::atexit(SaveOnExit) == 0;
    (void)registered;
    gRunning = &program_;
}

OutsideEnd::~OutsideEnd() { gRunning = nullptr; }

bool OutsideEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        End();
        return true;
    }
    return false;
}

void OutsideEnd::End() {
    gRunning = nullptr;
    program_.EndFromOutside();
    // The core has asked the application to end; this ends every loop, a message's included.
    QCoreApplication::exit(0);
}

}  // namespace erudion
