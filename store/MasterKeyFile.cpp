/*
 * Reads, checks and writes the stored digest of the master answer, and picks which answer check
 * the program runs with. Reading has three outcomes, kept apart by the variant: no file, a usable
 * digest, or a problem. ChooseMasterAnswer turns only the first into the built-in default and
 * hands a problem back to its caller, for which MasterKeyProblemText words the message.
 */
#include "store/MasterKeyFile.h"

#include <string_view>

#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// A key file is one line of some 220 bytes; anything much larger is not one, and is not read.
constexpr std::uint64_t kMaxKeyFileBytes = 4096;

std::string PathIn(const std::string& folder) { return folder + "/" + kMasterKeyFileName; }

// The digest's line without its end: one LF or CR LF may follow it (an editor may have added the
// CR), nothing else.
std::string_view WithoutLineEnd(std::string_view text) {
    // Tested first because text ending in CR LF also ends in LF, and the CR would then stay in the
    // digest. Only one end is taken off: "abc\n\n" becomes "abc\n".
    if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
    if (text.ends_with('\n')) return text.substr(0, text.size() - 1);
    return text;
}

}  // namespace

std::string MasterKeyProblemText(const MasterKeyProblem& problem) {
    std::string text = std::string("Файл ключа ") + kMasterKeyFileName;
    switch (problem.fault) {
        case MasterKeyFault::kUnreadable:
            text += " не читается: " + IoErrorText(problem.code) + ".";
            break;
        case MasterKeyFault::kNotADigest:
            text += " повреждён: в нём нет свёртки ответа мастера.";
            break;
        case MasterKeyFault::kTooFewIterations:
            text += " не годится: свёртка ответа мастера в нём вычислена менее чем за " +
                    std::to_string(kMasterKeyIterations) + " повторений.";
            break;
        case MasterKeyFault::kTooManyIterations:
            text += " не годится: свёртка ответа мастера в нём вычислена за " +
                    std::to_string(problem.iterations) + " повторений, больше допустимых " +
                    std::to_string(kMaxMasterKeyIterations) + ".";
            break;
    }
    // Every fault gets this ending: why the program will not start, and the two ways out, setting
    // the answer again or deleting the file.
    return text +
           "\nЭрудион не запускается: без этого файла действовал бы ответ мастера по умолчанию. "
           "Задайте ответ заново командой «erudion --set-master-answer» в папке результатов "
           "или удалите файл.";
}

std::variant<std::monostate, SlowDigest, MasterKeyProblem> ReadMasterKeyFile(
    const std::string& folder) {
    const std::string path = PathIn(folder);
    std::string bytes;
    const int failure = ReadSmallFile(path, kMaxKeyFileBytes, &bytes);
    // Not found, yet something has the name (a link to nowhere): not an absent file.
    if (failure == kFileNotFound && !FileExists(path)) return std::monostate{};
    // Must come before the general test below, which would report an oversized file as unreadable.
    // A name that exists but gave kFileNotFound does fall through to that test and keeps its code.
    if (failure == kFileTooLarge) return MasterKeyProblem{MasterKeyFault::kNotADigest};
    if (failure != 0) return MasterKeyProblem{MasterKeyFault::kUnreadable, failure};
    const std::optional<SlowDigest> digest = ParseSlowDigest(WithoutLineEnd(bytes));
    if (!digest) return MasterKeyProblem{MasterKeyFault::kNotADigest};
    // Both limits are themselves accepted: 200,000 and 250,000 pass, 199,999 is too few and
    // 250,001 too many. Only the upper fault carries the count, since its message alone quotes it.
    if (digest->iterations < kMasterKeyIterations)
        return MasterKeyProblem{MasterKeyFault::kTooFewIterations};
    if (digest->iterations > kMaxMasterKeyIterations)
        return MasterKeyProblem{MasterKeyFault::kTooManyIterations, 0, digest->iterations};
    return *digest;
}

int WriteMasterKeyFile(const std::string& folder, const SlowDigest& digest) {
    const std::string path = PathIn(folder);
    // The LF is the line end that WithoutLineEnd takes off again on reading. The iteration count
    // is not checked here, so the caller must pass a digest within the limits, or
    // ReadMasterKeyFile will refuse the file.
    return ReplaceFileAtomically(path, path + ".tmp", FormatSlowDigest(digest) + "\n");
}

std::variant<AnswerCheck, MasterKeyProblem> ChooseMasterAnswer(
    const std::optional<std::string>& variable, const std::string& folder) {
    // Returns before the folder is touched, so a damaged key file does not matter while the
    // variable is set, even to an empty string.
    if (variable) return AnswerCheck(variable);
    auto read = ReadMasterKeyFile(folder);
    if (auto* problem = std::get_if<MasterKeyProblem>(&read)) return *problem;
    if (auto* digest = std::get_if<SlowDigest>(&read)) return AnswerCheck(std::move(*digest));
    // Reached only when the read gave monostate, that is, when nothing has the key file's name.
    return AnswerCheck::BuiltInDefault();
}

}  // namespace erudion
