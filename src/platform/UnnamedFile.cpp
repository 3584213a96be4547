#include "platform/UnnamedFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool UnnamedFile::WriteCopy(const QString& path, QString* error) const {
    const auto fail = [error](int why) {
        if (error) *error = SystemWords(why);
        return false;
    };
    if (fd_ < 0) return fail(EBADF);
    const QByteArray name = QFile::encodeName(path);
    const int out =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) return fail(errno);
    // Read by its offset: what reads or maps this file meanwhile keeps its own place.
    int why = 0;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && why == 0;) {
            const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                why = w < 0 ? errno : EIO;
            else
                done += w;
        }
        if (why != 0) break;
        at += n;
    }
    // A mode the process's mask took nothing from, whatever it is: the owner's alone, no more and no less.
    if (why == 0 && ::fchmod(out, S_IRUSR | S_IWUSR) != 0) why = errno;
    if (::close(out) != 0 && why == 0) why = errno;
    if (why == 0) return true;
    ::unlink(name.constData());
    return fail(why);
}
