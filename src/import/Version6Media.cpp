// The version-6 conversion's media, and the collections the old films named, which the media join.
#include "import/Version6ConversionInternal.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

#include <array>

namespace Version6 {

void Conversion::Media() {
    Progress(QStringLiteral("Převádím tabulku medium"), 25);
    if (env_.processEvents) env_.processEvents();
    // Only media whose location, kind and type exist in the old code lists come across.
    OldRows rows = old_.Required(
        QStringLiteral("select zaznam.* from zaznam,lokace,medium,typ where lokace.id=zaznam.lokace_id and "
                       "medium.id=zaznam.medium_id and typ.id=zaznam.typ_id"));
    Begin();
    int k = 0;
    for (int j = 0; rows.Next(); ++j) {
        if (j > 0 && j % 500 == 0) Progress(QString(), 25 + k++);
        auto text = [&](const char* column) { return rows.Text(column); };

        std::array<const char*, 6> flags{"0", "0", "0", "0", "0", "0"};
        QString regionText = QStringLiteral("bez omezení");
        const qint64 region = WholeOr(rows.Optional("region", QString()).trimmed(), 0);
        if (region >= 1 && region <= 6) {
            flags[size_t(region - 1)] = "1";
            regionText = QString::number(region);
        }
        qint64 number = WholeOr(rows.Optional("vlicislo", QStringLiteral("0")), 1);
        if (number == 0) number = WholeOr(rows, "id", 1);
        const bool lent = WholeOr(rows, "ks", 0) != WholeOr(rows, "dks", 0);
        const QString name = text("nazev");

        Values v = Row();
        v.Whole(rows, "id")
            .Fixed("0")
            .Fixed("0")
            .Whole(rows, "cislo")
            .Whole(rows, "lokace_id")
            .Whole(rows, "medium_id");
        v.Whole(rows, "typ_id").Whole(rows, "filmu").Text(name).Letter(name).Text(rows, "carovy_kod");
        v.Date(OldDate(text("datum"), env_.today))
            .Whole(rows, "ksmedii")
            .Whole(rows, "ks")
            .Whole(rows, "dks");
        v.Decimal(rows, "nakupni_cena").Whole(rows.Optional("velikost", QStringLiteral("0")));
        v.Decimal(rows, "pujcovne").Fixed(lent ? "1" : "0").Whole(rows, "reserve");
        v.Whole(rows.Optional("copyprotected", QStringLiteral("0")));
        v.Text(rows.Optional("vlcislo", QString())).Whole(number).Fixed("1");
        v.Text(regionText);
        for (const char* flag : flags)
            v.Fixed(flag);
        v.Fixed("0").Fixed("0").Fixed("0").Date(OldDate(text("datum_editace"), env_.today));
        v.Fixed("").Fixed("0").Fixed("0");
        Queue(QStringLiteral("medium"),
              QStringLiteral(
                  "insert into medium (id,kolekce_id,magic,cislo,lokace_id,medium_id,typ_id,filmu,nazev,n,"
                  "carovy_kod,datum,ksmedii,ks,dks,nakupni_cena,velikost,pujcovne,pujceno,reserve,"
                  "copyprotected,vlcislo,vlicislo,stav_id,region,region1,region2,region3,region4,"
                  "region5,region6,regiona,regionb,regionc,datum_editace,potisk_file,vyrazeno,delka) "
                  "values "),
              v);
    }
    Commit();
    if (env_.processEvents) env_.processEvents();
}

void Conversion::Collections() {
    Progress(QStringLiteral("Převádím kolekce"), 94);
    OldRows rows;
    if (!old_.Select(
            QStringLiteral("select id,zaznam_id,kolekce_id,kolekce from film where kolekce_id>0 order by "
                           "kolekce_id,id"),
            &rows))
        return;
    const char* complete = env_.collectionsComplete ? "1" : "0";
    QString previous = QStringLiteral("0"), collectionId, headingMedium;
    int number = 1, position = 1;
    while (rows.Next()) {
        const QString key = QString::number(WholeOr(rows.Text("kolekce_id"), 0));
        const QString mediumId = QString::number(WholeOr(rows.Text("zaznam_id"), 0));
        if (key != previous) {
            previous = key;
            collectionId.clear();
            headingMedium.clear();
            const QString name = rows.Text("kolekce");
            const QStringList values = Values(provider_, false)
                                           .Date(env_.today)
                                           .Date(env_.today)
                                           .Whole(number)
                                           .Text(name)
                                           .Letter(name)
                                           .Fixed(complete)
                                           .Fixed("0")
                                           .Fixed("0")
                                           .Literals();
            // Written as text on every provider: the new collection's id is read back from the connection.
            if (Write(
                    QStringLiteral("kolekce"),
                    QStringLiteral("insert into kolekce (datum,datum_editace,cislo, nazev,n,kompletni,delka,"
                                   "nakupni_cena) values (") +
                        values.join(QLatin1Char(',')) + QLatin1Char(')')))
                collectionId = QString::number(conn_.LastInsertId());
            ++number;
            position = 1;
            // The medium of the film that heads the collection (the film whose id is the collection's) comes
            // first, and keeps that place.
            OldRows heading;
            if (!collectionId.isEmpty() &&
                old_.Select(QStringLiteral("select zaznam_id from film where id=?"), &heading, {key}) &&
                heading.Next()) {
                headingMedium = QString::number(WholeOr(heading.Text("zaznam_id"), 0));
                DataAccess::ExecSql(conn_, QStringLiteral("update medium set poradi='") +
                                               QString::number(position) + QStringLiteral("',kolekce_id='") +
                                               collectionId + QStringLiteral("' where id='") + headingMedium +
                                               QLatin1Char('\''));
            }
        }
        if (collectionId.isEmpty() || mediumId == headingMedium) continue;
        ++position;
        DataAccess::ExecSql(conn_, QStringLiteral("update medium set poradi='") + QString::number(position) +
                                       QStringLiteral("',kolekce_id='") + collectionId +
                                       QStringLiteral("' where id='") + mediumId + QLatin1Char('\''));
    }
}

} // namespace Version6
