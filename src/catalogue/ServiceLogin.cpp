/*
 * Keeps one replaceable source function and asks it for each address; with none installed the
 * answer is an empty string.
 */
#include "catalogue/ServiceLogin.h"

namespace ServiceLogin {
namespace {
Source& Installed() {
    static Source source;
    return source;
}
} // namespace

void SetSource(Source source) {
    Installed() = std::move(source);
}

QString Address(const QString& page, const QString& id) {
    return Installed() ? Installed()(page, id) : QString();
}

} // namespace ServiceLogin
