#include "programs/erudion/Startup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
constexpr std::string_view kResultsOption = "--results-folder";
constexpr std::string_view kUsage = "usage: erudion [--riddles FOLDER] [--results-folder FOLDER]";

// The folders the command line names: the riddle set's and the results folder (the working
// folder when it names none). Each option takes the next word, whatever it looks like, or its
// folder after '='; given without one (last, `--riddles=`, or another word that begins with
// it), it leaves `complete` false.
struct FolderOptions {
    std::optional<std::string> riddles;
    std::optional<std::string> results;
    bool complete = true;
};

// A message's lines as one line of standard error.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

FolderOptions ReadFolderOptions(const std::vector<std::string>& arguments) {
    FolderOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        for (const auto& [name, folder] :
             {std::pair{kRiddlesOption, &options.riddles}, {kResultsOption, &options.results}}) {
            if (argument.rfind(name, 0) != 0) continue;
            if (argument == name && i + 1 < arguments.size())
                *folder = arguments[++i];
            else if (argument.size() > name.size() + 1 && argument[name.size()] == '=')
                *folder = std::string(argument.substr(name.size() + 1));
            else
                options.complete = false;
            break;
        }
    }
    return options;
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
    const FolderOptions options = ReadFolderOptions(arguments);
    if (!options.complete) {
        system.ErrorLine(std::string(kUsage));
        return 2;
    }
    // A results folder named on the command line (the menu's launcher names the one the PC
    // keeps its results in) becomes the working folder; one that cannot be entered ends the
    // start with the message of a folder that cannot be written.
    std::string folderProblem;
    if (options.results) {
        if (const int failure = ChangeWorkingFolder(*options.results); failure != 0)
            folderProblem = FolderProbeMessage(*options.results, failure);
    }
    // The master answer is read once, before anything else can change the environment: the
    // variable, else the key file in the results folder, else the built-in default.
    // (A folder not entered has no key file to read: the start ends with its message.)
    std::optional<std::variant<AnswerCheck, MasterKeyProblem>> master;
    if (folderProblem.empty()) master = ChooseMasterAnswer(variable, ".");
    const auto* keyProblem = master ? std::get_if<MasterKeyProblem>(&*master) : nullptr;
    if (keyProblem) system.ErrorLine("erudion: " + MasterKeyProblemText(*keyProblem));
    if (const std::string problem = system.DisplayProblem(); !problem.empty()) {
        system.ErrorLine("erudion: " + problem);
        return 1;
    }
    // The results folder (the working folder) must take a file and let it go again before
    // anything is started: else the first save would be the first to find it out.
    if (folderProblem.empty()) {
        if (const int failure = ProbeFolder(".", HostName()); failure != 0) {
            const std::string here = WorkingFolder();
            folderProblem = FolderProbeMessage(here.empty() ? "." : here, failure);
        }
    }
    if (!folderProblem.empty()) system.ErrorLine("erudion: " + OneLine(folderProblem));

    // A riddle set of the teacher's own (RiddleFolder.h): its files read now, its pictures
    // decoded ahead with the title picture while the window system starts; the title screen
    // waits until they all have been (the set is checked whole before it shows). Declared
    // before the backend, which reads the set's bytes as long as it decodes.
    std::optional<RiddleFolderRead> riddles;
    const std::unique_ptr<StartupBackend> windows = system.MakeBackend();
    if (auto folder = RiddleFolderToUse(options.riddles)) {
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
    Erudion program(application, std::move(std::get<AnswerCheck>(*master)));
    // A damaged set: its message (said on stderr too), and the program ends before anything is
    // written.
    const auto pictureProblem = [&windows](int k) {
        return windows->PictureProblem(StagePictureName(k));
    };
    if (riddles) {
        if (const auto problem = CheckRiddlePictures(*riddles, pictureProblem)) {
            system.ErrorLine("erudion: " + OneLine(RiddleFolderProblemMessage(*problem)));
        }
        if (!program.UseRiddleSet(*riddles, pictureProblem)) return 1;
    }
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
