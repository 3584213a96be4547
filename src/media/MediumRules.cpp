#include "media/MediumRules.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdlib>

namespace MediumRules {

namespace {

QString Quote(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// An id chosen in a combo box; the servers' integer columns take no empty text.
QString IdValue(const QString& provider, const QString& id) {
    if (id.trimmed().isEmpty() && provider != QLatin1String("SQLite")) return QStringLiteral("NULL");
    return Quote(DataAccess::EscapeSqlText(provider, id));
}

QString Flag(bool on) {
    return Quote(on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The first column of the first row as a number; ok false when the statement failed.
qint64 ReadNumber(Connection& conn, const QString& sql, bool* ok) {
    bool ran = false;
    QSqlQuery q = conn.Select(sql, &ran);
    if (!ran) {
        *ok = false;
        return 0;
    }
    *ok = true;
    if (!q.next()) return 0;
    return q.value(0).toLongLong();
}

} // namespace

QString RegionColumn(int index) {
    static const char* const columns[RegionCount] = {"region1", "region2", "region3", "region4", "region5",
                                                     "region6", "regiona", "regionb", "regionc"};
    return QString::fromLatin1(columns[index]);
}

QString RegionLabel(int index) {
    static const char* const labels[RegionCount] = {"1", "2", "3", "4", "5", "6", "A", "B", "C"};
    return QString::fromLatin1(labels[index]);
}

QString RegionText(const Regions& ticked) {
    QStringList labels;
    for (int i = 0; i < RegionCount; ++i)
        if (ticked[i]) labels << RegionLabel(i);
    return labels.join(QStringLiteral(", "));
}

bool ApplyPieces(int newTotal, int& total, int& available) {
    if (newTotal == total) return true;
    const int difference = newTotal - total;
    if (available + difference < 0) return false;
    total += difference;
    available += difference;
    return true;
}

namespace {
QList<QPair<QString, QString>> Assignments(const QString& provider, const MediumValues& v) {
    auto text = [&](const QString& s) { return Quote(DataAccess::EscapeSqlText(provider, s)); };
    auto number = [](qint64 n) { return Quote(QString::number(n)); };
    QList<QPair<QString, QString>> set = {
        {"datum", Quote(DataAccess::DateToSql(v.datum))},
        {"datum_editace", Quote(DataAccess::DateToSql(v.datumEditace))},
        {"cislo", number(v.cislo)},
        {"carovy_kod", text(v.carovyKod)},
        {"menu_id", IdValue(provider, v.menuId)},
        {"typ_id", IdValue(provider, v.typId)},
        {"lokace_id", IdValue(provider, v.lokaceId)},
        {"stav_id", IdValue(provider, v.stavId)},
        {"copyprotected", Flag(v.copyProtected)},
        {"vyrazeno", Flag(v.vyrazeno)},
        {"vlicislo", number(v.vlicislo)},
        {"jepotisk", number(v.hasPrints)},
        {"jeobal", number(v.hasCovers)},
        {"velikost", number(v.velikost)},
        {"delka", number(v.delka)},
        {"region", text(RegionText(v.regions))},
    };
    for (int i = 0; i < RegionCount; ++i)
        set.append({RegionColumn(i), Flag(v.regions[i])});
    set.append({
        {"medium_id", IdValue(provider, v.kindId)},
        {"ksmedii", number(v.ksmedii)},
        {"nakupni_cena", Quote(DataAccess::FloatToSql(v.nakupniCena))},
        {"pujcovne", Quote(DataAccess::FloatToSql(v.pujcovne))},
        {"nazev", text(v.nazev)},
        {"n", text(DataAccess::IndexLetter(v.nazev.trimmed()))},
        {"ks", v.ksChange
                   ? QStringLiteral("ks") + (*v.ksChange < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                         QString::number(std::abs(*v.ksChange))
                   : number(v.ks)},
        {"dks", number(v.dks)},
    });
    return set;
}
} // namespace

namespace {
// The columns the update writes with the values as RowCheck::SameAsWritten takes them (the text between the
// apostrophes, or NULL); the pieces that move by their change are an expression, not a value.
QList<std::pair<QString, QString>> Written(const QString& provider, const MediumValues& v) {
    QList<std::pair<QString, QString>> written;
    for (const auto& [column, value] : Assignments(provider, v)) {
        const bool quoted =
            value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''));
        if (quoted || value == QLatin1String("NULL"))
            written.append({column, quoted ? value.mid(1, value.size() - 2) : value});
    }
    return written;
}

// The columns made from a field: the index letter of the name, the region text from the region flags.
QStringList Derived() {
    return {QStringLiteral("n"), QStringLiteral("region")};
}

// The columns the save makes itself, the same whoever saves: the edit date, the available pieces that move
// by their change, and those made from a field. They tell nothing of whose save the row holds.
QStringList NotTheUsers() {
    return Derived() + QStringList{QStringLiteral("datum_editace"), QStringLiteral("ks")};
}

// Of the columns another user changed, those this user left as read, with the columns made from the same
// field (the index letter of the name, the region text and flags).
QStringList ColumnsToKeep(const Connection& conn, const MediumValues& v, const QVariantMap& read,
                          const QStringList& othersChanged) {
    const QList<std::pair<QString, QString>> written = Written(conn.ProviderName(), v);
    QStringList regions{QStringLiteral("region")};
    for (int i = 0; i < RegionCount; ++i)
        regions << RegionColumn(i);
    return RowCheck::ColumnsToKeep(conn, written, read, othersChanged,
                                   {{QStringLiteral("nazev"), QStringLiteral("n")}, regions}, Derived());
}
} // namespace

QStringList EditedColumns() {
    QStringList columns;
    for (const auto& assignment : Assignments(QStringLiteral("SQLite"), MediumValues()))
        if (assignment.first != QLatin1String("datum_editace") && assignment.first != QLatin1String("ks"))
            columns << assignment.first;
    return columns;
}

QString UpdateStatement(const QString& provider, const MediumValues& v, const QString& mediumId,
                        const QStringList& keep) {
    const QList<QPair<QString, QString>> set = Assignments(provider, v);
    QStringList assignments;
    for (const auto& [column, value] : set)
        if (!keep.contains(column)) assignments << column + QLatin1Char('=') + value;
    return QStringLiteral("UPDATE medium SET ") + assignments.join(QLatin1Char(',')) +
           QStringLiteral(" WHERE id=") + Quote(DataAccess::EscapeSqlText(provider, mediumId));
}

Outcome Save(Connection& conn, const MediumValues& values, const SaveRequest& request,
             const QVariantMap& read, bool overwrite) {
    Outcome out;
    const QString provider = conn.ProviderName();
    const QString id = DataAccess::EscapeSqlText(provider, request.mediumId);
    // What the save writes, for a commit whose answer is lost.
    QList<LostCommit::Row> written;
    auto fail = [&] {
        out.error = conn.LastError();
        if (conn.InTransaction()) conn.Rollback();
        return out;
    };
    if (!conn.Begin()) return fail();
    QStringList keep;
    if (request.existing && !read.isEmpty()) {
        QString error;
        // A field counts as changed only when what the editor shows of it changed (the film editor writes
        // the region text in a form of its own, an importer NULL where the editor writes 0).
        const RowCheck::Result seen = RowCheck::Check(conn, QStringLiteral("medium"), request.mediumId, read,
                                                      EditedColumns(), &error, &out.stored, ShownValue);
        if (seen == RowCheck::Result::Changed) {
            out.changedColumns = RowCheck::ChangedColumns(read, out.stored, EditedColumns(), ShownValue);
            keep = ColumnsToKeep(conn, values, read, out.changedColumns);
        }
        switch (seen) {
        case RowCheck::Result::Failed:
            conn.Rollback();
            out.error = error;
            return out;
        case RowCheck::Result::Deleted:
            conn.Rollback();
            out.deleted = true;
            out.error = RowCheck::DeletedText(QStringLiteral("Médium"));
            return out;
        case RowCheck::Result::Changed:
            if (overwrite) break;
            conn.Rollback();
            out.changed = true;
            out.error = RowCheck::ChangedQuestion(QStringLiteral("Médium"));
            return out;
        case RowCheck::Result::Unchanged:
            break;
        }
    }
    if (request.existing) keep += values.unchanged;
    qint64 place = 0;
    if (!request.existing) {
        // The place is read before the row exists, so the new medium is not counted in its own collection.
        if (request.intoCollection) try {
                place = DataAccess::NextNumber(
                    conn, QStringLiteral("medium"), QStringLiteral("poradi"),
                    QStringLiteral(" and kolekce_id='%1'")
                        .arg(DataAccess::EscapeSqlText(provider, request.collectionId)));
            } catch (const DataAccess::DbError& e) {
                conn.Rollback();
                out.error = QString::fromStdString(e.what());
                return out;
            }
        // An id that another row already has must not let the update below overwrite that row. PostgreSQL
        // catalogues keep no key on the id, so the insert alone would not refuse it there.
        bool counted = false;
        if (ReadNumber(conn, QStringLiteral("select count(*) from medium where id='%1'").arg(id), &counted) >
            0) {
            conn.Rollback();
            out.error = QStringLiteral("Médium číslo %1 už v databázi je.").arg(request.mediumId);
            return out;
        }
        if (!counted) return fail();
        if (!conn.Exec(QStringLiteral("insert into medium (id,kolekce_id) values ('%1','0')").arg(id)) ||
            !conn.Exec(DropMediumClaimSql(request.mediumId)))
            return fail();
    }
    if (request.existing) {
        // What the update changes, for a commit whose answer is lost; without a row read to compare, the
        // row is read here.
        bool ok = true;
        const QVariantMap before = out.stored.isEmpty()
                                       ? RowCheck::Read(conn, QStringLiteral("medium"), request.mediumId, &ok)
                                       : out.stored;
        if (!ok) return fail();
        QList<std::pair<QString, QString>> columns = Written(provider, values);
        columns.removeIf([&](const auto& column) { return keep.contains(column.first); });
        LostCommit::AddChanged(conn, &written, QStringLiteral("medium"), request.mediumId, columns, before,
                               read, NotTheUsers());
    } else {
        written.append(LostCommit::Made(QStringLiteral("medium"), request.mediumId));
        LostCommit::AddChanged(conn, &written, QStringLiteral("medium"), request.mediumId,
                               Written(provider, values), {}, {}, NotTheUsers());
    }
    if (!conn.Exec(UpdateStatement(provider, values, request.mediumId, keep))) return fail();
    if (!request.existing && request.intoCollection &&
        !conn.Exec(
            QStringLiteral("update medium set poradi='%1',kolekce_id='%2' where id='%3'")
                .arg(QString::number(place), DataAccess::EscapeSqlText(provider, request.collectionId), id)))
        return fail();
    if (!conn.Commit()) {
        out.lost = LostCommit::Keep(conn, written);
        return fail();
    }
    out.ok = true;
    return out;
}

DeleteOutcome DeleteMedium(Connection& conn, const QString& mediumId, const QString& pictureBase) {
    DeleteOutcome out;
    auto fail = [&](DeleteOutcome::Result result) {
        out.result = result;
        if (result == DeleteOutcome::Failed || result == DeleteOutcome::GuardFailed)
            out.error = conn.LastError();
        if (conn.InTransaction()) conn.Rollback();
        return out;
    };
    if (!conn.Begin()) return fail(DeleteOutcome::Failed);
    // The guards run inside the transaction, so what they saw is what is deleted.
    PictureFiles files;
    const DeleteOutcome::Result rows = DeleteMediumRows(conn, mediumId, &files);
    if (rows != DeleteOutcome::Deleted) return fail(rows);
    if (!conn.Commit()) return fail(DeleteOutcome::Failed);
    out.result = DeleteOutcome::Deleted;
    // Files go only after the rows are gone for good; a file that another row still names stays.
    out.removedFiles = RemovePictureFiles(conn, files, pictureBase);
    return out;
}

QString DeleteMessage(const DeleteOutcome& outcome) {
    switch (outcome.result) {
    case DeleteOutcome::Deleted:
        return {};
    case DeleteOutcome::HasFilms:
        return QStringLiteral("Médium nelze smazat, obsahuje filmy.");
    case DeleteOutcome::HasLoans:
        return QStringLiteral("Médium nelze smazat, je půjčené nebo rezervované.");
    case DeleteOutcome::GuardFailed:
        return QStringLiteral("Médium nelze smazat, nepodařilo se ověřit jeho filmy a výpůjčky: ") +
               outcome.error;
    case DeleteOutcome::Failed:
        break;
    }
    return QStringLiteral("Médium se nepodařilo smazat: ") + outcome.error;
}

} // namespace MediumRules
