// SHA-256 from Qt Core, for the Qt build: the program loads Qt Core anyway, whereas linking
// libcrypto as well would load and relocate a 4.7 MB library before the title screen shows,
// for a digest that is first needed when an answer is checked.
#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <stdexcept>

#include "platform/Sha256.h"

namespace erudion {

Sha256Digest Sha256(std::initializer_list<std::string_view> parts) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::string_view part : parts)
        hash.addData(QByteArrayView(part.data(), qsizetype(part.size())));
    const QByteArray result = hash.result();
    Sha256Digest digest{};
    // Qt has no failing case to report; the length is checked all the same, as no answer may
    // pass on a wrong digest.
    if (size_t(result.size()) != digest.size())
        throw std::runtime_error("SHA-256 is not available");
    std::copy(result.begin(), result.end(), digest.begin());
    return digest;
}

}  // namespace erudion
