#pragma once
// Эрудион's start-up, one sequence for every system: the arguments, the master answer, the
// riddle set, the screens, the offers after the title screen's first paint and the end of the
// session. It knows no window system: each system's `main` (MainPosix.cpp, MainWin32.cpp)
// gives it a StartupSystem, and that makes the backend, reached through StartupBackend.
//
// The order of the work:
//  1. the command line (HelpPage.h): `--help` and `--version` answer on standard output,
//     status 0; an unknown option, a stray word, or a `--riddles` or `--results-folder`
//     without its folder gets one line and the usage on standard error, status 2;
//     `--set-master-answer` (alone) writes a key file and ends;
//  2. the results folder named by `--results-folder` entered (it becomes the working folder);
//     one that cannot be is said as a folder that cannot take a file (step 4);
//  3. the master answer: the variable, else the key file in the results folder (the working
//     folder), else the built-in default; a damaged key file is said on stderr and, once there
//     is a display, in a message; the program then ends with status 1;
//  4. no display (where the system can tell): one line, status 1; then the results folder
//     tried (ProbeFolder): one that cannot take a file and let it go is named, with why, on
//     stderr and, once there is a display, in a message, and the program ends with status 1,
//     nothing started;
//  5. the backend, the riddle set read and its pictures handed to the backend, the decoding
//     ahead started (what the title screen waits for first: the title picture), the window
//     system started (the system chooses its platform first: on Linux X11 wherever an X server
//     answers);
//  6. the program: the set checked as far as its files tell without decoding a picture (its
//     layout, riddles.txt, each picture's header; a damaged one ends it with its message, said
//     on stderr too), the screens built, interrupted runs recovered (with a set, once its
//     pictures have decoded); once the title screen has painted, the other pictures (a set's
//     among them) as the system has them decoded and the offers (with a set: a second later,
//     once its pictures have been waited for and checked; a picture that does not decode ends
//     the program as above, before any run has started, and «Пройти эрудион» waits for them
//     too); then exam mode if `--exam` or the system's setting (sys/ExamSetting.h) asks
//     for it; the session's end led to the program.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/RiddleFolder.h"
#include "ui/screens/StageForm.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

// What the sequence asks of a backend. The Qt and the Windows backends have the same members
// for it (StartupBackendOf).
class StartupBackend {
  public:
    virtual ~StartupBackend() = default;
    virtual vcl::TBackend& Backend() = 0;
    // The set's pictures instead of the built-in ones of the same names (the set outlives the
    // backend).
    virtual void UseSetPictures(const RiddleFolder& set) = 0;
    // Starts decoding what the title screen waits for: the title picture.
    virtual void DecodeAhead() = 0;
    // Starts decoding the other pictures (a set's among them), if they are not on their way
    // already.
    virtual void DecodeRest() = 0;
    // What a set's picture's header says against it, without decoding it (empty: nothing).
    virtual std::string PictureHeaderProblem(const std::string& name) = 0;
    // Whether the set's pictures have all been decoded; never waits.
    virtual bool SetPicturesDecoded() = 0;
    // Waits until they have.
    virtual void WaitSetPictures() = 0;
    // The decoder's word on a picture (empty: it shows), waiting for it.
    virtual std::string PictureProblem(const std::string& name) = 0;
    virtual void AfterFirstPaint(const vcl::TForm& form, std::function<void()> then) = 0;
    // The session ends: `ending` when the session first asks (bring the journal up to date),
    // `end` when the program is to end.
    virtual void OnSessionEnd(std::function<void()> ending, std::function<void()> end) = 0;
};

// What each system's `main` gives the sequence.
class StartupSystem {
  public:
    virtual ~StartupSystem() = default;
    // The command line after the program's name, in UTF-8.
    virtual std::vector<std::string> Arguments() const = 0;
    // ERUDION_MASTER_ANSWER; nothing when it is not set.
    virtual std::optional<std::string> MasterAnswerVariable() const = 0;
    // One line on standard error, where that leads somewhere.
    virtual void ErrorLine(const std::string& line) = 0;
    // One line on standard output, where that leads somewhere.
    virtual void OutputLine(const std::string& line) = 0;
    // Empty when a display can be used (or the system cannot tell); else what to say.
    virtual std::string DisplayProblem() = 0;
    // The program's name: the title of its messages.
    virtual std::string ProgramName() const = 0;
    // The backend, with the pictures built into the program; made once.
    virtual std::unique_ptr<StartupBackend> MakeBackend() = 0;
    // The window system started (after the pictures' decoding has).
    virtual void StartWindowSystem() = 0;
    // The title screen has painted: `decodeRest` is called when the other pictures are best
    // decoded on this system.
    virtual void AfterTitlePainted(std::function<void()> decodeRest) = 0;
    // The title screen has painted: `then` is called a second later, when the program may wait
    // for the pictures without keeping the title screen off the display (under Wine a window's
    // painting reaches the display only once the program's thread is back at its messages).
    virtual void SoonAfterTitle(std::function<void()> then) = 0;
};

// The whole start-up and the program's run; its exit status.
int RunStartup(StartupSystem& system);

// The pictures of a riddle set by the names the screens show them under ("stage01.jpg").
template <class SetPicture>
std::vector<SetPicture> SetPicturesOf(const RiddleFolder& set);

// A backend with the members the sequence uses: Pictures() (UseSetPictures, DecodeAhead,
// DecodeRest, HeaderProblem, SetDecoded, WaitSetDecoded, Problem), AfterFirstPaint,
// OnSessionEnding, OnSessionEnd. Owns it.
template <class B>
class StartupBackendOf final : public StartupBackend {
  public:
    template <class... Arguments>
    explicit StartupBackendOf(Arguments&&... arguments)
        : backend(std::forward<Arguments>(arguments)...) {}

    B backend;

    vcl::TBackend& Backend() override { return backend; }
    void UseSetPictures(const RiddleFolder& set) override {
        using SetPicture =
            typename std::remove_reference_t<decltype(backend.Pictures())>::SetPicture;
        backend.Pictures().UseSetPictures(SetPicturesOf<SetPicture>(set));
    }
    void DecodeAhead() override { backend.Pictures().DecodeAhead(); }
    void DecodeRest() override { backend.Pictures().DecodeRest(); }
    std::string PictureHeaderProblem(const std::string& name) override {
        return backend.Pictures().HeaderProblem(name);
    }
    bool SetPicturesDecoded() override { return backend.Pictures().SetDecoded(); }
    void WaitSetPictures() override { backend.Pictures().WaitSetDecoded(); }
    std::string PictureProblem(const std::string& name) override {
        return backend.Pictures().Problem(name);
    }
    void AfterFirstPaint(const vcl::TForm& form, std::function<void()> then) override {
        backend.AfterFirstPaint(form, std::move(then));
    }
    void OnSessionEnd(std::function<void()> ending, std::function<void()> end) override {
        backend.OnSessionEnding = std::move(ending);
        backend.OnSessionEnd = std::move(end);
    }
};

template <class SetPicture>
std::vector<SetPicture> SetPicturesOf(const RiddleFolder& set) {
    std::vector<SetPicture> pictures;
    for (int k = 1; k <= kStageCount; ++k) {
        const std::string& bytes = set.pictures[k - 1];
        pictures.push_back({StagePictureName(k),
                            {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}});
    }
    return pictures;
}

}  // namespace erudion
