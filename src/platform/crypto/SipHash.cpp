/*
 * Draws the hash key from the system generator at the first call; concurrent callers wait.
 */
#include "platform/crypto/SipHash.h"

#include <QRandomGenerator>

namespace SipHash {

const Key& ProcessKey() {
    static const Key key = [] {
        Key k;
        QRandomGenerator::system()->fillRange(k.data(), k.size());
        return k;
    }();
    return key;
}

} // namespace SipHash
