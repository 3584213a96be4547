#include "ReportFixture.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "reports/ReportCommands.h"
#include "reports/ReportEmail.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportTemplate.h"
#include "support/DialogScript.h"
#include "support/SmtpTestServer.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Tool(const char* name) {
    const QString path = QStringLiteral("/usr/bin/") + QLatin1String(name);
    return QFile::exists(path) ? path : QString();
}

// The text of every page of a PDF as poppler reads it, with runs of blanks made one.
QStringList PdfPages(const QString& pdf, bool simplified = true) {
    QProcess p;
    p.start(Tool("pdftotext"), {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // Ligatures of the font ("fi") come back as their letters.
    for (QString& page : pages) {
        page = page.normalized(QString::NormalizationForm_KC);
        if (simplified) page = page.simplified();
    }
    return pages;
}

// The lines of a PDF's text as poppler lays them out, blanks made one and empty lines left out.
QStringList PdfLines(const QString& pdf) {
    QStringList lines;
    for (const QString& page : PdfPages(pdf, false))
        for (const QString& line : page.split(QChar('\n')))
            if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

// The text a PDF prints inside a rectangle of its first page (template units, 1/96 inch, from the paper's
// corner): poppler's lines of that part of the page with their blanks at the ends left out, joined. A letter
// painted outside the rectangle, under a clip or over what lies next to it, is not in it.
QString PdfTextIn(const QString& pdf, const QRectF& area) {
    const QRect r = area.toAlignedRect();
    QProcess p;
    p.start(Tool("pdftotext"), {"-layout", "-f", "1", "-l", "1", "-r", "96", "-x", QString::number(r.x()),
                                "-y", QString::number(r.y()), "-W", QString::number(r.width()), "-H",
                                QString::number(r.height()), pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    QString text;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\n')))
        text += line.trimmed().remove(QChar('\f'));
    // Ligatures of the font ("fi") come back as their letters.
    return text.normalized(QString::NormalizationForm_KC);
}

QString PdfInfo(const QString& pdf, const QStringList& extra = {}) {
    QProcess p;
    p.start(Tool("pdfinfo"), extra + QStringList{pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Mean difference of the colour channels of two pictures of one size, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            sum += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
                   std::abs(qBlue(p[c]) - qBlue(q[c]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// Runs one action of a template file as the report window does, the target file chosen by the script.
bool Export(ReportFixture::Window& w, const QString& templatePath, const QString& action,
            const QString& target, DialogScript& script) {
    ReportVariableSet vars;
    ReportCommands::SetReportVariables(*w.db, vars);
    script.File(target);
    return ReportCommands::RunAction(nullptr, *w.db, w.config, vars, templatePath, action);
}

QByteArray Template(const QString& objects, const QString& query = {}) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport ReportOptions.Name=\"@Pokus\">"
               "<TfrxDataPage Name=\"Data\">%1</TfrxDataPage>"
               "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"Title\" Height=\"40\">%2"
               "</TfrxReportTitle></TfrxReportPage></TfrxReport>")
        .arg(query, objects)
        .toUtf8();
}

// Writes a template whose title holds one text of the given size in DejaVu Sans of 9 points.
bool WriteTextTemplate(const QString& path, int width, int height, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(Template(QStringLiteral("<TfrxMemoView Name=\"Memo1\" Width=\"%1\" Height=\"%2\" "
                                           "Font.Name=\"DejaVu Sans\" Font.Size=\"9\" Text=\"%3\"/>")
                                .arg(width)
                                .arg(height)
                                .arg(QString(text).replace("\n", "&#10;")))) > 0;
}

// Lays a template file out on the window as the report window does.
bool LayOutFile(ReportFixture::Window& w, const QString& file, ReportLayout::Report* report, QString* error) {
    ReportModel::Template t;
    if (!ReportModel::Load(file, &t, error)) return false;
    ReportVariableSet vars;
    ReportCommands::SetReportVariables(*w.db, vars);
    ReportLayout::Preparation prepared;
    if (!ReportCommands::StartPreparation(*w.db, vars, t, &prepared, error)) return false;
    prepared.LayOut();
    *report = prepared.Result();
    return true;
}

} // namespace

class ReportRenderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty())
            QSKIP("poppler-utils are not installed");
    }

    // The shipped templates over the fixed catalogue: pages and their texts.
    void shippedTemplates_data() { TestEnv::AddProviderRows(); }
    void shippedTemplates() {
        QFETCH(QString, provider);
        REPORT_WINDOW(tmp, w, provider, 0);
        QVERIFY(w.db->OpenCollectionQuery() && w.db->OpenContactQuery());
        QVERIFY(w.db->UQfilm->Locate("nazev", "Kolja"));
        QVERIFY(w.db->UQmedium->Locate("cislo", 1));
        ReportCommands::InstallStandardTemplates(w.config);
        const TMyAppConfig& c = w.config;
        const QString name = QStringLiteral("<b>Tučně</b> & spol.");
        const struct {
            QString file;
            QStringList texts;
        } cases[] = {
            {c.ReportFilmFolder + "film.fr3",
             {"Kolja", "Rok 1996", "Délka (min) 105", "Médium", "Strana 1 z 1"}},
            {c.ReportFilmFolder + "seznam.fr3",
             {"Seznam filmů", "Obecná škola 1991", "Kolja 1996", "Pelíšky 1999", name, "Počet filmů: 4"}},
            {c.ReportFilmAllFolder + "Katalog filmu.fr3",
             {"Katalog filmů", "2 Kolja 1996", "1 Obecná škola 1991", "3 Pelíšky 1999",
              "Počet filmů: 4 Celková délka (min): 410,00", "Strana 1 z 1"}},
            {c.ReportMediumFolder + "medium.fr3",
             {"Disk 1", "Filmy na médiu", "1 Obecná škola 1991", "2 Kolja 1996"}},
            {c.ReportMediumAllFolder + "seznam.fr3",
             {"Seznam médií", "Médií: 2 Cena: 300,50", "Médií: 1 Cena: 1 000,00",
              "Počet médií: 3 Cena: 1 300,50"}},
            {c.ReportCollectionFolder + "kolekce.fr3",
             {"Klasika", "Česká klasika", "Média kolekce", "1 Disk 1", "2 Disk 2"}},
            {c.ReportCollectionAllFolder + "seznam.fr3", {"Klasika Česká klasika 2", "Počet kolekcí: 1"}},
            {c.ReportContactFolder + "seznam.fr3",
             {"Jan Novák jan@example.org 1 0", "Eva Svobodová 0 1", "Počet kontaktů: 2"}},
            // Each row of the lent and reserved lists says which of the two it is.
            {c.ReportFilmLoansFolder + "seznam.fr3",
             {"Datum Stav", "3 Pelíšky Jan Novák 1.12.2026 Půjčeno",
              "1 Obecná škola Eva Svobodová 5.12.2026 Rezervováno",
              "2 Kolja Eva Svobodová 5.12.2026 Rezervováno", "Počet: 3"}},
            {c.ReportMediumLoansFolder + "seznam.fr3",
             {"Datum Stav", "2 Disk 2 Jan Novák 1.12.2026 Půjčeno",
              "1 Disk 1 Eva Svobodová 5.12.2026 Rezervováno", "Počet: 2"}},
            {c.ReportStatisticsFolder + "statistika.fr3",
             {"Filmů 4", "Médií 3", "Kolekcí 1", "Kontaktů 2", "Půjčených médií 1", "Rezervací 1"}},
        };
        QTemporaryDir out;
        for (const auto& k : cases) {
            DialogScript script;
            const QString pdf = out.filePath("report.pdf");
            QVERIFY2(Export(w, k.file, "pdf", pdf, script), qPrintable(k.file));
            QCOMPARE(script.MessageTexts(), QStringList());
            const QStringList pages = PdfPages(pdf);
            QCOMPARE(pages.size(), 1);
            for (const QString& text : k.texts)
                QVERIFY2(pages[0].contains(text), qPrintable(k.file + ": " + text + " not in " + pages[0]));
        }
        // The PDF names the program as its maker.
        const QString info = PdfInfo(out.filePath("report.pdf"));
        QVERIFY2(info.contains(QRegularExpression("Creator:\\s+Tavrino")), qPrintable(info));
        QVERIFY(PdfInfo(out.filePath("report.pdf"), {"-meta"}).contains("Tavrino PDF export"));
    }

    // Many films: the catalogue runs over pages, each with its header and "Strana i z n", every film once.
    void catalogueOverPages() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 150);
        ReportModel::Template t;
        QVERIFY(
            ReportModel::Load(w.folders.ProgramFolder() + "report/film/vse/Katalog filmu.fr3", &t, nullptr));
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        ReportLayout::Report report;
        QString error;
        QVERIFY2(ReportLayout::Prepare(t, w.db->UniDatabase.get(), vars, &report, &error), qPrintable(error));
        const int n = int(report.Pages.size());
        QVERIFY(n >= 3);

        QTemporaryDir out;
        QVERIFY(ReportOutput::WritePdf(report, out.filePath("k.pdf"), &error));
        const QStringList pages = PdfPages(out.filePath("k.pdf"));
        QCOMPARE(pages.size(), n);
        int films = 0;
        for (int i = 0; i < n; ++i) {
            QVERIFY(pages[i].contains(QStringLiteral("Strana %1 z %2").arg(i + 1).arg(n)));
            QVERIFY(pages[i].contains("Číslo Název Rok")); // the page header on every page
            films += int(pages[i].count(QRegularExpression("Film \\d{4}")));
        }
        QCOMPARE(films, 150);
        QVERIFY(pages.first().contains("Katalog filmů"));
        QVERIFY(!pages[1].contains("Katalog filmů"));
        QVERIFY(pages.last().contains("Počet filmů: 154"));

        // Written a page at a time over the window's film list (the pages counted first), the PDF is the
        // same.
        ReportLayout::Preparation streamed;
        QVERIFY(ReportCommands::StartPreparation(*w.db, vars, t, &streamed, &error));
        QVERIFY2(ReportOutput::WritePdf(streamed, out.filePath("s.pdf"), &error), qPrintable(error));
        QCOMPARE(PdfPages(out.filePath("s.pdf")), pages);

        // The pictures of the pages: one file per page, each as the page paints, within the loss of its
        // format.
        const QImage first = ReportOutput::PageImage(report, 0);
        QCOMPARE(first.size(), QSize(794, 1123));
        for (const char* format : {"BMP", "JPG", "GIF"}) {
            QStringList written;
            const QString path = out.filePath(QStringLiteral("k.") + QString(format).toLower());
            QVERIFY2(ReportOutput::WriteImages(report, path, format, &written, &error), qPrintable(error));
            QCOMPARE(written.size(), n);
            QCOMPARE(written[1], out.filePath(QStringLiteral("k.2.") + QString(format).toLower()));
            const QImage back(written[0]);
            QVERIFY2(!back.isNull(), format);
            const double diff = MeanDifference(first, back);
            QVERIFY2(diff < (QByteArray(format) == "BMP" ? 0.01 : 3.0), qPrintable(QString::number(diff)));
        }
        // The HTML carries every page.
        QVERIFY(ReportOutput::WriteHtml(report, out.filePath("k.html"), &error));
        QFile html(out.filePath("k.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(html.readAll()).count("class=\"page\""), n);
    }

    // A row whose texts need more lines grows to hold them: in the film list templates every line of a long
    // country list and of a long title stands in its own film's row, above the next film's, and nowhere else.
    void rowsHoldTheirLines() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        const QString countries =
            QStringLiteral("Argentinská republika, Spojené státy americké, Spojené království, Nový Zéland");
        const QString title = QStringLiteral("Obecná škola aneb nejdelší název filmu, jaký se do jednoho "
                                             "řádku seznamu nikdy nevejde, ani kdyby se hodně snažil");
        QVERIFY(w.db->UniDatabase->Exec("update film set zeme = ? where id = 2", {countries}));
        QVERIFY(w.db->UniDatabase->Exec("update film set nazev = ? where id = 1", {title}));
        QVERIFY(w.db->UQfilm->Refresh());
        // Each film's row starts with the line of its year; the rows' texts, by year.
        const QMap<QString, QString> rows{{"1991", title}, {"1996", countries}};
        const QString folder = w.folders.ProgramFolder() + "report/film/";
        QTemporaryDir out;
        for (const QString& file :
             {folder + "seznam.fr3", folder + "vse/seznam.fr3", folder + "vse/Katalog filmu.fr3"}) {
            DialogScript script;
            QVERIFY(Export(w, file, "pdf", out.filePath("rows.pdf"), script));
            const QStringList lines = PdfLines(out.filePath("rows.pdf"));
            const QString all = lines.join(' ');
            QList<int> starts; // where each film's row and the summary begin
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(QRegularExpression("\\b(1991|1996|1999|2001)\\b")) ||
                    lines[i].startsWith("Počet filmů"))
                    starts << i;
            QCOMPARE(starts.size(), 5);
            for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
                const int first = int(std::find_if(starts.cbegin(), starts.cend(),
                                                   [&](int i) { return lines[i].contains(row.key()); }) -
                                      starts.cbegin());
                QVERIFY(first < 4);
                const QString own = lines.mid(starts[first], starts[first + 1] - starts[first]).join(' ');
                for (const QString& word : row.value().split(' ')) {
                    QVERIFY2(own.contains(word), qPrintable(file + ": " + word + " not in " + own));
                    if (word.size() >= 5) QCOMPARE(all.count(word), row.value().count(word));
                }
            }
        }
    }

    // A text of fixed height prints only its lines that fit whole, the first one always; the rest neither
    // prints nor runs into what lies below.
    void fixedHeightShowsWholeLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("shownLines");
        QTest::newRow("line breaks") << "první řádek\ndruhý kus\ntřetí díl" << 300 << 18 << 1;
        QTest::newRow("two fit") << "první řádek\ndruhý kus\ntřetí díl" << 300 << 34 << 2;
        QTest::newRow("all fit") << "první řádek\ndruhý kus" << 300 << 34 << 2;
        QTest::newRow("lower than a line") << "první řádek\ndruhý kus" << 300 << 8 << 1;
        QTest::newRow("wrapped words")
            << "alfa beta gama delta epsilon kappa lambda sigma omega" << 60 << 34 << 2;
    }
    void fixedHeightShowsWholeLines() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, shownLines);
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir out;
        const QString file = out.filePath("pevna.fr3");
        QVERIFY(WriteTextTemplate(file, width, height, text));
        ReportLayout::Report report;
        QString error;
        QVERIFY2(LayOutFile(w, file, &report, &error), qPrintable(error));
        QCOMPARE(report.Pages.size(), 1);
        QCOMPARE(report.Pages[0].Items.size(), 1);
        const ReportLayout::Item& item = report.Pages[0].Items[0];
        QCOMPARE(item.Rect.height(), double(height));
        // What is shown is the text's beginning, ended where one of its lines ends.
        const QString shown = item.Text;
        QVERIFY2(text.startsWith(shown), qPrintable(shown));
        QVERIFY(shown.size() == text.size() || text[shown.size()].isSpace());
        // The PDF holds the words shown, on as many lines as the row says, and none of the others.
        const QStringList words = text.split(QRegularExpression("\\s+"));
        const int shownWords = int(shown.split(QRegularExpression("\\s+")).size());
        QVERIFY(ReportOutput::WritePdf(report, out.filePath("p.pdf"), &error));
        const QString pdf = PdfPages(out.filePath("p.pdf")).value(0);
        for (int i = 0; i < words.size(); ++i)
            QVERIFY2(pdf.contains(words[i]) == (i < shownWords), qPrintable(words[i] + " in " + pdf));
        QCOMPARE(PdfLines(out.filePath("p.pdf")).size(), shownLines);
    }

    // A word wider than its cell (an e-mail, a file name) breaks inside itself where it must, so every letter
    // prints within its own cell: in a list whose rows grow with their texts, and in a text of fixed height
    // as far as its whole lines go.
    void longWordPrintsWhole_data() {
        QTest::addColumn<int>("height"); // of a text of fixed height; 0 for the shipped contact list
        QTest::addColumn<bool>("whole");
        QTest::newRow("e-mail in the contact list") << 0 << true;
        QTest::newRow("file name, fixed height holding it") << 120 << true;
        QTest::newRow("file name, fixed height of three lines") << 46 << false;
    }
    void longWordPrintsWhole() {
        QFETCH(int, height);
        QFETCH(bool, whole);
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        const QString email = QStringLiteral("marie.terezie.walburga.amalie.kristyna.habsbursko-lotrinska@"
                                             "prilis-dlouha-domena.example.cz");
        const QString fileName =
            QStringLiteral("Rodinne_filmy_z_dovolene_na_Sumave_2019_zaverecny_sestrih_final_verze.mkv");
        QVERIFY(w.db->UniDatabase->Exec("update zakaznik set email = ? where id = 1", {email}));
        QVERIFY(w.db->OpenContactQuery());
        QTemporaryDir out;
        QString file = w.folders.ProgramFolder() + "report/zakaznik/seznam.fr3";
        const QString word = height ? fileName : email;
        if (height) {
            file = out.filePath("pevna.fr3");
            QVERIFY(WriteTextTemplate(file, 120, height, word));
        }
        ReportLayout::Report report;
        QString error;
        QVERIFY2(LayOutFile(w, file, &report, &error), qPrintable(error));
        QCOMPARE(report.Pages.size(), 1);
        const auto item = std::find_if(
            report.Pages[0].Items.cbegin(), report.Pages[0].Items.cend(),
            [&](const ReportLayout::Item& i) { return word.startsWith(i.Text) && i.Text.size() > 20; });
        QVERIFY(item != report.Pages[0].Items.cend());
        // A fixed height cuts the word after a line, never inside one; the lines it keeps are more than one.
        if (whole)
            QCOMPARE(item->Text, word);
        else
            QVERIFY2(item->Text.size() < word.size() && item->Text.size() > 30, qPrintable(item->Text));
        QVERIFY(ReportOutput::WritePdf(report, out.filePath("p.pdf"), &error));
        QCOMPARE(PdfTextIn(out.filePath("p.pdf"), item->Rect), item->Text);
    }

    // Texts from the database are escaped in HTML; in the PDF they stand as they are.
    void htmlEscapesTexts() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir out;
        DialogScript script;
        QVERIFY(Export(w, w.folders.ProgramFolder() + "report/film/seznam.fr3", "html",
                       out.filePath("s.html"), script));
        QFile f(out.filePath("s.html"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains("&lt;b&gt;Tučně&lt;/b&gt; &amp; spol."));
        QVERIFY(!html.contains("<b>Tučně"));
    }

    // Printing goes through the print dialog; here the printer writes to a file.
    void printsThroughTheDialog() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir out;
        const QString pdf = out.filePath("printed.pdf");
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        DialogScript script;
        script.ModalOf<QPrintDialog>([&](QPrintDialog& d) {
            d.printer()->setOutputFormat(QPrinter::PdfFormat);
            d.printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        QVERIFY(ReportCommands::RunAction(nullptr, *w.db, w.config, vars,
                                          w.folders.ProgramFolder() + "report/film/seznam.fr3", "print"));
        const QStringList pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains("Seznam filmů") && pages[0].contains("Počet filmů: 4"));
    }

    // What lies outside the subset is named; the rest still prints. The password never reaches a report.
    void unknownObjectsAndSecrets() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QTemporaryDir out;
        const QString file = out.filePath("pokus.fr3");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Template("<TfrxMemoView Name=\"Memo1\" Width=\"500\" Height=\"20\" "
                             "Text=\"Databáze [db_provider], heslo: [db_password]. [Neznama]\"/>"
                             "<TfrxBarCodeView Name=\"BarCode1\" Width=\"100\" Height=\"20\"/>"));
        }
        DialogScript script;
        script.AutoOkMessages();
        QVERIFY(Export(w, file, "pdf", out.filePath("p.pdf"), script));
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString message = script.MessageTexts().first();
        QVERIFY2(message.contains("TfrxBarCodeView BarCode1"), qPrintable(message));
        QVERIFY2(message.contains("[Neznama] v objektu Memo1"), qPrintable(message));
        QCOMPARE(PdfPages(out.filePath("p.pdf")).value(0), QStringLiteral("Databáze SQLite, heslo: ."));

        // A query may use the program's statements and ids, nothing else.
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Template("", "<TfrxDBQuery Name=\"Q\" SQL.Text=\"select '[db_password]'\"/>"));
        }
        DialogScript refused;
        refused.AutoOkMessages();
        QVERIFY(!Export(w, file, "pdf", out.filePath("q.pdf"), refused));
        QVERIFY(refused.MessageTexts().value(0).contains("db_password"));
        QVERIFY(!QFile::exists(out.filePath("q.pdf")));
    }

    void emailSendsThePdf() {
        if (!SmtpTestServer::MissingReason().isEmpty()) QSKIP(qPrintable(SmtpTestServer::MissingReason()));
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        SmtpTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        w.config.SmtpHost = "127.0.0.1";
        w.config.SmtpPort = QString::number(server.Port());
        w.config.SmtpEmail = "tavrino@example.org";
        w.config.SmtpSenderName = QStringLiteral("Půjčovna");
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        DialogScript script;
        int port = 0, timeout = 0;
        script.ModalOf<TFReportEmail>([&](TFReportEmail& d) {
            port = d.EPort->value();
            timeout = d.ETimeout->value();
            d.EAdresa->setText("eva@example.org");
            return int(QDialog::Accepted);
        });
        QVERIFY(ReportCommands::RunAction(nullptr, *w.db, w.config, vars,
                                          w.folders.ProgramFolder() + "report/film/seznam.fr3", "email"));
        QCOMPARE(port, server.Port());
        QCOMPARE(timeout, 60);
        const QList<QJsonObject> mails = server.Mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].value("rcpt_tos").toArray().first().toString(), QStringLiteral("eva@example.org"));
        QCOMPARE(mails[0].value("subject").toString(), QStringLiteral("Seznam filmů"));
        const QJsonArray parts = mails[0].value("parts").toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].toObject().value("content_type").toString(), QStringLiteral("application/pdf"));
        const QByteArray pdf =
            QByteArray::fromBase64(parts[1].toObject().value("payload_b64").toString().toLatin1());
        QVERIFY(pdf.startsWith("%PDF"));

        // Without a mail server setting the dialog offers port 25.
        w.config.SmtpPort.clear();
        TFReportEmail d(nullptr, w.config, "x");
        QCOMPARE(d.EPort->value(), 25);
    }

    void numberFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two places") << QVariant(1234.5) << "numeric"
                                    << "%2.2f"
                                    << "1234,50";
        QTest::newRow("thousands") << QVariant(-1234567.891) << "numeric"
                                   << "%2.2n"
                                   << "-1 234 567,89";
        QTest::newRow("whole") << QVariant(41.6) << "numeric"
                               << "%d"
                               << "42";
        QTest::newRow("text stays") << QVariant("abc") << "numeric"
                                    << "%2.2f"
                                    << "abc";
        QTest::newRow("date") << QVariant(QDate(2026, 3, 4)) << "date"
                              << "dd.mm.yyyy"
                              << "04.03.2026";
        QTest::newRow("minutes") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 5))) << "date"
                                 << "d.m.yyyy hh:nn"
                                 << "4.3.2026 09:05";
        QTest::newRow("plain date") << QVariant(QDate(2026, 3, 4)) << ""
                                    << ""
                                    << "4.3.2026";
        QTest::newRow("null") << QVariant() << "numeric"
                              << "%2.2f"
                              << "";
    }
    void numberFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(ReportLayout::FormatValue(value, kind, format), text);
    }
};

TAVRINO_TEST(ReportRenderTest)
#include "ReportRenderTest.moc"
