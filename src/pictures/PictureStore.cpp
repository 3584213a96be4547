/*
 * Keeps picture files on disk and their database rows in step, and turns images into the JPEG
 * bytes that are stored. The adding methods check or convert their input and then meet in Store,
 * which names the file, writes it and inserts the row; AddFiles and TakeOver run over several
 * pictures and settle the default flag once at the end. Info maps a kind to its table, owner
 * column and folder, and the other methods build their paths and statements from it. Deleting
 * relies on NamedElsewhere, because TakeOver lets several rows share one file. The default-picture
 * methods and WriteBooklet leave their error text in lastError_, while adding, deleting and
 * exporting return theirs in the result.
 */
#include "pictures/PictureStore.h"

#include "db/DataAccess.h"
#include "platform/FileNames.h"
#include "platform/db/Connection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlQuery>

namespace {

// Values put into statements here, ids included, pass through this function and so travel as
// quoted text. Table and column names do not: they are inserted as they stand and must come from
// Info or from constants.
QString Quoted(const Connection& conn, const QString& text) {
    return QLatin1Char('\'') + DataAccess::EscapeSqlText(conn, text) + QLatin1Char('\'');
}

// Blanks around the number are allowed and so is a sign: " 42 " and "-5" pass, while "", "42a" and
// a value beyond 64 bits do not.
bool IsNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Writes the bytes into a file that must not exist yet, so that a name taken between the free-name test
// and the write is never overwritten.
bool WriteNewFile(const QString& path, const PictureStore::Writer& write, QString* error, bool* existed) {
    *existed = false;
    QFile f(path);
    // NewOnly makes the open fail when the file exists. The check after the failure tells the
    // caller whether the name was taken, which is worth another try, or whether something else is
    // wrong, such as missing rights.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *existed = QFileInfo::exists(path);
        *error = f.errorString();
        return false;
    }
    // The flush pushes buffered bytes out while a failure can still be reported; a full disk might
    // otherwise show up only in close, which returns nothing. The file removed below is certain to
    // be this call's own, since NewOnly refused an existing one.
    if (!write(f) || !f.flush()) {
        *error = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    return true;
}

// Copies a file over whatever is at target: through a temporary file, so that a failed copy leaves
// neither half a picture nor the old one damaged.
bool CopyReplacing(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("soubor %1 nelze přečíst").arg(source);
        return false;
    }
    const QByteArray bytes = in.readAll();
    // The temporary file lies beside the target, so the rename below stays within one folder and
    // needs no second copy. A ".part" file left by an earlier run is dropped first.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        *error = QStringLiteral("soubor %1 nelze zapsat").arg(target);
        out.close();
        QFile::remove(temp);
        return false;
    }
    out.close();
    // QFile::rename does not replace an existing file, so the old target has to go first. By now
    // the complete new content is already in the temporary file.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        *error = QStringLiteral("soubor %1 nelze zapsat").arg(target);
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace

// The three cover kinds share the table obaly and the folder "_obal" and differ only in the owner
// column, so a file name there must be free across films, media and collections alike. Gallery is
// the one kind without a default flag.
PictureStore::KindInfo PictureStore::Info(PictureKind kind) {
    switch (kind) {
    case PictureKind::FilmCover:
        return {QStringLiteral("obaly"), QStringLiteral("film_id"), QStringLiteral("film"),
                QStringLiteral("_obal"), true};
    case PictureKind::Gallery:
        return {QStringLiteral("galerie"), QStringLiteral("film_id"), QStringLiteral("film"),
                QStringLiteral("_galerie"), false};
    case PictureKind::MediumCover:
        return {QStringLiteral("obaly"), QStringLiteral("medium_id"), QStringLiteral("medium"),
                QStringLiteral("_obal"), true};
    case PictureKind::MediumPrint:
        return {QStringLiteral("potisky"), QStringLiteral("medium_id"), QStringLiteral("medium"),
                QStringLiteral("_potisk"), true};
    case PictureKind::CollectionCover:
        return {QStringLiteral("obaly"), QStringLiteral("kolekce_id"), QStringLiteral("kolekce"),
                QStringLiteral("_obal"), true};
    }
    // Reached only with a value outside the enumeration; the result then has empty names and
    // hasDefault false.
    return {};
}

