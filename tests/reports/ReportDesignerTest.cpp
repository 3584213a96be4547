#include "reports/Reportdesigner.h"
#include "ReportFixture.h"
#include "db/Dbhlavni.h"
#include "reports/ReportCommands.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTemplate.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of the laid pages, each page's items joined by blanks.
QStringList PageTexts(const QString& templatePath, TFdb& db) {
    ReportModel::Template t;
    if (!ReportModel::Load(templatePath, &t, nullptr)) return {};
    ReportVariableSet vars;
    ReportCommands::SetReportVariables(db, vars);
    ReportLayout::Report report;
    if (!ReportLayout::Prepare(t, db.UniDatabase.get(), vars, &report, nullptr)) return {};
    QStringList pages;
    for (const auto& p : report.Pages) {
        QStringList texts;
        for (const auto& item : p.Items)
            if (!item.Text.isEmpty()) texts << item.Text;
        pages << texts.join(' ');
    }
    return pages;
}

} // namespace

class ReportDesignerTest : public QObject {
    Q_OBJECT
private slots:
    void buildsATemplate() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        TFReportDesigner d(nullptr, *w.db, w.config, vars);
        QCOMPARE(d.LBpromenne->count(), 43);

        d.AddQuery("Filmy", "[filmy_sql]");
        const QString title = d.AddBand("TfrxReportTitle");
        d.AddObject("TfrxMemoView", title, QRectF(0, 0, 300, 20), "Moje filmy");
        const QString master = d.AddBand("TfrxMasterData", "Filmy");
        QCOMPARE(master, QStringLiteral("MasterData1"));
        d.Select(master);
        QVERIFY(!d.LBpole->findItems("nazev", Qt::MatchExactly).isEmpty());
        const QString number = d.AddObject("TfrxMemoView", master, QRectF(0, 0, 60, 18), "[Filmy.\"cislo\"]");
        const QString name = d.AddObject("TfrxMemoView", master, QRectF(60, 0, 300, 18), "[Filmy.\"nazev\"]");
        QCOMPARE(QStringList({number, name}), QStringList({"Memo2", "Memo3"}));
        QVERIFY(d.MoveObject(name, 40, 0));
        QCOMPARE(d.Doc.FindByName(name)->Attr("Left"), QStringLiteral("100"));
        d.Undo->undo();
        QCOMPARE(d.Doc.FindByName(name)->Attr("Left"), QStringLiteral("60"));
        d.Undo->redo();
        QCOMPARE(d.Doc.FindByName(name)->Attr("Left"), QStringLiteral("100"));

        QTemporaryDir dir;
        const QString path = dir.filePath("moje.fr3");
        QVERIFY(d.SaveAs(path));
        QVERIFY(d.Undo->isClean());
        const QStringList pages = PageTexts(path, *w.db);
        QCOMPARE(pages, QStringList({"Moje filmy 1 Obecná škola 2 Kolja 3 Pelíšky 4 <b>Tučně</b> & spol."}));

        // The report window lists the saved template by its name.
        ReportModel::Template t;
        QVERIFY(ReportModel::Load(path, &t, nullptr));
        QCOMPARE(t.Name, QStringLiteral("Nový report"));

        // Removing and undoing brings the object back.
        QVERIFY(d.Remove(number));
        QVERIFY(!d.Doc.FindByName(number));
        d.Undo->undo();
        QVERIFY(d.Doc.FindByName(number));

