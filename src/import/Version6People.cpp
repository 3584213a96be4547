// The version-6 conversion's people, and the film links that go over as they are: cast, crew and genres.
#include "import/Version6ConversionInternal.h"

namespace Version6 {

void SplitPersonName(const QString& whole, QString* firstName, QString* surname) {
    QString rest = whole, first;
    int c = 0;
    for (int blank = rest.indexOf(QLatin1Char(' ')); blank >= 0; blank = rest.indexOf(QLatin1Char(' '))) {
        if (c >= 1) first += QLatin1Char(' ');
        first += rest.left(blank);
        rest = rest.mid(blank + 1);
        if (++c > 20) break;
    }
    *firstName = first;
    *surname = rest;
}

void Conversion::People() {
    Progress(QStringLiteral("Převádím tabulku lide"), 55);
    if (env_.processEvents) env_.processEvents();
    OldRows rows = old_.Required(QStringLiteral("select * from lide"));
    Begin();
    int k = 0;
    for (int j = 0; rows.Next(); ++j) {
        if (j > 0 && j % 5000 == 0) Progress(QString(), 55 + k++);
        QString first, surname;
        SplitPersonName(rows.Text("jmeno"), &first, &surname);
        Queue(QStringLiteral("lide"),
              QStringLiteral("insert into lide (id,kvl_id,jmeno,prijmeni,profese) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "kvl_id")
                  .Text(Decoded(first))
                  .Text(Decoded(surname))
                  .Whole(rows, "profese"));
    }
    Commit();
}

void Conversion::PlainLinks(const char* table, int percent) {
    const QString name = QLatin1String(table);
    Progress(QStringLiteral("Převádím tabulku ") + name, percent);
    OldRows rows = old_.Required(QStringLiteral("select * from ") + name);
    const bool cast = name == QLatin1String("f_herci"), crew = name == QLatin1String("f_lide");
    const QString prefix = QStringLiteral("insert into ") + name +
                           (cast   ? QStringLiteral(" (id,film_id,lide_id,role,hlavni) values ")
                            : crew ? QStringLiteral(" (id,film_id,lide_id,profese) values ")
                                   : QStringLiteral(" (id,film_id,zanr_id) values "));
    Begin();
    while (rows.Next()) {
        Values v = Row();
        v.Whole(rows, "id").Whole(rows, "film_id");
        if (cast)
            v.Whole(rows, "lide_id").Text(rows, "role").Whole(rows, "hlavni");
        else if (crew)
            v.Whole(rows, "lide_id").Whole(rows, "profese");
        else
            v.Whole(rows, "zanr_id");
        Queue(name, prefix, v);
    }
    Commit();
}

} // namespace Version6
