/*
 * Runs one command of the riddle-set tool and turns its outcome into console lines and an exit
 * status. RunRiddles answers the help words itself and hands the remaining arguments to Make,
 * Check, Try or Sheet, each of which checks their number before it reads a set. The work on the
 * sets is done by MakeSet, CheckSet and ReadSetText; the code here prints what they return. A
 * std::exception thrown by a command is caught in RunRiddles and ends with status 2.
 */
#include "programs/riddles/Cli.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/AnswerRules.h"
#include "core/quiz/SlowDigest.h"
#include "programs/riddles/HelpPage.h"
#include "programs/riddles/MakeSet.h"
#include "programs/riddles/SetFolder.h"
#include "sys/Files.h"

namespace erudion::riddles {

namespace fs = std::filesystem;

namespace {

// How the tool is used, after a problem's line.
std::string Usage() { return help::UsageText(RiddlesHelpPage()); }

std::string SizeText(PictureSize size) {
    return std::to_string(size.width) + " × " + std::to_string(size.height);
}

void Report(const std::vector<Problem>& problems, std::ostream& err) {
    for (const Problem& problem : problems) err << ProblemText(problem) << "\n";
}

// The count `--iterations` gives, or nothing after saying on `err` why it gives none.
std::optional<std::uint32_t> GivenIterations(std::string_view text, std::ostream& err) {
    const auto count = ParseSetIterations(text);
    if (!count)
        err << "erudion-riddles: --iterations - число от " << kMinSetIterations << " до "
            << kMaxSetIterations << ", а не «" << text << "»\n";
    return count;
}

// Options and folders may come in any order, and a repeated --name or --iterations replaces the
// earlier value. The arguments are read to the end before MakeSet runs, so a usage error leaves no
// set half made.
int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         const DerivationTime& time) {
    std::vector<std::string> folders;
    std::optional<std::string> name;
    std::optional<std::uint32_t> given;
    AnswerRules rules;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The rule options come from kAnswerRuleNames: an option is "--" and the rule's word. A
        // rule added to that table is accepted here without further code.
        const auto rule = std::find_if(
            std::begin(kAnswerRuleNames), std::end(kAnswerRuleNames),
            [&](const AnswerRuleName& r) { return args[i] == "--" + std::string(r.word); });
        if (rule != std::end(kAnswerRuleNames)) {
            // `rule->rule` is a pointer to a member of AnswerRules, so this sets the one flag that
            // belongs to the word found.
            rules.*rule->rule = true;
        } else if (args[i] == "--name") {
            if (i + 1 == args.size()) {
                err << "erudion-riddles: после --name нужно название набора\n";
                return kExitUsage;
            }
            // Takes the next argument whatever it looks like, so a name may begin with "--"; the
            // increment keeps it from being read again as an option or a folder.
            name = args[++i];
        } else if (args[i].rfind("--name=", 0) == 0) {
            name = args[i].substr(7);
        } else if (args[i] == "--iterations") {
            if (i + 1 == args.size()) {
                err << "erudion-riddles: после --iterations нужно число повторений\n";
                return kExitUsage;
            }
            // The assignment is intended: GivenIterations has already said on `err` why the number
            // was refused, so only the status is left to return.
            if (!(given = GivenIterations(args[++i], err))) return kExitUsage;
        } else if (args[i].rfind("--iterations=", 0) == 0) {
            // 13 is the length of "--iterations=", as 7 above is that of "--name="; the two must
            // change with the words.
            if (!(given = GivenIterations(std::string_view(args[i]).substr(13), err)))
                return kExitUsage;
        } else if (args[i].rfind("--", 0) == 0) {
            // A mistyped --name, not a folder.
            err << "erudion-riddles: " << help::UnknownOptionText(args[i]) << "\n" << Usage();
            return kExitUsage;
        } else {
            folders.push_back(args[i]);
        }
    }
    if (folders.empty() || folders.size() > 2) {
        err << Usage();
        return kExitUsage;
    }
    const fs::path source = PathFromUtf8(folders[0]);
    // With one folder given, the set goes to "riddles" in the working folder.
    const fs::path target = PathFromUtf8(folders.size() > 1 ? folders[1] : "riddles");
    // The derivation is timed only when no count was given. `checkMs` is therefore printed below
    // only in that case.
    const SetIterations count = given ? SetIterations{*given} : ChooseSetIterations(time);
    const MakeResult made = MakeSet(source, target, name, count.iterations, rules);
    // Printed before `written` is looked at, so problems are shown even when the set was made;
    // `written` alone decides the status.
    Report(made.problems, err);
    if (!made.written) {
        err << "Набор не записан: исправьте ошибки выше и запустите make снова.\n";
        return kExitNo;
    }
    out << "Набор «" << made.name << "»\n";
    out << kKeywordListName << ": " << kStageCount << " ключевых слов, кодировка "
        << made.keywordEncoding << "\n";
    if (rules.Any()) out << "Правила ответов: " << AnswerRulesText(rules) << "\n";
    out << "Повторений PBKDF2: " << count.iterations;
    if (given)
        out << " (задано --iterations)\n";
    else
        out << " (проверка ответа на этом компьютере - около "
            << std::max(1L, std::lround(count.checkMs)) << " мс)\n";
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const MadeStage& s = made.stages[stage - 1];
        out << RiddlePictureName(stage) << "  " << SizeText(s.written) << "  из " << s.source;
        // The source's size is added only when the picture was written at a different one.
        if (!(s.written == s.original)) out << " (" << SizeText(s.original) << ")";
        out << "\n";
    }
    out << "Набор записан в папку " << Utf8Path(target) << ".\n"
        << "Проверьте слова: erudion-riddles try " << Utf8Path(target) << " ЭТАП СЛОВО\n"
        << "Храните " << kKeywordListName
        << " там, где его не увидят ученики: не кладите его в папку набора\n"
           "и в папки, открытые с компьютеров учеников.\n";
    return kExitOk;
}

