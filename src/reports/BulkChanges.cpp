/*
 * Carries out mass updates of films, media, collections and contacts in the database, and provides
 * the dialog that starts them. A button's handler hands a change function to Run, which calls it,
 * shows its progress, reloads the affected lists and reports the outcome. The change functions in
 * BulkChanges turn the rows of a list into update statements: RowPass executes one per row, while
 * Whole sends a single statement for the entire table when the list is unfiltered. The first
 * failing statement ends a change, and a Failure record carries it back so that FailureText can
 * tell the user what remains changed.
 */
#include "reports/BulkChanges.h"

#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

namespace BulkChanges {

namespace {
// The id goes through a number and back, so the statement gets plain digits whatever the field's
// text looks like. Text that is not a number gives 0.
QString IdOf(const DataSet& list, int row) {
    return QString::number(list.RowText(row, list.FieldIndex(QStringLiteral("id"))).toLongLong());
}
QString Quoted(const QString& v) {
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}
// Runs one statement that covers the table by itself. On failure it reports 0 rows done and no
// rollback, which FailureText words as nothing changed. Without a connection the error text stays
// empty.
bool Whole(DbWindowData& db, const QString& sql, Failure* failure) {
    if (db.UniDatabase && db.UniDatabase->Exec(sql)) return true;
    if (failure) *failure = {sql, db.UniDatabase ? db.UniDatabase->LastError() : QString(), 0, false};
    return false;
}
} // namespace

// Builds the message from the three ways a change can end. After a rollback nothing is changed,
// whatever rowsDone says, so that case is tested first. Without one, rowsDone counts the rows
// passed before the failing one: a failure at row index 3 reports 3 rows as changed. With rowsDone
// 0 the first statement already failed.
QString FailureText(const Failure& f) {
    QString text =
        QStringLiteral("Změna se nezdařila u příkazu:\n") + f.statement + QStringLiteral("\n\n") + f.error;
    if (f.rolledBack)
        text += QStringLiteral("\n\nNic nebylo změněno.");
    else if (f.rowsDone > 0)
        text += QStringLiteral("\n\nZměněno zůstalo ") + QString::number(f.rowsDone) +
                QStringLiteral(" řádků před ním, další řádky nebyly změněny.");
    else
        text += QStringLiteral("\n\nNic nebylo změněno.");
    return text;
}

// Asks the statement function for the SQL of each row, in list order and once per row, and
// executes it at once. The callers rely on that order for their numbering. An empty statement
// skips the row but still counts as progress. The list must not be reloaded during the pass,
// because rows are addressed by position; Run refreshes only afterwards.
bool RowPass(DbWindowData& db, const DataSet& list, const std::function<QString(int row)>& statement,
             bool transaction, Failure* failure, const Progress& progress) {
    Connection* conn = db.UniDatabase.get();
    if (!conn) return false;
    // A closed list counts as having no rows: the loop is skipped and the pass succeeds.
    const int n = list.IsOpen() ? list.RecordCount() : 0;
    if (transaction && !conn->Begin()) {
        if (failure) *failure = {QStringLiteral("BEGIN"), conn->LastError(), 0, false};
        return false;
    }
    // Reported before the first statement so that the progress window appears even when the first
    // row takes long.
    if (progress) progress(0, n);
    for (int row = 0; row < n; ++row) {
        const QString sql = statement(row);
        if (!sql.isEmpty() && !conn->Exec(sql)) {
            // The error text is read before the rollback, which is a further operation on the same
            // connection and could replace it.
            const QString error = conn->LastError();
            // Rollback is called only when this pass opened a transaction. Without one the result
            // is false, and FailureText then goes by the row number.
            const bool rolledBack = transaction && conn->Rollback();
            if (failure) *failure = {sql, error, row, rolledBack};
            return false;
        }
        if (progress) progress(row + 1, n);
    }
    // With a transaction the changes count only once the commit succeeds, so a failed commit fails
    // the whole pass even though all n statements ran.
    if (transaction && !conn->Commit()) {
        const QString error = conn->LastError();
        conn->Rollback();
        if (failure) *failure = {QStringLiteral("COMMIT"), error, n, true};
        return false;
    }
    return true;
}

// Numbers the rows by their position in the list, so the list's current sort order decides who
// gets which number. With start 100 the first three rows get 100, 101 and 102. It goes row by row
// even for an unfiltered list, since each row needs a different value, and in a transaction, so a
// failure does not leave half of the rows with new numbers.
bool Renumber(DbWindowData& db, const DataSet& list, const QString& table, int start, Failure* failure,
              const Progress& progress) {
    return RowPass(
        db, list,
        [&](int row) {
            return QStringLiteral("update ") + table + QStringLiteral(" set cislo=") +
                   Quoted(QString::number(start + row)) + QStringLiteral(" where id=") +
                   Quoted(IdOf(list, row));
        },
        true, failure, progress);
}

// Numbers the rows from 1 separately for each type, in list order: types 3, 3, 5, 3 give 1, 2, 1,
// 3. It runs without a transaction, so the rows numbered before a failure keep their new numbers.
bool NumberWithinType(DbWindowData& db, const DataSet& list, const QString& table, Failure* failure,
                      const Progress& progress) {
    std::map<qint64, qint64> counters; // every type id has its own counter
    const int typeField = list.FieldIndex(QStringLiteral("typ_id"));
    return RowPass(
        db, list,
        [&](int row) {
            // A list without the typ_id column, or a row whose type is not a number, falls under
            // type 0; without the column all rows thus share one sequence.
            const qint64 type = typeField < 0 ? 0 : list.RowText(row, typeField).toLongLong();
            // The map creates a missing counter as 0, so the first row of a type gets 1.
            const qint64 c = ++counters[type];
            return QStringLiteral("update ") + table + QStringLiteral(" set vlicislo=") +
                   Quoted(QString::number(c)) + QStringLiteral(" where id=") + IdOf(list, row);
        },
        false, failure, progress);
}

// Gives one column the same value in every row concerned. A filtered list is changed row by row by
// id, in a transaction, so rows outside the filter keep their values.
bool SetColumn(DbWindowData& db, const DataSet& list, const QString& table, const QString& column,
               const QString& value, Failure* failure, const Progress& progress) {
    const QString set = QStringLiteral("update ") + table + QStringLiteral(" set ") + column +
                        QLatin1Char('=') + Quoted(value);
    // Without a filter one statement with no where clause does the work. It reaches every row of
    // the table, not only those loaded in the list, and progress is never called.
    if (!list.Filtered()) return Whole(db, set, failure);
    return RowPass(
        db, list, [&](int row) { return set + QStringLiteral(" where id=") + Quoted(IdOf(list, row)); }, true,
        failure, progress);
}

// Replaces oldValue with newValue, or overwrites whatever is there when ignoreOld is set. For
// typ_id from 3 to 7 an unfiltered list sends "update film set typ_id='7' where typ_id='3'"; a
// filtered one sends the same for each row with "and id='12'" added. The comparison is left to the
// database, so a row holding another value stays as it is but still counts in the progress.
bool ChangeColumn(DbWindowData& db, const DataSet& list, const QString& table, const QString& column,
                  const QString& newValue, const QString& oldValue, bool ignoreOld, bool transaction,
                  Failure* failure, const Progress& progress) {
    QString set = QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QLatin1Char('=') +
                  Quoted(newValue);
    // In SQL a NULL column equals no value, so rows without a value are reached only with
    // ignoreOld.
    const QString old = column + QLatin1Char('=') + Quoted(oldValue);
    // With ignoreOld and no filter the where clause disappears entirely, and the whole table is
    // overwritten.
    if (!list.Filtered()) return Whole(db, ignoreOld ? set : set + QStringLiteral(" where ") + old, failure);
    return RowPass(
        db, list,
        [&](int row) {
            return set + QStringLiteral(" where ") + (ignoreOld ? QString() : old + QStringLiteral(" and ")) +
                   QStringLiteral("id=") + Quoted(IdOf(list, row));
        },
        transaction, failure, progress);
}

// Eight characters drawn from the operating system's random source. bounded(42) gives 0 to 41,
// hence codes 48 to 89: from "0" to "Y", with the digits, capital letters and the punctuation
// between them. The apostrophe, code 39, lies outside the range and so cannot end the SQL literal
// the password is put into.
QString Password() {
    QString p;
    for (int i = 0; i < 8; ++i)
        p += QChar(48 + int(QRandomGenerator::system()->bounded(42)));
    return p;
}

// Always goes row by row, filter or not, because a single statement would give all contacts the
// same password. The transaction means that after a rollback the old passwords all still apply.
bool NewPasswords(DbWindowData& db, const DataSet& list, Failure* failure, const Progress& progress) {
    return RowPass(
        db, list,
        [&](int row) {
            return QStringLiteral("update zakaznik set heslo=") + Quoted(Password()) +
                   QStringLiteral(" where id=") + Quoted(IdOf(list, row));
        },
        true, failure, progress);
}

} // namespace BulkChanges

