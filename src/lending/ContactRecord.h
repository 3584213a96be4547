#pragma once
// The contact record (table zakaznik) as the contact editor writes it: the INSERT and UPDATE texts, the
// column widths the texts must fit, and the generated passwords.
#include <QDate>
#include <QString>

struct ContactRecord {
    QString carovyKod, jmeno, prijmeni, ulice, obec, psc, telefon, email, icq, web, nick, heslo;
    QString info; // the note, any length
    bool ok = true;
    bool novinky = false;
    int sleva = 0;
};

namespace ContactRecords {

// The first 251 characters of the note, for lists.
inline constexpr int InfoTxtLength = 251;

struct TooLong {
    QString caption; // the field's label in the editor, "Příjmení"
    int width = 0;   // characters the column holds
};

// Fields whose trimmed text is longer than its column (the database would refuse the whole statement, or
// cut it); empty when everything fits. The note is not limited; its list copy is cut to fit.
QList<TooLong> CheckWidths(const ContactRecord& contact);

// The statements; texts escaped for the provider, today's date as the date of entry and of the edit.
QString InsertStatement(const QString& provider, const ContactRecord& contact, const QDate& today);
QString UpdateStatement(const QString& provider, const ContactRecord& contact, qint64 id, const QDate& today);

// Eight characters from the 42 codes 48 ("0") to 89 ("Y"), drawn from the operating system's random source.
QString GeneratePassword();

} // namespace ContactRecords
