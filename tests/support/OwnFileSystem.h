#pragma once
// A small file system of its own (tmpfs) mounted on a folder for one test and seen by the test's process
// alone: the process moves into a mount namespace of its own the first time. Only the owner of everything
// may; for others Mount is false and the test is skipped. Threads started before that keep the machine's
// view; those the code under test starts afterwards share the test's.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sched.h>
#include <sys/mount.h>

class OwnFileSystem {
public:
    OwnFileSystem() = default;
    OwnFileSystem(const OwnFileSystem&) = delete;
    OwnFileSystem& operator=(const OwnFileSystem&) = delete;
    ~OwnFileSystem() {
        if (!folder_.isEmpty()) ::umount2(folder_.constData(), MNT_DETACH);
    }

    // Mounts it on the folder, which exists; false when this process may not. options: as tmpfs takes them.
    bool Mount(const QString& folder, const QByteArray& options = "size=8m,mode=0755") {
        static const bool own =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const QByteArray path = QFile::encodeName(folder);
        if (!own || ::mount("tavrino-test", path.constData(), "tmpfs", 0, options.constData()) != 0)
            return false;
        folder_ = path;
        return true;
    }

private:
    QByteArray folder_;
};
