#include "platform/UnnamedFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

UnnamedFile::~UnnamedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool UnnamedFile::Create(const QString& folder, QString* error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const QByteArray dir = QFile::encodeName(folder);
    fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ >= 0) return true;
    // A file system without files of no name (or an older kernel, which reads the flags as a folder's) gets a
    // file made new for its owner alone, which loses its name before anything is written into it.
    QByteArray name = dir + "/.tavrino-unnamed-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        if (error) *error = SystemWords(errno);
        return false;
    }
    if (::unlink(name.constData()) != 0) {
        const int why = errno;
        ::close(fd_);
        fd_ = -1;
        if (error) *error = SystemWords(why);
        return false;
    }
    return true;
}

bool UnnamedFile::Clear() {
    return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
}

bool UnnamedFile::Lengthen(qint64 size) {
    return fd_ >= 0 && ::ftruncate(fd_, off_t(size)) == 0;
}

bool UnnamedFile::Append(const char* data, qint64 size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}