using ListSql::CodeList;

namespace {
// Indexed by the position in CBtyp, in parallel with kFilmColumns. The item order in the
// constructor, both arrays and the limit 5 in the handlers must change together.
const CodeList kFilmLists[] = {CodeList::Typ, CodeList::Norma, CodeList::Format, CodeList::Edice,
                               CodeList::Status};
const char* const kFilmColumns[] = {"typ_id", "norma_id", "format_id", "edice_id", "status_id"};
const CodeList kMediumLists[] = {CodeList::Typ, CodeList::Lokace, CodeList::Medium, CodeList::Stav,
                                 CodeList::Menu};
// Indexed by the position in CBtypm. It has two entries more than kMediumLists: positions 5 and 6
// are prices, typed in as numbers, and have no code list.
const char* const kMediumColumns[] = {"typ_id",  "lokace_id",    "medium_id", "stav_id",
                                      "menu_id", "nakupni_cena", "pujcovne"};
const QString kCaption = QStringLiteral("Hromadné změny");
const QString kWait = QStringLiteral("Čekejte prosím");

// The second question of the film and medium changes.
bool ConfirmChange(QWidget* parent, bool ignoreOld) {
    return Ui::Ask(parent,
                   ignoreOld
                       ? QString::fromUtf8("Zaškrkly jste ignorovat původní hodnotu, opravdu chcete přepsat "
                                           "všechny hodnoty?")
                       : QString::fromUtf8("Opravdu chcete pokračovat?"),
                   QStringLiteral("Dotaz"));
}
} // namespace

