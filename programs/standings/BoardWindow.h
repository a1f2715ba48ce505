#pragma once
// erudion-standings --live --window: the live board in a small window of its own, for a start
// from the desktop menu with no terminal. The window only wires the board (LiveBoard.h) to a
// timer and two buttons: it shows where the page is and when it was last written, opens the page
// in the browser, says so when no browser could be started, and «Остановить» (or closing the
// window) writes the last page, the one that says the board has stopped, as Ctrl+C does in the
// terminal.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <ostream>

#include "programs/standings/LiveBoard.h"

namespace erudion {
class StopRequest;
}

namespace erudion::standings {

class BoardWindow : public QWidget {
  public:
    // Reads and writes nothing yet: Start does.
    explicit BoardWindow(const LiveOptions& options);

    const std::filesystem::path& Page() const { return board_.Page(); }
    // The first update now, then one every kBoardInterval.
    void Start();

    // Reads the folder and writes the page now, as the timer does every kBoardInterval; the
    // first page written is opened in the browser unless LiveOptions::Open is off.
    void Update();
    // Writes the last page and closes the window; once.
    void Stop();
    bool Stopped() const { return stopped_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OpenPage();

    LiveBoard board_;
    std::filesystem::path shownPage_;
    bool openPending_;
    bool stopped_ = false;
    QTimer timer_;
    QLabel* page_;
    QLabel* updated_;
    QLabel* browser_;  // empty, or that no browser could be started
    QLabel* problem_;  // empty, or why the page could not be written
    QPushButton* open_;
    QPushButton* stop_;
};

// The window's run, given to RunStandings (Cli.h) by the program: the page's name checked as the
// terminal board checks it, then the window until it is stopped, by its button, its closing or
// one of `stop`'s signals.
int RunBoardWindow(const LiveOptions& options, std::ostream& err, StopRequest& stop);

// erudion-standings with --window among `args`: Qt's application made first, then the command;
// what it would print goes to the terminal, if any, and a failure is shown in a message box.
int RunStandingsWithWindow(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace erudion::standings
