#pragma once
// Every way the desktop or the system ends the program from outside, led to the one core entry
// point Erudion::EndFromOutside (the run saves its line first, with no message):
//  - SIGTERM, SIGHUP, SIGINT (SignalWatch: handled on the main loop, not in the handler);
//  - the session manager telling the program to end at logout or shutdown (XSMP "die", which Qt
//    delivers as a Quit event to the application; the windows' refusal to close would
//    otherwise turn it away);
//  - the display going away with the session (Qt then calls exit(); an exit handler saves).
// The session manager's earlier request to save (commitDataRequest, which a logout that can
// still be cancelled sends first) only brings the run's journal up to date and waits for it.
#include <QObject>
#include <memory>

#include "ui/qt/SignalWatch.h"

namespace erudion {

class Erudion;

class OutsideEnd : public QObject {
  public:
    explicit OutsideEnd(Erudion& program);
    ~OutsideEnd() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void End();

    Erudion& program_;
    SignalWatch signals_;
};

}  // namespace erudion
