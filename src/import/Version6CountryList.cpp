// The version-6 conversion's countries, subtitles and audio: the new catalogue keeps countries and languages
// in one list with ids of its own, so the old names are matched in it, and what the films use is offered.
#include "import/Version6ConversionInternal.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>

namespace Version6 {

namespace {

bool SameText(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HoldsText(const QString& whole, const QString& part) {
    return !part.isEmpty() && whole.contains(part, Qt::CaseInsensitive);
}

} // namespace

void Conversion::Countries() {
    Progress(QStringLiteral("Převádím tabulku f_zeme"), 86);
    // The new catalogue keeps countries and languages in one list with ids of its own: old names are
    // matched on the loaded rows, whole names first, then parts of names, in list order (rows of one position
    // by their ids, so that every provider gives a name that several rows carry to the same row).
    countries_.clear();
    channels_.clear();
    {
        bool ok = false;
        QSqlQuery q = conn_.Select(
            QStringLiteral(
                "select id,nazev,vlastni_nazev,z_nazev,t_nazev,zkratka from c_zeme order by pozice,id"),
            &ok);
        while (ok && q.next())
            countries_ << CodeRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        QSqlQuery c = conn_.Select(
            QStringLiteral("select id,nazev,vlastni_nazev from c_kanal order by pozice,id"), &ok);
        while (ok && c.next())
            channels_ << CodeRow{
                c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), {}, {}, {}};
    }
    OldRows rows = old_.Required(QStringLiteral(
        "select f.*,z.nazev as nazev,z.zkratka as zkratka from f_zeme as f,zeme as z where f.zeme_id=z.id"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev").trimmed();
        QString countryId = Lookup(countries_, name, {&CodeRow::name, &CodeRow::ownName});
        if (countryId.isEmpty()) {
            // States that no longer exist stand in the default list under names of their own.
            const QString lower = name.toLower();
            if (lower == QLatin1String("nsr"))
                countryId = QStringLiteral("260");
            else if (lower == QLatin1String("ndr"))
                countryId = QStringLiteral("259");
            else if (lower == QLatin1String("sssr"))
                countryId = QStringLiteral("263");
        }
        if (countryId.isEmpty()) continue;
        Write(QStringLiteral("f_zeme"), QStringLiteral("insert into f_zeme (id,film_id,zeme_id) values "),
              Row().Whole(rows, "id").Whole(rows, "film_id").Whole(countryId));
    }
    Commit();
}

QString Conversion::Lookup(const QList<CodeRow>& rows, const QString& name,
                           std::initializer_list<QString CodeRow::*> names, const QString& abbreviation) {
    for (const CodeRow& r : rows) {
        for (QString CodeRow::*field : names)
            if (SameText(name, r.*field)) return r.id;
        if (SameText(abbreviation, r.abbreviation)) return r.id;
    }
    for (const CodeRow& r : rows)
        for (QString CodeRow::*field : names)
            if (HoldsText(r.*field, name)) return r.id;
    return QString();
}

void Conversion::Subtitles() {
    Progress(QStringLiteral("Převádím tabulku f_tit"), 87);
    OldRows rows = old_.Required(QStringLiteral(
        "select f.*, t.nazev as nazev,t.zkratka as zkratka from f_tit as f, tit as t where f.tit_id=t.id"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev").trimmed();
        const QString abbreviation = rows.Text("zkratka").trimmed();
        const QString languageId = Lookup(countries_, name, {&CodeRow::subtitleName}, abbreviation);
        Write(QStringLiteral("f_tit"), QStringLiteral("insert into f_tit (id,film_id,tit_id) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "film_id")
                  .Whole(languageId.isEmpty() ? QStringLiteral("0") : languageId));
    }
    Commit();
}

void Conversion::Audio() {
    Progress(QStringLiteral("Převádím tabulku f_zvuk"), 88);
    OldRows rows = old_.Required(QStringLiteral("select f.*, z.nazev as nazev,z.zkratka as zkratka from "
                                                "f_zvuk as f, zvuk as z where f.zvuk_id=z.id"));
    Begin();
    while (rows.Next()) {
        const QString audio = rows.Text("nazev");
        const QString abbreviation = rows.Text("zkratka").trimmed();
        const int blank = audio.indexOf(QLatin1Char(' '));
        QString channel = blank < 0 ? QString() : audio.left(blank).trimmed();
        const QString language = (blank < 0 ? audio : audio.mid(blank + 1)).left(100).trimmed();
        if (channel == QLatin1String("2ch")) channel = QStringLiteral("2.0");

        const QString languageId = Lookup(countries_, language, {&CodeRow::audioName}, abbreviation);
        QString channelId = Lookup(channels_, channel, {&CodeRow::name, &CodeRow::ownName});
        // A channel that is missing or unknown is the first of the list.
        if (channelId.isEmpty()) channelId = channels_.isEmpty() ? QStringLiteral("0") : channels_.first().id;
        Write(QStringLiteral("f_zvuk"),
              QStringLiteral("insert into f_zvuk (id,film_id,zvuk_id,kanal_id) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "film_id")
                  .Whole(languageId.isEmpty() ? QStringLiteral("0") : languageId)
                  .Whole(channelId));
    }
    Commit();
    Activation();
}

void Conversion::Activation() {
    // Whatever a converted film uses is offered in the pickers afterwards.
    static const char* const updates[4][2] = {
        {"select zvuk_id from f_zvuk group by zvuk_id", "update c_zeme set stav_zvuk='1' where id="},
        {"select kanal_id from f_zvuk group by kanal_id", "update c_kanal set stav='1' where id="},
        {"select tit_id from f_tit group by tit_id", "update c_zeme set stav_tit='1' where id="},
        {"select zeme_id from f_zeme group by zeme_id", "update c_zeme set stav='1' where id="}};
    for (const auto& [select, update] : updates) {
        const QStringList ids = [&] {
            QStringList out;
            bool ok = false;
            QSqlQuery q = conn_.Select(QLatin1String(select), &ok);
            while (ok && q.next())
                out << QString::number(q.value(0).toLongLong());
            return out;
        }();
        for (const QString& id : ids)
            DataAccess::ExecSql(conn_, QLatin1String(update) + id);
    }
}

} // namespace Version6
