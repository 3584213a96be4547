#pragma once
// Where the pictures of films, media and collections live and the one set of rules by which they are added,
// made default, taken over, deleted and exported. A picture of a kind with a file is a row in its table that
// names a file in the kind's folder beside the database (pictureBase + "_obal", "_galerie" or "_potisk");
// the booklet is one JPEG blob per film and has no file.
//
// A row and its file are written together: the file is created under a free name first (never replacing
// one), then the row is inserted; when the insert fails the file is removed again. A row is deleted before
// its file, and a file goes only when no other row of the table names it. A stored name that is not a bare
// file name is never used for a file operation.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Connection;
class QImage;

enum class PictureKind { FilmCover, Gallery, MediumCover, MediumPrint, CollectionCover };

class PictureStore {
public:
    struct KindInfo {
        QString table;       // "obaly", "galerie", "potisky"
        QString ownerColumn; // "film_id", "medium_id", "kolekce_id"
        QString ownerWord;   // "film", "medium", "kolekce": the default flag is "default_" + ownerWord
        QString folder;      // "_obal", "_galerie", "_potisk"
        bool hasDefault = false;
    };
    static KindInfo Info(PictureKind kind);

    // pictureBase: the database's picture base (TDbConfig::PictureBase), without a trailing separator.
    PictureStore(Connection& conn, const QString& pictureBase);

    // ---- names ----
    // The owner id padded with "0" on the left to six characters; a longer id unchanged.
    static QString PaddedId(const QString& ownerId);
    // True for a name that stays inside its folder: no separator, not "." or "..", not empty.
    static bool IsBareFileName(const QString& name);
    // The kind's folder with a trailing separator; empty when there is no picture base.
    QString Folder(PictureKind kind) const;
    // The file of a stored name; empty when the name is not a bare file name or there is no picture base.
    QString PathOf(PictureKind kind, const QString& file) const;
    // The lowest free name: padded id + "_1" + letter + extension, then "_2", "_3" ... while a file of that
    // name exists. letter is "", "m" (medium covers of the medium editor) or "k" (collection covers).
    QString FreeFileName(PictureKind kind, const QString& ownerId, const QString& letter,
                         const QString& extension) const;
    // The extension of a path with its dot and letter case ("" when it has none).
    static QString ExtensionOf(const QString& path);
    // The statement that inserts the row of a new picture of the owner.
    QString InsertStatement(PictureKind kind, const QString& ownerId, const QString& file) const;

    // ---- adding ----
    struct Added {
        bool ok = false;
        QString file;      // the stored name
        qint64 rowId = -1; // the new row's id (-1 when the database does not tell)
        QString error;     // why it failed, in Czech
    };
    // A file from disk, copied unchanged; the new name keeps its extension.
    Added AddFile(PictureKind kind, const QString& ownerId, const QString& letter, const QString& sourcePath);
    // A picture encoded as JPEG (quality 90) under a ".jpg" name.
    Added AddImage(PictureKind kind, const QString& ownerId, const QString& letter, const QImage& image);
    // JPEG bytes (a download) written as they are under a ".jpg" name; refused when they are no JPEG.
    Added AddJpegBytes(PictureKind kind, const QString& ownerId, const QString& letter,
                       const QByteArray& bytes);
    // A dropped or pasted file: any picture that can be read becomes a JPEG.
    Added AddConverted(PictureKind kind, const QString& ownerId, const QString& letter,
                       const QString& sourcePath);

    // Several pictures of one user action. hadPictures: whether the owner's list of that kind held rows
    // before the action; when it did not, the first added picture becomes the default (kinds with a
    // default only). convert: every file becomes a JPEG (drops); otherwise files are copied (from disk).
    struct Batch {
        QVector<Added> added;  // the pictures stored, in order
        QStringList failures;  // "file: reason" of each one that was not
        qint64 lastRowId = -1; // the id of the last stored row
        QString defaultError;  // set when the default check failed
    };
    Batch AddFiles(PictureKind kind, const QString& ownerId, const QString& letter, const QStringList& files,
                   bool convert, bool hadPictures);

    // ---- default pictures ----
    // Makes sure an owner with pictures of a kind has a default one: when no row of the owner has the flag
    // '1', the owner's row with the lowest id gets it. False when a statement failed.
    bool EnsureDefaultImage(const QString& table, const QString& ownerWord, const QString& ownerId);
    bool EnsureDefaultImage(PictureKind kind, const QString& ownerId);
    // "Výchozí pro tisk": the row becomes the owner's only default picture of the kind (one transaction).
    bool SetDefaultForPrint(PictureKind kind, const QString& ownerId, const QString& rowId);