// Builds the four pages, then connects the buttons through small helpers that differ only in list,
// table, column and texts. The order matters: the combo boxes get their items before their signals
// are connected, so the handlers do not run against widgets that do not exist yet.
TFhromadnezmeny::TFhromadnezmeny(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("Fhromadnezmeny"));
    setWindowTitle(kCaption);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto spin = [this](const char* name, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // Set before the value, because a spin box clamps its value to the current range, which is
        // 0 to 99 by default.
        s->setRange(-999999999, 999999999);
        s->setValue(value);
        return s;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    AdvOfficePager1 = new QTabWidget(this);
    // All four page names whole, side by side: the dialog grows to them instead of cutting the third.
    AdvOfficePager1->setUsesScrollButtons(false);
    AdvOfficePager1->setElideMode(Qt::ElideNone);

    // Films.
    SEFod = spin("SEFod", 1);
    SBFprecisluj = button("SBFprecisluj", "Přečíslovat");
    SBFprecislujtyp = button("SBFprecislujtyp", "Přečíslovat typ");
    SBFshledle = button("SBFshledle", "Změnit na shlédnuté");
    SBFneshledle = button("SBFneshledle", "Změnit na neshlédnuté");
    CBtyp = combo("CBtyp");
    CBtyp->addItems({QStringLiteral("Typ"), QStringLiteral("Norma obrazu"), QStringLiteral("Formát obrazu"),
                     QStringLiteral("Edice"), QStringLiteral("Status")});
    CBfp = combo("CBfp");
    CBfn = combo("CBfn");
    Checkfignore = new QCheckBox(QString::fromUtf8("Ignorovat původní hodnotu"), this);
    Checkfignore->setObjectName(QStringLiteral("Checkfignore"));
    SBfzmen = button("SBfzmen", "Změnit");
    auto* films = new QWidget;
    films->setObjectName(QStringLiteral("TSfilm"));
    auto* ff = new QFormLayout(films);
    ff->addRow(QString::fromUtf8("Přečíslovat od čísla"), SEFod);
    ff->addRow(SBFprecisluj);
    ff->addRow(SBFprecislujtyp);
    ff->addRow(SBFshledle);
    ff->addRow(SBFneshledle);
    ff->addRow(CBtyp);
    ff->addRow(QString::fromUtf8("Původní hodnota"), CBfp);
    ff->addRow(QString::fromUtf8("Nová hodnota"), CBfn);
    ff->addRow(Checkfignore);
    ff->addRow(SBfzmen);
    AdvOfficePager1->addTab(films, QString::fromUtf8("Hromadné změny u filmů"));

    // Media.
    SEMod = spin("SEMod", 1);
    SBMprecisluj = button("SBMprecisluj", "Přečíslovat");
    SBMprecislujtyp = button("SBMprecislujtyp", "Přečíslovat typ");
    CBtypm = combo("CBtypm");
    CBtypm->addItems({QStringLiteral("Typ"), QString::fromUtf8("Umístění"), QString::fromUtf8("Médium"),
                      QString::fromUtf8("Stav média"), QStringLiteral("Menu"),
                      QString::fromUtf8("Nákupní cena"), QString::fromUtf8("Půjčovné")});
    CBmp = combo("CBmp");
    CBmn = combo("CBmn");
    auto price = [this](const char* name) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(-1e12, 1e12);
        s->setDecimals(2);
        s->setSingleStep(0.1);
        // The medium page opens on a code list item, so the price fields start hidden.
        // CBtypmChange, which swaps them with the combo boxes, is not called for the initial
        // selection.
        s->hide();
        return s;
    };
    SEmp = price("SEmp");
    SEmn = price("SEmn");
    Checkmignore = new QCheckBox(QString::fromUtf8("Ignorovat původní hodnotu"), this);
    Checkmignore->setObjectName(QStringLiteral("Checkmignore"));
    SBMzmen = button("SBMzmen", "Změnit");
    auto* media = new QWidget;
    media->setObjectName(QStringLiteral("TSmedium"));
    auto* mf = new QFormLayout(media);
    mf->addRow(QString::fromUtf8("Přečíslovat od čísla"), SEMod);
    mf->addRow(SBMprecisluj);
    mf->addRow(SBMprecislujtyp);
    mf->addRow(CBtypm);
    // The combo box and the price field share one form row, so whichever of them is visible takes
    // the place beside the label.
    auto* oldRow = new QHBoxLayout;
    oldRow->addWidget(CBmp);
    oldRow->addWidget(SEmp);
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(CBmn);
    newRow->addWidget(SEmn);
    mf->addRow(QString::fromUtf8("Původní hodnota"), oldRow);
    mf->addRow(QString::fromUtf8("Nová hodnota"), newRow);
    mf->addRow(Checkmignore);
    mf->addRow(SBMzmen);
    AdvOfficePager1->addTab(media, QString::fromUtf8("Hromadné změny u médií"));

    // Collections.
    SEKod = spin("SEKod", 1);
    SBKprecisluj = button("SBKprecisluj", "Přečíslovat");
    SBKkompletni = button("SBKkompletni", "Změnit na kompletní");
    SBKnekompletni = button("SBKnekompletni", "Změnit na nekompletní");
    auto* collections = new QWidget;
    collections->setObjectName(QStringLiteral("TSkolekce"));
    auto* kf = new QFormLayout(collections);
    kf->addRow(QString::fromUtf8("Přečíslovat od čísla"), SEKod);
    kf->addRow(SBKprecisluj);
    kf->addRow(SBKkompletni);
    kf->addRow(SBKnekompletni);
    AdvOfficePager1->addTab(collections, QString::fromUtf8("Hromadné změny u kolekcí"));

    // Contacts.
    SBZnovinkyne = button("SBZnovinkyne", "Nastavit posílání novinek");
    SBZnovinky = button("SBZnovinky", "Zrušit posílání novinek");
    SBZspolehlivyne = button("SBZspolehlivyne", "Nastavit spolehlivý");
    SBZspolehlivy = button("SBZspolehlivy", "Nastavit nespolehlivý");
    SEZsleva = spin("SEZsleva", 0);
    SBZsleva = button("SBZsleva", "Nastavit slevu");
    SBZhesla = button("SBZhesla", "Vygenerovat nová hesla");
    auto* contacts = new QWidget;
    contacts->setObjectName(QStringLiteral("TSzakaznik"));
    auto* zf = new QFormLayout(contacts);
    for (QPushButton* b : {SBZnovinkyne, SBZnovinky, SBZspolehlivyne, SBZspolehlivy})
        zf->addRow(b);
    zf->addRow(QStringLiteral("Sleva"), SEZsleva);
    zf->addRow(SBZsleva);
    zf->addRow(SBZhesla);
    AdvOfficePager1->addTab(contacts, QString::fromUtf8("Hromadné změny u kontaktů"));

    // One window serves all changes; Run fills, shows and hides it.
    PB = new ProgressWindow(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->resize(360, 130);
    PB->hide();

    SBstorno = button("SBstorno", "Zpět");
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    auto* hint =
        new QLabel(QString::fromUtf8("<b><font color=red>Tip:</font></b> <font color=blue>Hromadné změny se "
                                     "projeví pouze na filmy, které  máte vyfiltrované v přehledu "
                                     "filmů</font>"),
                   this);
    hint->setObjectName(QStringLiteral("P1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(AdvOfficePager1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SBstorno);
    layout->addLayout(bottom);

    using namespace BulkChanges;
    connect(CBtyp, &QComboBox::currentIndexChanged, this, &TFhromadnezmeny::CBtypChange);
    connect(CBtypm, &QComboBox::currentIndexChanged, this, &TFhromadnezmeny::CBtypmChange);
    connect(SBfzmen, &QPushButton::clicked, this, &TFhromadnezmeny::SBfzmenClick);
    connect(SBMzmen, &QPushButton::clicked, this, &TFhromadnezmeny::SBMzmenClick);
    // The handlers capture d by reference, which binds to the object it refers to, not to this
    // local name, so they remain valid after the constructor returns.
    TFdb& d = DbWindow;
    // Connects a button to Renumber. The list pointer is fixed when the dialog is built, but the
    // start number is read only when the change runs, so it is what the user has entered by then.
    auto renumber = [this, &d](QPushButton* b, DataSet* list, const char* table, QSpinBox* start,
                               const char* question, const char* success) {
        connect(b, &QPushButton::clicked, this, [=, this, &d] {
            Run(QString::fromUtf8(question), QString::fromUtf8(success), kWait,
                [=, &d](Failure* f, const Progress& p) {
                    return Renumber(d, *list, QLatin1String(table), start->value(), f, p);
                },
                {list});
        });
    };
    renumber(SBFprecisluj, d.UQfilm, "film", SEFod, "Opravdu chcete přečíslovat filmy?",
             "Filmy byly úspěšně přečíslovány.");
    renumber(SBMprecisluj, d.UQmedium, "medium", SEMod, "Opravdu chcete přečíslovat média?",
             "Média byly úspěšně přečíslovány.");
    renumber(SBKprecisluj, d.UQkolekce, "kolekce", SEKod, "Opravdu chcete přečíslovat kolekce?",
             "Kolekce byly úspěšně přečíslovány.");
    // Asks its own yes/no question, so Run gets an empty one and does not ask a second time.
    auto withinType = [this, &d](QPushButton* b, DataSet* list, const char* table, const char* question) {
        connect(b, &QPushButton::clicked, this, [=, this, &d] {
            if (Ui::AskYesNo(this, QString::fromUtf8(question), QStringLiteral("Dotaz")) != QMessageBox::Yes)
                return;
            Run({}, QString::fromUtf8("Čísla typu byla úspěšně přečíslována"),
                QString::fromUtf8("Probíhá přečíslování"),
                [=, &d](Failure* f, const Progress& p) {
                    return NumberWithinType(d, *list, QLatin1String(table), f, p);
                },
                {list});
        });
    };
    withinType(SBFprecislujtyp, d.UQfilm, "film", "Opravdu chcete přečíslovat typ u filmů?");
    withinType(SBMprecislujtyp, d.UQmedium, "medium", "Opravdu chcete přečíslovat typ u médií?");
    // Connects a button to SetColumn. The value comes as a function because the discount has to be
    // read from its field when the change runs; a plain string would freeze the value from the
    // time the dialog was built.
    auto flag = [this, &d](QPushButton* b, DataSet* list, const char* table, const char* column,
                           std::function<QString()> value, const char* question, const char* progress,
                           const char* success) {
        connect(b, &QPushButton::clicked, this, [=, this, &d] {
            Run(QString::fromUtf8(question), QString::fromUtf8(success), QString::fromUtf8(progress),
                [=, &d](Failure* f, const Progress& p) {
                    return SetColumn(d, *list, QLatin1String(table), QLatin1String(column), value(), f, p);
                },
                {list});
        });
    };
    const char* wait = "Čekejte prosím";
    // Wraps a constant in a function to suit flag. Only the pointer is kept, which is enough for
    // string literals, as they live as long as the program.
    auto fixed = [](const char* v) { return [v] { return QLatin1String(v); }; };
    flag(SBFshledle, d.UQfilm, "film", "shlednuto", fixed("1"), "Opravdu nastavit vše na shlédlé?", wait,
         "Všechny filmy nastaveny na shlédlé.");
    flag(SBFneshledle, d.UQfilm, "film", "shlednuto", fixed("0"), "Opravdu nastavit vše na neshlédlé?", wait,
         "Všechny filmy nastaveny na neshlédlé.");
    flag(SBKkompletni, d.UQkolekce, "kolekce", "kompletni", fixed("1"), "Opravdu nastavit všem kompletní?",
         wait, "Všechny kolekce nastaveny na kompletní.");
    flag(SBKnekompletni, d.UQkolekce, "kolekce", "kompletni", fixed("0"),
         "Opravdu nastavit všem nekompletní?", wait, "Všechny kolekce nastaveny na nekompletní.");
    flag(SBZnovinkyne, d.UQzakaznik, "zakaznik", "novinky", fixed("1"),
         "Opravdu nastavit zasílat novinky všem?", "Nastavuji novinky", "Nastaveno zasílat novinky všem");
    flag(SBZnovinky, d.UQzakaznik, "zakaznik", "novinky", fixed("0"),
         "Opravdu nastavit nezasílat novinky všem?", "Nastavuji nezasílat novinky",
         "Zrušeno zasílání novinek všem");
    flag(SBZspolehlivyne, d.UQzakaznik, "zakaznik", "ok", fixed("1"), "Opravdu nastavit všem spolehlivý?",
         "Nastavuji spolehlivý", "Nastaveno všem spolehlivý");
    flag(SBZspolehlivy, d.UQzakaznik, "zakaznik", "ok", fixed("0"), "Opravdu nastavit všem nespolehlivý?",
         "Nastavuji nespolehlivý", "Nastaveno všem nespolehlivý");
    flag(
        SBZsleva, d.UQzakaznik, "zakaznik", "sleva", [this] { return QString::number(SEZsleva->value()); },
        "Opravdu nastavit všem slevu dle zadání?", "Nastavuji slevu", "Nastaveno všem sleva dle zadání.");
    // Connected by hand because flag writes a single value to all rows, while here each contact
    // needs its own.
    connect(SBZhesla, &QPushButton::clicked, this, [this, &d] {
        Run(QString::fromUtf8("Opravdu všem vygenerovat nová hesla?"),
            QString::fromUtf8("Nastavena nová hesla všem"), QStringLiteral("Generuji hesla"),
            [&d](Failure* f, const Progress& p) { return NewPasswords(d, *d.UQzakaznik, f, p); },
            {d.UQzakaznik});
    });

    // While the dialog is open the lists' row changes do no other work.
    DbWindow.BulkChangeRunning = true;
    // Both pages start on the type, whose item was selected before the change signals were
    // connected, so the first fill has to be done here.
    FillCodeListPair(DbWindow.CodeListQuery(CodeList::Typ), CBfp, CBfn);
    FillCodeListPair(DbWindow.CodeListQuery(CodeList::Typ), CBmp, CBmn);
}

// This class clears the flag only here, so it stays set for the lifetime of the dialog object;
// merely closing the window does not clear it.
TFhromadnezmeny::~TFhromadnezmeny() {
    DbWindow.BulkChangeRunning = false;
}

// Fills both boxes with the same rows, the name as text and the id as item data, which the click
// handlers read back. The first row becomes current in both, so old and new value start out equal.
// If the query is null or closed both stay empty, and the handlers then refuse to start a change.
void TFhromadnezmeny::FillCodeListPair(DataSet* query, QComboBox* oldValues, QComboBox* newValues) {
    oldValues->clear();
    newValues->clear();
    if (!query || !query->IsOpen()) return;
    const int id = query->FieldIndex(QStringLiteral("id"));
    const int name = query->FieldIndex(QStringLiteral("nazev"));
    for (int row = 0; row < query->RecordCount(); ++row)
        for (QComboBox* box : {oldValues, newValues})
            box->addItem(query->RowText(row, name), query->RowText(row, id).toLongLong());
}

// Without a selection the index is -1, and the type list is used instead of reading outside the
// array.
void TFhromadnezmeny::CBtypChange() {
    const int i = CBtyp->currentIndex();
    FillCodeListPair(DbWindow.CodeListQuery(i >= 0 && i < 5 ? kFilmLists[i] : CodeList::Typ), CBfp, CBfn);
}

// Swaps the combo boxes for the number fields when a price is chosen. The hidden boxes are not
// refilled then, and SBMzmenClick does not look at them for prices.
void TFhromadnezmeny::CBtypmChange() {
    const int i = CBtypm->currentIndex();
    const bool price = i == 5 || i == 6;
    SEmp->setVisible(price);
    SEmn->setVisible(price);
    CBmp->setVisible(!price);
    CBmn->setVisible(!price);
    if (!price)
        FillCodeListPair(DbWindow.CodeListQuery(i >= 0 && i < 5 ? kMediumLists[i] : CodeList::Typ), CBmp,
                         CBmn);
}

// The common course of every change: ask, run, hide the progress, reload the lists, report. An
// empty question skips the asking, and a refusal ends it before anything is touched. The change is
// finished when Run returns, so callers may pass lambdas that capture their locals by reference.
void TFhromadnezmeny::Run(const QString& question, const QString& success, const QString& progressText,
                          const Change& change, std::initializer_list<DataSet*> refresh) {
    if (!question.isEmpty() && !Ui::Ask(this, question, kCaption)) return;
    // A row pass shows the progress window from its start (a whole-table statement shows none); the bar
    // is redrawn whenever its percentage changes.
    int shown = -1;
    // Called once per row, but redraws only on a new percentage: 1000 rows make 1001 calls and 101
    // redraws. The product is computed in 64 bits, since done * 100 would overflow an int above
    // 21474836 rows. An empty list counts as 100 percent.
    const BulkChanges::Progress progress = [&](int done, int total) {
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
        if (percent == shown) return;
        PB->BeginUpdate();
        // shown is -1 until the first call, so text and position are set once per change, and even
        // 0 percent differs from it and opens the window.
        if (shown < 0) {
            PB->ClearLines();
            PB->AddLine(QStringLiteral("<li>") + progressText + QStringLiteral("</li>"));
            PB->move(mapToGlobal(rect().center()) - QPoint(PB->width() / 2, PB->height() / 2));
            PB->show();
        }
        PB->SetProgress(percent);
        shown = percent;
        PB->EndUpdate();
    };
    BulkChanges::Failure failure;
    const bool ok = change && change(&failure, progress);
    PB->hide();
    // The lists are reloaded after a failure too, as a pass without a transaction may have changed
    // some rows. It happens before the message, so the new state is already loaded when the user
    // reads it.
    for (DataSet* list : refresh)
        if (list && list->IsOpen()) list->Refresh();
    if (!ok) {
        Ui::Message(this, BulkChanges::FailureText(failure), kCaption, Ui::Icon::Critical);
        return;
    }
    Ui::Message(this, success, kCaption, Ui::Icon::Information);
}

// Asks twice, first in general and then according to the ignore box, so Run gets no question.
void TFhromadnezmeny::SBfzmenClick() {
    if (!Ui::Ask(this, QString::fromUtf8("Opravdu provést hromadné změny?"), kCaption)) return;
    const int i = CBtyp->currentIndex();
    // Both boxes need a selection, even when the old value is going to be ignored.
    if (i < 0 || i >= 5 || CBfn->currentIndex() < 0 || CBfp->currentIndex() < 0) return;
    const bool ignore = Checkfignore->isChecked();
    if (!ConfirmChange(this, ignore)) return;
    const QString column = QLatin1String(kFilmColumns[i]);
    const QString newValue = QString::number(CBfn->currentData().toLongLong());
    const QString oldValue = QString::number(CBfp->currentData().toLongLong());
    TFdb& d = DbWindow;
    // With a filter the film change is all or nothing, since it passes true for the transaction.
    // The list of media belonging to films is reloaded as well.
    Run({}, QString::fromUtf8("Úspěšně změněno."), kWait,
        [&](BulkChanges::Failure* f, const BulkChanges::Progress& p) {
            return BulkChanges::ChangeColumn(d, *d.UQfilm, QStringLiteral("film"), column, newValue, oldValue,
                                             ignore, true, f, p);
        },
        {d.UQfilm, d.UQmediumfilm});
}

// Works like SBfzmenClick, with two price items added and no transaction: if a row fails, the
// media before it keep the new value and the message gives their number.
void TFhromadnezmeny::SBMzmenClick() {
    if (!Ui::Ask(this, QString::fromUtf8("Opravdu provést hromadné změny?"), kCaption)) return;
    const int i = CBtypm->currentIndex();
    if (i < 0 || i >= 7) return;
    const bool price = i == 5 || i == 6;
    if (!price && (CBmn->currentIndex() < 0 || CBmp->currentIndex() < 0)) return;
    const bool ignore = Checkmignore->isChecked();
    if (!ConfirmChange(this, ignore)) return;
    const QString column = QLatin1String(kMediumColumns[i]);
    // Prices are turned into SQL text by FloatToSql, code list items into the id stored with them.
    // The old value takes the same form, as it is compared with the column in the where clause.
    const QString newValue =
        price ? DbWindowData::FloatToSql(SEmn->value()) : QString::number(CBmn->currentData().toLongLong());
    const QString oldValue =
        price ? DbWindowData::FloatToSql(SEmp->value()) : QString::number(CBmp->currentData().toLongLong());
    TFdb& d = DbWindow;
    Run({}, QString::fromUtf8("Úspěšně změněno."), kWait,
        [&](BulkChanges::Failure* f, const BulkChanges::Progress& p) {
            return BulkChanges::ChangeColumn(d, *d.UQmedium, QStringLiteral("medium"), column, newValue,
                                             oldValue, ignore, false, f, p);
        },
        {d.UQfilm, d.UQmedium, d.UQkolekcemedium});
}
