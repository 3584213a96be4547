#include "catalogue/ListFilterBars.h"
#include "FilterFixture.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace FilterFixture;
using S = ListFilterTexts::FilmFilterState;

// The bars and the panel only pass clicks on; these check that what they show is what filters.
class ListFilterBarsTest : public QObject {
    Q_OBJECT
private slots:
    void panelShowsWhatFilters() {
        Catalogue cat(QStringLiteral("SQLite"));
        QString error;
        QVERIFY2(cat.Make(QDate(2011, 8, 10), &error), qPrintable(error));
        ListOverview overview(ListFilterTexts::ListKind::Films, &cat.films);
        FilmFilter::Context context;
        context.genres = &cat.genres;
        context.pick = [](const QStringList& items) { return PickFromList(nullptr, items); };
        FilmFilter filter(&overview, context);
        QWidget window;
        auto* bar = new FilmFilterBar(&filter, &overview, &window);
        auto* letters =
            new LetterBar(&overview, "ATBfilm3", "A-Z filmy", "TBpismenaFA", "TBPismenaFVse", &window);
        FilmFilterPanel* panel = bar->Panel();
        QLineEdit* search = bar->Search()->Edit();
        QToolButton* end = bar->Search()->End();
        QVERIFY(letters->All()->isChecked());
        QVERIFY(!end->isEnabled() && !bar->SBFdefiltr->isEnabled());
        QCOMPARE(search->placeholderText(), QString("hledej..."));

        // Typing into a panel edit ticks its box; a program-set text does the same.
        QTest::keyClicks(panel->textEdits[S::Rok], "19");
        QVERIFY(panel->textBoxes[S::Rok]->isChecked());
        QVERIFY(bar->SBFdefiltr->isEnabled());
        QCOMPARE(Ids(cat.films).size(), 8);
        panel->textEdits[S::Herci]->setText("x");
        QVERIFY(panel->textBoxes[S::Herci]->isChecked());
        QVERIFY(cat.films.IsEmpty());
        // Unticking a box empties its edit and takes its condition away.
        panel->textBoxes[S::Herci]->click();
        QVERIFY(panel->textEdits[S::Herci]->text().isEmpty());
        QCOMPARE(Ids(cat.films).size(), 8);

        // The quick search empties the panel's controls; the panel's next condition ends the search.
        QTest::keyClicks(search, "ch");
        QVERIFY(end->isEnabled());
        QVERIFY(!panel->textBoxes[S::Rok]->isChecked() && panel->textEdits[S::Rok]->text().isEmpty());
        QVERIFY(!bar->SBFdefiltr->isEnabled());
        bar->flagButtons[1]->click();
        QVERIFY(bar->flagButtons[1]->isChecked());
        QVERIFY(search->text().isEmpty() && !end->isEnabled());
        QCOMPARE(Ids(cat.films), QList<int>({Aliens}));

        // A letter ends the flag filter and shows itself pressed; "Deaktivuj filtry" stays disabled.
        letters->Letter(8)->click(); // CH
        QVERIFY(letters->Letter(8)->isChecked() && !bar->flagButtons[1]->isChecked());
        QVERIFY(!bar->SBFdefiltr->isEnabled());
        QCOMPARE(Ids(cat.films), QList<int>({Chobotnice}));
        letters->Letter(8)->click();
        QVERIFY(letters->All()->isChecked());

        // Comparison label and spin edit tick "Číslo"; "Deaktivuj" keeps both values but unticks the box.
        panel->LFFcislo->click();
        QCOMPARE(panel->LFFcislo->text(), QString(">"));
        QVERIFY(panel->CheckFFcislo->isChecked());
        bar->SBFdefiltr->click();
        QVERIFY(!panel->CheckFFcislo->isChecked());
        QCOMPARE(panel->LFFcislo->text(), QString(">"));
        QVERIFY(!bar->SBFdefiltr->isEnabled());

        // The picker closed by its frame returns the ticks like "OK"; nothing ticked unticks "Žánr".
        {
            DialogScript script;
            script.ModalOf<TFvyberLB>([](TFvyberLB& d) {
                d.LB->item(1)->setCheckState(Qt::Checked);
                return int(QDialog::Rejected);
            });
            panel->CheckFFzanr->click();
            QVERIFY(panel->CheckFFzanr->isChecked());
            QCOMPARE(Ids(cat.films), QList<int>({Alien, Aliens}));
        }
        {
            DialogScript script;
            script.ModalOf<TFvyberLB>([](TFvyberLB&) { return int(QDialog::Accepted); });
            panel->CheckFFzanr->click(); // off: no picker
            QVERIFY(script.Asked.isEmpty());
            panel->CheckFFzanr->click(); // on: picker, nothing ticked
            QVERIFY(!panel->CheckFFzanr->isChecked());
            QVERIFY(!cat.films.Filtered());
        }
    }
};

TAVRINO_TEST(ListFilterBarsTest)
#include "ListFilterBarsTest.moc"