    // ---- taking covers over from related owners ----
    struct Candidate {
        QString caption; // the name of the owner the cover comes from
        QString path;    // the picture file (empty when the stored name is not a bare name)
        QString rowId;   // the id of the obaly row
        QString file;
    };
    // For a film's covers: the covers of its medium, then those of the medium's collection.
    QVector<Candidate> CandidatesForFilm(const QString& mediumId, bool* ok = nullptr);
    // For a medium's covers: the covers of every film on it, then those of the collection. collectionId
    // empty: the medium's collection as stored.
    QVector<Candidate> CandidatesForMedium(const QString& mediumId, const QString& collectionId,
                                           bool* ok = nullptr);
    // New cover rows of the owner naming the same files as the source rows (no file is copied). The first
    // becomes the default when the owner had no covers before.
    Batch TakeOver(PictureKind kind, const QString& ownerId, const QStringList& sourceRowIds,
                   bool hadPictures);

    // ---- deleting ----
    struct Deleted {
        bool ok = false; // the row is gone
        bool fileRemoved = false;
        QString error;
    };
    // Deletes the row, then its file unless another row of the table names the same file.
    Deleted Delete(PictureKind kind, const QString& rowId);
    // After rows were deleted elsewhere (a medium or a cancelled new film): removes the files of the names
    // that no row of the table names any more. Gives the files removed.
    QStringList RemoveUnsharedFiles(const QString& table, const QString& folder, const QStringList& files);

    // ---- exporting ----
    // Copies the stored file to target, replacing a file there.
    bool ExportOne(PictureKind kind, const QString& file, const QString& target, QString* error = nullptr);
    struct Export {
        int rows = 0;         // picture rows found
        QStringList written;  // target paths written
        QStringList failures; // "name: reason" for each one not written
        bool ok = true;       // false when the rows could not be read
        QString error;
    };
    // Every picture of the owner into the folder under its stored name; line is called with
    // "<li>Ukládám " + target + "</li>" for every row.
    Export ExportAll(PictureKind kind, const QString& ownerId, const QString& folder,
                     const std::function<void(const QString&)>& line = {});
    // The film list's export of a film's covers or gallery: SafeFileName(filmName) + "_o" (covers) or
    // "_g" (gallery) + the stored name.
    Export ExportFilmPictures(PictureKind kind, const QString& filmId, const QString& filmName,
                              const QString& folder, const std::function<void(const QString&)>& line = {});

    // ---- booklets ----
    // A booklet file from disk: a JPEG re-encoded at full size below 400 000 bytes, at half size up to
    // 1 199 999 bytes and at a quarter from 1 200 000 bytes (decoded at that scale). Empty with the error
    // "Obrázek není typu JPG" when the file is no JPEG.
    static QByteArray BookletFromFile(const QString& path, QString* error = nullptr);
    // A pasted or dropped booklet: the picture as JPEG at its full size.
    static QByteArray BookletFromImage(const QImage& image);
    // JPEG encoding with the program's settings (baseline, quality 90).
    static QByteArray EncodeJpeg(const QImage& image);
    static bool IsJpeg(const QByteArray& bytes);
    // The film's stored booklet; empty when it has none.
    QByteArray ReadBooklet(const QString& filmId, bool* ok = nullptr);
    // Replaces the booklet of the film's row (empty bytes clear it); the row is made when missing.
    bool WriteBooklet(const QString& filmId, const QByteArray& jpeg);
    enum class BookletExport { Written, NoBooklet, Failed };
    // Writes the booklet's bytes unchanged to target.
    static BookletExport ExportBooklet(const QByteArray& booklet, const QString& target);

    // Writes a new picture file's contents; false when a write failed.
    using Writer = std::function<bool(QIODevice& out)>;

    Connection& Conn() { return conn_; }
    QString LastError() const { return lastError_; }

private:
    Added Store(PictureKind kind, const QString& ownerId, const QString& letter, const QString& extension,
                const QByteArray& bytes);
    Added Store(PictureKind kind, const QString& ownerId, const QString& letter, const QString& extension,
                const Writer& write);
    // Appends the covers whose column is id, under the caption; false when the statement failed.
    bool AppendCovers(QVector<Candidate>* out, PictureKind kind, const QString& column, const QString& id,
                      const QString& caption);
    bool NamedElsewhere(const QString& table, const QString& file, bool* ok);
    QString Owner(PictureKind kind, const QString& ownerId) const;

    Connection& conn_;
    QString base_;
    QString lastError_;
};
