/*
 * Drives the report window and its template reader without a user. The first tests feed small
 * envelopes to ReportModel::Parse; the later ones write template files into temporary folders or
 * use the settings' folders, then load lists, export and trigger print commands. A DialogScript
 * supplies the answers to dialogs and records what was asked, so it has to exist before the action
 * that opens one. Loading a list depends on TemplateFolder being set first, and the row chosen in
 * the list then determines the path, texts and buttons that are checked.
 */
#include "ReportFixture.h"
#include "db/Dbhlavni.h"
#include "film/FilmDetailPage.h"
#include "film/FilmPart.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/Report.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTemplate.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// The options go into the opening tag as they are, so callers have to write XML escapes such as
// &amp; themselves. The result is encoded as UTF-8, matching the declaration.
QByteArray Envelope(const QString& options) {
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport " + options +
            "><TfrxReportPage Name=\"Page1\"/></TfrxReport>\n")
        .toUtf8();
}

// Returns true when the whole content was accepted. The file is closed as the function returns, so
// a window can read it afterwards; a path that cannot be opened gives false.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An entry without a caption stays in the result as an empty string, so positions match the rows
// of the list.
QStringList Captions(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    // An empty error column marks a row that must parse; otherwise it holds a fragment of the
    // expected message.
    void envelope_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("authorLine");
        QTest::addColumn<QString>("error");
        // The number 40513.5 counts days from 30.12.1899: day 40513 is 1.12.2010, and the half day
        // is dropped from the line. The two character references in the description become a line
        // break, which gives two entries.
        QTest::newRow("full") << Envelope(
                                     "ReportOptions.Name=\"@Seznam\" ReportOptions.Author=\"Jan &amp; Eva\" "
                                     "ReportOptions.Description.Text=\"První řádek&#13;&#10;Druhý\" "
                                     "ReportOptions.VersionMajor=\"1\" "
                                     "ReportOptions.VersionMinor=\"2\" ReportOptions.VersionRelease=\"3\" "
                                     "ReportOptions.VersionBuild=\"4\" "
                                     "ReportOptions.LastChange=\"40513.5\"")
                              << "@Seznam"
                              << "Autor: Jan & Eva;  Verze: 1.2.3.4; Poslední změna: 1.12.2010"
                              << "";
        // Without an author the line keeps the space before the version part. A date written as
        // text loses its time.
        QTest::newRow("no author, a date text")
            << Envelope("ReportOptions.Name=\"@\" ReportOptions.VersionMajor=\"7\" "
                        "ReportOptions.VersionMinor=\"0\" "
                        "ReportOptions.VersionRelease=\"0\" ReportOptions.VersionBuild=\"1\" "
                        "ReportOptions.LastChange=\"14.12.2026 08:00:00\"")
            << "@"
            << " Verze: 7.0.0.1; Poslední změna: 14.12.2026"
            << "";
        // The length is given explicitly because the bytes contain zeros; without it the array
        // would end at the first one.
        QTest::newRow("compressed") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8) << ""
                                    << ""
                                    << "komprimovaná";
        // The root element is never closed, so this fails as XML, while the next row is well
        // formed but has the wrong root element.
        QTest::newRow("broken") << QByteArray("<?xml version=\"1.0\"?><TfrxReport ReportOptions.Name=\"x\">")
                                << ""
                                << ""
                                << "nelze přečíst";
        QTest::newRow("no template") << QByteArray("<html><body/></html>") << ""
                                     << ""
                                     << "není šablona";
    }
    void envelope() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, authorLine);
        QFETCH(QString, error);
        ReportModel::Template t;
        QString why;
        // Parse has to succeed exactly when the row names no error, so both outcomes are checked
        // by one comparison.
        QCOMPARE(ReportModel::Parse(bytes, &t, &why), error.isEmpty());
        if (!error.isEmpty()) {
            // A fragment is enough here, which leaves the rest of the message free to change. The
            // template's content is not examined after a failure.
            QVERIFY2(why.contains(error), qPrintable(why));
            return;
        }
        QCOMPARE(t.Name, name);
        QCOMPARE(ReportModel::AuthorLine(t), authorLine);
        // The name picks out the first row, the one that has a description.
        if (name == "@Seznam") QCOMPARE(t.Description, QStringList({"První řádek", "Druhý"}));
    }

    // Builds a picture in memory and passes it through the template's text form. The byte 9 in
    // front of TPngImage is the length of that name, and the name and the PNG bytes are written
    // together as upper-case hex. Getting back 20 by 10 shows that the prefix was removed before
    // the image was decoded.
    void envelopePicture() {
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        // The PNG is written into the array through this buffer, which has to be open for writing
        // before the image is saved.
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        // The stored form names the picture's class before its bytes.
        const QByteArray stored = (QByteArray("\x09TPngImage") + png).toHex().toUpper();
        ReportModel::Template t;
        QVERIFY(ReportModel::Parse(
            Envelope("ReportOptions.Name=\"@P\" ReportOptions.Picture.PropData=\"" + stored + "\""), &t,
            nullptr));
        QCOMPARE(t.Picture.size(), QSize(20, 10));
    }

    // Five files cover the cases: a and c have names starting with "@" and are listed at once, b
    // has a plain name and appears when all reports are shown, d is cut off, and e has another
    // extension and stays out.
    void listsTemplatesOfTheFolder() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        QVERIFY(Write(folder + "a.fr3", Envelope("ReportOptions.Name=\"@Alfa\" ReportOptions.Author=\"Jan\" "
                                                 "ReportOptions.Description.Text=\"Popis alfy\" "
                                                 "ReportOptions.VersionMajor=\"1\"")));
        QVERIFY(Write(folder + "b.fr3", Envelope("ReportOptions.Name=\"Beta\"")));
        QVERIFY(Write(folder + "c.fr3", Envelope("ReportOptions.Name=\"@\"")));
        QVERIFY(Write(folder + "d.fr3", "<TfrxReport ReportOptions.Name=\"@Rozbitá\""));
        QVERIFY(Write(folder + "e.txt", Envelope("ReportOptions.Name=\"@Text\"")));

        // Set before the window is built, so the list starts without the plain names.
        w.config.ShowAllReports = false;
        TFReport f(nullptr, *w.db, w.config);
        QCOMPARE(f.windowTitle(), QStringLiteral("Tisk, náhled a export reportů"));
        QCOMPARE(f.minimumSize(), QSize(773, 560));
        QCOMPARE(f.SBtisk->text(), QStringLiteral(" F2  Tisknout"));
        // LoadReportList reads this folder, so it has to be replaced before the call.
        f.TemplateFolder = folder;
        DialogScript script;
        // The cut-off file raises a message while the list loads; the script has to be ready to
        // confirm it or the call would wait for a user.
        script.AutoOkMessages();
        f.LoadReportList();
        // The leading "@" is removed from captions, so the name "@" alone leaves an empty one.
        // TemplateFiles runs parallel to the list: row 1 belongs to c.fr3, not b.fr3.
        QCOMPARE(Captions(f.LBstyl1), QStringList({"Alfa", ""}));
        QCOMPARE(f.TemplateFiles, QStringList({"a.fr3", "c.fr3"}));
        // The broken file is named and the others are still listed.
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().contains("d.fr3"));
        // Loading selects the first row by itself, and this selection fills the path, description
        // and author line checked next.
        QCOMPARE(f.LBstyl1->currentRow(), 0);
        QCOMPARE(f.TemplatePath, folder + "a.fr3");
        QCOMPARE(f.Minfo->toPlainText(), QStringLiteral("Popis alfy"));
        QVERIFY(f.Lautor->text().startsWith("Autor: Jan;  Verze: 1."));
        QVERIFY(f.SBtisk->isEnabled() && f.SBnahled->isEnabled() && f.SBedit->isEnabled());
        QVERIFY(f.SplashReport->Lines().contains("<li>Alfa</li>"));
        QVERIFY(f.SplashReport->isHidden());

        // Changing the row is enough to update the path and the author line. The report in c.fr3
        // has no author, so its line begins with the space before the version.
        f.LBstyl1->setCurrentRow(1);
        QCOMPARE(f.TemplatePath, folder + "c.fr3");
        QVERIFY(f.Lautor->text().startsWith(" Verze: "));

        // The list is rebuilt on the click, in file order, so Beta lands between the two entries
        // listed before.
        f.RBvse->click();
        QCOMPARE(Captions(f.LBstyl1), QStringList({"Alfa", "Beta", ""}));
        f.reject();
        QVERIFY(w.config.ShowAllReports);

        // An empty folder: nothing to print, preview or edit.
        TFReport empty(nullptr, *w.db, w.config);
        QVERIFY(empty.RBvse->isChecked());
        // A folder that does not exist is treated like an empty one: no rows and no usable
        // buttons.
        empty.TemplateFolder = folder + "missing/";
        empty.LoadReportList();
        QCOMPARE(empty.LBstyl1->count(), 0);
        QVERIFY(!empty.SBtisk->isEnabled() && !empty.SBnahled->isEnabled() && !empty.SBedit->isEnabled());
        // The script is still the one that confirmed the message above, so the check compares
        // counts instead of expecting none.
        const auto asked = script.Asked.size();
        empty.SBexportpdfClick(); // nothing chosen: nothing asked
        QCOMPARE(script.Asked.size(), asked);
    }

    // The exports' save dialog starts in the documents folder, then where the last export of the run went;
    // the PDF's title and the page's title are the report's name as the window lists it, without the "@".
    void exportsStartFolderAndTitle() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir dir, first, second;
        const QString folder = dir.path() + '/';
        QVERIFY(Write(folder + "seznam.fr3",
                      Envelope(QString::fromUtf8("ReportOptions.Name=\"@Seznam filmů\""))));
        // The folder is a static member and can still hold a value from an earlier export in the
        // same run; cleared, it makes the first dialog fall back to the documents folder.
        TFReport::LastExportFolder.clear();
        TFReport f(nullptr, *w.db, w.config);
        f.TemplateFolder = folder;
        DialogScript script;
        f.LoadReportList();
        // The answers are used up in order, so they must match the clicks below: PDF, HTML,
        // bitmap. The PDF goes to the first folder, so the HTML dialog should start there, and the
        // bitmap dialog in the second.
        script.File(first.filePath("a.pdf")).File(second.filePath("b.html")).File(second.filePath("c.bmp"));
        f.SBexportpdfClick();
        f.SBexporthtmlClick();
        f.SBexportbmpClick();
        QStringList starts;
        // Other requests recorded by the script are passed over. The request carries a path with a
        // file name at its end, and absolutePath cuts that name off.
        for (const Ui::Request& r : script.Asked)
            if (r.kind == Ui::Request::SaveFile) starts << QFileInfo(r.directory).absolutePath();
        QCOMPARE(starts,
                 QStringList({QDir(w.config.DocumentsFolder).absolutePath(), first.path(), second.path()}));
        QVERIFY(script.Unexpected.isEmpty());

        const QString name = QString::fromUtf8("Seznam filmů");
        // The PDF keeps its title as UTF-16 with the high byte first, so the expected bytes are
        // built the same way: "@" becomes 00 40 and "S" becomes 00 53. Dropping the first two
        // bytes with mid(2) removes the "@", while the full array serves to prove that the marked
        // name does not occur.
        QByteArray utf16;
        for (const QChar c : QStringLiteral("@") + name)
            utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        QFile pdf(first.filePath("a.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.contains("(\xFE\xFF" + utf16.mid(2) + ")"));            // the Title entry
        QVERIFY(bytes.contains("x-default'>" + name.toUtf8() + "</rdf:li>")); // the XMP metadata
        QVERIFY(!bytes.contains(utf16) && !bytes.contains("@" + name.toUtf8()));
        QFile html(second.filePath("b.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(html.readAll().contains("<title>" + name.toUtf8() + "</title>"));
    }

    // Triggers the print commands by object name and looks at the window each one opens, then does
    // the same through the detail pages' buttons and finally previews one template directly.
    void printCommandsOpenTheirFolders() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        const TMyAppConfig& c = w.config;
        // Several commands share a folder: the popup menu items for films, media and collections
        // must open the same one as the matching SB command.
        const std::pair<const char*, QString> commands[] = {
            {"SBtiskfilm", c.ReportFilmFolder},          {"SBtiskmedium", c.ReportMediumFolder},
            {"SBtiskkolekce", c.ReportCollectionFolder}, {"SBtiskzakaznik", c.ReportContactFolder},
            {"SBtiskppf", c.ReportFilmLoansFolder},      {"SBtiskppz", c.ReportMediumLoansFolder},
            {"SBtiskstat", c.ReportStatisticsFolder},    {"TiskMediumPM", c.ReportMediumFolder},
            {"TiskKolekcePM", c.ReportCollectionFolder}, {"PMFtisk", c.ReportFilmFolder}};
        for (const auto& [name, folder] : commands) {
            // Actions are found by object name, so renaming one in the window breaks this lookup.
            auto* action = w.db->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action, name);
            QString opened;
            QStringList listed;
            int variables = 0;
            DialogScript script;
            // The callback runs in place of the user while the window is open. It copies what is
            // needed into locals, because the window is out of reach after the trigger returns.
            script.ModalOf<TFReport>([&](TFReport& f) {
                opened = f.TemplateFolder;
                f.LoadReportList();
                listed = Captions(f.LBstyl1);
                variables = int(f.Report.All().size());
                return int(QDialog::Rejected);
            });
            action->trigger();
            QCOMPARE(opened, folder);
            // The same number that ReportVariablesTest expects, which shows that the command
            // filled the variables before the window opened.
            QCOMPARE(variables, 43);
            // The standard templates were installed into the settings' report folders.
            QVERIFY2(!listed.isEmpty(), name);
        }

        // The menus' items stand among the lists' own commands.
        const QList<QAction*> filmItems = w.db->PMfilm->actions();
        // The print item has to stand directly in front of PMFsmaz.
        QCOMPARE(filmItems.value(filmItems.indexOf(w.db->findChild<QAction*>("PMFtisk")) + 1)->objectName(),
                 QStringLiteral("PMFsmaz"));
        QVERIFY(w.db->PMmedium->actions().last()->objectName() != "TiskMediumPM");

        // The detail pages' print buttons press the list's print command.
        auto folderOpenedBy = [&](const std::function<void()>& press) {
            // Stays empty if the press opens no report window, so the comparison with the folder
            // then fails.
            QString opened;
            DialogScript script;
            script.ModalOf<TFReport>([&](TFReport& f) {
                opened = f.TemplateFolder;
                return int(QDialog::Rejected);
            });
            press();
            return opened;
        };
        // Both pages have a button named SBtisk, so the search starts at the page and not at the
        // window.
        for (auto [page, folder] : {std::pair{w.db->TSmedia, c.ReportMediumFolder},
                                    std::pair{w.db->TSkolekce, c.ReportCollectionFolder}}) {
            auto* button = page->findChild<QToolButton*>("SBtisk");
            QVERIFY(button);
            QCOMPARE(folderOpenedBy([button] { button->click(); }), folder);
        }
        QCOMPARE(folderOpenedBy([&] { w.db->Film->TSfilmdetail->SBFDtiskClick(); }), c.ReportFilmFolder);

        // "Tisk katalogu" previews its fixed file without the window; a missing file shows nothing.
        QString title;
        {
            // The script ends with this block, before the next one starts with its own record.
            DialogScript script;
            script.ModalOf<TFReportPreview>([&](TFReportPreview& d) {
                title = d.windowTitle();
                return int(QDialog::Rejected);
            });
            ReportCommands::PreviewTemplate(nullptr, *w.db, w.config,
                                            c.ReportFilmAllFolder + "Katalog filmu.fr3");
            QCOMPARE(script.Unexpected.size(), 0);
        }
        // The title ends in "filmů" while the file name has "filmu", so it cannot have been taken
        // from the file name.
        QCOMPARE(title, QStringLiteral("Náhled tisku - Katalog filmů"));
        // This script has no answers prepared; an empty record proves that neither a preview nor a
        // message was requested.
        DialogScript none;
        ReportCommands::PreviewTemplate(nullptr, *w.db, w.config, c.ReportStatisticsFolder + "chybi.fr3");
        QCOMPARE(none.Asked.size(), 0);
    }
};

TAVRINO_TEST(ReportWindowTest)
#include "ReportWindowTest.moc"