// Prints whatever could be read before the problems, so a damaged set still shows its name, its
// rules and the sizes of its readable pictures. The status depends on `problems` alone.
int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << Usage();
        return kExitUsage;
    }
    const fs::path dir = PathFromUtf8(args[0]);
    const SetCheck check = CheckSet(dir);
    if (check.text) out << "Набор «" << check.text->name << "»\n";
    if (check.text && check.text->rules.Any())
        out << "Правила ответов: " << AnswerRulesText(check.text->rules) << "\n";
    // Stages count from 1 and the arrays from 0. A picture without a size is passed over here.
    for (int stage = 1; stage <= kStageCount; ++stage)
        if (const auto& size = check.sizes[stage - 1])
            out << RiddlePictureName(stage) << "  " << SizeText(*size) << "\n";
    Report(check.problems, err);
    if (!check.problems.empty()) {
        err << "Набор " << Utf8Path(dir) << " неполон или повреждён: Эрудион его не примет.\n";
        return kExitNo;
    }
    out << "Набор цел и читается: riddles.txt и 20 картинок.\n";
    return kExitOk;
}

int Try(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << Usage();
        return kExitUsage;
    }
    const fs::path dir = PathFromUtf8(args[0]);
    const std::string& stageText = args[1];
    int stage = 0;
    // At most two characters, digits only, so std::stoi can neither throw nor overflow. "07" is
    // stage 7; "", "+5" and "007" leave `stage` at 0, which the range check refuses.
    if (stageText.size() <= 2 && !stageText.empty() &&
        stageText.find_first_not_of("0123456789") == std::string::npos)
        stage = std::stoi(stageText);
    if (stage < 1 || stage > kStageCount) {
        err << "erudion-riddles: этап - число от 1 до " << kStageCount << ", а не «" << stageText
            << "»\n";
        return kExitUsage;
    }
    // Holds either a Problem or the set's text. No pictures are checked here, so an answer can be
    // tried while the set's pictures are still missing.
    const auto text = ReadSetText(dir);
    if (const auto* problem = std::get_if<Problem>(&text)) {
        err << ProblemText(*problem) << "\n";
        return kExitUsage;
    }
    const RiddleSetText& set = std::get<RiddleSetText>(text);
    const std::string& answer = args[2];
    // Which of stage k's answers `typed` is, the set's rules applied, as the quiz checks it.
    const auto match = [&set](int k, std::string_view typed) -> std::optional<std::size_t> {
        const std::string applied = ApplyAnswerRules(set.rules, typed);
        // An answer of which the rules leave nothing matches no stage.
        if (applied.empty()) return std::nullopt;
        // The index tells which of the stage's accepted answers fitted, the first keyword or one
        // of the additional ones; RulesNeeded takes it below to name the rules that made the typed
        // form pass.
        return SlowDigestMatchIndex(set.keywords[k - 1], set.moreKeywords[k - 1], applied);
    };
    if (const auto which = match(stage, answer)) {
        out << "Этап " << stage << ": «" << answer << "» подходит.\n";
        const std::vector<std::string_view> needed = RulesNeeded(set, stage, *which, answer);
        if (!needed.empty()) {
            out << (needed.size() == 1 ? "Подходит по правилу «" : "Подходит по правилам «");
            for (std::size_t i = 0; i < needed.size(); ++i) out << (i ? "», «" : "") << needed[i];
            out << "».\n";
        }
        return kExitOk;
    }
    // From here the status is 1 whatever else is found: a match with another stage or with the
    // organiser's answer only explains the refusal. The loop does not stop at the first match, so
    // a word used by several stages is reported for each.
    out << "Этап " << stage << ": «" << answer << "» не подходит.\n";
    // What the answer is, if it is something: a shifted keyword list shows here.
    for (int other = 1; other <= kStageCount; ++other)
        if (other != stage && match(other, answer))
            out << "Это ключевое слово этапа " << other << ".\n";
    // Takes the answer as typed, without the set's rules applied to it.
    if (AnswerCheck::FromEnvironment().IsMasterAnswer(answer))
        out << "Это ответ организатора: Эрудион примет его на любом этапе, но ключевым словом "
               "этапа он не является.\n";
    return kExitNo;
}

int Sheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.size() > 2) {
        err << Usage();
        return kExitUsage;
    }
    const fs::path dir = PathFromUtf8(args[0]);
    fs::path page;
    if (args.size() > 1) {
        page = PathFromUtf8(args[1]);
    } else {
        std::error_code ec;
        // The path is made absolute and normalised so that "." or "sets/spring/" has a name to
        // take. Normalising may leave a trailing separator and so no filename; the parent path
        // then ends in the folder's own name, giving "spring.html" in the working folder.
        fs::path folder = fs::absolute(dir, ec).lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();
        page = folder.filename();
        // Appends to the name instead of replacing an extension, so a folder "set.v2" gives
        // "set.v2.html".
        page += ".html";
    }
    const SetCheck check = CheckSet(dir);
    // The page needs the whole set, so nothing is written unless the check found no problem;
    // testing `check.set` also guards the dereference below.
    if (!check.problems.empty() || !check.set) {
        Report(check.problems, err);
        err << "Страница не записана: набор неполон или повреждён.\n";
        return kExitNo;
    }
    if (WriteWholeFile(Utf8Path(page), SheetPage(*check.set)) != 0) {
        err << Utf8Path(page) << ": не удалось записать\n";
        return kExitNo;
    }
    out << "Страница записана: " << Utf8Path(page) << "\n";
    return kExitOk;
}

}  // namespace

int RunRiddles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const DerivationTime& time) {
    if (args.empty()) {
        err << Usage();
        return kExitUsage;
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help words count only in the command's place: "make --help" reaches Make, which refuses it
    // as an unknown option.
    switch (help::AskOf(command)) {
        case help::Ask::kHelp:
            out << help::HelpText(RiddlesHelpPage());
            return kExitOk;
        case help::Ask::kVersion:
            out << help::VersionText(RiddlesHelpPage());
            return kExitOk;
        case help::Ask::kNothing:
            break;
    }
    try {
        if (command == "make") return Make(rest, out, err, time);
        if (command == "check") return Check(rest, out, err);
        if (command == "try") return Try(rest, out, err);
        if (command == "sheet") return Sheet(rest, out, err);
    } catch (const std::exception& e) {
        // Only the system failing (no random source, no cryptography, no memory) comes here.
        err << "erudion-riddles: " << e.what() << "\n";
        // Shares status 2 with bad usage, so that 1 keeps meaning that the set or the answer did
        // not pass.
        return kExitUsage;
    }
    // A lone "-" is reported as an unknown command, not as an option.
    if (command.size() > 1 && command[0] == '-')
        err << "erudion-riddles: " << help::UnknownOptionText(command) << "\n" << Usage();
    else
        err << "erudion-riddles: нет команды «" << command << "»\n" << Usage();
    return kExitUsage;
}

}  // namespace erudion::riddles
