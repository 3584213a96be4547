// Lending from the contact page: the lend and reserve dialog, the return dialog and the quick dialogs for
// the current contact, and lending the film list's current film through the contact picker. Every write
// goes through the window's loan operations; the counts told to the user are of what succeeded.
#include "db/Dbhlavni.h"
#include "lending/LendingGrid.h"
#include "lending/LendingPart.h"
#include "lending/Pujcit.h"
#include "lending/Rychle.h"
#include "lending/Vratit.h"
#include "lending/Vyberzak.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace {
const QString kCaption = QStringLiteral("Půjčovna");

void Tell(QWidget* parent, const QString& text) {
    Ui::Message(parent, text, kCaption, Ui::Icon::Information);
}

bool HasContacts(const TFdb& w) {
    return w.UQzakaznik->IsOpen() && !w.UQzakaznik->IsEmpty();
}

// Tells whether the whole text is one integer: "12" passes, "12a" and an empty text do not.
// PiecesOf relies on it before putting an id into a query without quotes.
bool WholeNumber(const QString& id) {
    bool whole = false;
    id.toLongLong(&whole);
    return whole;
}

// "(celkem:" n ")" of the rows that succeeded, and the rows that did not, by name.
QString CountText(const QString& start, int done, const QStringList& refused, const QString& refusedWord) {
    // The start text must bring its own open bracket. With "Filmy úspěšně zapůjčeny (celkem:", 2
    // done and A and B refused, the result ends in "(celkem:2)" followed by a second line
    // "Nezapůjčeno: A, B".
    QString text = start + QString::number(done) + QLatin1Char(')');
    if (!refused.isEmpty()) text += QLatin1Char('\n') + refusedWord + refused.join(QStringLiteral(", "));
    return text;
}

// The pieces of a medium as the database has them now; -1 when it has no such medium.
int PiecesOf(TFdb& w, const QString& mediumId) {
    // The -1 also remains when the id is no number or the query fails. Callers test for <= 0, so
    // each of these cases counts as no piece to lend.
    int pieces = -1;
    if (WholeNumber(mediumId) &&
        w.OpenQuery(w.UQdotaz, QStringLiteral("select * from medium where id=") + mediumId) &&
        !w.UQdotaz->IsEmpty())
        pieces = int(w.UQdotaz->Int(QStringLiteral("ks")));
    // UQdotaz is the window's shared query, also used by PriceOf, so the value is copied out first
    // and the query closed on every path.
    w.UQdotaz->Close();
    return pieces;
}

// Gives 0 both for a medium without a price and when no row could be read, so a caller cannot tell
// the two apart.
float PriceOf(TFdb& w, const QString& mediumId) {
    float price = 0;
    if (w.OpenQuery(w.UQdotaz, QStringLiteral("select pujcovne from medium where id='") +
                                   w.EscapeSqlText(mediumId) + QStringLiteral("'")) &&
        !w.UQdotaz->IsEmpty())
        price = float(w.UQdotaz->Real(QStringLiteral("pujcovne")));
    w.UQdotaz->Close();
    return price;
}

void FocusContacts(TFdb& w) {
    if (w.DBGzakaznik->isVisible()) w.DBGzakaznik->setFocus();
}

