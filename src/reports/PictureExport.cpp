/*
 * Walks the database window's open film list row by row and writes one kind of picture for each
 * film into a folder. Booklets come out of the database as bytes, while the other kinds are file
 * names in a table, copied from a folder whose path is PictureBase plus a suffix. Export does the
 * work and knows nothing of the dialog. The dialog checks the folder, turns its combo row into a
 * Kind and passes a callback that moves the progress window.
 */
#include "reports/PictureExport.h"

#include "db/Dbhlavni.h"
#include "platform/FileNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace PictureExport {

QString BaseName(const QString& name, const QString& id, int position, bool byName, QStringList& used) {
    // Positions cannot clash within one run, so a numbered name is not entered in used.
    if (!byName) return QString::number(position);
    const QString base = name.isEmpty() ? id : FileNames::SafeFileName(name);
    QString out = base;
    // The comparison ignores case because a file system may treat "Alien" and "alien" as one file.
    // Films named Alien, alien, Alien in this order get "Alien", "alien (2)" and "Alien (3)": for
    // the third, " (2)" is already taken by the second.
    for (int n = 2; used.contains(out, Qt::CaseInsensitive); ++n)
        out = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    used << out;
    return out;
}

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed or
    // short write leaves an earlier file of that name as it was.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

QStringList Export(DbWindowData& db, const QString& folder, Kind kind, bool byName,
                   const std::function<void(int, int)>& progress) {
    QStringList written;
    DataSet* films = db.UQfilm;
    Connection* conn = db.UniDatabase.get();
    // Without a film list, a connection or an open list the result is simply empty, with no
    // message.
    if (!films || !conn || !films->IsOpen()) return written;
    const QDir target(folder);
    // A path prefix, not a folder: sub is joined to it without a slash, so "data/film" leads to
    // "data/film_obal/".
    const QString base = db.DbConfig ? db.DbConfig->PictureBase : QString();
    const int n = films->RecordCount();
    const int idField = films->FieldIndex(QStringLiteral("id"));
    const int nameField = films->FieldIndex(QStringLiteral("nazev"));
    const int mediumField = films->FieldIndex(QStringLiteral("medium_id"));
    QStringList used;
    for (int row = 0; row < n; ++row) {
        if (progress) progress(row + 1, n);
        const QString id = films->RowText(row, idField);
        // The name is taken before it is known whether the film has a picture. A film that writes
        // nothing still uses up its name, and the next one of that name gets " (2)".
        const QString name = BaseName(films->RowText(row, nameField), id, row + 1, byName, used);
        if (kind == Kind::Booklets) {
            // Passing the id through toLongLong lets only a number into the condition; text that
            // is no number becomes 0.
            const QByteArray bytes =
                conn->ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                  QStringLiteral("film_id=") + QString::number(id.toLongLong()));
            // The image is decoded only as a test; the file gets the stored bytes unchanged.
            if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) continue; // nothing or no picture
            const QString path = target.filePath(name + QStringLiteral(".jpg"));
            if (WriteBytes(path, bytes)) written << path;
            continue;
        }
        // Covers and gallery pictures of the film; disc prints of the film's medium.
        QString sql, sub;
        if (kind == Kind::Covers) {
            sql = QStringLiteral("select file from obaly where film_id=") + QString::number(id.toLongLong());
            sub = QStringLiteral("_obal");
        } else if (kind == Kind::Gallery) {
            sql =
                QStringLiteral("select file from galerie where film_id=") + QString::number(id.toLongLong());
            sub = QStringLiteral("_galerie");
        } else {
            // Disc prints hang on the medium, not the film, so films sharing a medium each get
            // their own copies. A list without the medium_id column asks for medium 0.
            const qint64 medium = mediumField >= 0 ? films->RowText(row, mediumField).toLongLong() : 0;
            sql = QStringLiteral("select file from potisky where medium_id=") + QString::number(medium);
            sub = QStringLiteral("_potisk");
        }
        bool ok = false;
        // When the query fails, ok stops the loop below and the export goes on with the next film.
        QSqlQuery q = conn->Select(sql, &ok);
        int i = 0;
        while (ok && q.next()) {
            const QString file = q.value(0).toString();
            // A stored name is a file of the picture folder, never a path out of it.
            const QString source = base + sub + QLatin1Char('/') + QFileInfo(file).fileName();
            const QString suffix = QFileInfo(file).suffix();
            // The counter starts at 0 for each film and moves on even if the copy fails, so
            // numbers may have gaps. For the film Alien with a missing a.png and a present b.jpg,
            // only "Alien_1.jpg" is written.
            const QString path = target.filePath(name + QLatin1Char('_') + QString::number(i++) +
                                                 (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
            // QFile::copy refuses to overwrite, so without this a repeated export into the same
            // folder would keep the old pictures.
            QFile::remove(path);
            if (!file.isEmpty() && QFile::copy(source, path)) written << path;
        }
    }
    return written;
}

} // namespace PictureExport

