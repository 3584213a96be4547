/*
 * Checks how the flag texts of rows are changed, singly and in bulk. Pure functions come first:
 * the toggled text, the menu captions, the update statement and the questions. Then a window on
 * the fixture data toggles the current row or changes the selected rows, and the result is read
 * back from the database as well as from the list. Dialogs are answered by a script that must
 * exist before the command that asks. Flag numbers passed to the functions count from 0, while the
 * names of menu items and commands count from 1.
 */
#include "catalogue/RowFlags.h"
#include "OtherListsFixture.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilters.h"
#include "db/Dbhlavni.h"
#include "support/DialogScript.h"
#include "support/StallProxy.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QTest>

using TestDb::Value;

namespace {
// Selects exactly these rows of a grid (the current row is left where it is).
void SelectRows(QTableView* grid, const QList<int>& rows) {
    // Clearing first makes the result independent of an earlier selection. Neither call moves the
    // current index, which the bulk test relies on.
    grid->selectionModel()->clearSelection();
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Gives the position of an id in the list as it is now ordered and filtered, or -1 when it is not
// there. Positions, not ids, are what the grid selection needs.
int RowOf(const DataSet& list, int id) {
    const int field = list.FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < list.RecordCount(); ++r)
        if (list.RowValue(r, field).toInt() == id) return r;
    return -1;
}

// Asks the database instead of the loaded list, so a change that only reached the screen is
// noticed.
QString MediumFlags(const TestEnv::TempDatabase& tmp, int id) {
    return Value(tmp, QStringLiteral("select vlajecky from medium where id=%1").arg(id));
}
} // namespace