PictureStore::PictureStore(Connection& conn, const QString& pictureBase) : conn_(conn), base_(pictureBase) {
    // Folder appends its suffix straight to the base, so a trailing slash would turn
    // "/data/db_obal/" into "/data/db/_obal/". A base that is only "/" is kept.
    while (base_.size() > 1 && base_.endsWith(QLatin1Char('/')))
        base_.chop(1);
}

// ---- names ----

QString PictureStore::PaddedId(const QString& ownerId) {
    // "42" becomes "000042"; "1234567" stays as it is.
    return ownerId.size() >= 6 ? ownerId : QString(6 - ownerId.size(), QLatin1Char('0')) + ownerId;
}

// Both separators are refused on every platform, and so are an embedded zero character and a colon
// in second place, since "C:a.jpg" would name a file on another drive. PathOf, RemoveUnsharedFiles
// and the export depend on this test before they join a stored name to a folder.
bool PictureStore::IsBareFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0)) &&
           !(name.size() >= 2 && name.at(1) == QLatin1Char(':'));
}

// With the base "/data/db", Gallery gives "/data/db_galerie/".
QString PictureStore::Folder(PictureKind kind) const {
    if (base_.isEmpty()) return {};
    return base_ + Info(kind).folder + QLatin1Char('/');
}

// An empty result means there is no usable file, and callers have to test for it before touching
// the disk.
QString PictureStore::PathOf(PictureKind kind, const QString& file) const {
    if (base_.isEmpty() || !IsBareFileName(file)) return {};
    return Folder(kind) + file;
}

QString PictureStore::FreeFileName(PictureKind kind, const QString& ownerId, const QString& letter,
                                   const QString& extension) const {
    // Counting starts at 1 on each call, so gaps left by deleted files are filled again. For owner
    // "42", letter "m" and ".jpg", with 000042_1m.jpg present, the answer is 000042_2m.jpg.
    // Nothing is reserved: the name is free only at the moment of the test, and Store deals with
    // losing it.
    const QString folder = Folder(kind);
    const QString padded = PaddedId(ownerId);
    for (int n = 1;; ++n) {
        const QString candidate = padded + QLatin1Char('_') + QString::number(n) + letter + extension;
        if (!QFileInfo::exists(folder + candidate)) return candidate;
    }
}

QString PictureStore::ExtensionOf(const QString& path) {
    // The folder part is cut off first, so a dot in a folder name does not count: "/a.b/scan"
    // gives "" and "/a.b/scan.JPG" gives ".JPG".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString PictureStore::InsertStatement(PictureKind kind, const QString& ownerId, const QString& file) const {
    // Both values go into the text in a single arg call. Chained calls would scan the id or file
    // name already inserted, and a "%2" inside it would be taken for a placeholder.
    const QString id = Quoted(conn_, ownerId);
    const QString name = Quoted(conn_, file);
    // Where a table has several owner columns, the ones that do not apply are set to 0, so a row
    // belongs to exactly one owner.
    switch (kind) {
    case PictureKind::FilmCover:
        return QStringLiteral("insert into obaly (kolekce_id,medium_id,film_id, file) values (0,0,%1,%2)")
            .arg(id, name);
    case PictureKind::Gallery:
        return QStringLiteral("insert into galerie (film_id, file) values (%1,%2)").arg(id, name);
    case PictureKind::MediumCover:
        return QStringLiteral("insert into obaly (kolekce_id,medium_id,film_id, file) values (0,%1,0,%2)")
            .arg(id, name);
    case PictureKind::MediumPrint:
        return QStringLiteral("insert into potisky (kolekce_id,medium_id, file) values (0,%1,%2)")
            .arg(id, name);
    case PictureKind::CollectionCover:
        return QStringLiteral("insert into obaly (kolekce_id,medium_id,film_id, file) values (%1,0,0,%2)")
            .arg(id, name);
    }
    return {};
}

