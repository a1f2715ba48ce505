#include "quiz/AnswerCheck.h"

#include <cstdlib>

namespace erudion {

AnswerCheck::AnswerCheck(std::optional<std::string> master) : master_(std::move(master)) {
    // An empty master answer would let an empty box pass every stage.
    if (master_ && master_->empty()) master_.reset();
}

AnswerCheck AnswerCheck::FromEnvironment() {
    const char* value = std::getenv(kMasterAnswerVariable);
    if (value == nullptr) return AnswerCheck(std::string(kDefaultMasterAnswer));
    return AnswerCheck(std::string(value));
}

bool AnswerCheck::Accepts(const StageRow& row, std::string_view typed) const {
    if (typed == row.keyword) return true;
    return master_ && typed == *master_;
}

}  // namespace erudion
