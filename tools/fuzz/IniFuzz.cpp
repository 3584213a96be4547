// Fuzz target: the bytes of an INI file are decoded and parsed, every value is read in every form, and the
// text written back must parse to the same sections, keys and values.
#include "platform/Ini.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini;
    ini.ParseText(DecodeUtf8OrWindows1250ByLine(bytes));
    IniFile again;
    again.ParseText(ini.Text());
    const QStringList sections = ini.ReadSections();
    if (again.ReadSections() != sections) std::abort();
    for (const QString& section : sections) {
        const QStringList keys = ini.ReadSection(section);
        if (again.ReadSection(section) != keys) std::abort();
        for (const QString& key : keys) {
            const QString value = ini.ReadString(section, key);
            if (again.ReadString(section, key) != value) std::abort();
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
            (void)ini.ReadFloat(section, key, 0.0);
        }
    }
    return 0;
}
