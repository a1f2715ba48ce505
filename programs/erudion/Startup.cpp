#include "programs/erudion/Startup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "programs/erudion/HelpPage.h"
#include "programs/erudion/MasterAnswerSetup.h"
#include "store/MasterKeyFile.h"
#include "store/Resume.h"
#include "sys/ExamSetting.h"
#include "sys/Files.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Unit1.h"

namespace erudion {

namespace {

// What the command line asks for: the quiz (with a riddle folder, a results folder, or not),
// the help, the version, a new master answer, or a refusal with the one line that says why.
struct Command {
    enum Kind { kQuiz, kHelp, kVersion, kSetMasterAnswer, kRefused } kind = kQuiz;
    std::optional<std::string> riddles;
    std::optional<std::string> results;
    std::string problem;
    bool exam = false;
};

Command Refused(std::string problem) {
    Command command;
    command.kind = Command::kRefused;
    command.problem = std::move(problem);
    return command;
}

// A message's lines as one line of standard error.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Read before anything else, with or without a display: the word after `--riddles` or
// `--results-folder` is its folder, whatever it looks like (or the folder comes after '=');
// `--set-master-answer` comes alone; `--help` or `--version` answers at once.
Command ReadCommandLine(const std::vector<std::string>& arguments) {
    Command command;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (const help::Ask ask = help::AskOf(argument); ask != help::Ask::kNothing) {
            Command answer;
            answer.kind = ask == help::Ask::kHelp ? Command::kHelp : Command::kVersion;
            return answer;
        }
        if (argument == kSetMasterAnswerOption) {
            if (arguments.size() > 1)
                return Refused(std::string(argument) + " задаётся без других параметров");
            command.kind = Command::kSetMasterAnswer;
            continue;
        }
        if (argument == kExamOption) {
            command.exam = true;
            continue;
        }
        struct FolderOption {
            std::string_view name;
            std::optional<std::string>* slot;
            const char* what;
        };
        bool named = false;
        for (const FolderOption& option :
             {FolderOption{kRiddlesOption, &command.riddles, "папка набора загадок"},
              FolderOption{kResultsOption, &command.results, "папка результатов"}}) {
            std::optional<std::string> folder;
            if (argument == option.name) {
                folder = i + 1 < arguments.size() ? arguments[++i] : std::string();
            } else if (argument.size() > option.name.size() && argument.starts_with(option.name) &&
                       argument[option.name.size()] == '=') {
                folder = std::string(argument.substr(option.name.size() + 1));
            } else {
                continue;
            }
            if (folder->empty())
                return Refused("после " + std::string(option.name) + " нужна " + option.what);
            if (*option.slot)
                return Refused("параметр " + std::string(option.name) + " задан дважды");
            *option.slot = std::move(folder);
            named = true;
            break;
        }
        if (named) continue;
        if (argument.size() > 1 && argument[0] == '-')
            return Refused(help::UnknownOptionText(argument));
        return Refused("лишний аргумент «" + std::string(argument) + "»");
    }
    return command;
}

// Each line of `text` through `line`.
template <class Line>
void ByLines(const std::string& text, Line line) {
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        line(text.substr(at, end - at));
}

}  // namespace

int RunStartup(StartupSystem& system) {
    const Command command = ReadCommandLine(system.Arguments());
    const help::Page& page = QuizHelpPage();
    switch (command.kind) {
        case Command::kHelp:
            ByLines(help::HelpText(page),
                    [&](const std::string& line) { system.OutputLine(line); });
            return 0;
        case Command::kVersion:
            ByLines(help::VersionText(page),
                    [&](const std::string& line) { system.OutputLine(line); });
            return 0;
        case Command::kRefused:
            system.ErrorLine("erudion: " + command.problem);
            ByLines(help::UsageText(page),
                    [&](const std::string& line) { system.ErrorLine(line); });
            return 2;
        case Command::kSetMasterAnswer:
        case Command::kQuiz:
            break;
    }
    const std::optional<std::string> variable = system.MasterAnswerVariable();
    // A new master answer's key file, from a terminal; no display needed.
    if (command.kind == Command::kSetMasterAnswer) {
        const std::string here = WorkingFolder();
        return SetMasterAnswer(*OpenTerminal(), here.empty() ? "." : here, variable.has_value());
    }
    const std::optional<std::string>& riddlesOption = command.riddles;
    // A results folder named on the command line (the menu's launcher names the one the PC
    // keeps its results in) becomes the working folder; one that cannot be entered ends the
    // start with the message of a folder that cannot be written.
    std::string folderProblem;
    if (command.results) {
        if (const int failure = ChangeWorkingFolder(*command.results); failure != 0)
            folderProblem = FolderProbeMessage(*command.results, failure);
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

    // A riddle set of the teacher's own (RiddleFolder.h): its files read now, before the title
    // screen, and each picture's header looked at then where the system reads a header without
    // the pixels (Linux); the pictures are decoded after the title has painted (as the built-in
    // ones are), on Windows their headers with them, and no run starts before they all have.
    // Declared before the backend, which reads the set's bytes as long as it decodes.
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
    Erudion program(application, std::move(std::get<AnswerCheck>(*master)));
    // A damaged set: its message (said on stderr too), and the program ends before anything is
    // written: at once when the files tell, else once its pictures have been decoded.
    const auto sayRefused = [&system](const std::string& message) {
        system.ErrorLine("erudion: " + OneLine(message));
    };
    if (riddles) {
        // Each header read once: its word is asked for stderr and for the message alike.
        std::array<std::optional<std::string>, kStageCount> headers;
        const auto headerProblem = [&windows, &headers](int k) {
            std::optional<std::string>& header = headers[k - 1];
            if (!header) header = windows->PictureHeaderProblem(StagePictureName(k));
            return *header;
        };
        if (const auto problem = CheckRiddlePictures(*riddles, headerProblem))
            sayRefused(RiddleFolderProblemMessage(*problem));
        if (!program.UseRiddleSet(*riddles, headerProblem)) return 1;
        program.DecodeSetPictures(
            {[&windows] { windows->DecodeRest(); },
             [&windows] { return windows->SetPicturesDecoded(); },
             [&windows] { windows->WaitSetPictures(); },
             [&windows](int k) { return windows->PictureProblem(StagePictureName(k)); },
             sayRefused});
    }
    program.CreateForms();
    const bool exam = command.exam || ExamSettingOn();
    program.RecoverInterruptedRuns();
    windows->AfterFirstPaint(*program.Form1, [&] {
        system.AfterTitlePainted([&windows] { windows->DecodeRest(); });
        system.SoonAfterTitle([&program] { program.AwaitSetPictures(); });
        program.ReportRecoveredRuns();
        // Exam mode holds the screen from the title's first paint on, which it never delays.
        if (exam) program.StartExam();
    });
    // The end of the desktop session: the run's journal brought up to date when the session
    // asks, the run's line saved when the program is to end.
    windows->OnSessionEnd([&program] { program.SessionEnding(); },
                          [&program] { program.EndFromOutside(); });
    application.Run();
    return program.PicturesRefused() ? 1 : 0;
}

}  // namespace erudion