// For a film cover of owner 42 this gives film_id='42'.
QString PictureStore::Owner(PictureKind kind, const QString& ownerId) const {
    return Info(kind).ownerColumn + QLatin1Char('=') + Quoted(conn_, ownerId);
}

// ---- adding ----

PictureStore::Added PictureStore::Store(PictureKind kind, const QString& ownerId, const QString& letter,
                                        const QString& extension, const QByteArray& bytes) {
    // The lambda holds the bytes by reference, which is enough because the other Store runs it
    // before returning. A short write counts as a failure.
    return Store(kind, ownerId, letter, extension,
                 [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

PictureStore::Added PictureStore::Store(PictureKind kind, const QString& ownerId, const QString& letter,
                                        const QString& extension, const Writer& write) {
    Added out;
    // The three checks come before anything is written, so a refusal here leaves neither a file
    // nor a row behind.
    if (base_.isEmpty()) {
        out.error = QStringLiteral("databáze nemá složku pro obrázky");
        return out;
    }
    // The id becomes part of the file name as well as of the row, so text that is no number must
    // not get further.
    if (!IsNumber(ownerId)) {
        out.error = QStringLiteral("obrázek nemá vlastníka");
        return out;
    }
    // Opening a file does not create its folder. Without this test a missing folder would surface
    // only as a general write error.
    if (!QFileInfo(Folder(kind)).isDir()) {
        out.error = QStringLiteral("složka %1 neexistuje").arg(QDir::toNativeSeparators(Folder(kind)));
        return out;
    }
    // The name is tested and then created exclusively; a name taken in between is given up for the next.
    QString path;
    // After the loop, path tells the outcome: it is cleared whenever the name was taken, so it
    // stays set only after a successful write. The writer runs at most once, because a taken name
    // fails before it is called and a failed write ends the method. The limit of 100 keeps the
    // loop from running forever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        out.file = FreeFileName(kind, ownerId, letter, extension);
        path = Folder(kind) + out.file;
        QString why;
        bool existed = false;
        if (WriteNewFile(path, write, &why, &existed)) break;
        if (!existed) {
            out.error = QStringLiteral("soubor %1 nelze zapsat: %2").arg(path, why);
            return out;
        }
        path.clear();
    }
    if (path.isEmpty()) {
        out.error = QStringLiteral("nenalezen volný název souboru");
        return out;
    }
    // The row comes last, so it never names a file that was not fully written. If the insert
    // fails, the file just created has no row and is removed.
    if (!conn_.Exec(InsertStatement(kind, ownerId, out.file))) {
        out.error = conn_.LastError();
        QFile::remove(path);
        return out;
    }
    out.rowId = conn_.LastInsertId();
    out.ok = true;
    return out;
}

PictureStore::Added PictureStore::AddFile(PictureKind kind, const QString& ownerId, const QString& letter,
                                          const QString& sourcePath) {
    QFile in(sourcePath);
    // The isFile test turns away folders and missing paths before the open is tried.
    if (!QFileInfo(sourcePath).isFile() || !in.open(QIODevice::ReadOnly)) {
        Added out;
        out.error = QStringLiteral("soubor nelze přečíst");
        return out;
    }
    // Only what the image reader knows is a picture; the reader looks at the file's head, not the whole.
    if (!QImageReader(&in).canRead()) {
        Added out;
        out.error = QStringLiteral("soubor není obrázek");
        return out;
    }
    // Copied piece by piece: a large file never sits in memory whole.
    return Store(kind, ownerId, letter, ExtensionOf(sourcePath), [&in](QIODevice& out) {
        // The format test above has already read from the device; without going back to the start
        // the copy could lack its first bytes.
        if (!in.seek(0)) return false;
        char chunk[64 * 1024];
        for (;;) {
            const qint64 n = in.read(chunk, sizeof chunk);
            // Zero bytes mean the end of the file and so success. A negative count is a read
            // error, and the false returned makes Store throw the partial copy away.
            if (n <= 0) return n == 0;
            if (out.write(chunk, n) != n) return false;
        }
    });
}

PictureStore::Added PictureStore::AddImage(PictureKind kind, const QString& ownerId, const QString& letter,
                                           const QImage& image) {
    // Encoding happens before Store is called, so a null or unencodable image never takes up a
    // file name.
    const QByteArray jpeg = EncodeJpeg(image);
    if (jpeg.isEmpty()) {
        Added out;
        out.error = QStringLiteral("obrázek nelze převést do JPG");
        return out;
    }
    return Store(kind, ownerId, letter, QStringLiteral(".jpg"), jpeg);
}

PictureStore::Added PictureStore::AddJpegBytes(PictureKind kind, const QString& ownerId,
                                               const QString& letter, const QByteArray& bytes) {
    // Checked before Store because the bytes get a ".jpg" name without being encoded again.
    if (!IsJpeg(bytes)) {
        Added out;
        out.error = QStringLiteral("Obrázek není typu JPG");
        return out;
    }
    return Store(kind, ownerId, letter, QStringLiteral(".jpg"), bytes);
}

PictureStore::Added PictureStore::AddConverted(PictureKind kind, const QString& ownerId,
                                               const QString& letter, const QString& sourcePath) {
    QImageReader reader(sourcePath);
    // Turns the pixels as the orientation mark in the source demands. The new JPEG is made from
    // the pixels alone, so without this a photo taken with the camera held upright could end up
    // lying on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        Added out;
        out.error = QStringLiteral("soubor není obrázek");
        return out;
    }
    return AddImage(kind, ownerId, letter, image);
}

PictureStore::Batch PictureStore::AddFiles(PictureKind kind, const QString& ownerId, const QString& letter,
                                           const QStringList& files, bool convert, bool hadPictures) {
    Batch batch;
    // One bad file does not stop the rest. With three files of which the second fails, added holds
    // two entries, failures one, and lastRowId is the id of the third.
    for (const QString& file : files) {
        const Added a =
            convert ? AddConverted(kind, ownerId, letter, file) : AddFile(kind, ownerId, letter, file);
        if (!a.ok) {
            batch.failures << QFileInfo(file).fileName() + QStringLiteral(": ") + a.error;
            continue;
        }
        batch.added << a;
        batch.lastRowId = a.rowId;
    }
    // Done once after the loop, when all new rows exist. A failure here does not undo the
    // pictures; it is reported apart from them in defaultError.
    if (!batch.added.isEmpty() && !hadPictures && Info(kind).hasDefault && !EnsureDefaultImage(kind, ownerId))
        batch.defaultError = lastError_;
    return batch;
}

// ---- default pictures ----

bool PictureStore::EnsureDefaultImage(const QString& table, const QString& ownerWord,
                                      const QString& ownerId) {
    // The word serves twice: "film" yields the owner column film_id here and the flag column
    // default_film in the statements below.
    const QString owner = ownerWord + QStringLiteral("_id=") + Quoted(conn_, ownerId);
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select count(*) as max from %1 where default_%2='1' and %3")
                                   .arg(table, ownerWord, owner),
                               &ok);
    if (!ok || !q.next()) {
        lastError_ = conn_.LastError();
        return false;
    }
    // Any flagged row is enough, and its flag is left alone, so repeated calls change nothing.
    if (q.value(0).toLongLong() != 0) return true;
    // Rows without a file name are passed over, since they have no picture to show.
    QSqlQuery rows = conn_.Select(
        QStringLiteral("select id from %1 where %2 and file is not null order by id asc").arg(table, owner),
        &ok);
    if (!ok) {
        lastError_ = conn_.LastError();
        return false;
    }
    // An owner with no pictures needs no default, so this counts as success.
    if (!rows.next()) return true;
    const QString id = rows.value(0).toString();
    if (!conn_.Exec(QStringLiteral("update %1 set default_%2='1' where id=%3")
                        .arg(table, ownerWord, Quoted(conn_, id)))) {
        lastError_ = conn_.LastError();
        return false;
    }
    return true;
}