// Runs the dialog, then lends or reserves what was chosen in it: several selected rows as a batch
// with one summary, otherwise the current row with a message of its own.
void LendOrReserve(LendingPart& part, bool reserve) {
    TFdb& w = part.db;
    if (!HasContacts(w)) return;
    // Read before the dialog opens, so everything in this run goes to the contact that was current
    // when the command was given.
    const QString contact = w.UQzakaznik->Text(QStringLiteral("id"));
    // Stands in when the window has no configuration. It is declared before the dialog so that it
    // outlives it.
    const TMyAppConfig defaults;
    TFpujcit d(&w, w, w.Config ? *w.Config : defaults);
    if (reserve) d.SBsave->setText(QStringLiteral("Rezervovat"));
    d.Execute();
    // Called on every way out once the dialog has run, so that no filter stays on the window's own
    // medium and film lists.
    auto unfilter = [&w] {
        w.UQmedium->SetFiltered(false);
        w.UQfilm->SetFiltered(false);
    };
    if (!d.Accepted) {
        unfilter();
        return;
    }
    // Both operations return 0 for success but differ in the failure code: 2 for a reservation, 3
    // for a loan. The tests below choose the code by the reserve flag.
    auto run = [&](const QString& mediumId, float price) {
        return reserve ? part.ReserveMedium(mediumId, contact, price)
                       : part.LendMedium(mediumId, contact, price);
    };
    const QString refusedWord = reserve ? QStringLiteral("Nerezervováno: ") : QStringLiteral("Nezapůjčeno: ");
    const bool media = d.MediumPage();
    const QList<int> rows = LendingGrid::SelectedRows(media ? d.DBGmedium : d.DBGfilm);
    // A single selected row, or none, is handled by the branches below through the list's current
    // record.
    if (rows.size() > 1) {
        // The rows are read before the first loan: each loan re-reads the lists' rows.
        struct Pick {
            QString mediumId, name;
            float price = 0;
        };
        QList<Pick> picks;
        QSet<QString> seen;
        DataSet* list = media ? w.UQmedium : w.UQfilm;
        // A film row is lent through its medium, so medium_id is its key here, while the name
        // shown to the user stays the film's.
        const int idField = list->FieldIndex(media ? QStringLiteral("id") : QStringLiteral("medium_id"));
        const int nameField = list->FieldIndex(media ? QStringLiteral("cislo") : QStringLiteral("nazev"));
        for (int row : rows) {
            const QString id = list->RowText(row, idField);
            // Two films of one medium are one medium to lend.
            if (seen.contains(id)) continue;
            seen.insert(id);
            // The film list's 0 is only a filler; the loop below asks PriceOf for the medium's
            // real price.
            const float price =
                media ? float(list->RowValue(row, list->FieldIndex(QStringLiteral("pujcovne"))).toDouble())
                      : 0;
            picks.push_back({id, list->RowText(row, nameField), price});
        }
        int done = 0;
        QStringList refused;
        for (const Pick& p : picks) {
            // Any other code puts the name among the refused, be it no piece left, a declined
            // question or a failure. One refused row does not stop the rest.
            if (run(p.mediumId, media ? p.price : PriceOf(w, p.mediumId)) == 0)
                ++done;
            else
                refused << p.name;
        }
        // Indexed by the two flags, reserve first and media second: lending media is texts[0][1],
        // "Média úspěšně zapůjčena". The order of the entries must follow that.
        static const char* const texts[2][2] = {
            {"Filmy úspěšně zapůjčeny (celkem:", "Média úspěšně zapůjčena (celkem:"},
            {"Filmy úspěšně rezervovány (celkem:", "Média úspěšně rezervovány (celkem:"}};
        Tell(&w, CountText(QString::fromUtf8(texts[reserve][media]), done, refused, refusedWord));
    } else if (media) {
        const QString id = w.UQmedium->Text(QStringLiteral("id"));
        const float price = float(w.UQmedium->Real(QStringLiteral("pujcovne")));
        // Only a loan needs a piece at hand. The count is read from the database instead of the
        // list, whose row may be older.
        if (!reserve && PiecesOf(w, id) <= 0) {
            unfilter();
            Ui::Message(&w, MessageText(107), MessageText(20), Ui::Icon::Information);
            return;
        }
        const int result = run(id, price);
        // For a loan, code 2 means the user declined the reliability question, which needs no
        // further message; only 3 carries an error text.
        if (result == 0)
            Tell(&w, reserve ? QString::fromUtf8("Médium úspěšně rezervováno")
                             : QString::fromUtf8("Médium úspěšně zapůjčeno"));
        else if (result == (reserve ? 2 : 3))
            Ui::Message(&w, part.LoanError, MessageText(1), Ui::Icon::Warning);
    } else {
        const QString id = w.UQfilm->Text(QStringLiteral("medium_id"));
        const int result = run(id, PriceOf(w, id));
        if (result == 0)
            Tell(&w, reserve ? QString::fromUtf8("Film úspěšně rezervován")
                             : QString::fromUtf8("Film úspěšně zapůjčen"));
        else if (result == (reserve ? 2 : 3))
            Ui::Message(&w, part.LoanError, MessageText(1), Ui::Icon::Warning);
    }
    // Done whatever the outcome was, since part of a batch may have been written. The filters come
    // off before the contact's loans are reloaded.
    w.UQzakaznik->RefreshRecord();
    unfilter();
    part.RefreshContactLoans();
}

