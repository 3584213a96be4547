#pragma once
// The one row of table info: the database format, the version of the program that made the database, the
// picture path of a server database and the owner's data. Statements built here escape every value; on the
// servers, which refuse a text longer than its column, a value is cut to fit its column.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace InfoRow {

// The width of a varchar column of the catalogue schema; 0 for a column of any other type.
int TextWidth(const QString& table, const QString& column);

// The owner columns in the order of the dialogs' edits: jmeno, prijmeni, ulice, obec, psc, email, icq, www,
// poznamka.
const QStringList& OwnerColumns();

// The text of a value between apostrophes: prefix + the value trimmed, cut on MySQL and PostgreSQL so that
// prefix and value fit the column, escaped by EscapeSqlText.
QString OwnerLiteral(const QString& provider, const QString& column, const QString& value,
                     const QString& prefix = QString());
// A path kept exactly (not trimmed): apostrophes doubled, backslashes doubled on MySQL.
QString PathLiteral(const QString& provider, const QString& path);

// "update info set jmeno='..',prijmeni='..',email,icq,www,ulice,obec,poznamka,psc": every row of info.
QString UpdateStatement(const QString& provider, const QHash<QString, QString>& owner);

struct Versions {
    QString dbMajor, dbMinor, appMajor, appMinor;
};
// The insert of a new database's row. The surname, e-mail and ICQ are stored with one leading blank, as
// the program has always written them.
QString InsertStatement(const QString& provider, const QDate& reset, const Versions& versions,
                        const QHash<QString, QString>& owner, const QString& picturePath);

} // namespace InfoRow