        // Aligning puts the object against its band's edges (the A4 page less 10 mm margins is 718 units
        // wide; the band is 22 high), one undo step each.
        using A = TFReportDesigner::Align;
        const std::tuple<A, const char*, QString> aligns[] = {
            {A::Right, "Left", "418.11"}, {A::Centre, "Left", "209.0"}, {A::Left, "Left", "0"},
            {A::Bottom, "Top", "4"},      {A::Middle, "Top", "2"},      {A::Top, "Top", "0"}};
        for (const auto& [how, attribute, expected] : aligns) {
            QVERIFY(d.AlignObject(name, how));
            QCOMPARE(d.Doc.FindByName(name)->Attr(attribute).left(expected.size()), expected);
        }
        d.Undo->undo();
        QCOMPARE(d.Doc.FindByName(name)->Attr("Top"), QStringLiteral("2"));
        QVERIFY(!d.AlignObject(master, A::Left)); // bands are not aligned
    }

    // The properties speak Czech while the template keeps the engine's values; a new template is offered in
    // the report folder, never in the folder the program was started from.
    void propertiesAndSaveInTheUsersTerms() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        ReportVariableSet vars;
        TFReportDesigner d(nullptr, *w.db, w.config, vars);
        const QString title = d.AddBand("TfrxReportTitle");
        const QString memo = d.AddObject("TfrxMemoView", title, QRectF(0, 0, 300, 20), "Moje filmy");
        d.Select(memo);
        QStringList shown;
        for (int i = 0; i < d.CBalign->count(); ++i)
            shown << d.CBalign->itemText(i);
        QCOMPARE(shown, QStringList({"Vlevo", QString::fromUtf8("Na střed"), "Vpravo", "Do bloku"}));
        QCOMPARE(d.CBalign->currentText(), QStringLiteral("Vlevo")); // no alignment written: the left one
        d.CBalign->setCurrentIndex(1);
        d.findChild<QPushButton*>("SBpouzit")->click();
        QCOMPARE(d.Doc.FindByName(memo)->Attr("HAlign"), QStringLiteral("haCenter"));
        d.Select(title);
        d.Select(memo);
        QCOMPARE(d.CBalign->currentText(), QString::fromUtf8("Na střed"));

        QAction* saveAs = nullptr;
        for (QAction* a : d.findChild<QToolBar*>("ATBnavrhar")->actions())
            if (a->text() == QStringLiteral("Uložit jako")) saveAs = a;
        QVERIFY(saveAs);
        DialogScript script;
        script.Cancel();
        saveAs->trigger();
        QCOMPARE(script.Asked.size(), 1);
        QCOMPARE(script.Asked.first().directory, w.config.ReportFolder);
    }

    void keepsWhatItDoesNotKnow() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        ReportVariableSet vars;
        QTemporaryDir dir;

        // A shipped template opened and saved unchanged keeps its content.
        const QString shipped = w.folders.ProgramFolder() + "report/medium/vse/seznam.fr3";
        {
            TFReportDesigner d(nullptr, *w.db, w.config, vars);
            QString error;
            QVERIFY2(d.OpenFile(shipped, &error), qPrintable(error));
            QVERIFY(d.SaveAs(dir.filePath("copy.fr3")));
            XmlNode before, after;
            QVERIFY(ReportXml::Read(ReadAll(shipped), &before, nullptr));
            QVERIFY(ReportXml::Read(ReadAll(dir.filePath("copy.fr3")), &after, nullptr));
            QVERIFY(before == after);
            QCOMPARE(PageTexts(dir.filePath("copy.fr3"), *w.db), PageTexts(shipped, *w.db));
        }

        // Objects outside the subset are read-only and saved as they were.
        const QString odd = dir.filePath("odd.fr3");
        {
            QFile f(odd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\"?><TfrxReport ReportOptions.Name=\"@Jiná\">"
                    "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"Title\" Height=\"40\">"
                    "<TfrxMemoView Name=\"Memo1\" Width=\"100\" Height=\"20\" Text=\"Ahoj\"/>"
                    "<TfrxBarCodeView Name=\"BarCode1\" Left=\"200\" Width=\"100\" Height=\"20\" "
                    "Expression=\"x\">"
                    "<Extra Value=\"1\"/></TfrxBarCodeView></TfrxReportTitle></TfrxReportPage>"
                    "<TfrxDialogPage Name=\"Dialog1\" Width=\"300\"/></TfrxReport>");
        }
        TFReportDesigner d(nullptr, *w.db, w.config, vars);
        QVERIFY(d.OpenFile(odd, nullptr));
        QVERIFY(d.IsReadOnly("BarCode1") && d.IsReadOnly("Dialog1"));
        QVERIFY(!d.IsReadOnly("Memo1"));
        QVERIFY(!d.MoveObject("BarCode1", 10, 0));
        QVERIFY(!d.Remove("BarCode1"));
        QCOMPARE(d.Undo->count(), 0);
        QVERIFY(d.SetAttributes("Memo1", {{"Text", "Nazdar\nsvěte"}}));
        QVERIFY(d.Save());
        XmlNode saved;
        QVERIFY(ReportXml::Read(ReadAll(odd), &saved, nullptr));
        QCOMPARE(saved.FindByName("Memo1")->Attr("Text"), QStringLiteral("Nazdar\nsvěte"));
        const XmlNode* barcode = saved.FindByName("BarCode1");
        QVERIFY(barcode);
        QCOMPARE(barcode->Attr("Expression"), QStringLiteral("x"));
        QCOMPARE(barcode->Children.size(), 1);
        QCOMPARE(barcode->Children[0]->Attr("Value"), QStringLiteral("1"));
        QVERIFY(saved.FindByName("Dialog1"));
    }

    // Files nested too deep are refused by both readers, by the designer and by the report commands, with a
    // message instead of a crash: 300 000 levels (2.1 MB), and 200 000 elements never closed.
    void tooDeep() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        ReportVariableSet vars;
        QTemporaryDir dir;
        auto nested = [](int levels) {
            return "<TfrxReport>" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) +
                   "</TfrxReport>";
        };
        const struct {
            const char* name;
            QByteArray bytes;
            bool readable;
        } files[] = {
            {"deep.fr3", nested(300000), false},
            {"unclosed.fr3", "<TfrxReport><TfrxReportPage>" + QByteArray("<TfrxMasterData>").repeated(200000),
             false},
            {"nested.fr3", nested(ReportXml::MaxDepth - 1), true},
        };
        for (const auto& file : files) {
            const QString path = dir.filePath(file.name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file.bytes) == file.bytes.size());
            f.close();
            ReportModel::Template t;
            XmlNode root;
            QString error, treeError;
            QCOMPARE(ReportModel::Load(path, &t, &error), file.readable);
            QCOMPARE(ReportXml::Read(file.bytes, &root, &treeError), file.readable);
            TFReportDesigner d(nullptr, *w.db, w.config, vars);
            QString designerError;
            QCOMPARE(d.OpenFile(path, &designerError), file.readable);
            if (file.readable) continue;
            for (const QString& e : {error, treeError, designerError})
                QVERIFY2(e.startsWith(QString::fromUtf8("Šablonu nelze přečíst: prvky jsou do sebe vnořené")),
                         qPrintable(e));
            DialogScript script;
            script.AutoOkMessages();
            QVERIFY(!ReportCommands::RunAction(nullptr, *w.db, w.config, vars, path, "design"));
            QCOMPARE(script.MessageTexts(), QStringList{error});
        }
    }

    // Numbers out of all measure are held within bounds (a flag set that is no set reads as none), and
    // what is no number reads as the default.
    void hugeNumbers() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        const QByteArray bytes =
            "<TfrxReport ReportOptions.LastChange=\"1e300\"><TfrxReportPage Name=\"Page1\" "
            "PaperWidth=\"inf\" "
            "PaperHeight=\"-1e308\" LeftMargin=\"nan\" TopMargin=\"1e30\"><TfrxReportTitle Name=\"T\" "
            "Top=\"1e400\" Height=\"40\"><TfrxMemoView Name=\"A\" Left=\"1e30\" Top=\"-1e30\" Width=\"nan\" "
            "Height=\"1e16\" Font.Size=\"1e30\" Font.Style=\"1e30\" Frame.Typ=\"1e16\" Frame.Width=\"1e300\" "
            "Text=\"a\"/><TfrxMemoView Name=\"B\" Font.Height=\"-1e30\" Font.Style=\"9\" Frame.Typ=\"-1\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
        ReportModel::Template t;
        QString error;
        QVERIFY2(ReportModel::Parse(bytes, &t, &error), qPrintable(error));
        QVERIFY(!t.LastChange.isValid());
        const ReportModel::Page& page = t.Pages.at(0);
        QCOMPARE(QList<double>({page.PaperWidth, page.PaperHeight, page.LeftMargin, page.TopMargin}),
                 QList<double>({210, 0, 10, 10000}));
        QCOMPARE(page.Bands.at(0).Top, 0.0);
        const ReportModel::Object& a = page.Bands.at(0).Objects.at(0);
        QCOMPARE(QList<double>({a.Left, a.Top, a.Width, a.Height, a.Font.pointSizeF(), a.Border.Width}),
                 QList<double>({1e6, -1e6, 0, 1e6, 2000, 1000}));
        QVERIFY(!a.Font.bold() && !a.Font.italic() && !a.Border.Any());
        const ReportModel::Object& b = page.Bands.at(0).Objects.at(1);
        QCOMPARE(b.Font.pointSizeF(), 2250.0); // 3000 units
        QVERIFY(b.Font.bold() && b.Font.strikeOut() && !b.Font.italic() && !b.Border.Any());

        // The designer shows them in its fields, the layout places them.
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.fr3");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        ReportVariableSet vars;
        TFReportDesigner d(nullptr, *w.db, w.config, vars);
        QVERIFY2(d.OpenFile(path, &error), qPrintable(error));
        d.Select("A");
        QVERIFY(!d.CBbold->isChecked());
        ReportLayout::Report report;
        QVERIFY2(ReportLayout::Prepare(t, w.db->UniDatabase.get(), vars, &report, &error), qPrintable(error));
        QVERIFY(!report.Pages.isEmpty());
    }

    void openedByTheCommands() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 0);
        QString opened = "-";
        int variables = 0;
        auto record = [&](TFReportDesigner& d) {
            opened = d.FilePath;
            variables = d.LBpromenne->count();
            return int(QDialog::Rejected);
        };
        {
            DialogScript script;
            script.ModalOf<TFReportDesigner>(record);
            ReportCommands::DesignReport(nullptr, *w.db, w.config);
        }
        QCOMPARE(opened, QString());
        QCOMPARE(variables, 43);
        const QString file = w.folders.ProgramFolder() + "report/film/seznam.fr3";
        ReportVariableSet vars;
        DialogScript script;
        script.ModalOf<TFReportDesigner>(record);
        QVERIFY(ReportCommands::RunAction(nullptr, *w.db, w.config, vars, file, "design"));
        QCOMPARE(opened, file);
    }
};

TAVRINO_TEST(ReportDesignerTest)
#include "ReportDesignerTest.moc"
