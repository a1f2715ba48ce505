/*
 * Runs the live board in a Qt window. A timer started by Start calls Update, which reads the
 * folder and writes the page; Stop writes it once more with the last argument true and closes the
 * window. RunBoardWindow owns the window and the event loop, and its second thread turns a stop
 * request into a Stop queued for the GUI thread, so the board and the widgets are touched from
 * that thread alone. RunStandingsWithWindow runs the whole command around it.
 */
#include "programs/standings/BoardWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>
#include <atomic>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>

#include "programs/standings/Cli.h"
#include "sys/Browser.h"
#include "sys/StopRequest.h"

namespace erudion::standings {

namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

BoardWindow::BoardWindow(const LiveOptions& options) : board_(options), openPending_(options.Open) {
    std::error_code ec;
    // The label and the browser get an absolute path; if it cannot be worked out, the name as
    // given serves.
    shownPage_ = std::filesystem::absolute(board_.Page(), ec).lexically_normal();
    if (ec) shownPage_ = board_.Page();

    setWindowTitle(Text("Эрудион — табло"));
    page_ = new QLabel(Text("Табло: " + Utf8Of(shownPage_)), this);
    page_->setObjectName("page");
    page_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page_->setWordWrap(true);
    updated_ = new QLabel(Text("Ещё не обновлено"), this);
    updated_->setObjectName("updated");
    browser_ = new QLabel(this);
    browser_->setObjectName("browser");
    browser_->setWordWrap(true);
    problem_ = new QLabel(this);
    problem_->setObjectName("problem");
    problem_->setWordWrap(true);
    open_ = new QPushButton(Text("Открыть в браузере"), this);
    stop_ = new QPushButton(Text("Остановить"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addWidget(new QLabel(Text("Обновляется каждые 2 с."), this));
    layout->addWidget(updated_);
    layout->addWidget(browser_);
    layout->addWidget(problem_);
    layout->addLayout(buttons);
    resize(560, sizeHint().height());

    connect(open_, &QPushButton::clicked, this, [this] { OpenPage(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(&timer_, &QTimer::timeout, this, [this] { Update(); });
}

void BoardWindow::Start() {
    timer_.start(int(kBoardInterval.count()));
    // A QTimer first fires after a full interval, so the first page needs this direct call.
    Update();
}

void BoardWindow::OpenPage() {
    browser_->setText(OpenInBrowser(shownPage_) ? QString() : Text(kNoBrowserText));
}

void BoardWindow::Update() {
    if (stopped_) return;
    const auto now = std::chrono::system_clock::now();
    const std::string problem = board_.Write(board_.Read(now), now, false);
    problem_->setText(Text(problem));
    // After a failed write the label keeps the time of the last good one, and openPending_ stays
    // set: the browser opens on the first page that is really written.
    if (!problem.empty()) return;
    updated_->setText(Text("Обновлено в " + LocalTimeText(now)));
    if (openPending_) {
        openPending_ = false;
        OpenPage();
    }
}

void BoardWindow::Stop() {
    if (stopped_) return;
    // Set before close(), which comes back here through closeEvent: the second call must return at
    // once, or the last page would be written again.
    stopped_ = true;
    timer_.stop();
    const auto now = std::chrono::system_clock::now();
    problem_->setText(Text(board_.Write(board_.Read(now), now, true)));
    close();
}

void BoardWindow::closeEvent(QCloseEvent* event) {
    Stop();
    event->accept();
}

int RunBoardWindow(const LiveOptions& options, std::ostream& err, StopRequest& stop) {
    BoardWindow window(options);
    if (std::optional<std::string> refused = RefusedPageName(window.Page())) {
        err << "erudion-standings: " << *refused << '\n';
        return kExitFailure;
    }
    window.show();
    window.Start();
    // SIGTERM, SIGINT or SIGHUP (the session ending, `kill`) stop the board as its button does;
    // the same waits reap the browser's xdg-open.
    std::atomic<bool> ended = false;
    std::thread watcher([&] {
        while (!ended) {
            if (!stop.Wait(std::chrono::milliseconds(200))) continue;
            // Widgets belong to the GUI thread, so Stop is queued to the event loop instead of
            // being called from the watcher.
            QMetaObject::invokeMethod(
                &window, [&window] { window.Stop(); }, Qt::QueuedConnection);
            return;
        }
    });
    QApplication::exec();
    // The watcher uses `window` and `ended` by reference, so it must be joined before they go out
    // of scope; it sees the flag after its current wait, of about 200 ms at most.
    ended = true;
    watcher.join();
    return kExitOk;
}

int RunStandingsWithWindow(int argc, char** argv, const std::vector<std::string>& args) {
    StopRequest stop;  // before Qt starts its threads
    QApplication application(argc, argv);
    // Collected in strings because the error text is needed twice, for the terminal and for the
    // box.
    std::ostringstream out, err;
    const int status =
        RunStandings(args, out, err, [&](const LiveOptions& options, std::ostream& err) {
            return RunBoardWindow(options, err, stop);
        });
    std::cout << out.str() << std::flush;
    std::cerr << err.str() << std::flush;
    if (status == kExitFailure && !err.str().empty())
        QMessageBox::critical(nullptr, Text("Эрудион — табло"), Text(err.str()));
    return status;
}

}  // namespace erudion::standings
