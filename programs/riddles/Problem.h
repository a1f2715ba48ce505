#pragma once
// What can be wrong with a teacher's source folder or a riddle set, as values, and their one
// mapping to text. Each names the file it is about and, in a text file, the line.
#include <string>
#include <vector>

namespace erudion::riddles {

struct Problem {
    enum class Kind {
        // The source folder (make)
        NoFolder,               // file: the folder
        NoKeywordFile,          // file: keywords.txt
        UnreadableFile,         // file; detail: the system's words
        Utf16KeywordFile,       // saved as "Unicode" by Notepad
        TooFewKeywords,         // detail: how many there are
        TooManyKeywords,        // line: the first one too many
        EmptyKeyword,           // line
        LineBreakInKeyword,     // line: a carriage return inside it
        ControlCharacter,       // line: a tab or another character nobody can type in the box
        NotInCp1251,            // line; detail: the character
        SameKeyword,            // line; detail: the line that has it already
        SpacesAroundKeyword,    // line (a warning: the set is still made)
        EmptyAnswer,            // line: nothing between " | " and the next one or the line's end
        SameAnswerOnALine,      // line; answer: the one given twice
        SameAnswerOnTwoStages,  // line; answer; detail: the line that has it already
        NoPicture,              // file: the folder; detail: the stage's number ("05")
        TwoPictures,            // file, detail: the two names
        NotAPicture,            // file; detail: the decoder's words, if any
        BrokenPicture,          // file; detail: the decoder's words
        PictureTooLarge,        // file; detail: its size against the box
        BadName,                // file: where the name came from; detail: why
        // The set folder (make's output; check, try, sheet)
        OutputIsSource,     // file: the folder
        OutputNotASet,      // file: a folder that holds other things
        CannotWrite,        // file; detail: the system's words
        NoSet,              // file: the folder
        BadRiddlesText,     // file: riddles.txt, line; detail: RiddleSetTextErrorMessage's text
        MissingSetPicture,  // file
        KeywordsInSet,      // file: the keyword list found in a set, as it is spelled there
        TooLargeForASet,    // file: riddles.txt or a picture over its limit (RiddleSet.h)
    };
    Kind kind;
    std::string file = {};
    int line = 0;
    std::string detail = {};
    std::string answer = {};  // one of a stage's answers, as written in keywords.txt
};

// A problem that leaves the set usable: reported, and the set made all the same.
bool IsWarning(Problem::Kind kind);

// "<file>, строка <line>: <what is wrong>" (without the line where there is none), in Russian.
std::string ProblemText(const Problem& problem);

inline bool HasErrors(const std::vector<Problem>& problems) {
    for (const Problem& p : problems)
        if (!IsWarning(p.kind)) return true;
    return false;
}

}  // namespace erudion::riddles
