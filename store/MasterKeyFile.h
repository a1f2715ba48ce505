#pragma once
// The master answer's key file, `erudion-master.key` in the results folder: one line, the salted
// slow digest of the master answer (core/quiz/SlowDigest.h), written by `erudion
// --set-master-answer` and read at every start. Nothing in it gives the answer back: whoever reads
// it can only test guesses, each at the cost of its iterations. It does not keep anyone who may
// write to the folder from replacing or removing it.
//
// Where the master answer comes from, first found wins: ERUDION_MASTER_ANSWER (when it is set,
// the key file is not read at all), the key file, the built-in default. A key file that is there
// but cannot be used is a MasterKeyProblem, never a reason to fall back to the default: the
// default is printed in the README, and falling back to it would open every stage to anyone.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/SlowDigest.h"

namespace erudion {

inline constexpr const char* kMasterKeyFileName = "erudion-master.key";
// The iterations a key file is written with, and the fewest one may hold: one check costs some
// 0.1 s on a school PC (see bench/), paid by every wrong answer typed on a stage as well.
inline constexpr std::uint32_t kMasterKeyIterations = 200'000;
// The most a key file may hold: one check at this count takes some 0.3 s on a school PC under
// load (bench/masterkey), paid by every wrong answer; a file altered to hold more would freeze
// the window for seconds at each.
inline constexpr std::uint32_t kMaxMasterKeyIterations = 250'000;

enum class MasterKeyFault {
    kUnreadable,         // there, but cannot be opened or read (the error code says why)
    kNotADigest,         // not the one line a key file holds (or larger than one can be)
    kTooFewIterations,   // a digest, but cheaper to guess against than a key file may be
    kTooManyIterations,  // a digest, but dearer to check than kMaxMasterKeyIterations
};

struct MasterKeyProblem {
    MasterKeyFault fault;
    int code = 0;  // for kUnreadable: the error, in the results file's numbering (IoError.h)
    std::uint32_t iterations = 0;  // for kTooManyIterations: the count the file holds
    bool operator==(const MasterKeyProblem&) const = default;
};

// What is wrong with the key file, for the message at start (one text per fault).
std::string MasterKeyProblemText(const MasterKeyProblem& problem);

// folder/erudion-master.key: nothing when there is no such file, else its digest or what is
// wrong with it. Anything else under that name (a folder, a pipe, a dangling link) is a problem,
// not an absent file.
std::variant<std::monostate, SlowDigest, MasterKeyProblem> ReadMasterKeyFile(
    const std::string& folder);

// Writes folder/erudion-master.key so that it holds the old digest or the new one, never a piece
// (through erudion-master.key.tmp, flushed, then renamed). 0 or the error code.
int WriteMasterKeyFile(const std::string& folder, const SlowDigest& digest);

// The master answer by the order above. variable: ERUDION_MASTER_ANSWER's value, nullopt when it
// is not set (set but empty: no master answer at all).
std::variant<AnswerCheck, MasterKeyProblem> ChooseMasterAnswer(
    const std::optional<std::string>& variable, const std::string& folder);

}  // namespace erudion
