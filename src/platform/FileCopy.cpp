/*
 * Copies an open file block by block into a newly made one, keeps the first error in failed, and
 * removes the new file again when a step went wrong.
 */
#include "platform/FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool CopyFileInto(int source, int folder, const QByteArray& name, unsigned mode, int* why) {
    const int out = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             S_IRUSR | S_IWUSR);
    if (out < 0) {
        *why = errno;
        return false;
    }
    int failed = 0;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && failed == 0;) {
            const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write that takes nothing sets no errno, so it counts as EIO; retrying it could
            // loop forever.
            if (w <= 0)
                failed = w < 0 ? errno : EIO;
            else
                done += w;
        }
        if (failed != 0) break;
        at += n;
    }
    if (failed == 0 && ::fchmod(out, mode_t(mode & 07777)) != 0) failed = errno;
    // Closing can report a late write error, so it counts too, but never replaces an earlier one.
    if (::close(out) != 0 && failed == 0) failed = errno;
    if (failed == 0) return true;
    ::unlinkat(folder, name.constData(), 0);
    *why = failed;
    return false;
}