TFseldirexport::TFseldirexport(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("Fseldirexport"));
    setWindowTitle(QStringLiteral("Hromadný export"));
    // Config may be null; the field then starts empty.
    Edirectory = new QLineEdit(db.Config ? db.Config->LastPictureExportFolder : QString(), this);
    Edirectory->setObjectName(QStringLiteral("Edirectory"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = Ui::ChooseFolder(this, QStringLiteral("Adresář pro uložení"), Edirectory->text());
        // An empty answer means the choice was cancelled, and the typed folder stays.
        if (!f.isEmpty()) Edirectory->setText(f);
    });
    CBexport = new QComboBox(this);
    CBexport->setObjectName(QStringLiteral("CBexport"));
    // The order must match the Kind enum, since SBexportClick casts the row number to it: row 2
    // "potisky" is Prints, row 3 "galerii" is Gallery.
    CBexport->addItems({QStringLiteral("booklety"), QStringLiteral("obaly"), QStringLiteral("potisky"),
                        QStringLiteral("galerii")});
    RBnazvy = new QRadioButton(QString::fromUtf8("Použít jako názvy souborů názvy filmů"), this);
    RBnazvy->setObjectName(QStringLiteral("RBnazvy"));
    // The two radio buttons exclude each other as children of one parent, so only the state of
    // RBnazvy is read later.
    RBnazvy->setChecked(true);
    RadioButton2 = new QRadioButton(QString::fromUtf8("Automaticky číslovat od 1"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    SBexport = new QPushButton(QStringLiteral("Exportovat"), this);
    SBexport->setObjectName(QStringLiteral("SBexport"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    connect(SBexport, &QPushButton::clicked, this, &TFseldirexport::SBexportClick);
    connect(SBstorno, &QPushButton::clicked, this, [this] {
        Done = false;
        reject();
    });
    auto* hint =
        new QLabel(QString::fromUtf8("<b><font color=red>Tip:</font></b> <font color=blue>Hromadný export se "
                                     "projeví pouze na filmy, které  máte vyfiltrované v  přehledu "
                                     "filmů</font>"),
                   this);
    hint->setObjectName(QStringLiteral("P1"));
    hint->setWordWrap(true);

    auto* group = new QGroupBox(QString::fromUtf8("Nastavení exportu"), this);
    auto* form = new QFormLayout(group);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(Edirectory, 1);
    dirRow->addWidget(browse);
    form->addRow(QString::fromUtf8("Adresář pro uložení"), dirRow);
    form->addRow(QStringLiteral("Exportovat"), CBexport);
    form->addRow(RBnazvy);
    form->addRow(RadioButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBexport);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

void TFseldirexport::SBexportClick() {
    const QString folder = Edirectory->text().trimmed();
    // A wrong folder leaves the dialog open, so the user can correct it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Ui::Message(
            this,
            QString::fromUtf8("Zvolili jste neexistující adresář pro export\n\nAdresář pro export si můžete "
                              "nastavit  v nastavení exportu"),
            QStringLiteral("Export"), Ui::Icon::Critical);
        return;
    }
    // Remembered only once the folder has proved to exist, and before the export starts.
    if (DbWindow.Config) DbWindow.Config->LastPictureExportFolder = folder;
    ProgressWindow* progress = DbWindow.Progress;
    if (progress) {
        progress->ClearLines();
        progress->SetTitle(QStringLiteral("Exportuji"));
        progress->SetProgress(0);
        progress->show();
    }
    PictureExport::Export(DbWindow, folder, static_cast<PictureExport::Kind>(CBexport->currentIndex()),
                          RBnazvy->isChecked(), [progress](int n, int total) {
                              if (!progress) return;
                              // Whole percent by integer division: film 3 of 8 gives 300 / 8 = 37.
                              progress->SetProgress(total ? n * 100 / total : 100);
                              // Lets the progress window repaint while the loop runs. User input
                              // is held back, since a click handled here could start a second
                              // export or close the dialog in the middle of this one.
                              QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                          });
    if (progress) progress->hide();
    // Done tells that the export ran, not that it wrote a file: the list returned by Export is not
    // looked at.
    Done = true;
    accept();
}
