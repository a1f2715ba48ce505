/*
 * Turns typed input into the master key file, in a fixed order: read, check, confirm, digest,
 * write, report. Each step that fails complains through the terminal and returns 1 before the next
 * begins, so a refused answer never reaches the digest or the folder. Only the digest of the
 * answer is passed on for writing.
 */
#include "programs/erudion/MasterAnswerSetup.h"

#include <exception>
#include <optional>

#include "sys/IoError.h"

namespace erudion {

namespace {

constexpr std::string_view kNothingWritten = "; файл ключа не записан.";

// A refusal's text, or nothing for an answer the quiz's boxes can take.
std::optional<std::string> Refusal(const TypedLine& line) {
    switch (line.status) {
        case TypedLine::kEnd:
            return "Ответ не введён";
        case TypedLine::kNotUtf8:
            return "Ответ не в кодировке UTF-8";
        case TypedLine::kTooLong:
            return "Ответ длиннее " + std::to_string(kMaxTypedLine) + " байт";
        case TypedLine::kRead:
            break;
    }
    if (line.text.empty()) return "Пустой ответ не годится: тогда этап проходил бы пустой ответ";
    // Tab, a line break or another control character cannot be typed into a stage's box.
    for (unsigned char c : line.text)
        if (c < 0x20 || c == 0x7f)
            return "Ответ с управляющими символами (табуляция и т. п.) не набрать на этапе";
    return std::nullopt;
}

}  // namespace

int SetMasterAnswer(Terminal& terminal, const std::string& folder, bool variableSet,
                    std::uint32_t iterations) {
    const TypedLine first = terminal.ReadLine("Новый ответ мастера: ");
    if (auto refusal = Refusal(first)) {
        terminal.Complain(*refusal + std::string(kNothingWritten));
        return 1;
    }
    // Piped input is read once; a second read would need the script to repeat its line.
    if (terminal.Interactive()) {
        const TypedLine second = terminal.ReadLine("Ещё раз: ");
        // The status counts too: input that ends or fails here is a mismatch, whatever its text.
        if (second.status != TypedLine::kRead || second.text != first.text) {
            terminal.Complain("Ответы не совпали" + std::string(kNothingWritten));
            return 1;
        }
    }
    const std::string path = folder + "/" + kMasterKeyFileName;
    int failure = 0;
    try {
        failure = WriteMasterKeyFile(folder, MakeSlowDigest(first.text, iterations));
    } catch (const std::exception& e) {  // the system's cryptography failed
        terminal.Complain(std::string(e.what()) + std::string(kNothingWritten));
        return 1;
    }
    if (failure != 0) {
        terminal.Complain("Файл " + path + " не записан: " + IoErrorText(failure) + ".");
        return 1;
    }
    terminal.Say("Ответ мастера записан: " + path + " (в файле только его свёртка).");
    // front() and back() need a non-empty text, which Refusal has ensured.
    if (first.text.front() == ' ' || first.text.back() == ' ')
        terminal.Say("Ответ начинается или кончается пробелом: на этапе его набирают так же.");
    // Only a warning: the file is already written, so the result stays 0.
    if (variableSet)
        terminal.Complain(std::string("Внимание: задана переменная ") + kMasterAnswerVariable +
                          "; пока она задана, викторина берёт ответ мастера из неё, а не из "
                          "файла.");
    return 0;
}

}  // namespace erudion