bool PictureStore::EnsureDefaultImage(PictureKind kind, const QString& ownerId) {
    const KindInfo info = Info(kind);
    // A kind without a default has nothing to ensure and succeeds, whereas SetDefaultForPrint
    // answers false for it.
    if (!info.hasDefault) return true;
    return EnsureDefaultImage(info.table, info.ownerWord, ownerId);
}

bool PictureStore::SetDefaultForPrint(PictureKind kind, const QString& ownerId, const QString& rowId) {
    const KindInfo info = Info(kind);
    if (!info.hasDefault) return false;
    const QString flag = QStringLiteral("default_") + info.ownerWord;
    if (!conn_.Begin()) {
        lastError_ = conn_.LastError();
        return false;
    }
    // The chain stops at the first failure, so the commit is reached only when both updates
    // succeeded. All flags of the owner are cleared before one is set, which leaves no second
    // default. The owner condition is repeated in the second update so that a row id of another
    // owner is not flagged.
    const bool ok =
        conn_.Exec(
            QStringLiteral("update %1 set %2='0' where %3").arg(info.table, flag, Owner(kind, ownerId))) &&
        conn_.Exec(QStringLiteral("update %1 set %2='1' where %3 and id=%4")
                       .arg(info.table, flag, Owner(kind, ownerId), Quoted(conn_, rowId))) &&
        conn_.Commit();
    if (!ok) {
        // The error text is fetched before the rollback, which is a further call on the connection
        // and could replace it. The rollback is made only while the transaction is still open.
        lastError_ = conn_.LastError();
        if (conn_.InTransaction()) conn_.Rollback();
    }
    return ok;
}

