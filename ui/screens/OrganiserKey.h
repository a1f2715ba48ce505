#pragma once
// The organiser's key (the master answer) as a window asks for it: «Прерванный забег» and the
// exam's way out (ExamForm.h) check it alike. A wrong key changes nothing but the window's line
// that says so; after kFreeWrongKeys wrong keys in a row each further one makes the next check
// wait (WrongKeyDelay), counted down by the window's timer, while the box stays open to typing.
#include <string>
#include <string_view>

#include "core/quiz/AnswerCheck.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

inline constexpr std::string_view kWrongKey = "Ключ не подошёл.";

// The wrong keys in a row that are checked at once, one after another: an organiser mistyping.
inline constexpr int kFreeWrongKeys = 10;
// The longest wait after a wrong key.
inline constexpr int kMaxWrongKeyDelay = 60;
// Seconds the next check waits after `wrongKeys` wrong keys in a row: none up to kFreeWrongKeys,
// then 2, 4, 8, ... up to kMaxWrongKeyDelay, so that guessing the key at the window takes hours.
int WrongKeyDelay(int wrongKeys);

// One window's checks: `line` says what went wrong; `timer` (disabled until a wait starts, at one
// second) calls Tick.
class OrganiserKeyCheck {
  public:
    OrganiserKeyCheck(const AnswerCheck& answers, vcl::TTimer& timer, vcl::TLabel& line)
        : answers_(answers), timer_(timer), line_(line) {}

    // True for the right key: the wrong ones in a row count from none again. A wrong key, or any
    // key while a wait runs (which pressing does not shorten): false, said in the line.
    bool Check(const std::string& key);
    // A second of the wait.
    void Tick();
    // The line emptied, the wait said in it if one runs (the window filled anew).
    void Reset();

  private:
    void ShowWait();

    const AnswerCheck& answers_;
    vcl::TTimer& timer_;
    vcl::TLabel& line_;
    int wrongKeys_ = 0;  // in a row, over every check of the window since the start
    int waitLeft_ = 0;   // seconds until the next key is checked
};

}  // namespace erudion
