// The version-6 conversion's contacts, their loans and the loan history.
#include "import/Version6ConversionInternal.h"

#include <QTime>

namespace Version6 {

namespace {

// An old time: "H:mm:ss" or "H:mm", possibly behind a date; an empty or unreadable one is midnight.
QTime OldTime(const QString& text) {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(' '))) t = t.section(QLatin1Char(' '), -1);
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time.isValid() ? time : QTime(0, 0);
}

} // namespace

void Conversion::Contacts() {
    Progress(QStringLiteral("Převádím tabulku zakaznik"), 70);
    OldRows rows = old_.Required(QStringLiteral("select * from zakaznik"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        Values v = Row();
        v.Whole(rows, "id").Text(rows, "jmeno").Text(rows, "prijmeni").Letter(text("prijmeni"));
        for (const char* column :
             {"carovy_kod", "ulice", "obec", "psc", "op", "telefon", "email", "icq", "info"})
            v.Text(rows, column);
        v.Whole(rows, "stat").Whole(rows, "cstat").Date(OldDate(text("datum"), env_.today)).Whole(rows, "ok");
        v.Date(OldDate(text("datum_editace"), env_.today)).Fixed("").Fixed("").Fixed("0").Fixed("0");
        Write(QStringLiteral("zakaznik"),
              QStringLiteral(
                  "insert into zakaznik (id,jmeno,prijmeni,n,carovy_kod,ulice,obec,psc,op,telefon,email,"
                  "icq,info,stat,cstat,datum,ok,datum_editace,nick,heslo,novinky,sleva) values "),
              v);
    }
    Commit();
}

void Conversion::Loans() {
    Progress(QStringLiteral("Převádím tabulku z_item"), 89);
    OldRows rows = old_.Required(QStringLiteral("select * from z_item"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        const QDate date = OldDate(text("datum_pujcky"), env_.today);
        const QTime time = OldTime(text("cas_pujcky"));
        // A loan ends where it began, as every loan the lending pages write: how long it may last is
        // counted from its start.
        Write(QStringLiteral("z_item"),
              QStringLiteral("insert into z_item (id,zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,"
                             "datum_konce,cas_konce,pujcovne) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "zakaznik_id")
                  .Whole(rows, "zaznam_id")
                  .Date(date)
                  .Time(time)
                  .Whole(rows, "reserve")
                  .Date(date)
                  .Time(time)
                  .Decimal(rows, "pujcovne"));
    }
    Commit();
}

void Conversion::History() {
    Progress(QStringLiteral("Převádím tabulku z_historie"), 92);
    OldRows rows = old_.Required(QStringLiteral("select * from z_historie"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        Write(QStringLiteral("z_historie"),
              QStringLiteral(
                  "insert into z_historie (id,zakaznik_id,medium_id,datum, cas, v_datum,v_cas,pujcovne) "
                  "values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "zakaznik_id")
                  .Whole(rows, "zaznam_id")
                  .Date(OldDate(text("datum"), env_.today))
                  .Time(OldTime(text("cas")))
                  .Date(OldDate(text("v_datum"), env_.today))
                  .Time(OldTime(text("v_cas")))
                  .Decimal(rows, "pujcovne"));
    }
    Commit();
}

} // namespace Version6