// ---- take-over ----

bool PictureStore::AppendCovers(QVector<Candidate>* out, PictureKind kind, const QString& column,
                                const QString& id, const QString& caption) {
    bool ok = false;
    // Rows are always read from obaly; kind only decides the folder used for the path. A row with
    // an unusable file name is still listed, with an empty path.
    QSqlQuery q = conn_.Select(
        QStringLiteral("select id,file from obaly where %1=%2").arg(column, Quoted(conn_, id)), &ok);
    if (!ok) return false;
    while (q.next()) {
        const QString file = q.value(1).toString();
        out->append({caption, PathOf(kind, file), q.value(0).toString(), file});
    }
    return true;
}

QVector<PictureStore::Candidate> PictureStore::CandidatesForFilm(const QString& mediumId, bool* ok) {
    QVector<Candidate> out;
    bool good = false;
    if (ok) *ok = true;
    // A failed cover query sets *ok to false but does not end the search, so the caller may get a
    // partial list along with the failure.
    auto covers = [&](const QString& column, const QString& id, const QString& caption) {
        if (!AppendCovers(&out, PictureKind::FilmCover, column, id, caption) && ok) *ok = false;
    };
    QSqlQuery m = conn_.Select(
        QStringLiteral("select id,kolekce_id,nazev from medium where id=%1").arg(Quoted(conn_, mediumId)),
        &good);
    if (!good) {
        if (ok) *ok = false;
        return out;
    }
    // An unknown medium is not an error: the list is empty and *ok stays true.
    if (!m.next()) return out;
    const QString collectionId = m.value(1).toString();
    covers(QStringLiteral("medium_id"), m.value(0).toString(), m.value(2).toString());
    QSqlQuery k = conn_.Select(
        QStringLiteral("select id,nazev from kolekce where id=%1").arg(Quoted(conn_, collectionId)), &good);
    if (!good) {
        if (ok) *ok = false;
        return out;
    }
    // The collection's covers follow the medium's. When no collection row matches, the list ends
    // with the medium's covers.
    if (k.next()) covers(QStringLiteral("kolekce_id"), k.value(0).toString(), k.value(1).toString());
    return out;
}

