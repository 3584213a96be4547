#include "platform/LazyLibrary.h"

#include <dlfcn.h>

bool LazyLibrary::Open() {
    // Every symbol at once: a library whose own dependencies are missing fails here, not in the middle of a
    // call. Its names stay out of the program's global scope, where they could stand in for another's.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = QStringLiteral("Knihovnu %1 nelze načíst: %2")
                     .arg(QString::fromUtf8(soname_), QString::fromLocal8Bit(dlerror()));
    }
    return handle_ != nullptr;
}

void* LazyLibrary::Symbol(const char* name) {
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    if (!address && error_.isEmpty())
        error_ = QStringLiteral("Knihovna %1 neobsahuje funkci %2; je to jiná verze, než se kterou byl "
                                "program sestaven.")
                     .arg(QString::fromUtf8(soname_), QString::fromLatin1(name));
    return address;
}

bool LazyLibrary::Finish() {
    // Said once, also where the caller has nobody to tell (it then does without the library).
    if (!error_.isEmpty()) qWarning("%s", qPrintable(error_));
    return error_.isEmpty();
}
