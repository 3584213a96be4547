#include "reports/PictureExport.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

class PictureExportTest : public QObject {
    Q_OBJECT
private slots:
    void names() {
        QStringList used;
        const struct {
            const char *name, *id;
            int position;
            bool byName;
            const char* out;
        } cases[] = {{"Kolja", "1", 1, true, "Kolja"},
                     {"kolja", "2", 2, true, "kolja (2)"},
                     {"Kolja", "3", 3, true, "Kolja (3)"},
                     {"a/b: c?", "4", 4, true, "a_b_ c_"},
                     {"", "5", 5, true, "5"},
                     {"Kolja", "6", 6, false, "6"}};
        for (const auto& c : cases)
            QCOMPARE(PictureExport::BaseName(QString::fromUtf8(c.name), c.id, c.position, c.byName, used),
                     QString::fromUtf8(c.out));
    }

    // Booklets numbered by position (a film without one leaves a gap), covers and disc prints by film name.
    void exportsPictures_data() { TestEnv::AddProviderRows(); }
    void exportsPictures() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        QVERIFY(QDir().mkpath(w.PictureBase() + "_obal") && QDir().mkpath(w.PictureBase() + "_potisk"));
        for (const char* f : {"_obal/a.png", "_obal/b.jpg", "_potisk/p.jpg"}) {
            QFile file(w.PictureBase() + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(f);
        }
        Connection& c = *db.UniDatabase;
        QString error;
        QVERIFY2(TestDb::Exec(c,
                              {"insert into obaly (film_id,file) values (1,'a.png')",
                               "insert into obaly (film_id,file) values (1,'b.jpg')",
                               "insert into obaly (film_id,file) values (2,'missing.jpg')",
                               "insert into potisky (medium_id,file) values (1,'p.jpg')"},
                              &error),
                 qPrintable(error));
        QVERIFY(db.UQfilm->SetIndexFieldNames(QStringLiteral("nazev desc;")));
        QCOMPARE(db.UQfilm->RowText(0, db.UQfilm->FieldIndex("nazev")), QString::fromUtf8("Obecná škola"));

        QTemporaryDir out;
        PictureExport::Export(db, out.path(), PictureExport::Kind::Booklets, false);
        QCOMPARE(Files(out.path()), QStringList{"2.jpg"});
        QCOMPARE(QFile(out.filePath("2.jpg")).size(), FilmFixture::BookletJpeg().size());

        QTemporaryDir covers;
        PictureExport::Export(db, covers.path(), PictureExport::Kind::Covers, true);
        QCOMPARE(Files(covers.path()), (QStringList{"Kolja_0.png", "Kolja_1.jpg"}));
        QFile a(covers.filePath("Kolja_0.png"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("_obal/a.png"));

        QTemporaryDir prints;
        PictureExport::Export(db, prints.path(), PictureExport::Kind::Prints, true);
        QCOMPARE(Files(prints.path()), (QStringList{"Kolja_0.jpg", QString::fromUtf8("Obecná škola_0.jpg")}));
    }

    void dialog() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFseldirexport f(nullptr, *w.db);
        QCOMPARE(f.CBexport->count(), 4);
        QVERIFY(f.RBnazvy->isChecked());
        QTemporaryDir dir;
        f.Edirectory->setText(dir.filePath("none"));
        {
            DialogScript script;
            script.AutoOkMessages();
            f.SBexportClick();
            QCOMPARE(script.MessageTexts().size(), 1);
            QVERIFY(
                script.MessageTexts()[0].startsWith(QString::fromUtf8("Zvolili jste neexistující adresář")));
            QVERIFY(!f.Done);
        }
        f.Edirectory->setText(dir.path());
        f.SBexportClick();
        QVERIFY(f.Done);
        QCOMPARE(Files(dir.path()), QStringList{"Kolja.jpg"});
    }
};

TAVRINO_TEST(PictureExportTest)
#include "PictureExportTest.moc"