QVector<PictureStore::Candidate> PictureStore::CandidatesForMedium(const QString& mediumId,
                                                                   const QString& collectionId, bool* ok) {
    QVector<Candidate> out;
    if (ok) *ok = true;
    // Unlike CandidatesForFilm, this method stops at the first failed statement and returns what
    // was collected up to then.
    auto failed = [&] {
        if (ok) *ok = false;
        return out;
    };
    auto covers = [&](const QString& column, const QString& id, const QString& caption) {
        return AppendCovers(&out, PictureKind::MediumCover, column, id, caption);
    };
    bool good = false;
    QSqlQuery films = conn_.Select(
        QStringLiteral("select id,nazev from film where medium_id=%1").arg(Quoted(conn_, mediumId)), &good);
    if (!good) return failed();
    // The films are read to the end before their covers are queried, so those statements do not
    // run while this result is still being fetched.
    QVector<QPair<QString, QString>> filmRows;
    while (films.next())
        filmRows.append({films.value(0).toString(), films.value(1).toString()});
    for (const auto& [id, name] : filmRows)
        if (!covers(QStringLiteral("film_id"), id, name)) return failed();

    // A collection id given by the caller wins over the stored one; only an empty text leads to
    // the lookup.
    QString collection = collectionId;
    if (collection.isEmpty()) {
        QSqlQuery m = conn_.Select(
            QStringLiteral("select kolekce_id from medium where id=%1").arg(Quoted(conn_, mediumId)), &good);
        if (!good) return failed();
        if (m.next()) collection = m.value(0).toString();
    }
    // A text that is no number counts as no collection.
    if (collection.trimmed().toLongLong() <= 0) return out;
    QSqlQuery k = conn_.Select(
        QStringLiteral("select nazev from kolekce where id=%1").arg(Quoted(conn_, collection)), &good);
    if (!good) return failed();
    // A collection whose row is missing still has its covers listed, under an empty caption.
    const QString caption = k.next() ? k.value(0).toString() : QString();
    if (!covers(QStringLiteral("kolekce_id"), collection, caption)) return failed();
    return out;
}

PictureStore::Batch PictureStore::TakeOver(PictureKind kind, const QString& ownerId,
                                           const QStringList& sourceRowIds, bool hadPictures) {
    Batch batch;
    // Only the name is copied, so old and new rows share one file. The source rows come from
    // obaly, so kind has to be one whose folder is "_obal" for the new row to find its file.
    for (const QString& source : sourceRowIds) {
        Added a;
        bool ok = false;
        QSqlQuery q = conn_.Select(
            QStringLiteral("select file from obaly where id=%1").arg(Quoted(conn_, source)), &ok);
        // A failed statement and a vanished source row are told apart by ok, so the user sees the
        // fitting reason. Either way the remaining rows are still handled.
        if (!ok || !q.next()) {
            batch.failures << source + QStringLiteral(": ") +
                                  (ok ? QStringLiteral("obal už neexistuje") : conn_.LastError());
            continue;
        }
        a.file = q.value(0).toString();
        if (!conn_.Exec(InsertStatement(kind, ownerId, a.file))) {
            batch.failures << a.file + QStringLiteral(": ") + conn_.LastError();
            continue;
        }
        a.rowId = conn_.LastInsertId();
        a.ok = true;
        batch.added << a;
        batch.lastRowId = a.rowId;
    }
    if (!batch.added.isEmpty() && !hadPictures && Info(kind).hasDefault && !EnsureDefaultImage(kind, ownerId))
        batch.defaultError = lastError_;
    return batch;
}

// ---- deleting ----

bool PictureStore::NamedElsewhere(const QString& table, const QString& file, bool* ok) {
    // The database may compare without regard to case or trailing blanks; the file system does not, so
    // the rows it finds are compared exactly here.
    QSqlQuery q =
        conn_.Select(QStringLiteral("select file from %1 where file=%2").arg(table, Quoted(conn_, file)), ok);
    // When the question cannot be answered the file counts as in use, so an error keeps a file
    // rather than losing one. The ok pointer must not be null here.
    if (!*ok) return true;
    while (q.next())
        if (q.value(0).toString() == file) return true;
    return false;
}

