#pragma once
// Builds small ZIP archives for the tests, including the hostile kinds an update server could send and the
// archives of other systems.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

struct ZipFixtureEntry {
    QString name;
    QByteArray data;
    bool link = false; // stored as a Unix symbolic link whose target is data
    // The system its "version made by" names (ZIP_OPSYS_DOS for an archive made on Windows).
    zip_uint8_t madeOn = ZIP_OPSYS_UNIX;
};

inline bool MakeZip(const QString& path, const std::vector<ZipFixtureEntry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index;
        if (name.endsWith('/')) {
            index = zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps the buffer until zip_close, so copy it into memory libzip frees.
            void* copy = malloc(size_t(std::max<qsizetype>(1, e.data.size())));
            memcpy(copy, e.data.constData(), size_t(e.data.size()));
            zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(e.data.size()), 1);
            index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) zip_source_free(src);
        }
        if (index < 0) {
            zip_discard(z);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        else if (e.madeOn != ZIP_OPSYS_UNIX)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, e.madeOn, 0);
    }
    return zip_close(z) == 0;
}
