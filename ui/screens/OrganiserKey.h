#pragma once
// The organiser's key (the master answer) as the windows that ask for it check it:
// «Прерванный забег» and «Дополнительное время». A wrong key changes nothing but the line that
// says so; after kFreeWrongKeys wrong keys in a row each further one makes the next check wait
// (WrongKeyDelay), counted over both windows alike, so that guessing at one and then the other
// is no faster. While a check waits the key is not checked at all; the window that began the
// wait runs it down, a second at each tick of its timer.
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

class OrganiserKey {
  public:
    explicit OrganiserKey(const AnswerCheck& answers) : answers_(answers) {}

    enum class Outcome {
        Right,    // the master answer: the count of wrong keys starts again
        Wrong,    // counted; a wait may have begun (Waiting), which the caller's timer runs down
        Waiting,  // not checked: an earlier wrong key's wait is not over
    };
    Outcome Check(std::string_view key);

    bool Waiting() const { return waitLeft_ > 0; }
    // What the window's line says after a check that was not right: the key did not fit, and
    // how long the next check waits, if it does.
    std::string Says() const;
    // A second of the wait has passed: what the line says now (once it is over, that the key
    // can be checked again).
    std::string Second();

    // The check as a window makes it, with its line `says` and its timer (a second apart,
    // stopped), which runs a wait the check begins: true when the key is right, the line as it
    // was; otherwise the line says why.
    bool CheckAt(std::string_view key, vcl::TLabel& says, vcl::TTimer& timer);
    // That timer's tick: the line says what is left of the wait, and the timer stops with it.
    void WaitTick(vcl::TLabel& says, vcl::TTimer& timer);

  private:
    const AnswerCheck& answers_;
    int wrongKeys_ = 0;  // in a row, since the start
    int waitLeft_ = 0;   // seconds until the next key is checked
};

}  // namespace erudion
