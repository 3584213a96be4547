#pragma once
// What the contact page of the database window and the contact picker share: the filter texts of the
// contact list, adding and editing a contact through the editor, and deleting contacts that have nothing
// lent or reserved.
#include <QString>

class QTableView;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace ContactActions {

// The filters of the contact list. Typed texts are quoted for the list's own filter expression, which is
// evaluated on the loaded rows and compares without regard to letter case.
// A letter of the letter bar: the contacts whose index letter is the button's caption ("CH" gives "ch").
QString LetterFilter(const QString& caption);
// The surname and barcode filters; "" when neither is on.
QString ColumnFilter(bool bySurname, const QString& surname, bool byBarcode, const QString& barcode);
// The search over names, address, e-mail, ICQ and telephone; "" for an empty text.
QString SearchFilter(const QString& text);

// Opens the contact editor for a new contact (with the settings' defaults) or for the contact list's current
// row. After a save the edited row is read again, or the list reopened after an addition. True when saved.
bool EditContact(QWidget* parent, TFdb& db, const TMyAppConfig* config, bool edit);

// Deletes the contacts selected in the grid over the window's contact list (the current contact when at most
// one row is selected), after the user's yes. A contact with loans or reservations stays, and so does one
// whose loans could not be counted. severalText is the end of the question for several contacts, before
// the count (" více kontaktů současně? (").
void DeleteContacts(QWidget* parent, TFdb& db, QTableView* grid, const QString& severalText);

} // namespace ContactActions
