/*
 * Drives the code-list and country editors through their own click handlers and compares the
 * result with the database, read separately through Value. Calls that open a modal dialog block
 * until it closes, so a DialogScript has to be set up before them to answer from inside. Some
 * tests go through the main window, to see that its lists follow what was saved in an editor.
 * Within a test the steps build on each other: the row added first is the one later moved, hidden
 * and deleted.
 */
#include "media/CodeListEditors.h"
#include "MediaFixture.h"
#include "db/CodeListRules.h"
#include "db/Dbhlavni.h"
#include "media/Addciselnik.h"
#include "media/Addciselnikzeme.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FieldErrorHint.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using TestDb::FirstId;
using TestDb::Value;

namespace {
// The list's rows as "nazev:pozice", in the order the list shows them.
QStringList Shown(DataSet* set) {
    QStringList out;
    for (int row = 0; row < set->RecordCount(); ++row)
        out << set->RowText(row, set->FieldIndex("nazev")) + ":" +
                   set->RowText(row, set->FieldIndex("pozice"));
    return out;
}
} // namespace

class CodeListEditorsTest : public QObject {
    Q_OBJECT
private slots:
    // The menu's code-list commands open the real editor on the window's connection; a save reports a change
    // and the window's list shows the new row.
    void everyCodeListOpensFromTheWindow_data() { TestEnv::AddProviderRows(); }
    void everyCodeListOpensFromTheWindow() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        MediaFixture::Window w;
        QVERIFY(w.Open(tmp));
        for (const CodeListRules::CodeListInfo& info : CodeListRules::CodeLists()) {
            const QString table = QString::fromLatin1(info.table);
            // Stays -1 if the editor does not open, which no row count can equal, so the
            // comparison after the block also proves that the handler ran.
            int rows = -1;
            bool colourShown = false;
            {
                DialogScript script;
                script.ModalOf<TFaddciselnik>([&](TFaddciselnik& d) {
                    rows = d.UQciselnik->RecordCount();
                    colourShown = !d.DBGciselnik->isColumnHidden(TFaddciselnik::ColBarva);
                    return int(QDialog::Rejected);
                });
                // The editor is closed without a save, so the call has to report no change.
                QVERIFY(!w.db->EditCodeList(table, false, info.colour));
            }
            QCOMPARE(QString::number(rows), Value(conn, "select count(*) from " + table));
            QCOMPARE(colourShown, info.colour);
        }
        DataSet* editions = w.db->CodeListQuery(ListSql::CodeList::Edice);
        const int before = editions->RecordCount();
        DialogScript script;
        script.ModalOf<TFaddciselnik>([](TFaddciselnik& d) {
            d.TBpridatClick();
            d.Enazev->setText(QString::fromUtf8("Sběratelská"));
            d.SBulozClick();
            return int(QDialog::Rejected);
        });
        // The handler closes the dialog as rejected and the call still answers true: what counts
        // is that a row was saved, not how the dialog was closed.
        QVERIFY(w.db->EditCodeList("c_edice", false, false));
        QCOMPARE(editions->RecordCount(), before + 1);
    }

    // Add, edit, the required name, the colour, moves that need the position order, renumbering and
    // deleting, as the user drives the editor.
    void editorCommands_data() { TestEnv::AddProviderRows(); }
    void editorCommands() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        TFaddciselnik d(nullptr, conn, "c_zanr", true, true);
        const int rows = d.UQciselnik->RecordCount();
        // Read before the add, because the new row takes this position and the answer would be one
        // higher afterwards.
        const qint64 next = CodeListRules::NextPosition(conn, "c_zanr");

        d.TBpridatClick();
        QVERIFY(d.PanelOpen);
        QVERIFY(!d.TBeditovat->isEnabled());
        QCOMPARE(d.SwatchColour(), QColor(Qt::red));
        // An empty name must stop the save before anything is written: the panel stays open, the
        // field shows its hint and Changed stays false.
        d.SBulozClick(); // no name
        QVERIFY(d.PanelOpen);
        QVERIFY(d.NameError->IsRaised());
        QCOMPARE(d.NameError->Hint(), QString::fromUtf8("Musíte mít vypněný název"));
        QVERIFY(!d.Changed);
        d.Enazev->setText(QString::fromUtf8("Žánr 'nový'"));
        d.Ezkratka->setText("ZN");
        {
            DialogScript script;
            script.ModalOf<QColorDialog>([](QColorDialog& c) {
                c.setCurrentColor(QColor(0xF0, 0xE2, 0xD8));
                return int(QDialog::Accepted);
            });
            d.SBbarvaClick();
        }
        d.SBulozClick();
        QVERIFY(!d.PanelOpen);
        QVERIFY(d.Changed);
        QVERIFY(d.TBeditovat->isEnabled());
        QCOMPARE(d.UQciselnik->RecordCount(), rows + 1);
        QCOMPARE(d.UQciselnik->Text("nazev"), QString::fromUtf8("Žánr 'nový'")); // the new row is current
        const QString id = d.UQciselnik->Text("id");
        const QString sel = "select %1 from c_zanr where id=" + id;
        // The text holds blue in the high byte and red in the low one, so the picked colour F0 E2
        // D8 is stored as 00D8E2F0.
        QCOMPARE(Value(conn, sel.arg("barva")), QString("$00D8E2F0"));
        QCOMPARE(Value(conn, sel.arg("zkratka")), QString("ZN"));
        QCOMPARE(Value(conn, sel.arg("pozice")), QString::number(next));

        // Edit loads the row; cancelling writes nothing.
        d.TBeditovatClick();
        QCOMPARE(d.Enazev->text(), QString::fromUtf8("Žánr 'nový'"));
        QVERIFY(d.CBzobrazit->isChecked());
        d.Enazev->setText("Zahozeno");
        d.SBneClick();
        QCOMPARE(Value(conn, sel.arg("nazev")), QString::fromUtf8("Žánr 'nový'"));

        // Moving needs the list sorted by its position column through a header click.
        {
            // No header has been clicked yet, so the move is refused with one message and the
            // position read after this block is unchanged.
            DialogScript script;
            script.AutoOkMessages();
            d.TBnahoruClick();
            QCOMPARE(script.MessageTexts().size(), 1);
            QVERIFY(script.MessageTexts()[0].startsWith("Abyste mohli posunout"));
        }
        QCOMPARE(Value(conn, sel.arg("pozice")), QString::number(next));
        // Ascending by position puts the new row last, since it got the highest number. Moving it
        // up trades numbers with the row above: if the list ended at 20, the new row goes from 21
        // to 20 and its neighbour from 20 to 21.
        d.DBGciselnikSortColumn(TFaddciselnik::ColPozice, Qt::AscendingOrder);
        d.UQciselnik->Last();
        QCOMPARE(d.UQciselnik->Text("id"), id);
        d.TBnahoruClick();
        QCOMPARE(Value(conn, sel.arg("pozice")), QString::number(next - 1));
        QCOMPARE(d.UQciselnik->Text("id"), id); // stays current
        d.UQciselnik->Next();
        QCOMPARE(d.UQciselnik->Text("pozice"), QString::number(next));

        // Renumbering follows the order shown: here by name, descending.
        d.DBGciselnikSortColumn(TFaddciselnik::ColNazev, Qt::DescendingOrder);
        // Taken before renumbering, since this order is what the new positions must follow: the
        // first name shown gets 1, the next 2, and so on. Sorting by position afterwards must give
        // the same sequence.
        const QStringList names = Shown(d.UQciselnik);
        d.TBprecislovatClick();
        d.DBGciselnikSortColumn(TFaddciselnik::ColPozice, Qt::AscendingOrder);
        QStringList expected;
        // The name is whatever stands before the first colon, so this comparison works only while
        // no genre name contains one.
        for (int i = 0; i < names.size(); ++i)
            expected << names[i].section(':', 0, 0) + ":" + QString::number(i + 1);
        QCOMPARE(Shown(d.UQciselnik), expected);

        // The "Zobrazit" box in the list writes the row.
        QVERIFY(d.UQciselnik->Locate("id", id.toLongLong()));
        d.ToggleFlag(d.UQciselnik->RecNo(), TFaddciselnik::ColZobrazit);
        QCOMPARE(Value(conn, sel.arg("stav")), QString("0"));

        // A genre that a film has is kept; the new one goes.
        QVERIFY(d.UQciselnik->Locate("id", FirstId(conn, "c_zanr").toLongLong()));
        {
            // Two boxes come up here: the question, answered with the queued Ok, and then the
            // refusal, closed by AutoOkMessages. That is why the last text is compared.
            DialogScript script;
            script.Button(QMessageBox::Ok).AutoOkMessages();
            d.TBsmazatClick();
            QCOMPARE(script.MessageTexts().last(),
                     QString::fromUtf8("Zaznam nejde smazat, protože je používán"));
        }
        QCOMPARE(d.UQciselnik->RecordCount(), rows + 1);
        QVERIFY(d.UQciselnik->Locate("id", id.toLongLong()));
        {
            DialogScript script;
            // Cancel ends the deletion at the question, so it is the one text recorded and the row
            // count stays the same.
            script.Button(QMessageBox::Cancel);
            d.TBsmazatClick();
            QCOMPARE(script.MessageTexts(),
                     QStringList{QString::fromUtf8("Opravdu smazat Žánr 'nový' z číselníku?")});
        }
        QCOMPARE(d.UQciselnik->RecordCount(), rows + 1);
        {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            d.TBsmazatClick();
        }
        QCOMPARE(d.UQciselnik->RecordCount(), rows);
        // Value gives this text when the select finds no row, which tells a deleted row from one
        // with an empty name.
        QCOMPARE(Value(conn, sel.arg("nazev")), QString("<none>"));
    }

    // A save the database refuses is shown and leaves the panel open with the user's input.
    void failedSaveKeepsThePanelOpen() {
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        TFaddciselnik d(nullptr, conn, "c_format", false, false);
        d.TBpridatClick();
        d.Enazev->setText("16:9");
        // Dropped after the editor has loaded its list, so that the save is the first step to meet
        // the missing table.
        QVERIFY(conn.Exec("drop table c_format"));
        DialogScript script;
        script.AutoOkMessages();
        d.SBulozClick();
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts()[0].startsWith("Chyba v SQL dotazu"));
        QVERIFY(d.PanelOpen);
        QVERIFY(!d.Changed);
        QCOMPARE(d.Enazev->text(), QString("16:9"));
    }

    // Numbers carry red in the lowest byte, whether written in hex or decimal. 12345 is 0x3039,
    // which gives red 0x39, green 0x30 and blue 0. Text that is neither a number nor a known name
    // falls back to white.
    void colourColumn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("name") << "clRed" << QColor(255, 0, 0);
        QTest::newRow("$ hex, blue high") << "$00D8E2F0" << QColor(0xF0, 0xE2, 0xD8);
        QTest::newRow("0x hex") << "0x0000FF00" << QColor(0, 255, 0);
        QTest::newRow("decimal") << "12345" << QColor(0x39, 0x30, 0x00);
        QTest::newRow("junk shows white") << "junk" << QColor(255, 255, 255);
    }
    void colourColumn() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), text, DataSetModel::ValueRole);
        QImage image(60, 20, QImage::Format_RGB32);
        // Grey differs from the expected swatch colours, so a swatch that was not painted fails,
        // even in the row that expects white.
        image.fill(Qt::gray);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 60, 20);
            ColourSwatchDelegate().paint(&painter, option, model.index(0, 0));
        }
        const QRect swatch = ColourSwatchDelegate::SwatchRect(QRect(0, 0, 60, 20));
        QCOMPARE(swatch, QRect(8, 2, 18, 16));
        QCOMPARE(QColor(image.pixel(swatch.center())), colour);
        // The corner pixel belongs to the frame, which is the fill colour darkened towards black,
        // while the centre shows the fill itself.
        QCOMPARE(QColor(image.pixel(swatch.topLeft())), TFaddciselnik::BlendColour(colour, Qt::black, 0.8));
        // The share of 0.8 belongs to the first colour and fractions are cut off: 255 gives 204,
        // 100 gives 80, and 1 gives 0.8, which becomes 0.
        QCOMPARE(TFaddciselnik::BlendColour(QColor(255, 100, 1), Qt::black, 0.8), QColor(204, 80, 0));
    }

    // Shipped countries keep their names and are not deleted; a new country offers the languages of the
    // country edited last.
    void countryEditor_data() { TestEnv::AddProviderRows(); }
    void countryEditor() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        // Opened before the editor below writes anything, so the window's country list still holds
        // the old names when the end of the test looks at it.
        MediaFixture::Window w;
        QVERIFY(w.Open(tmp));
        TFaddciselnikzeme d(nullptr, conn);
        QCOMPARE(d.UQciselnik->RecordCount(), 273);
        QVERIFY(d.UQciselnik->Locate("id", 61));
        const QString name = d.UQciselnik->Text("nazev");
        d.TBeditovatClick();
        QVERIFY(!d.Enazev->isEnabled());
        QVERIFY(!d.Ezkratka->isEnabled());
        QCOMPARE(d.Enazev->text(), name);
        d.Evlastni->setText(QString::fromUtf8("Moje"));
        d.Ezvuky->setText(QString::fromUtf8("zvuk X"));
        d.CBzvuky->setChecked(true);
        d.SBulozClick();
        QCOMPARE(Value(conn, "select vlastni_nazev from c_zeme where id=61"), QString("Moje"));
        QCOMPARE(Value(conn, "select z_nazev from c_zeme where id=61"), QString("zvuk X"));
        QCOMPARE(Value(conn, "select nazev from c_zeme where id=61"), name);

        // Sound name and box come from the country just saved, while the name starts empty. The
        // name field must also be enabled again, since editing a shipped country had locked it.
        d.TBpridatClick();
        QVERIFY(d.Enazev->isEnabled());
        QVERIFY(d.Enazev->text().isEmpty());
        QCOMPARE(d.Ezvuky->text(), QString("zvuk X"));
        QVERIFY(d.CBzvuky->isChecked());
        QVERIFY(d.CBzeme->isChecked());
        d.Enazev->setText(QString::fromUtf8("Středozem"));
        d.SBulozClick();
        const QString own = d.UQciselnik->Text("id");
        QVERIFY2(own.toLongLong() > 273, qPrintable(own));
        QCOMPARE(d.UQciselnik->Text("nazev"), QString::fromUtf8("Středozem"));

        // 273 is the last shipped id, so this tries the upper edge of the protected range.
        QVERIFY(d.UQciselnik->Locate("id", 273));
        {
            DialogScript script;
            script.AutoOkMessages();
            d.TBsmazatClick();
            QCOMPARE(script.Asked.size(), 1); // no question, only the refusal
            QCOMPARE(script.Asked[0].caption, QString::fromUtf8("Smazání"));
            QCOMPARE(script.Asked[0].text,
                     QString::fromUtf8("Nelze mazat vložené země, jen vlastní přidané"));
        }
        // An own country does get the question, so an Ok is queued for it.
        QVERIFY(d.UQciselnik->Locate("id", own.toLongLong()));
        {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            d.TBsmazatClick();
        }
        QCOMPARE(Value(conn, "select count(*) from c_zeme where id=" + own), QString("0"));
        QVERIFY(d.Changed);

        // The window reloads its country list after the editor, whatever happened in it.
        DataSet* countries = w.db->CodeListQuery(ListSql::CodeList::Zeme);
        QVERIFY(countries->Locate("id", 61));
        QVERIFY(countries->Text("vlastni_nazev") != "Moje");
        DialogScript script;
        // Nothing is changed in this dialog, yet the call must answer true and reload the list. No
        // pending answer afterwards proves that the dialog really opened.
        script.ModalOf<TFaddciselnikzeme>([](TFaddciselnikzeme&) { return int(QDialog::Rejected); });
        QVERIFY(w.db->EditCountryCodeList());
        QCOMPARE(script.PendingAnswers(), 0);
        QVERIFY(countries->Locate("id", 61));
        QCOMPARE(countries->Text("vlastni_nazev"), QString("Moje"));
    }
};

TAVRINO_TEST(CodeListEditorsTest)
#include "CodeListEditorsTest.moc"