// The slots without a database come first; the others each fill a fresh one, so changed flags do
// not carry over between tests.
class RowFlagsTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("toggled");
        QTest::addColumn<QString>("captions"); // "+" Přidat, "-" Odebrat
        QTest::newRow("first and eighth set") << "10000001" << 0 << "00000001"
                                              << "-++++++-";
        // Fewer than eight characters are read as eight zeros: "101" loses its ones and setting
        // flag 1 gives "01000000".
        QTest::newRow("three characters count as none") << "101" << 1 << "01000000"
                                                        << "++++++++";
        QTest::newRow("empty") << "" << 7 << "00000001"
                               << "++++++++";
        // The ninth character survives the change but does not count as a flag, so its 1 gives no
        // "remove" caption.
        QTest::newRow("ninth character kept") << "000000001" << 0 << "100000001"
                                              << "++++++++";
        // Only the character 1 counts as set, so toggling the x turns it into 1 rather than 0.
        QTest::newRow("other character is not set") << "0x000000" << 1 << "01000000"
                                                    << "++++++++";
        QTest::newRow("apostrophe after the eighth") << "00000000'x" << 2 << "00100000'x"
                                                     << "++++++++";
    }
    void texts() {
        QFETCH(QString, flags);
        QFETCH(int, flag);
        QFETCH(QString, toggled);
        QFETCH(QString, captions);
        QCOMPARE(RowFlags::Toggled(flags, flag), toggled);
        QString shown;
        // Each caption shrinks to one sign, so a single comparison covers both the wording and the
        // number of captions. An unknown caption becomes "?" and fails it.
        for (const QString& c : RowFlags::ToggleCaptions(flags))
            shown += c == QString("Odebrat") ? '-' : c == QString::fromUtf8("Přidat") ? '+' : '?';
        QCOMPARE(shown, captions);
    }

    void statementsAndQuestions() {
        // Both literals hold a single backslash. SQLite takes it as it is and only the apostrophe
        // is doubled; for MySQL, which reads it as an escape by default, the backslash is doubled
        // too.
        QCOMPARE(RowFlags::UpdateStatement("SQLite", "film", "00000000'x\\", "5"),
                 QString("update film set vlajecky='00000000''x\\' where id='5'"));
        QCOMPARE(RowFlags::UpdateStatement("MySQL", "zakaznik", "00000000\\ ", "7"),
                 QString("update zakaznik set vlajecky='00000000\\\\ ' where id='7'"));
        // The noun appears twice, before the action and after the count. A count of 0 still gives
        // a complete question, and removing all flags uses a sentence without "současně".
        QCOMPARE(RowFlags::BulkQuestion(RowFlags::Bulk::Set, QString::fromUtf8("filmů"), 3),
                 QString::fromUtf8("Opravdu chcete u více filmů současně přidat vlaječku? (3 filmů)"));
        QCOMPARE(RowFlags::BulkQuestion(RowFlags::Bulk::Clear, QString::fromUtf8("médií"), 0),
                 QString::fromUtf8("Opravdu chcete u více médií současně odebrat vlaječku? (0 médií)"));
        QCOMPARE(RowFlags::BulkQuestion(RowFlags::Bulk::ClearAll, QString::fromUtf8("kontaktů"), 2),
                 QString::fromUtf8("Opravdu chcete u více kontaktů odebrat všechny vlaječky? (2 kontaktů)"));
    }

    void toggle_data() { TestEnv::AddProviderRows(); }
    // The toggle writes the row's text back with one character changed; texts of 7, 8 and 10 characters,
    // one with an apostrophe after the eighth.
    void toggle() {
        OTHER_LISTS_WINDOW(tmp, w);
        DataSet& m = *w->UQmedium;
        // Medium, flag and expected text. Medium 1 starts with seven characters, "1000000", so its
        // leading 1 is dropped before flag 1 is set. Media 3 and 4 keep what follows the eighth
        // character.
        const std::tuple<int, int, QString> cases[] = {
            {1, 1, "01000000"}, {2, 0, "00000000"}, {3, 1, "1100000000"}, {4, 0, "10000000'x"}};
        for (const auto& [id, flag, expected] : cases) {
            // The toggle works on the current row, so the row has to be located first.
            QVERIFY(m.Locate("id", id));
            w->Catalogue->ToggleRowFlag(CataloguePart::LMedium, flag);
            QCOMPARE(MediumFlags(tmp, id), expected);
            // The list shows the row as written.
            QVERIFY(m.Locate("id", id));
            QCOMPARE(m.Text("vlajecky"), expected);
        }
        // The captions of the submenu follow the current row.
        QVERIFY(m.Locate("id", 3));
        // The captions are refreshed when the submenu is shown. Medium 3 now has "1100000000":
        // item 1 offers removal, item 3 offers adding.
        w->Catalogue->FlagMenuShown(CataloguePart::LMedium);
        QCOMPARE(w->findChild<QAction*>("PMMflags1")->text(), QString("Odebrat"));
        QCOMPARE(w->findChild<QAction*>("PMMflags3")->text(), QString::fromUtf8("Přidat"));

        // With the flag filter on, clearing the flag of the current row takes the row out of the list.
        w->Catalogue->PanelFilters[0]->FlagClicked(1);
        // Medium 3 has flag 1 set too, but its ten characters do not match the eight-character
        // pattern.
        QCOMPARE(m.RecordCount(), 1);
        QCOMPARE(m.Int("id"), 1);
        w->Catalogue->ToggleRowFlag(CataloguePart::LMedium, 1);
        QVERIFY(m.IsEmpty());
        // The row has left the list, so only the database can show that the flag was cleared.
        QCOMPARE(MediumFlags(tmp, 1), QString("00000000"));
    }

    // A toggle whose commit lost its answer on the way back may have been written: the user reads that
    // nobody can tell and how to find out, not that nothing was changed.
    void commitAnswerLost_data() {
        // Only the providers with a server are listed: the proxy sits between the program and a
        // host and port, which SQLite does not have.
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void commitAnswerLost() {
        // The window is opened directly; only then is its connection opened again through the
        // proxy.
        OTHER_LISTS_WINDOW(tmp, w);
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection& conn = *w->UniDatabase;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        QVERIFY(w->UQmedium->Locate("id", 1));
        DialogScript script;
        script.AutoOkMessages();
        // Armed right before the toggle, so that it is the toggle's own COMMIT that loses its
        // answer.
        proxy.LoseAnswerTo("COMMIT");
        w->Catalogue->ToggleRowFlag(CataloguePart::LMedium, 1);
        const QStringList texts = script.MessageTexts();
        QVERIFY(!texts.isEmpty());
        QVERIFY2(texts.first().startsWith(QString::fromUtf8("Spojení se serverem")),
                 qPrintable(texts.first()));
        // The wording must leave the outcome open, because from this side a lost answer looks the
        // same whether or not the server committed.
        QVERIFY2(texts.first().contains(QString::fromUtf8("Nelze poznat, zda server změnu stihl uložit.")),
                 qPrintable(texts.first()));
        // The change did arrive, so a message saying that nothing was changed would have been
        // false.
        QCOMPARE(MediumFlags(tmp, 1), QString("01000000"));
    }

    void bulk_data() { TestEnv::AddProviderRows(); }
    // Setting, clearing and clearing all in the selected rows, after a question; the current row stays.
    void bulk() {
        OTHER_LISTS_WINDOW(tmp, w);
        DataSet& m = *w->UQmedium;
        QTableView* grid = w->DBGmedium;
        // The current row is deliberately outside the selection: it must neither be changed nor
        // lose its place.
        QVERIFY(m.Locate("id", 2));
        SelectRows(grid, {RowOf(m, 1), RowOf(m, 3), RowOf(m, 4)});
        {
            DialogScript script;
            // Answering No must leave the flags as they were, including the seven-character text
            // that any write would have lengthened.
            script.Button(QMessageBox::No);
            w->Catalogue->SetFlagInSelectedRows(CataloguePart::LMedium, 4, true);
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text,
                     QString::fromUtf8("Opravdu chcete u více médií současně přidat vlaječku? (3 médií)"));
            QCOMPARE(script.Asked[0].caption, QString::fromUtf8("Upozornění"));
            QCOMPARE(MediumFlags(tmp, 1), QString("1000000"));
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w->Catalogue->SetFlagInSelectedRows(CataloguePart::LMedium, 4, true);
            // Unexpected must stay empty: the one scripted Yes has to cover what the command asks.
            QVERIFY(script.Unexpected.isEmpty());
        }
        // Flag 4 is the fifth character. Medium 1 goes from "1000000", read as no flags, to
        // "00001000"; medium 3 keeps its first flag and its two extra characters.
        QCOMPARE(MediumFlags(tmp, 1), QString("00001000"));
        QCOMPARE(MediumFlags(tmp, 2), QString("10000000"));
        QCOMPARE(MediumFlags(tmp, 3), QString("1000100000"));
        QCOMPARE(MediumFlags(tmp, 4), QString("00001000'x"));
        QCOMPARE(m.Int("id"), 2);

        // Positions are looked up again after the write instead of being reused.
        SelectRows(grid, {RowOf(m, 3), RowOf(m, 4)});
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w->Catalogue->SetFlagInSelectedRows(CataloguePart::LMedium, 0, false);
        }
        // Only flag 0 goes: "1000100000" becomes "0000100000", with flag 4 and the length kept.
        QCOMPARE(MediumFlags(tmp, 3), QString("0000100000"));
        QCOMPARE(MediumFlags(tmp, 1), QString("00001000"));

        SelectRows(grid, {RowOf(m, 3), RowOf(m, 4)});
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w->Catalogue->ClearFlagsInSelectedRows(CataloguePart::LMedium);
            QCOMPARE(script.Asked[0].text,
                     QString::fromUtf8("Opravdu chcete u více médií odebrat všechny vlaječky? (2 médií)"));
        }
        // Removing all flags writes plain eight zeros, so the extra characters of media 3 and 4 go
        // as well, unlike with a single flag.
        QCOMPARE(MediumFlags(tmp, 3), QString("00000000"));
        QCOMPARE(MediumFlags(tmp, 4), QString("00000000"));
        QCOMPARE(MediumFlags(tmp, 2), QString("10000000"));
        QCOMPARE(m.Int("id"), 2);

        // The other lists write their own tables.
        QVERIFY(w->UQzakaznik->Locate("id", 3));
        // This contact was inserted without a flag text, and the first toggle must still give a
        // full eight characters.
        w->Catalogue->ToggleRowFlag(CataloguePart::LZakaznik, 7);
        QCOMPARE(Value(tmp, "select vlajecky from zakaznik where id=3"), QString("00000001"));
        QVERIFY(w->UQfilm->Locate("id", 2));
        w->Catalogue->ToggleRowFlag(CataloguePart::LFilm, 2);
        QCOMPARE(Value(tmp, "select vlajecky from film where id=2"), QString("00100000"));
        QVERIFY(w->UQkolekce->Locate("id", 2));
        w->Catalogue->ToggleRowFlag(CataloguePart::LKolekce, 7);
        // Collection 2 had flag 8 set from the start, so here the toggle clears it.
        QCOMPARE(Value(tmp, "select vlajecky from kolekce where id=2"), QString("00000000"));
    }

    // The menus carry the flag items with their names; the keypad command runs the toggle.
    void menus() {
        // SQLite alone is enough for checking names and the command, so there are no provider
        // rows.
        TestEnv::TempDatabase tmp(QStringLiteral("SQLite"));
        QString error;
        QVERIFY2(OtherListsFixture::Make(tmp, QDate::currentDate(), &error), qPrintable(error));
        std::unique_ptr<TFdb> w = TestDb::OpenWindow(tmp, &error);
        QVERIFY2(w, qPrintable(error));
        // The name doubles as the failure message, which tells which item was not found.
        for (const char* name : {"PMKvlajecky", "PMKvlajeckyhp", "PMKvlajeckyho", "PMKflagshp8",
                                 "PMKflagsho1", "PMKflagshovse", "PMZflagshovse", "PMFflagshp3"})
            QVERIFY2(w->findChild<QAction*>(name), name);
        QVERIFY(w->UQfilm->Locate("id", 1));
        // The command counts from 1, so flags5 sets the fifth character of film 1.
        w->RunListCommand("flags5"); // the film page is showing: the film list's command
        QVERIFY(w->UQfilm->Locate("id", 1));
        QCOMPARE(w->UQfilm->Text("vlajecky"), QString("00001000"));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file.
TAVRINO_TEST(RowFlagsTest)
#include "RowFlagsTest.moc"
