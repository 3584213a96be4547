#include "media/CollectionRules.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace CollectionRules {

namespace {

QVariant ReadValue(Connection& conn, const QString& sql, bool* ok) {
    bool ran = false;
    QSqlQuery q = conn.Select(sql, &ran);
    if (ok) *ok = ran;
    if (!ran || !q.next()) return {};
    return q.value(0);
}

QString Esc(Connection& conn, const QString& text) {
    return DataAccess::EscapeSqlText(conn, text);
}

// Runs the steps in one transaction; the first failing step rolls everything back.
template <class Steps> Outcome InTransaction(Connection& conn, Steps steps) {
    Outcome out;
    if (!conn.Begin()) {
        out.error = conn.LastError();
        return out;
    }
    bool done = false;
    try {
        done = steps(out);
    } catch (const DataAccess::DbError& e) {
        out.error = QString::fromStdString(e.what());
    }
    if (!done || !conn.Commit()) {
        if (out.error.isEmpty()) out.error = conn.LastError();
        if (conn.InTransaction()) conn.Rollback();
        return out;
    }
    out.ok = true;
    return out;
}

QStringList CoverFiles(Connection& conn, const QString& collectionId, bool* ok) {
    QStringList files;
    QSqlQuery q = conn.Select(
        QStringLiteral("select file from obaly where kolekce_id='%1'").arg(Esc(conn, collectionId)), ok);
    if (*ok)
        while (q.next())
            files << q.value(0).toString();
    return files;
}

} // namespace

QString InfoText(const QString& info) {
    QString text;
    if (!info.isEmpty())
        for (const QString& line : info.split(QLatin1Char('\n')))
            text += line + QStringLiteral("\r\n");
    return text.left(251);
}

QString AssignmentText(const QString& provider, const CollectionValues& v) {
    auto esc = [&](const QString& t) { return DataAccess::EscapeSqlText(provider, t); };
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    return QStringLiteral("set jeobal='") + (v.hasCovers ? one : zero) + QStringLiteral("', nakupni_cena='") +
           DataAccess::FloatToSql(v.nakupniCena) + QStringLiteral("',delka='") + QString::number(v.delka) +
           QStringLiteral("', n='") + esc(DataAccess::IndexLetter(v.nazev)) + QStringLiteral("',datum='") +
           DataAccess::DateToSql(v.datum) + QStringLiteral("',datum_editace='") +
           DataAccess::DateToSql(v.datumEditace) + QStringLiteral("', cislo='") + QString::number(v.cislo) +
           QStringLiteral("', kompletni='") + (v.kompletni ? one : zero) + QStringLiteral("', nazev='") +
           esc(v.nazev) + QStringLiteral("', tema='") + esc(v.tema) + QStringLiteral("', carovy_kod='") +
           esc(v.carovyKod) + QStringLiteral("', info='") + esc(v.info) + QStringLiteral("', info_text='") +
           esc(InfoText(v.info)) + QLatin1Char('\'');
}

QStringList EditedColumns() {
    static const QStringList columns = {"jeobal", "nakupni_cena", "delka",     "n",
                                        "datum",  "cislo",        "kompletni", "nazev",
                                        "tema",   "carovy_kod",   "info",      "info_text"};
    return columns;
}

Outcome Save(Connection& conn, const CollectionValues& values, const QString& id, bool existing,
             const QVariantMap& read, bool overwrite) {
    const QString key = Esc(conn, id);
    return InTransaction(conn, [&](Outcome& out) {
        if (existing && !read.isEmpty()) {
            switch (RowCheck::Check(conn, QStringLiteral("kolekce"), id, read, EditedColumns(), &out.error)) {
            case RowCheck::Result::Failed:
                return false;
            case RowCheck::Result::Deleted:
                out.deleted = true;
                out.error = RowCheck::DeletedText(QStringLiteral("Kolekci"));
                return false;
            case RowCheck::Result::Changed:
                if (overwrite) break;
                out.changed = true;
                out.error = RowCheck::ChangedQuestion(QStringLiteral("Kolekci"));
                return false;
            case RowCheck::Result::Unchanged:
                break;
            }
        }
        // A new collection must not take over a row that already has its id (not every catalogue keeps a key
        // on the id); an edited one must still be there, or the update would store nothing.
        bool ok = false;
        const qint64 n =
            ReadValue(conn, QStringLiteral("select count(*) from kolekce where id='%1'").arg(key), &ok)
                .toLongLong();
        if (!ok) return false;
        if (!existing && n > 0) {
            out.error = QStringLiteral("Kolekce číslo %1 už v databázi je.").arg(id);
            return false;
        }
        if (existing && n == 0) {
            out.error = QStringLiteral("Kolekce číslo %1 v databázi už není.").arg(id);
            return false;
        }
        if (!existing && !conn.Exec(QStringLiteral("insert into kolekce (id) values ('%1')").arg(key)))
            return false;
        if (!conn.Exec(QStringLiteral("update kolekce ") + AssignmentText(conn.ProviderName(), values) +
                       QStringLiteral(" where id='%1'").arg(key)))
            return false;
        return true;
    });
}