PictureStore::Deleted PictureStore::Delete(PictureKind kind, const QString& rowId) {
    Deleted out;
    const KindInfo info = Info(kind);
    bool ok = false;
    QSqlQuery q = conn_.Select(
        QStringLiteral("select file from %1 where id=%2").arg(info.table, Quoted(conn_, rowId)), &ok);
    if (!ok) {
        out.error = conn_.LastError();
        return out;
    }
    if (!q.next()) {
        // Gone already (another window deleted it): nothing left to do.
        out.ok = true;
        return out;
    }
    // The name has to be read before the row goes, as nothing else remembers it.
    const QString file = q.value(0).toString();
    if (!conn_.Exec(QStringLiteral("delete from %1 where id=%2").arg(info.table, Quoted(conn_, rowId)))) {
        out.error = conn_.LastError();
        return out;
    }
    out.ok = true;
    // With the row already deleted, any row still found belongs to another picture. If two rows
    // name 000042_1.jpg, deleting the first leaves the file and deleting the second removes it. A
    // file that stays does not spoil the result: ok speaks for the row and fileRemoved for the
    // file.
    out.fileRemoved = !RemoveUnsharedFiles(info.table, info.folder, {file}).isEmpty();
    return out;
}

QStringList PictureStore::RemoveUnsharedFiles(const QString& table, const QString& folder,
                                              const QStringList& files) {
    QStringList removed;
    if (base_.isEmpty()) return removed;
    for (const QString& file : files) {
        if (!IsBareFileName(file)) continue;
        const QString path = base_ + folder + QLatin1Char('/') + file;
        // A name listed twice is handled once after its file has been removed.
        if (removed.contains(path)) continue;
        bool ok = false;
        if (NamedElsewhere(table, file, &ok) || !ok) continue;
        // A missing file or a folder of that name is passed over without an error; only files
        // really removed are returned.
        if (QFileInfo(path).isFile() && QFile::remove(path)) removed << path;
    }
    return removed;
}

// ---- exporting ----

bool PictureStore::ExportOne(PictureKind kind, const QString& file, const QString& target, QString* error) {
    // The branches run from cheap to costly, and the first that fails supplies the reason.
    // CopyReplacing fills in its own.
    QString why;
    const QString source = PathOf(kind, file);
    if (source.isEmpty())
        why = QStringLiteral("název „%1“ není holý název souboru").arg(file);
    else if (!QFileInfo(source).isFile())
        why = QStringLiteral("soubor %1 neexistuje").arg(source);
    else if (CopyReplacing(source, target, &why))
        return true;
    if (error) *error = why;
    return false;
}

PictureStore::Export PictureStore::ExportAll(PictureKind kind, const QString& ownerId, const QString& folder,
                                             const std::function<void(const QString&)>& line) {
    // A null film name, as opposed to an empty one, asks for no prefix.
    return ExportFilmPictures(kind, ownerId, QString(), folder, line);
}

PictureStore::Export PictureStore::ExportFilmPictures(PictureKind kind, const QString& filmId,
                                                      const QString& filmName, const QString& folder,
                                                      const std::function<void(const QString&)>& line) {
    Export out;
    const KindInfo info = Info(kind);
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select file from %1 where %2 and file is not null order by id")
                                   .arg(info.table, Owner(kind, filmId)),
                               &ok);
    if (!ok) {
        out.ok = false;
        out.error = conn_.LastError();
        return out;
    }
    QString prefix;
    // The prefix stands directly before the stored name: if SafeFileName gives "Alfa", the gallery
    // file 000042_1.jpg becomes Alfa_g000042_1.jpg. An empty but not null name still gets "_o" or
    // "_g".
    if (!filmName.isNull())
        prefix = FileNames::SafeFileName(filmName) +
                 (kind == PictureKind::Gallery ? QStringLiteral("_g") : QStringLiteral("_o"));
    const QString target = FileNames::AddTrailingBackslash(folder);
    while (q.next()) {
        // Counted before any check, so rows equals the number of written plus failed pictures. The
        // progress line is also sent before the attempt and therefore appears for failures too.
        ++out.rows;
        const QString file = q.value(0).toString();
        const QString path = target + prefix + file;
        if (line) line(QStringLiteral("<li>Ukládám ") + path + QStringLiteral("</li>"));
        QString why;
        // The stored name is part of the target path as well, so it is tested before ExportOne is
        // given that path.
        if (!IsBareFileName(file)) {
            out.failures << file + QStringLiteral(": není holý název souboru");
            continue;
        }
        if (ExportOne(kind, file, path, &why))
            out.written << path;
        else
            out.failures << file + QStringLiteral(": ") + why;
    }
    return out;
}

