// SHA-256 against known digests: the examples of FIPS 180-2 and texts like the quiz's own
// (UTF-8, bytes that end a C string), whole and cut into parts at awkward places. Built once for
// each SHA-256 the build has, so the program's and the digest generator's always agree.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "sys/Sha256.h"

namespace erudion {
namespace {

std::string Hex(const Sha256Digest& digest) {
    std::string hex;
    for (std::uint8_t byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

const std::string kFips448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string kFips448Digest =
    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";

struct Text {
    const char* name;
    std::array<std::string, 3> parts;  // joined end to end
    const char* digest;
};

void PrintTo(const Text& row, std::ostream* out) { *out << row.name; }

class KnownDigest : public testing::TestWithParam<Text> {};

TEST_P(KnownDigest, Matches) {
    const auto& [name, parts, digest] = GetParam();
    EXPECT_EQ(Hex(Sha256({parts[0], parts[1], parts[2]})), digest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownDigest,
    testing::Values(
        Text{"Empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Text{
            "FipsAbc", {"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Text{"FipsAbcInParts",
             {"a", "", "bc"},
             "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Text{"Fips448Bits", {kFips448}, kFips448Digest.c_str()},
        // Parts that end inside the padding's block and across the 64-byte block.
        Text{"Fips448BitsCutAt55And56",
             {kFips448.substr(0, 55), kFips448.substr(55, 1), ""},
             kFips448Digest.c_str()},
        Text{"FipsMillionA",
             {std::string(500000, 'a'), std::string(499999, 'a'), "a"},
             "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        Text{"NulByteInside",
             {std::string("a\0b", 3)},
             "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
        Text{"CyrillicUtf8",
             {"графический", " ", "редактор"},
             "ea1728c402b399645fd3053ff7c8fbf831f68322169b3c08cb471687181f747b"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erudion