// Works for any dialog class with ContactId, Pzak, Execute and Changed. The dialog does its own
// lending or returning; only the current contact's data is brought up to date here.
template <class Dialog> void RunQuick(LendingPart& part) {
    TFdb& w = part.db;
    if (!HasContacts(w)) return;
    Dialog d(&w, w);
    d.ContactId = w.UQzakaznik->Text(QStringLiteral("id"));
    const QString name = w.UQzakaznik->Text(QStringLiteral("jmeno")) + QLatin1Char(' ') +
                         w.UQzakaznik->Text(QStringLiteral("prijmeni"));
    // The label's text is HTML, so the name is escaped: "A & B" goes in as "A &amp;amp; B" and is
    // shown as typed.
    d.Pzak->setText(QStringLiteral("<center><b>") + name.toHtmlEscaped() + QStringLiteral("</b></center>"));
    d.Execute();
    if (d.Changed) {
        w.UQzakaznik->RefreshRecord();
        part.RefreshContactLoans();
    }
    FocusContacts(w);
}
} // namespace

void LendingPart::SBZpujcitClick() {
    LendOrReserve(*this, false);
}

void LendingPart::SBZreserveClick() {
    LendOrReserve(*this, true);
}

// Works in two passes: the chosen rows are first copied out of the dialog's lists, then the items
// are returned one by one and the results told together.
void LendingPart::SBZvratitClick() {
    if (!HasContacts(db)) return;
    const QString contact = db.UQzakaznik->Text(QStringLiteral("id"));
    TFvratit d(&db, db);
    d.ContactId = contact;
    d.Execute();
    if (!d.Accepted) return;
    const bool media = d.MediumPage();
    // These lists are reached through the dialog, which therefore has to stay in scope until the
    // rows have been read.
    DataSet* items = media ? d.UQpujceneM : d.UQpujcene;
    QList<int> rows = LendingGrid::SelectedRows(media ? d.DBGM : d.DBGF);
    const bool several = rows.size() > 1;
    // With one row or none selected, the list's current record is taken. The flag keeps the number
    // of rows selected, not of items found, and later decides the kind of message.
    if (!several) rows = {items->RecNo()};
    // The rows carry their item's id: several rows of one item (the films of one medium) return it once,
    // and a reservation among them is left for the loan lists to cancel.
    struct Item {
        QString zid, mediumId, name;
        QDate date;
        QTime time;
        float price = 0;
        bool reservation = false;
    };
    QList<Item> chosen;
    QSet<QString> seen;
    for (int row : rows) {
        if (!items->MoveTo(row)) continue;
        const QString zid = items->Text(QStringLiteral("zid"));
        // Two film rows with zid 7 give one item, named after the first of them.
        if (seen.contains(zid)) continue;
        seen.insert(zid);
        chosen.push_back({zid, items->Text(QStringLiteral("id")),
                          items->Text(media ? QStringLiteral("cislo") : QStringLiteral("nazev")),
                          items->Date(QStringLiteral("datum_pujcky")),
                          LendingGrid::LoanTime(*items, QStringLiteral("cas_pujcky")),
                          float(items->Real(QStringLiteral("pujcovne"))),
                          items->Int(QStringLiteral("reserve")) != 0});
    }
    int done = 0;
    QStringList refused;
    QString failure;
    for (const Item& item : chosen) {
        // A reservation never reaches ReturnMedium; it is only reported among the items not
        // returned.
        if (item.reservation) {
            refused << item.name;
            continue;
        }
        const int result = ReturnMedium(item.zid, item.mediumId, contact, item.date, item.time, item.price);
        if (result == 0) {
            ++done;
        } else {
            refused << item.name;
            // Each ReturnMedium call overwrites LoanError, so the text is copied before the next
            // item. Code 1, an item closed already, has no error to keep.
            if (result == 2) failure = LoanError;
        }
    }
    // Two selected films of one medium still get the summary, with "celkem:1", because the flag
    // counts rows.
    if (several)
        Tell(&db, CountText(media ? QString::fromUtf8("Média úspěšně vrácena (celkem:")
                                  : QString::fromUtf8("Filmy úspěšně vráceny (celkem:"),
                            done, refused, QString::fromUtf8("Nevráceno: ")));
    else if (done > 0)
        Tell(&db,
             media ? QString::fromUtf8("Médium úspěšně vráceno") : QString::fromUtf8("Film úspěšně vrácen"));
    else if (!failure.isEmpty())
        Ui::Message(&db, failure, MessageText(1), Ui::Icon::Warning);
    db.UQzakaznik->RefreshRecord();
    RefreshContactLoans();
}