// ---- booklets ----

QByteArray PictureStore::EncodeJpeg(const QImage& image) {
    // Empty bytes stand for failure throughout, both for a null image here and for a failed write
    // below.
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    // JPEG has no alpha channel, so an image with one is first brought to a format without it;
    // others are encoded as they are.
    QImage colour = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(colour)) return {};
    return bytes;
}

bool PictureStore::IsJpeg(const QByteArray& bytes) {
    // The three leading bytes are a cheap first test that spares the decoder most foreign data.
    // After it the reader has to accept the data and report a size that is not empty. The pixels
    // are not decoded, so BookletFromFile still checks the result of its own read.
    if (bytes.size() < 4 || !bytes.startsWith("\xFF\xD8\xFF")) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.canRead() && !reader.size().isEmpty();
}

QByteArray PictureStore::BookletFromFile(const QString& path, QString* error) {
    const QString notJpeg = QStringLiteral("Obrázek není typu JPG");
    QFile f(path);
    // An unreadable file and one that is no JPEG give the same message.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = notJpeg;
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (!IsJpeg(bytes)) {
        if (error) *error = notJpeg;
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // Taken from the header before decoding, because the scaled size must be set before read is
    // called.
    const QSize full = reader.size();
    // The size of the data decides, not the picture's width and height; the decoder scales by 1/2 or 1/4
    // and rounds up as it does.
    const int divisor = bytes.size() < 400000 ? 1 : bytes.size() < 1200000 ? 2 : 4;
    // A file of 800 000 bytes with 1001 x 701 pixels gets divisor 2 and is decoded at 501 x 351.
    // Adding divisor - 1 rounds up, which also keeps a side from shrinking to 0.
    if (divisor > 1)
        reader.setScaledSize(
            QSize((full.width() + divisor - 1) / divisor, (full.height() + divisor - 1) / divisor));
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error) *error = notJpeg;
        return {};
    }
    return EncodeJpeg(image);
}

QByteArray PictureStore::BookletFromImage(const QImage& image) {
    return EncodeJpeg(image);
}

QByteArray PictureStore::ReadBooklet(const QString& filmId, bool* ok) {
    return conn_.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                             QStringLiteral("film_id=") + Quoted(conn_, filmId), ok);
}

bool PictureStore::WriteBooklet(const QString& filmId, const QByteArray& jpeg) {
    const QString condition = QStringLiteral("film_id=") + Quoted(conn_, filmId);
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select id from booklet where ") + condition, &ok);
    if (!ok) {
        lastError_ = conn_.LastError();
        return false;
    }
    // The insert runs only when the query found no row, since the picture is then written into the
    // row that the condition selects.
    if (!q.next() &&
        !conn_.Exec(QStringLiteral("insert into booklet (film_id) values (%1)").arg(Quoted(conn_, filmId)))) {
        lastError_ = conn_.LastError();
        return false;
    }
    if (!conn_.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"), condition, jpeg)) {
        lastError_ = conn_.LastError();
        return false;
    }
    return true;
}

PictureStore::BookletExport PictureStore::ExportBooklet(const QByteArray& booklet, const QString& target) {
    // Having no booklet is an outcome of its own, so the caller can tell it from a failed export;
    // the target is not touched.
    if (booklet.isEmpty()) return BookletExport::NoBooklet;
    if (!IsJpeg(booklet)) return BookletExport::Failed;
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(booklet) != booklet.size()) {
        f.close();
        f.remove();
        return BookletExport::Failed;
    }
    return BookletExport::Written;
}
