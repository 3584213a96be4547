#pragma once
// Code-list lookups of one import run, remembered by exact name: each name costs one query, and the row
// count that a new row's position needs is counted once per list.
#include "db/ImportRecords.h"
#include "db/NameIndex.h"

#include <QHash>
#include <QString>

class Connection;

namespace Import {

class CodeListCache {
public:
    CodeListCache(Connection& conn, const CodeListAdded& added) : conn_(conn), added_(added), names_(conn) {}

    // FindOrAddCodeListItem on the table: the id of the row named name ("N/A" for an empty name), added
    // when missing. A failing lookup raises DataAccess::DbError.
    QString Id(const QString& table, const QString& name, bool byAbbreviation = false,
               bool byOwnName = false);
    // After a rollback the rows added meanwhile are gone again.
    void Forget();
    // The run's index of code-list rows and people, for the link writers.
    CodeListRows::NameIndex* Names() { return &names_; }

private:
    Connection& conn_;
    const CodeListAdded& added_;
    QHash<QString, QHash<QString, QString>> ids_;
    QHash<QString, int> rows_;
    CodeListRows::NameIndex names_;
};

} // namespace Import
