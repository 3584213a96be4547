/*
 * Turns film rows into the XML document the service takes, and sends it. A row is read into
 * FilmValues, FilmLines makes its lines, and the caller puts them between HeadLines and EndLine
 * before FileBytes encodes the whole. Upload wraps those bytes in a form with the account's
 * fields, and JudgeAnswer reads the reply. No state is kept here between calls.
 */
#include "online/ExportkvlRules.h"

#include "platform/TextEncoding.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QUrl>
#include <algorithm>

namespace KvlExport {

// The values are filled by position, so this order must match the fields of FilmValues: the column
// m_medium lands in medium, and vinfo in poznamka.
FilmValues CurrentFilm(const DataSet& films) {
    const auto t = [&films](const char* column) { return films.Text(QLatin1String(column)); };
    return FilmValues{t("id"),       t("kvl_id"), t("nazev"), t("original_nazev"), t("cislo"), t("typ"),
                      t("m_medium"), t("status"), t("edice"), t("shlednuto"),      t("vinfo"), t("zvuky"),
                      t("titulky"),  t("zanr")};
}

QString WrapCData(const QString& text) {
    if (text.isEmpty()) return QString();
    QString body = text;
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    // A "]]>" in the text would end the section early and leave the rest as markup: close the section
    // between "]]" and ">" and open a new one.
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

// The encoding named here must be the one FileBytes writes. The root element stays open until
// EndLine.
QStringList HeadLines(const QString& hashEmail) {
    return {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"),
            QStringLiteral("<root hash=\"") + hashEmail.toHtmlEscaped() + QStringLiteral("\">")};
}

QStringList FilmLines(const FilmValues& f) {
    // A value written without a section is escaped as XML text, so that a name with "&" or "<" keeps the
    // document readable; names without them are written as they are.
    const auto plain = [](const QString& v) { return v.toHtmlEscaped(); };
    // Writes the value as it comes, so it must have gone through plain or WrapCData first; an
    // empty value still gives its opening and closing tag.
    const auto line = [](const char* element, const QString& value) {
        const QString name = QLatin1String(element);
        return QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") + name +
               QLatin1Char('>');
    };
    return {QStringLiteral("<film>"),
            line("tavr_id", plain(f.id)),
            line("kvl_id", plain(f.kvl_id)),
            line("nazev", WrapCData(f.nazev)),
            line("orig_nazev", WrapCData(f.original_nazev)),
            line("cislo", plain(f.cislo)),
            line("typ", plain(f.typ)),
            line("medium", WrapCData(f.medium)),
            line("status", WrapCData(f.status)),
            line("edice", WrapCData(f.edice)),
            line("shlednuto", plain(f.shlednuto)),
            line("poznamka", WrapCData(f.poznamka)),
            line("zvuky", WrapCData(f.zvuky)),
            line("titulky", WrapCData(f.titulky)),
            line("zanry", WrapCData(f.zanry)),
            QStringLiteral("</film>")};
}

QString EndLine() {
    return QStringLiteral("</root>");
}

QByteArray FileBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        // Character by character: a character the code page lacks becomes its reference, a "?" of the text
        // stays.
        for (const char32_t c : line.toUcs4()) {
            // A question mark in the result that was not in the text means the code page lacks the
            // character. U+4E2D then becomes a reference with the number 20013, its code in
            // decimal. Going by UTF-32 keeps a character outside the basic plane whole, so it
            // gives one reference and not two.
            const QByteArray b = ToWindows1250(QString::fromUcs4(&c, 1));
            if (c != U'?' && b.contains('?'))
                out += "&#" + QByteArray::number(quint32(c)) + ';';
            else
                out += b;
        }
        out += "\r\n";
    }
    return out;
}

// Scheme, host and port of the base stay; its path, query and fragment go. The new path is
// appended as plain text, so it must begin with a slash.
QString SiteAddress(const QString& serviceBaseUrl, const QString& path) {
    const QUrl base(serviceBaseUrl);
    return base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + path;
}

QString UploadAddress(const QString& serviceBaseUrl) {
    return SiteAddress(serviceBaseUrl, QStringLiteral("/tavr/import_filmoteky7.php"));
}

QString CollectionPageAddress(const QString& serviceBaseUrl) {
    return SiteAddress(serviceBaseUrl, QStringLiteral("/tavr/moje_filmoteka.php"));
}

// The e-mail is encoded in windows-1250 like the file; only soubor carries a file name and a
// content type.
QList<HttpClient::FormPart> UploadParts(const ServiceRequests::Account& account, const QByteArray& file) {
    return {{"sub", "1", QString(), {}},
            {"tavrparse", "1", QString(), {}},
            {"email", ToWindows1250(account.email.toLower()), QString(), {}},
            {"hash", ServiceRequests::HashEmailPassword(account).toLatin1(), QString(), {}},
            {"soubor", file, QStringLiteral("filmdata.xml"), "text/xml"}};
}

// Multiplied before dividing, so that whole numbers keep the share: 512 of 2048 gives 25. The
// clamp holds a count beyond the total at 100.
int TransferPercent(qint64 count, qint64 total) {
    if (total <= 0) return -1;
    return int(std::clamp<qint64>(count * 100 / total, 0, 100));
}

bool Upload(const TMyAppConfig& config, const QByteArray& file, QString* answer,
            const std::function<void(int percent)>& progress, HttpClient::Error* error) {
    HttpClient client;
    config.SetupHttpClient(client);
    client.TimeoutMs = config.ServiceRequestTimeoutMs;
    client.MaxBodyBytes = ServiceRequests::MaxAnswerBytes;
    // The e-mail and the password's hash must not follow a redirect to another host, nor its answer be
    // taken for the service's.
    client.RedirectsWithinHost = true;
    ServiceRequests::Progress report;
    // Without a callback the report stays empty. An unknown size comes as -1 and is not passed on,
    // so the callback gets only 0 to 100.
    if (progress)
        report = [progress](qint64 count, qint64 total) {
            const int percent = TransferPercent(count, total);
            if (percent >= 0) progress(percent);
            return true;
        };
    QByteArray body;
    const QString address = UploadAddress(config.ServiceBaseUrl);
    const QList<HttpClient::FormPart> parts = UploadParts(ServiceRequests::AccountOf(config), file);
    const bool ok = ServiceRequests::Perform(
        client, [&] { return client.PostForm(address, parts, &body); }, report);
    // A failed request gives an empty answer, even if part of a body had arrived. The error is
    // read from the client only after the request has ended.
    if (answer) *answer = ok ? FromWindows1250(body) : QString();
    if (error) *error = client.LastError();
    return ok;
}

Verdict JudgeAnswer(const QString& answer) {
    // Err is looked for first, so an answer holding both words counts as Failed; an empty answer
    // is Unclear.
    if (answer.contains(QLatin1String("Err"))) return Verdict::Failed;
    if (answer.contains(QLatin1String("OK"))) return Verdict::Published;
    return Verdict::Unclear;
}

} // namespace KvlExport
