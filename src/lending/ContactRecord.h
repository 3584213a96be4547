#pragma once
// The contact record (table zakaznik) as the contact editor writes it: the INSERT and UPDATE texts, the
// column widths the texts must fit, and the generated passwords.
#include "db/LostCommit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Connection;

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

// The columns the editor's update writes with values of the user's (not the edit date).
QStringList EditedColumns();

struct UpdateOutcome {
    bool ok = false;
    QString error;        // the database's message, or what the user is told or asked
    bool changed = false; // another user changed the contact since it was read; nothing was written
    bool deleted = false; // the contact is gone; nothing was written
    // When the commit's answer was lost: what the update wrote, for the next save to find out (LostCommit).
    LostCommit::Pending lost;
};
// Updates a contact in one transaction, after comparing it with the row as the editor read it
// (RowCheck::Read; empty compares no value): a change by someone else since stops the update unless
// overwrite is set, a deleted contact stops it always.
UpdateOutcome Update(Connection& conn, const ContactRecord& contact, qint64 id, const QDate& today,
                     const QVariantMap& read, bool overwrite);

struct InsertOutcome {
    bool ok = false;
    QString error;
    qint64 id = -1; // the id the database gave the contact, where it tells it
    // When the commit's answer was lost: the row made, for the next save to find out (LostCommit).
    LostCommit::Pending lost;
};
// Inserts a contact in one transaction: its id is known before the commit, so that a commit whose answer
// is lost can be found out.
InsertOutcome Insert(Connection& conn, const ContactRecord& contact, const QDate& today);

// Eight characters from the 42 codes 48 ("0") to 89 ("Y"), drawn from the operating system's random source.
QString GeneratePassword();

} // namespace ContactRecords
