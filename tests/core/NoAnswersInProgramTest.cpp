// Pupils can open the program file in any viewer: none of the answers may be found in it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/quiz/KeywordDigest.h"
#include "core/quiz/StageTable.h"
#include "sys/Cp1251.h"

namespace erudion {
namespace {

std::string ProgramBytes() {
    std::ifstream in(ERUDION_PROGRAM, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Characters(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// UTF-16LE bytes of UTF-8 text within the Basic Multilingual Plane, as Windows programs hold
// their texts.
std::string Utf16(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        unsigned cp = c;
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        if (length > 1) cp = c & (length == 2 ? 0x1F : 0x0F);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out.push_back(static_cast<char>(cp & 0xFF));
        out.push_back(static_cast<char>(cp >> 8));
        i += length;
    }
    return out;
}

TEST(ProgramFile, HoldsNoKeywordAndNoMasterAnswer) {
    const std::string program = ProgramBytes();
    ASSERT_GT(program.size(), 100000u) << ERUDION_PROGRAM;
    // The scan itself works: what the program must hold is found, the salted digest of every
    // keyword and of the master answer. (Not a text it shows: an optimiser may build a short
    // text from pieces of code, so the text is nowhere in one piece.)
    const auto holds = [&](const Digest& digest) {
        return program.find(std::string_view(reinterpret_cast<const char*>(digest.data()),
                                             digest.size())) != std::string::npos;
    };
    ASSERT_TRUE(holds(SaltedDigest(kMasterAnswerSlot, kDefaultMasterAnswer)));
    for (const StageRow& row : kStageTable)
        ASSERT_TRUE(holds(SaltedDigest(row.stage, row.keyword))) << "stage " << row.stage;

    std::vector<std::string_view> secrets{kDefaultMasterAnswer};
    for (const StageRow& row : kStageTable)
        if (Characters(row.keyword) >= 5) secrets.push_back(row.keyword);
    for (std::string_view secret : secrets) {
        EXPECT_EQ(program.find(secret), std::string::npos) << secret << " (UTF-8)";
        EXPECT_EQ(program.find(Utf8ToCp1251(secret)), std::string::npos)
            << secret << " (Windows-1251)";
        EXPECT_EQ(program.find(Utf16(secret)), std::string::npos) << secret << " (UTF-16)";
    }
}

}  // namespace
}  // namespace erudion