qint64 NextCollectionId(Connection& conn) {
    static const char* const sources[][2] = {
        {"kolekce", "id"}, {"obaly", "kolekce_id"}, {"potisky", "kolekce_id"}, {"medium", "kolekce_id"}};
    qint64 top = 0;
    for (const auto& source : sources) {
        bool ok = false;
        const qint64 n = ReadValue(conn,
                                   QStringLiteral("select max(%2) from %1")
                                       .arg(QLatin1String(source[0]), QLatin1String(source[1])),
                                   &ok)
                             .toLongLong();
        if (!ok) return -1;
        top = std::max(top, n);
    }
    return top + 1;
}

DeleteOutcome Delete(Connection& conn, const QString& collectionId, const QString& pictureBase) {
    DeleteOutcome out;
    bool ok = false;
    const qint64 media =
        ReadValue(
            conn,
            QStringLiteral("select count(*) from medium where kolekce_id='%1'").arg(Esc(conn, collectionId)),
            &ok)
            .toLongLong();
    if (!ok) {
        out.error = conn.LastError();
        return out;
    }
    if (media > 0) {
        out.result = DeleteResult::HasMedia;
        return out;
    }
    const QStringList files = CoverFiles(conn, collectionId, &ok);
    if (!ok) {
        out.error = conn.LastError();
        return out;
    }
    const Outcome done = InTransaction(conn, [&](Outcome&) {
        return conn.Exec(
                   QStringLiteral("delete from obaly where kolekce_id='%1'").arg(Esc(conn, collectionId))) &&
               conn.Exec(QStringLiteral("delete from kolekce where id='%1'").arg(Esc(conn, collectionId)));
    });
    if (!done.ok) {
        out.error = done.error;
        return out;
    }
    out.result = DeleteResult::Deleted;
    PictureStore store(conn, pictureBase);
    store.RemoveUnsharedFiles(QStringLiteral("obaly"),
                              PictureStore::Info(PictureKind::CollectionCover).folder, files);
    return out;
}

Outcome DiscardCovers(Connection& conn, const QString& collectionId, const QString& pictureBase) {
    bool ok = false;
    const QStringList files = CoverFiles(conn, collectionId, &ok);
    if (!ok) return Outcome{false, conn.LastError()};
    if (files.isEmpty()) return Outcome{true, {}};
    const Outcome out = InTransaction(conn, [&](Outcome&) {
        return conn.Exec(
            QStringLiteral("delete from obaly where kolekce_id='%1'").arg(Esc(conn, collectionId)));
    });
    if (!out.ok) return out;
    PictureStore store(conn, pictureBase);
    store.RemoveUnsharedFiles(QStringLiteral("obaly"),
                              PictureStore::Info(PictureKind::CollectionCover).folder, files);
    return out;
}

Outcome PutMedia(Connection& conn, const QString& collectionId, const QStringList& mediumIds) {
    const QString key = Esc(conn, collectionId);
    return InTransaction(conn, [&](Outcome&) {
        for (const QString& id : mediumIds) {
            // Read inside the transaction, so each medium goes after the one put in before it.
            const qint64 place =
                DataAccess::NextNumber(conn, QStringLiteral("medium"), QStringLiteral("poradi"),
                                       QStringLiteral(" and kolekce_id='%1'").arg(key));
            if (place < 1) return false;
            if (!conn.Exec(QStringLiteral("update medium set poradi='%1', kolekce_id='%2' where id='%3'")
                               .arg(QString::number(place), key, Esc(conn, id))))
                return false;
        }
        return true;
    });
}

Outcome TakeOutMedia(Connection& conn, const QStringList& mediumIds) {
    return InTransaction(conn, [&](Outcome&) {
        for (const QString& id : mediumIds)
            if (!conn.Exec(
                    QStringLiteral("update medium set kolekce_id='0' where id='%1'").arg(Esc(conn, id))))
                return false;
        return true;
    });
}

Outcome Renumber(Connection& conn, const QStringList& mediumIds) {
    return InTransaction(conn, [&](Outcome&) {
        for (int k = 0; k < mediumIds.size(); ++k)
            if (!conn.Exec(QStringLiteral("update medium set poradi='%1' where id='%2'")
                               .arg(QString::number(k + 1), Esc(conn, mediumIds[k]))))
                return false;
        return true;
    });
}

Outcome SwapPlaces(Connection& conn, const QString& a, qint64 placeA, const QString& b, qint64 placeB) {
    if (placeB < 1) placeB = 1;
    return InTransaction(conn, [&](Outcome&) {
        return conn.Exec(QStringLiteral("update medium set poradi='%1' where id='%2'")
                             .arg(QString::number(placeA), Esc(conn, b))) &&
               conn.Exec(QStringLiteral("update medium set poradi='%1' where id='%2'")
                             .arg(QString::number(placeB), Esc(conn, a)));
    });
}

qint64 SumLengths(Connection& conn, const QString& collectionId, bool* ok) {
    bool isInt = false;
    const qint64 n = ReadValue(conn,
                               QStringLiteral("select sum(delka) as celkem from medium where kolekce_id='%1'")
                                   .arg(Esc(conn, collectionId)),
                               ok)
                         .toString()
                         .toLongLong(&isInt);
    return isInt ? n : 0;
}

double SumPrices(Connection& conn, const QString& collectionId, bool* ok) {
    return ReadValue(conn,
                     QStringLiteral("select sum(nakupni_cena) as celkem from medium where kolekce_id='%1'")
                         .arg(Esc(conn, collectionId)),
                     ok)
        .toDouble();
}

} // namespace CollectionRules
