// The board's own window on a real X server (board_window.sh starts Xvfb): its labels, its
// buttons, and the page it leaves behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "programs/standings/BoardWindow.h"
#include "programs/standings/TempFolder.h"

namespace erudion::standings {
namespace {

namespace fs = std::filesystem;

// How long a window's update may take on a loaded machine; waiting ends as soon as it shows.
constexpr int kWaitMs = 30000;

// A file that is missing or cannot be opened reads as an empty string, so a caller can poll for a
// file that another process has not created yet.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A label that does not exist gives a text naming it, never an empty string, so a check for ""
// fails on a missing label instead of passing.
std::string LabelText(const BoardWindow& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(name);
    return label ? label->text().toStdString() : "(no label " + std::string(name) + ")";
}

// Finds the button by its exact visible text, at any depth in the window; a renamed button gives
// nullptr.
QPushButton* Button(const BoardWindow& window, const char* text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text)) return button;
    return nullptr;
}

// PATH for the test's length: only `folder`, which holds an xdg-open or nothing.
class PathOnly {
  public:
    // The old value is copied before setenv runs, because the pointer from getenv may not outlive
    // a change to the variable.
    explicit PathOnly(const fs::path& folder) : old_(std::getenv("PATH")) {
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

class BoardWindowTest : public ::testing::Test {
  protected:
    // With `open` false, Start leaves the browser alone, so whatever reaches the browser or its
    // label comes from the button.
    LiveOptions Options(bool open) const {
        LiveOptions options;
        options.Folder = (folder_.Path() / "results").string();
        options.Open = open;
        return options;
    }
    fs::path PageFile() const { return folder_.Path() / "results" / "board.html"; }

    void SetUp() override { fs::create_directories(folder_.Path() / "results"); }

    TempFolder folder_;
};

TEST_F(BoardWindowTest, ShowsWhereThePageIsAndWhenItWasLastWritten) {
    BoardWindow window(Options(false));
    window.show();
    window.Start();
    EXPECT_EQ(LabelText(window, "page"), "Табло: " + PageFile().lexically_normal().string());
    // Read straight after Start with no event loop in between, so the first page and its label
    // must be made inside Start itself, not by the timer. The wait below runs the event loop,
    // which the timer needs to fire.
    const std::string first = LabelText(window, "updated");
    EXPECT_TRUE(first.starts_with("Обновлено в ")) << first;
    EXPECT_NE(ReadAll(PageFile()).find("data-stopped=\"0\""), std::string::npos);
    // The timer writes the page again, and the label follows it.
    QTRY_VERIFY_WITH_TIMEOUT(LabelText(window, "updated") != first, kWaitMs);
    EXPECT_TRUE(LabelText(window, "updated").starts_with("Обновлено в "));
    EXPECT_EQ(LabelText(window, "problem"), "");
}

TEST_F(BoardWindowTest, StopWritesTheStoppedPageAndClosesTheWindow) {
    BoardWindow window(Options(false));
    window.show();
    window.Start();
    QPushButton* stop = Button(window, "Остановить");
    ASSERT_NE(stop, nullptr);
    // The click is delivered before mouseClick returns, so the checks after it need no waiting:
    // the stopped page must already be on disk when the window goes.
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(window.Stopped());
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(ReadAll(PageFile()).find("data-stopped=\"1\""), std::string::npos);
}

TEST_F(BoardWindowTest, ClosingTheWindowStopsTheBoardAsTheButtonDoes) {
    BoardWindow window(Options(false));
    window.show();
    window.Start();
    window.close();
    EXPECT_TRUE(window.Stopped());
    EXPECT_NE(ReadAll(PageFile()).find("data-stopped=\"1\""), std::string::npos);
}

TEST_F(BoardWindowTest, WithoutABrowserTheWindowSaysSo) {
    const fs::path empty = folder_.Path() / "no-programs";
    fs::create_directories(empty);
    // Declared before the window, so the narrowed PATH outlives it and is restored last.
    PathOnly path(empty);
    BoardWindow window(Options(true));
    window.show();
    window.Start();
    EXPECT_EQ(LabelText(window, "browser"), std::string(kNoBrowserText));
    // Asked again by the button: the same answer.
    window.findChild<QLabel*>("browser")->clear();
    // The label was emptied just above, so the text checked next can only come from this click,
    // not from Start.
    QTest::mouseClick(Button(window, "Открыть в браузере"), Qt::LeftButton);
    EXPECT_EQ(LabelText(window, "browser"), std::string(kNoBrowserText));
}

TEST_F(BoardWindowTest, TheButtonHandsThePageToXdgOpen) {
    const fs::path programs = folder_.Path() / "programs";
    const fs::path asked = folder_.Path() / "asked";
    folder_.Write("programs/xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + asked.string() + "'\n");
    // Without the execute permission the file would not count as a program.
    fs::permissions(programs / "xdg-open", fs::perms::owner_all);
    PathOnly path(programs);
    BoardWindow window(Options(false));
    window.show();
    window.Start();
    QTest::mouseClick(Button(window, "Открыть в браузере"), Qt::LeftButton);
    EXPECT_EQ(LabelText(window, "browser"), "");
    const std::string expected = PageFile().lexically_normal().string() + "\n";
    // The program runs as a separate process, so its file is polled; comparing the final newline
    // too means a half-written line is not accepted.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(asked) == expected, kWaitMs);
}

}  // namespace
}  // namespace erudion::standings

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets need a QApplication, so it is made before the tests run and lives until they end.
    QApplication qt(argc, argv);
    // Tests close their windows while others are still to come in the same process, so the last
    // window closing must not ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
