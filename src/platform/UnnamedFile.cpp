#include "platform/UnnamedFile.h"

#include "platform/FileCopy.h"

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
    if (fd_ >= 0) return OwnersAlone(error);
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
    return OwnersAlone(error);
}

bool UnnamedFile::OwnersAlone(QString* error) {
    // A mode the process's mask took nothing from, whatever it is: the owner's alone, no more and no less,
    // as it is when it gets a name (PlaceIn).
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) == 0) return true;
    const int why = errno;
    ::close(fd_);
    fd_ = -1;
    if (error) *error = SystemWords(why);
    return false;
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

bool UnnamedFile::PlaceIn(int folder, const QByteArray& name, QString* error) const {
    const auto fail = [error](int why) {
        if (error) *error = SystemWords(why);
        return false;
    };
    if (fd_ < 0) return fail(EBADF);
    // A file made without a name takes one through its handle; one that had a name and lost it, or one on
    // another file system, cannot, and its bytes are copied.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return fail(EEXIST);
    int why = 0;
    return CopyFileInto(fd_, folder, name, S_IRUSR | S_IWUSR, &why) || fail(why);
}
