#include "reports/ReportVariables.h"

#include "db/DbwindowData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QCoreApplication>

namespace {

QString CurrentId(const DataSet* list) {
    if (!list || !list->IsOpen() || list->RecordCount() < 1) return QStringLiteral("-1");
    return list->Text(QStringLiteral("id"));
}

} // namespace

QList<ReportVariable> ReportVariables::Collect(const DbWindowData& db, const TMyAppConfig& config,
                                               const QString& versionText) {
    QList<ReportVariable> out;
    auto text = [&](const char* name, const QString& value, bool secret = false) {
        out.append({QString::fromLatin1(name), QStringLiteral("string"), value, secret});
    };
    auto integer = [&](const char* name, int value) {
        out.append({QString::fromLatin1(name), QStringLiteral("integer"), value, false});
    };

    const Connection* conn = db.UniDatabase.get();
    ConnectionParams params;
    if (conn) params = conn->Params();

    text("exe_path", config.ProgramFolder);
    text("ini_file", config.ReportIniFile);
    text("app_ver", versionText);
    text("db_filename", db.DbConfig ? db.DbConfig->Database : QString());
    text("db_provider", params.provider);
    text("db_server", params.server);
    text("db_username", params.user);
    text("db_password", params.password, true);
    text("db_database", params.database);
    // A number under the type name "string", as the templates have always declared it.
    out.append({QStringLiteral("db_port"), QStringLiteral("string"), params.port, false});
    text("p_path", db.DbConfig ? db.DbConfig->PictureBase : QString());
    text("act_film_id", CurrentId(db.UQfilm));
    text("act_medium_id", CurrentId(db.UQmedium));
    text("act_kolekce_id", CurrentId(db.UQkolekce));
    text("act_zakaznik_id", CurrentId(db.UQzakaznik));

    struct ListParts {
        const char* prefix;
        const QString &select, &from, &where;
        const DataSet* list;
    };
    const ListParts lists[] = {
        {"filmy", db.FilmSelect, db.FilmFrom, db.FilmWhere, db.UQfilm},
        {"medium", db.MediumSelect, db.MediumFrom, db.MediumWhere, db.UQmedium},
        {"kolekce", db.CollectionSelect, db.CollectionFrom, db.CollectionWhere, db.UQkolekce},
        {"zakaznik", db.ContactSelect, db.ContactFrom, db.ContactWhere, db.UQzakaznik},
    };
    for (const ListParts& l : lists) {
        const QString p = QString::fromLatin1(l.prefix);
        auto name = [&](const char* suffix) { return (p + QLatin1String(suffix)).toLatin1(); };
        text(name("_sql").constData(), l.select + QLatin1Char(' ') + l.from + QLatin1Char(' ') + l.where);
        text(name("_select").constData(), l.select);
        text(name("_from").constData(), l.from);
        text(name("_where").constData(), l.where);
        text(name("_filter").constData(), l.list ? l.list->Filter() : QString());
        integer(name("_filtered").constData(), l.list && l.list->Filtered() ? 1 : 0);
        text(name("_orderby").constData(), l.list ? l.list->IndexFieldNames() : QString());
    }
    return out;
}

QString ReportVariables::ProgramVersionText() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("7.0") : v;
}

const ReportVariable* ReportVariableSet::Find(const QString& name) const {
    for (const ReportVariable& v : vars_)
        if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

QString ReportVariableSet::Text(const QString& name) const {
    const ReportVariable* v = Find(name);
    return v && !v->Secret ? v->Value.toString() : QString();
}