void LendingPart::SBZprychleClick() {
    RunQuick<TFrychle>(*this);
}

void LendingPart::SBZvrychleClick() {
    RunQuick<TFrychlevrat>(*this);
}

void LendingPart::SBZreserverClick() {
    RunQuick<TFrychlereserve>(*this);
}

// Lends the film list's current film: the piece count is checked first, the picker then chooses
// the contact and lends, and the lists are refreshed only if it reports a change.
void LendingPart::Pjitfilm1Click() {
    if (!HasContacts(db)) {
        Ui::Message(&db, MessageText(146), MessageText(1), Ui::Icon::Warning);
        return;
    }
    if (!db.UQfilm->IsOpen() || db.UQfilm->IsEmpty()) return;
    const QString mediumId = db.UQfilm->Text(QStringLiteral("medium_id"));
    if (PiecesOf(db, mediumId) <= 0) {
        Ui::Message(&db, MessageText(107), MessageText(20), Ui::Icon::Information);
        return;
    }
    // Remembered before the picker and the refreshes, which may move the film list's current row.
    const int filmRow = db.UQfilm->RecNo();
    const TMyAppConfig defaults;
    TFvyberzak picker(&db, db, db.Config ? *db.Config : defaults);
    picker.MediumId = mediumId;
    // Finding the medium also makes it the current row, which the RefreshRecord below depends on.
    // If it is not in the list, as when a filter hides it, the price comes from the database.
    if (db.UQmedium->Locate(QStringLiteral("id"), mediumId))
        picker.Price = float(db.UQmedium->Real(QStringLiteral("pujcovne")));
    else
        picker.Price = PriceOf(db, mediumId);
    picker.Execute();
    if (!picker.Changed) return;
    // With a filter on either list both queries are opened again, since a single row's refresh
    // would not bring in or drop rows.
    if (db.UQfilm->Filtered() || db.UQmedium->Filtered()) {
        db.OpenMediumQuery();
        db.OpenFilmQuery();
    } else {
        db.UQmedium->RefreshRecord();
        db.UQfilm->RefreshRecord();
    }
    // The film grid stands on the film it lent from again.
    if (filmRow >= 0 && filmRow < db.UQfilm->RecordCount()) {
        // Rows count from 0 and the reopened list may be shorter: row 4 is out of range in a list
        // of 4 and is left alone.
        db.UQfilm->MoveTo(filmRow);
        db.DBGfilm->scrollTo(db.DBGfilm->model()->index(filmRow, 0));
    }
    // The borrower was chosen in the picker and need not be the contact list's current row, so the
    // whole list is read again.
    db.OpenContactQuery();
}
