#pragma once
// Who is taking part, and their progress, shared by every screen: how far they came, the clock
// value recorded when they got there, and the note that closes their results line. Plain
// values, assigned as a whole; nothing here knows about screens or files.
#include <string>

namespace erudion {

// The three registration boxes as typed.
struct Registration {
    std::string Names;
    std::string Class;
    std::string School;
    bool operator==(const Registration&) const = default;
};

struct RunState {
    std::string CurrentStage;  // "", "0", "1".."20" or kStageCompleted
    std::string RecordedTime;  // "" or a clock text such as "00:41:07"
    std::string FinishNote;    // "", kNoteEarly or kNoteTimeUp
    bool operator==(const RunState&) const = default;
};

}  // namespace erudion
