#pragma once
// The conversion of a version-6 catalogue into a new catalogue of this program, in eighteen steps, each
// reading one old table and writing the matching new one. Every converted row keeps its old id, so films,
// media, people and contacts find each other without a map; only collections, bonus items, prizes and
// code-list rows added on the way take new ids. Widget-free: the frame (Import6.h) gives it the new
// catalogue's connection, the opened old file and what it shows progress with.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <initializer_list>

#include "import/Version6File.h"

class Version6BookletSource;
struct sqlite3;
struct sqlite3_stmt;
class Connection;

namespace Version6 {

class Values;

struct Environment {
    QDate today;
    // Base of the new catalogue's picture folders ("_obal", "_potisk", "_galerie" are appended).
    QString pictureBase;
    // The old file's path up to its first ".kvl6": its picture folders add the same endings.
    QString oldPictureBase;
    bool collectionsComplete = false; // new collections are marked complete
    // Numeric character references of old texts replaced by their characters; identity when empty.
    std::function<QString(const QString&)> decode;
    // A non-empty text adds a line to the progress window; the percentage moves its bar.
    std::function<void(const QString& text, int percent)> progress;
    std::function<void()> processEvents;
    Version6BookletSource* booklets = nullptr; // none: no film has a booklet picture
};

struct Outcome {
    bool ok = true;
    QString failedStep; // the progress line of the step that stopped the conversion
    QString error;
    int failedStepNumber = 0;       // 1 to 18; the steps before it stay in the new catalogue
    QMap<QString, int> refusedRows; // by new table: old rows the new catalogue did not take
    QStringList copiedPictures;     // the picture files copied into the new catalogue's folders
};

// The old picture base: the file name up to its first ".kvl6" (letter case counts), or the whole name.
QString OldPictureBase(const QString& fileName);
// owner padded with "0" to six characters, "_", the first number from 1 whose name is not taken in the
// folder, and the extension (with its dot, or empty).
QString FreePictureName(const QString& folder, const QString& owner, const QString& extension);
// A whole name cut into first name and surname: the last word is the surname, at most 21 words go into the
// first name and whatever follows them stays, blanks included, in the surname.
void SplitPersonName(const QString& whole, QString* firstName, QString* surname);
// A file name read from an old row, reduced to its last part, so that it stays inside its own folder; empty
// when nothing usable is left.
QString SafeOldFileName(const QString& name);

class Conversion {
public:
    Conversion(Connection& target, OldFile& old, Environment env);
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    // Runs the eighteen steps. A step that cannot go on (a missing old table or column, a broken file, a
    // failed commit) is rolled back and ends the conversion; the steps before it stay.
    Outcome Run();

private:
    void Begin();
    void Commit();
    void Progress(const QString& text, int percent);
    bool Write(const QString& table, const QString& sql);
    // An insert of prefix + "(values)".
    bool Write(const QString& table, const QString& prefix, const Values& values);
    // A statement with a "?" for each value, in order; it has no other question marks.
    bool WriteWith(const QString& table, const QString& statement, const Values& values);
    // The values of a row: bound on an SQLite file, literals elsewhere.
    Values Row() const;
    // On an SQLite file: a row statement prepared on it (null when it cannot be), and one run of it that
    // counts a row the new catalogue refuses.
    sqlite3_stmt* Prepare(const QString& statement);
    bool Step(const QString& table, sqlite3_stmt* stmt, const Values& values);
    // An insert of prefix + "(values)" whose outcome nobody waits for: on an SQLite file the rows of a
    // table go several to a statement, written when enough have come, before anything else touches the
    // table, and before the step commits; elsewhere it is written at once.
    void Queue(const QString& table, const QString& prefix, const Values& values);
    // The same for an update by a key, the last of its values: statement for one row, and the beginning and
    // end around "(values),(values)..." of one that updates several from a list of values.
    void QueueUpdate(const QString& table, const QString& statement, const QString& head, const QString& tail,
                     const Values& values);
    struct Batch;
    void Enqueue(Batch& batch, const Values& values);
    void WriteBatch(Batch& batch);
    void WriteQueued(const QString& table); // those of one table; empty: all
    void BindRows(sqlite3_stmt* stmt, const Batch& batch, int first, int count);
    QString Decoded(const QString& text) const;

    void CodeLists();
    void Genres();
    void Info();
    void Barcodes();
    void Media();
    void Films();
    void FilmPictures(const OldRows& film, const QString& id, bool* hasBooklet, bool* hasCover,
                      bool* hasPrint);
    void FilmExtras(const QString& id);
    void People();
    void Contacts();
    void PlainLinks(const char* table, int percent);
    void Countries();
    void Subtitles();
    void Audio();
    void Activation();
    void Loans();
    void History();
    void Collections();
    void MoveIdCounters();

    Connection& conn_;
    OldFile& old_;
    Environment env_;
    QString provider_;
    QString step_;
    Outcome outcome_;
    int categories_ = -1, competitions_ = -1; // rows of c_kategorie and c_soutez, for added rows' positions
    struct CodeRow {
        QString id, name, ownName, audioName, subtitleName, abbreviation;
    };
    QList<CodeRow> countries_, channels_;
    // The first row, in list order, with one of the names (or the abbreviation) equal to the old name, letter
    // case ignored; else the first that holds the old name in one of the names; empty when none does. An
    // empty old name matches nothing.
    static QString Lookup(const QList<CodeRow>& rows, const QString& name,
                          std::initializer_list<QString CodeRow::*> names,
                          const QString& abbreviation = QString());
    // The old films that have gallery pictures, bonus items and prizes: the others need no look at those
    // tables.
    QSet<qint64> withGallery_, withBonus_, withPrizes_;
    sqlite3* sqlite_ = nullptr;              // the target's handle when it is an SQLite file
    QHash<QString, sqlite3_stmt*> prepared_; // row statements prepared on it, by text
    QHash<QString, sqlite3_stmt*> inserts_;  // row inserts prepared on it, by their text before the values
    QList<Batch*> batches_;                  // queued rows, one batch for each queued statement
};

} // namespace Version6
