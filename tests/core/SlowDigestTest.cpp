// PBKDF2-HMAC-SHA256 from the system against digests computed elsewhere (Python's hashlib,
// which is OpenSSL's on one side and nothing of Windows' on the other), and the written form of
// a slow digest: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/quiz/SlowDigest.h"
#include "sys/Pbkdf2.h"

namespace erudion {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
// Counting(16) is 00 01 up to 0f, the same bytes that kSalt16 spells in hex. Beyond 256 the values
// would start again from 0.
std::vector<std::uint8_t> Counting(int n) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// A known answer: length is the number of bytes to derive, and derived is their lowercase hex, two
// digits a byte.
struct Vector {
    const char* name;
    std::string secret;
    std::vector<std::uint8_t> salt;
    std::uint32_t iterations;
    std::size_t length;
    const char* derived;
};
void PrintTo(const Vector& row, std::ostream* out) { *out << row.name; }

class KnownDerivation : public testing::TestWithParam<Vector> {};

TEST_P(KnownDerivation, Matches) {
    const Vector& row = GetParam();
    EXPECT_EQ(HexText(Pbkdf2Sha256(row.secret, row.salt, row.iterations, row.length)), row.derived);
}

// SHA-256 gives 32 bytes at a time, so the 40-byte case needs a second block and keeps only 8
// bytes of it. The single iteration checks the first round without the repeated ones.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownDerivation,
    testing::Values(
        Vector{"OneIteration", "password", Bytes("salt"), 1, 32,
               "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        Vector{"ManyIterations", "password", Bytes("salt"), 4096, 32,
               "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // Longer than one HMAC block of output, and a long secret and salt.
        Vector{"FortyBytesOut", "passwordPASSWORDpassword",
               Bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096, 40,
               "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        // Keywords are digested as the UTF-8 the boxes give.
        Vector{"CyrillicUtf8", "графический редактор", Counting(16), 1000, 32,
               "6100338dc9b775934740766ead5d5bea0473262edb02768e91066e71aeabe390"},
        Vector{"EmptySecret", "", Counting(16), 1000, 32,
               "c5b301b1fd61bced63f00642a2304ec674519fbd7cd83c4bc83dafe1743f9855"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlowDigest, MatchesItsSecretOnlyByteForByte) {
    const SlowDigest digest = MakeSlowDigest("r4837v", 1000);
    EXPECT_TRUE(SlowDigestMatches(digest, "r4837v"));
    // Each is one small step from the secret: a character short, a space or line end added, or
    // other case. Nothing may be trimmed or folded before comparing.
    for (const char* other : {"", "r4837", "r4837v ", "R4837V", "r4837v\n"})
        EXPECT_FALSE(SlowDigestMatches(digest, other)) << other;
}

TEST(SlowDigest, EveryDigestHasAFreshSalt) {
    // The secret and the iteration count are the same, so only the salt can make the two digests
    // differ.
    const SlowDigest a = MakeSlowDigest("r4837v", 1000), b = MakeSlowDigest("r4837v", 1000);
    EXPECT_EQ(a.salt.size(), kSlowDigestSaltBytes);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.digest, b.digest);
}

TEST(SlowDigest, WrittenFormRoundTrips) {
    // A salt given by hand makes the written form predictable. It is in hex, so "salt", twice
    // over, becomes 73616c74 twice; its 8 bytes are also the shortest salt accepted.
    const SlowDigest digest = SlowDigestWithSalt("password", Bytes("saltsalt"), 4096);
    const std::string text = FormatSlowDigest(digest);
    EXPECT_EQ(text,
              "pbkdf2-sha256:4096:73616c7473616c74:"
              "662303fd5b832012ccf2b4fd665164726f2f3b8e0f1f68edbe9b07eace29c2f5");
    const auto parsed = ParseSlowDigest(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, digest);
    EXPECT_TRUE(SlowDigestMatches(*parsed, "password"));
}

struct Refused {
    const char* name;
    std::string text;
};
void PrintTo(const Refused& row, std::ostream* out) { *out << row.name; }

class RefusedText : public testing::TestWithParam<Refused> {};

TEST_P(RefusedText, IsNoDigest) { EXPECT_FALSE(ParseSlowDigest(GetParam().text)); }

// Valid parts for the refused texts: 32 hex digits for a 16-byte salt, and below them 64 for a
// 32-byte digest.
const std::string kSalt16 = "000102030405060708090a0b0c0d0e0f";
const std::string kDigest32 = "6100338dc9b775934740766ead5d5bea0473262edb02768e91066e71aeabe390";

// Each text has one fault. A sign or a leading zero is refused though the number would be in
// range, so a count has one spelling only. 50000001 is one past the limit, and 99999999999 does
// not fit 32 bits and must not wrap into an accepted value. The short salt has 7 bytes, the odd
// one 33 digits, the short digest 31 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedText,
    testing::Values(
        Refused{"Empty", ""},
        Refused{"OtherScheme", "pbkdf2-sha1:1000:" + kSalt16 + ":" + kDigest32},
        Refused{"ZeroIterations", "pbkdf2-sha256:0:" + kSalt16 + ":" + kDigest32},
        Refused{"SignedIterations", "pbkdf2-sha256:+1000:" + kSalt16 + ":" + kDigest32},
        Refused{"LeadingZero", "pbkdf2-sha256:01000:" + kSalt16 + ":" + kDigest32},
        Refused{"IterationsBeyondTheLimit", "pbkdf2-sha256:50000001:" + kSalt16 + ":" + kDigest32},
        Refused{"IterationsOverflow", "pbkdf2-sha256:99999999999:" + kSalt16 + ":" + kDigest32},
        Refused{"ShortSalt", "pbkdf2-sha256:1000:00010203040506:" + kDigest32},
        Refused{"OddSalt", "pbkdf2-sha256:1000:" + kSalt16 + "0:" + kDigest32},
        Refused{"SaltNotHex", "pbkdf2-sha256:1000:" + std::string(32, 'g') + ":" + kDigest32},
        Refused{"ShortDigest", "pbkdf2-sha256:1000:" + kSalt16 + ":" + kDigest32.substr(2)},
        Refused{"LineEndKept", "pbkdf2-sha256:1000:" + kSalt16 + ":" + kDigest32 + "\r\n"},
        Refused{"ExtraField", "pbkdf2-sha256:1000:" + kSalt16 + ":" + kDigest32 + ":"},
        Refused{"MissingField", "pbkdf2-sha256:1000:" + kDigest32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlowDigest, AcceptsTheLimitsThemselves) {
    // The highest count, then the lowest with an 8-byte salt, then a 64-byte salt, whose capital
    // hex digits are accepted as well.
    EXPECT_TRUE(ParseSlowDigest("pbkdf2-sha256:50000000:" + kSalt16 + ":" + kDigest32));
    EXPECT_TRUE(ParseSlowDigest("pbkdf2-sha256:1:0001020304050607:" + kDigest32));
    EXPECT_TRUE(ParseSlowDigest("pbkdf2-sha256:1:" + std::string(128, 'A') + ":" + kDigest32));
}

}  // namespace
}  // namespace erudion
