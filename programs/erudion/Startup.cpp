#include "programs/erudion/Startup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "programs/erudion/MasterAnswerSetup.h"
#include "store/MasterKeyFile.h"
#include "store/Resume.h"
#include "sys/Files.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Unit1.h"

namespace erudion {

namespace {

constexpr std::string_view kRiddlesOption = "--riddles";

// The riddle folder the command line names: nothing when it names none; an empty folder when
// the option is given without one (`--riddles` last, `--riddles=`, or another word that begins
// with it).
std::optional<std::string> RiddlesOption(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == kRiddlesOption && i + 1 < arguments.size()) return arguments[i + 1];
        if (argument.rfind(kRiddlesOption, 0) == 0) {
            if (argument.size() > kRiddlesOption.size() + 1 &&
                argument[kRiddlesOption.size()] == '=')
                return std::string(argument.substr(kRiddlesOption.size() + 1));
            return std::string();
        }
    }
    return std::nullopt;
}

}  // namespace

int RunStartup(StartupSystem& system) {
    const std::vector<std::string> arguments = system.Arguments();
    const std::optional<std::string> variable = system.MasterAnswerVariable();
    // A new master answer's key file, from a terminal; no display needed.
    if (!arguments.empty() && arguments[0] == kSetMasterAnswerOption) {
        if (arguments.size() > 1) {
            system.ErrorLine("erudion: " + arguments[0] + " takes no arguments");
            return 2;
        }
        const std::string here = WorkingFolder();
        return SetMasterAnswer(*OpenTerminal(), here.empty() ? "." : here, variable.has_value());
    }
    const std::optional<std::string> riddlesOption = RiddlesOption(arguments);
    if (riddlesOption && riddlesOption->empty()) {
        system.ErrorLine("usage: erudion [--riddles FOLDER]");
        return 2;
    }
    // The master answer is read once, before anything else can change the environment: the
    // variable, else the key file in the results folder, else the built-in default.
    auto master = ChooseMasterAnswer(variable, ".");
    const auto* keyProblem = std::get_if<MasterKeyProblem>(&master);
    if (keyProblem) system.ErrorLine("erudion: " + MasterKeyProblemText(*keyProblem));
    if (const std::string problem = system.DisplayProblem(); !problem.empty()) {
        system.ErrorLine("erudion: " + problem);
        return 1;
    }
    // The results folder (the working folder) must take a file and let it go again before
    // anything is started: else the first save would be the first to find it out.
    std::string folderProblem;
    if (const int failure = ProbeFolder(".", HostName()); failure != 0) {
        const std::string here = WorkingFolder();
        folderProblem = FolderProbeMessage(here.empty() ? "." : here, failure);
        std::string line = folderProblem;
        std::replace(line.begin(), line.end(), '\n', ' ');
        system.ErrorLine("erudion: " + line);
    }

    // A riddle set of the teacher's own (RiddleFolder.h): its files read now, its pictures
    // decoded ahead with the title picture while the window system starts; the title screen
    // waits until they all have been (the set is checked whole before it shows). Declared
    // before the backend, which reads the set's bytes as long as it decodes.
    std::optional<RiddleFolderRead> riddles;
    const std::unique_ptr<StartupBackend> windows = system.MakeBackend();
    if (auto folder = RiddleFolderToUse(riddlesOption)) {
        riddles = ReadRiddleFolder(*folder);
        if (const auto* set = std::get_if<RiddleFolder>(&*riddles)) windows->UseSetPictures(*set);
    }
    windows->DecodeAhead();
    system.StartWindowSystem();

    vcl::TApplication application(windows->Backend(), system.ProgramName());
    if (keyProblem) {
        windows->Backend().ShowMessage(application.MessageTitle(),
                                       MasterKeyProblemText(*keyProblem), true);
        return 1;
    }
    if (!folderProblem.empty()) {
        windows->Backend().ShowMessage(application.MessageTitle(), folderProblem, true);
        return 1;
    }
    Erudion program(application, std::move(std::get<AnswerCheck>(master)));
    // A damaged set: its message, and the program ends before anything is written.
    if (riddles && !program.UseRiddleSet(*riddles, [&windows](int k) {
            return windows->PictureProblem(StagePictureName(k));
        }))
        return 1;
    program.CreateForms();
    program.RecoverInterruptedRuns();
    windows->AfterFirstPaint(*program.Form1, [&] {
        system.AfterTitlePainted([&windows] { windows->DecodeRest(); });
        program.ReportRecoveredRuns();
    });
    // The end of the desktop session: the run's journal brought up to date when the session
    // asks, the run's line saved when the program is to end.
    windows->OnSessionEnd([&program] { program.SessionEnding(); },
                          [&program] { program.EndFromOutside(); });
    application.Run();
    return 0;
}

}  // namespace erudion
