#include "pictures/TemplateStatistics.h"

#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// An aggregate as a number: the servers give sums and averages of whole numbers as decimals with trailing
// zeros ("92.5000"), which are shown as the plain number. NULL (an empty table) and failures show 0.
QString Aggregate(const DataSet& q, bool loaded, const char* column) {
    const QString text = loaded ? q.Text(QLatin1String(column)).trimmed() : QString();
    if (text.isEmpty()) return QStringLiteral("0");
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return text;
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

bool Load(DataSet& q, const QString& sql) {
    q.Close();
    q.SetSql(sql);
    return q.Open() && q.RecordCount() > 0;
}

bool IsWholeNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,18}$"));
    return number.match(text).hasMatch();
}

} // namespace

void EvaluateStatisticsTag(Connection& conn, TDataOut& out, TMyAppConfig& config) {
    if (!config.StatisticsStale) return;
    DataSet q;
    q.SetConnection(&conn);
    const QString currency = QLatin1Char(' ') + config.Currency;
    const QString minutes = QStringLiteral(" min.");
    // One pass over each table: on a large catalogue every pass over the films costs tens of milliseconds.
    bool loaded =
        Load(q, QStringLiteral("select count(id) as pocet,sum(delka) as soucet,avg(delka) as prumer "
                               "from film"));
    out.stat_cf = Aggregate(q, loaded, "pocet");
    out.stat_cdf = Aggregate(q, loaded, "soucet") + minutes;
    out.stat_pdf = Aggregate(q, loaded, "prumer") + minutes;
    loaded =
        Load(q, QStringLiteral("select count(id) as pocet,sum(ksmedii) as disky,sum(nakupni_cena) as cena,"
                               "avg(nakupni_cena) as prumer from medium"));
    out.stat_cz = Aggregate(q, loaded, "pocet");
    out.stat_km = Aggregate(q, loaded, "disky");
    out.stat_ccf = Aggregate(q, loaded, "cena") + currency;
    out.stat_pcf = Aggregate(q, loaded, "prumer") + currency;
    config.StatisticsStale = false;
}

QString FilmsOnMediumText(Connection& conn, const QString& mediumId, const QString& separator,
                          TDataOut::TextForm form) {
    if (!IsWholeNumber(mediumId)) return QString();
    DataSet q;
    q.SetConnection(&conn);
    // In the order the films were added, the same on every provider.
    q.SetSql(QStringLiteral("select nazev,original_nazev from film where medium_id=") + mediumId +
             QStringLiteral(" order by id"));
    if (!q.Open()) return QString();
    auto html = [form](const QString& t) { return form == TDataOut::TextForm::Html ? t.toHtmlEscaped() : t; };
    QString text;
    for (int row = 0; row < q.RecordCount(); ++row) {
        q.MoveTo(row);
        if (!text.isEmpty()) text += separator;
        text += html(q.Text(QStringLiteral("nazev"))) + QStringLiteral(" (") +
                html(q.Text(QStringLiteral("original_nazev"))) + QLatin1Char(')');
    }
    return text;
}
