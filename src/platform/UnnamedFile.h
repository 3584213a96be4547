#pragma once
// A file of the program's own that no other program can open by a name: it is made in a folder without one
// (O_TMPFILE), or, where the folder's file system cannot do that, made there for its owner alone under a name
// of its own and unlinked at once. What is written through it stays as written while the object lives: no
// other program can change or shorten it, so a mapping of it (MappedFile) holds still. It is gone with the
// object, and no program the program starts inherits it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class UnnamedFile {
public:
    UnnamedFile() = default;
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    // Makes the empty file in the folder; false with *error (the system's words) when it cannot be made.
    [[nodiscard]] bool Create(const QString& folder, QString* error);
    // Empties it, for its content to be written anew; false when it cannot be.
    [[nodiscard]] bool Clear();
    // Makes it that long, its bytes zero until written, so that a mapping of the whole can be read while it
    // is written; what is appended still follows what was written. False when it cannot be.
    [[nodiscard]] bool Lengthen(qint64 size);
    // Writes the bytes after what was written; false when not all of them could be written.
    [[nodiscard]] bool Append(const char* data, qint64 size);
    // Gives it the name in the folder (a handle the caller holds open), where none may stand, not even a
    // link, readable and writable by its owner alone. Made without a name on that folder's file system, the
    // file itself gets the name, its bytes not written again; otherwise (another file system, a file made
    // with a name) its bytes, from the first, go into a new file of that name. False with *error (the
    // system's words), and no file left under the name, when neither could be done. Once named, what is
    // written through it changes the named file.
    [[nodiscard]] bool PlaceIn(int folder, const QByteArray& name, QString* error) const;
    // The open file (-1 before Create), for reading or mapping it; it stays the object's.
    int Handle() const { return fd_; }

private:
    bool OwnersAlone(QString* error);

    int fd_ = -1;
};
