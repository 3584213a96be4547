#pragma once
// Files another user of the computer plants in a folder the program places files in, and what a folder holds
// as the tests compare it, links seen as links.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Another user of the computer ("nobody"), who can write in the folders the program places its files in.
inline constexpr uid_t kOtherUser = 65534;

inline void WriteAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

inline bool IsLink(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Every entry below the folder, hidden ones and links too (not followed), relative name -> content; a
// link's content is what it names.
inline QMap<QString, QByteArray> Entries(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (IsLink(path))
            out.insert(name, "-> " + QFile::encodeName(QFile::symLinkTarget(path)));
        else if (QFileInfo(path).isDir())
            out.insert(name + "/", QByteArray());
        else
            out.insert(name, ReadAll(path));
    }
    return out;
}

// Made as the other user's (a link itself, not what it names), so far as the test may give it to them.
inline void GiveToOtherUser(const QString& path) {
    if (::geteuid() == 0) QCOMPARE(::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0);
}
