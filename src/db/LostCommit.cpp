#include "db/LostCommit.h"

#include "db/RowCheck.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace LostCommit {

void AddChanged(const Connection& conn, QList<Row>* rows, const QString& table, const QString& id,
                const QList<std::pair<QString, QString>>& written, const QVariantMap& before) {
    for (const Row& row : std::as_const(*rows))
        if (row.made && row.table == table && row.id == id) return;
    Row row{table, id, false, {}, {}, {}};
    for (const auto& [column, value] : written) {
        if (!before.contains(column) || RowCheck::SameAsWritten(conn, before.value(column), value)) continue;
        row.written.append({column, value});
        row.before.insert(column, before.value(column));
    }
    rows->append(row);
}

Found Find(Connection& conn, QList<Row>* rows) {
    bool saved = false, notSaved = false;
    for (Row& row : *rows) {
        bool ok = false;
        row.now = RowCheck::Read(conn, row.table, row.id, &ok);
        if (!ok) return Found::Failed;
        if (row.made) {
            (row.now.isEmpty() ? notSaved : saved) = true;
            continue;
        }
        if (row.now.isEmpty()) return Found::Unknown;
        for (const auto& [column, value] : row.written) {
            if (RowCheck::SameAsWritten(conn, row.now.value(column), value))
                saved = true;
            else if (RowCheck::SameValue(row.now.value(column), row.before.value(column)))
                notSaved = true;
            else
                return Found::Unknown;
        }
    }
    // A save that changed nothing left the server as the user saw it either way.
    if (saved && notSaved) return Found::Unknown;
    return notSaved ? Found::NotSaved : Found::Saved;
}

QString Text(Found found) {
    switch (found) {
    case Found::Saved:
        return QStringLiteral(
            "Server předchozí uložení stihl zapsat, než se spojení přerušilo. Ukládám jen to, "
            "co jste od té doby změnili.");
    case Found::NotSaved:
        return QStringLiteral("Server předchozí uložení nezapsal, spojení se přerušilo dřív. Ukládám znovu.");
    case Found::Unknown:
        return QStringLiteral(
            "Nelze poznat, zda server předchozí uložení stihl zapsat: záznam mezitím změnil "
            "nebo smazal jiný uživatel. Podívejte se, zda vaše změna v katalogu je, a jen pokud "
            "chybí, uložte znovu.");
    case Found::Failed:
        break;
    }
    return QString();
}

bool Settle(QWidget* parent, Connection& conn, QList<Row>* pending, const QString& caption,
            QList<Row>* stored) {
    stored->clear();
    if (pending->isEmpty()) return true;
    QList<Row> rows = *pending;
    const Found found = Find(conn, &rows);
    if (found == Found::Failed) {
        Ui::Message(parent, conn.LastError(), caption, Ui::Icon::Critical);
        return false;
    }
    pending->clear();
    Ui::Message(parent, Text(found), caption,
                found == Found::Unknown ? Ui::Icon::Warning : Ui::Icon::Information);
    if (found == Found::Saved) *stored = rows;
    return found != Found::Unknown;
}

void TakeWritten(const Row& row, QVariantMap* read) {
    for (const auto& column : row.written)
        read->insert(column.first, row.now.value(column.first));
}

} // namespace LostCommit
