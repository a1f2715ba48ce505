#include "quiz/KeywordDigest.h"

#include <QCryptographicHash>
#include <cstring>
#include <string>

namespace erudion {

namespace {

// Fixed per-program salt: the same answer gives a different digest on every stage and in no
// other program, so no table of precomputed digests applies.
constexpr std::string_view kSalt = "erudion:7f3a9c21e4b85d60a1c2f9e8b3d47a56:";

}  // namespace

Digest SaltedDigest(int slot, std::string_view text) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::string prefix = std::string(kSalt) + std::to_string(slot) + ":";
    hash.addData(QByteArrayView(prefix.data(), qsizetype(prefix.size())));
    hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
    const QByteArray result = hash.result();
    Digest digest{};
    std::memcpy(digest.data(), result.constData(), digest.size());
    return digest;
}

}  // namespace erudion
