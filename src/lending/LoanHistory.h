#pragma once
// The statements of the loan histories: finished loans (z_historie) of one medium with the contact's name,
// and of one contact by film and by medium. The contact's histories select every column of both tables;
// where a name occurs in both (datum, id), the list's field of that name is the history's, which comes
// first.
#include <QString>

namespace LoanHistory {

QString MediumStatement(const QString& mediumId);
QString ContactByFilmStatement(const QString& contactId);
QString ContactByMediumStatement(const QString& contactId);

// The sort text of a grid's column header click: the field and the direction, as the lists take it.
QString SortTextFor(const QString& field, bool descending);

} // namespace LoanHistory
