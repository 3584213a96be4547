/*
 * Builds filter texts for the contact list and runs the add, edit and delete actions on it. The
 * filter functions only return strings and leave applying them to the caller. EditContact and
 * DeleteContacts work on the shared list db.UQzakaznik and bring it up to date after a change, by
 * rereading one row or reopening the query. Deleting goes through LoanBook, whose outcome decides
 * what the user is told.
 */
#include "lending/ContactActions.h"

#include "db/Dbhlavni.h"
#include "lending/Addzakaznik.h"
#include "lending/LoanBook.h"
#include "media/MediaPart.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QItemSelectionModel>
#include <QStringList>
#include <QTableView>
#include <algorithm>

namespace ContactActions {

// An exact match, unlike the other filters: "C" gives n = 'c', which leaves out the contacts filed
// under 'ch'.
QString LetterFilter(const QString& caption) {
    return QStringLiteral("n = '") + FilterExpression::EscapeText(caption.toLower()) + QStringLiteral("'");
}

// With both switches on, "nov" and "12" give prijmeni like '%nov%' and carovy_kod like '%12%'. A
// switch that is on with an empty text still adds its condition, as '%%'.
QString ColumnFilter(bool bySurname, const QString& surname, bool byBarcode, const QString& barcode) {
    QString filter;
    if (bySurname)
        filter += QStringLiteral(" prijmeni like '%") + FilterExpression::EscapeText(surname) +
                  QStringLiteral("%' ");
    if (byBarcode) {
        if (!filter.isEmpty()) filter += QStringLiteral(" and ");
        filter += QStringLiteral(" carovy_kod like '%") + FilterExpression::EscapeText(barcode) +
                  QStringLiteral("%' ");
    }
    return filter;
}

// One match in any of the nine columns is enough. The terms are joined by "or" without outer
// brackets, so a caller combining this with another condition by "and" has to add them.
QString SearchFilter(const QString& text) {
    if (text.isEmpty()) return QString();
    static const char* const columns[] = {"jmeno", "prijmeni", "carovy_kod", "ulice",  "obec",
                                          "psc",   "icq",      "email",      "telefon"};
    const QString t = FilterExpression::EscapeText(text.toLower());
    QStringList terms;
    for (const char* column : columns)
        terms << QString::fromLatin1(column) + QStringLiteral(" like '%") + t + QStringLiteral("%'");
    return QLatin1Char(' ') + terms.join(QStringLiteral(" or ")) + QLatin1Char(' ');
}

bool EditContact(QWidget* parent, TFdb& db, const TMyAppConfig* config, bool edit) {
    TFaddzakaznik editor(parent, db);
    editor.EditMode = edit;
    if (!edit) {
        const TMyAppConfig defaults;
        editor.SetNewContactDefaults(config ? *config : defaults);
    }
    editor.Execute();
    if (!editor.Saved) return false;
    // This tests the caller's edit, not editor.EditMode, which the editor may turn on itself after
    // settling a lost insert. Such a contact is still new to the list and needs the reopening.
    if (edit) {
        db.UQzakaznik->RefreshRecord();
    } else {
        // The loaded list has no row for the new contact, so rereading one row would not do.
        // Without a positive id the list stays where the reopening put it.
        db.OpenContactQuery();
        // The reopened list stands on the new contact.
        if (editor.ContactId > 0)
            db.UQzakaznik->Locate(QStringLiteral("id"), editor.ContactId, db.LocateOptions);
    }
    return true;
}

namespace {
const QString kRefused = QStringLiteral("Kontakt nelze smazat, má vypůjčeno.");
} // namespace

// With two or more rows selected it works from the grid's selection, otherwise from the list's
// current row, even if nothing is selected.
void DeleteContacts(QWidget* parent, TFdb& db, QTableView* grid, const QString& severalText) {
    DataSet* list = db.UQzakaznik;
    QList<int> rows;
    if (grid && grid->selectionModel())
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows << index.row();
    // Qt promises no order for selected rows; sorting makes the deletes follow the list.
    std::sort(rows.begin(), rows.end());

    if (rows.size() > 1) {
        // With the header's sample text and 3 rows the question ends in "více kontaktů současně?
        // (3 zákazníků)".
        const QString question =
            MessageText(127) + severalText + QString::number(rows.size()) + QStringLiteral(" zákazníků)");
        if (Ui::AskYesNo(parent, question, MessageText(1)) == QMessageBox::No) return;
        // Ids are collected before the first delete, because row numbers mean something only in
        // the list as it is loaded now.
        const int idField = list->FieldIndex(QStringLiteral("id"));
        QStringList ids;
        for (int row : rows)
            ids << list->RowText(row, idField);
        // A contact with loans or reservations is skipped without a word; one whose delete failed stays
        // too, and those are counted for the user, who would otherwise think them deleted.
        int uncounted = 0;
        LoanBook book(*db.UniDatabase);
        for (const QString& id : ids)
            if (book.DeleteContact(id) == LoanBook::Outcome::Failed) ++uncounted;
        db.OpenContactQuery();
        if (uncounted > 0)
            Ui::Message(parent,
                        QStringLiteral("Výpůjčky některých kontaktů nebylo možné zjistit, tyto kontakty "
                                       "nebyly smazány (celkem: %1).")
                            .arg(uncounted),
                        MessageText(194), Ui::Icon::Warning);
        return;
    }

    if (!list->IsOpen() || list->IsEmpty()) return;
    const QString question = MessageText(127) + QLatin1Char(' ') + list->Text(QStringLiteral("jmeno")) +
                             QLatin1Char(' ') + list->Text(QStringLiteral("prijmeni")) + QLatin1Char('?');
    if (Ui::AskYesNo(parent, question, MessageText(1)) == QMessageBox::No) return;
    const QString id = list->Text(QStringLiteral("id"));
    // The delete itself refuses a contact with loans, so that a loan written meanwhile on another
    // connection is never left without its contact. A delete that failed refuses as well: the loans could
    // not be looked at.
    LoanBook book(*db.UniDatabase);
    // Both Done and a contact that is already gone lead on to the reopening below; the other cases
    // leave the list as it is.
    switch (book.DeleteContact(id)) {
    case LoanBook::Outcome::Failed:
        Ui::MessageOnTop(parent, kRefused, MessageText(194), Ui::Icon::Warning);
        return;
    case LoanBook::Outcome::Nothing:
        // Not deleted: it has loans, or someone else deleted it already (then the list only catches up).
        if (db.Media->CountContactLoans(id)) {
            Ui::MessageOnTop(parent, kRefused, MessageText(194), Ui::Icon::Warning);
            return;
        }
        break;
    case LoanBook::Outcome::Done:
        break;
    }
    // The neighbour's id is noted before the query is reopened, since the deleted contact can no
    // longer serve to find the place in the new list.
    list->Next();
    const QString next = list->Text(QStringLiteral("id"));
    db.OpenContactQuery();
    list->Locate(QStringLiteral("id"), next, db.LocateOptions);
}

} // namespace ContactActions
