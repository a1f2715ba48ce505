/*
 * Checks the file name a school gives, then encodes and appends the run's line, turning an error
 * code into an IoFailure.
 */
#include "results/ResultsFile.h"

#include "results/Cp1251.h"
#include "results/IoError.h"
#include "results/SystemFile.h"

namespace erudion {

namespace {

size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx continue a character, so "Я" (D0 AF) counts once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

int CheckSchoolNumber(std::string_view school) {
    for (unsigned char c : school) {
        if (c < 32) return kInvalidFilename;
        switch (c) {
            case '/':
            case '\\':
            case ':':
            case '"':
            case '*':
            case '<':
            case '>':
            case '?':
            case '|':
                return kInvalidFilename;
        }
    }
    // The limit covers prefix and extension too, in characters rather than bytes.
    if (CharacterCount(ResultsFileName(school)) > kMaxFileNameChars) return kInvalidFilename;
    return 0;
}

void SaveResult(const Registration& who, const RunState& run) {
    int failure = CheckSchoolNumber(who.School);
    // A refused name skips the append, so no file is created for it.
    if (failure == 0) {
        std::string bytes = Utf8ToCp1251(FormatResultLine(who, run));
        bytes.append(kLineEnd);
        failure = AppendToFile(ResultsFileName(who.School), bytes);
    }
    if (failure != 0) throw IoFailure(failure);
}

}  // namespace erudion
