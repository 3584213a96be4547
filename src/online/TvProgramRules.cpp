/*
 * Turns the service's reminder answers into programmes and the programmes into HTML, and fetches
 * those answers. FetchList makes two requests in a row, one for a token and one for the list
 * signed with it; the text it returns is meant for ParseReminders, whose programmes feed AlertHtml
 * or the rows of the list window. ProgrammeHtml and LinkOfCell are a pair: the second undoes
 * exactly what the first writes, so a change to the tag or the escaping must be made in both.
 * WebLink guards both directions.
 */
#include "online/TvProgramRules.h"

#include "online/ExportkvlRules.h"
#include "online/ServiceRequests.h"
#include "settings/Appconfig.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace TvProgram {

namespace {
const char Declaration[] = "<?xml version=\"1.0\" encoding=\"windows-1250\" ?>";
} // namespace

bool IsNoProgramme(const QString& answer) {
    return answer.contains(QLatin1String("#noporad#"));
}

bool IsReminderList(const QString& answer) {
    return !IsNoProgramme(answer) && answer.contains(QLatin1String(Declaration));
}

// The caller's list is written only after the whole document has been read without an error; on
// false it keeps its old contents.
bool ParseReminders(const QString& answer, QList<Programme>* programmes) {
    if (!IsReminderList(answer)) return false;
    QList<Programme> out;
    // The text is already decoded, so the encoding named in the declaration is not applied again.
    QXmlStreamReader xml(answer);
    if (!xml.readNextStartElement()) return false;
    // The outer loop steps through the root's children, one per programme, and the inner loop
    // through the fields of one. Each ends at the closing tag of its parent.
    while (xml.readNextStartElement()) {
        Programme p;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString().toUpper();
            // Reading the text also moves past the field's closing tag. It is done for unknown
            // names too, which keeps the inner loop on the right level. A field that is missing
            // stays empty; of a repeated one the last counts.
            const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("STANICE"))
                p.stanice = value;
            else if (name == QLatin1String("DATUM"))
                p.datum = value;
            else if (name == QLatin1String("CAS"))
                p.cas = value;
            else if (name == QLatin1String("MINUT"))
                p.minut = value;
            else if (name == QLatin1String("PORAD"))
                p.porad = value;
            else if (name == QLatin1String("URL"))
                p.url = value;
        }
        out << p;
    }
    // The loops above also stop at an error, and they do not look behind the root element. Reading
    // on to the end brings out what is wrong there before hasError is asked.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) return false;
    if (programmes) *programmes = out;
    return true;
}

QString FormatSpyTime(const QString& minutes) {
    bool ok = false;
    qint64 n = minutes.trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return QString();
    qint64 days = 0;
    // Exactly 1440 stays "24 hod."; days start above it. 3000 gives 2 days and a rest of 120, so
    // "2 dny a 2 hod."; 2880 leaves no rest and gives "2 dny".
    if (n > 1440) {
        days = n / 1440;
        n %= 1440;
    }
    const qint64 hours = n < 60 ? 0 : n / 60;
    const qint64 mins = n < 60 ? n : n % 60;
    QString out;
    // Czech has three forms: 1 den, 2 to 4 dny, 5 and more dnů.
    if (days > 0)
        out += QString::number(days) + QLatin1Char(' ') +
               (days == 1  ? QStringLiteral("den")
                : days < 5 ? QStringLiteral("dny")
                           : QString::fromUtf8("dnů"));
    if (hours > 0) {
        if (!out.isEmpty()) out += QStringLiteral(" a ");
        out += QString::number(hours) + QStringLiteral(" hod.");
    }
    if (mins > 0) {
        if (!out.isEmpty()) out += QStringLiteral(" a ");
        out += QString::number(mins) + QStringLiteral(" min.");
    }
    return out;
}

QString WebLink(const QString& address) {
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // A relative address or one with only a scheme has no host and is refused like a foreign
    // scheme. What is returned is the trimmed text itself, not QUrl's rewritten form of it.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return address.trimmed();
}

QString ProgrammeHtml(const QString& porad, const QString& url) {
    const QString link = WebLink(url);
    // A refused address costs only the link, the name is still shown. In the link below, escaping
    // turns a quote in the address into an entity, so it cannot end the attribute early.
    if (link.isEmpty()) return porad.toHtmlEscaped();
    return QStringLiteral("<a href=\"") + link.toHtmlEscaped() + QStringLiteral("\">") +
           porad.toHtmlEscaped() + QStringLiteral("</a>");
}

QString LinkOfCell(const QString& cellHtml) {
    const qsizetype at = cellHtml.indexOf(QLatin1String("<a href="));
    if (at < 0) return QString();
    // Everything up to the opening quote goes; the address ends before the quote in front of the first ">".
    const QString rest = cellHtml.mid(at + 9);
    // The 9 skipped above are the 8 characters of the tag's start and the opening quote. A ">"
    // inside the address was written as an entity, so the first one found closes the tag, and the
    // character before it is the closing quote.
    const qsizetype end = rest.indexOf(QLatin1Char('>'));
    if (end < 1) return QString();
    QString address = rest.left(end - 1);
    // "&amp;" has to come last. An address containing the text "&lt;" is stored as "&amp;lt;"; in
    // this order it comes back unchanged, while decoding "&amp;" first would make it "<".
    address.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return WebLink(address);
}

// The header goes in as HTML, unescaped, because callers pass markup in it; it must not carry text
// from the service.
QString AlertHtml(const QList<Programme>& programmes, const QString& header, const QString& tvPageAddress) {
    QString html = header;
    for (const Programme& p : programmes)
        html += QStringLiteral("<br/>") + p.stanice.toHtmlEscaped() + QStringLiteral(" - ") +
                p.datum.toHtmlEscaped() + QLatin1Char(' ') + p.cas.toHtmlEscaped() + QStringLiteral(" (za ") +
                FormatSpyTime(p.minut) + QString::fromUtf8(") poběží v tv ") + ProgrammeHtml(p.porad, p.url);
    html += QStringLiteral("<br/><center><a href=\"") + tvPageAddress.toHtmlEscaped() +
            QString::fromUtf8("\">Kompletní TV program zde &gt;&gt;</a></center>");
    return html;
}

QString TvPageAddress(const TMyAppConfig& config) {
    return KvlExport::SiteAddress(config.ServiceBaseUrl, QStringLiteral("/tv_program.php"));
}

QString FetchList(const TMyAppConfig& config, int akce, const std::atomic<bool>* cancel, int limitMs) {
    QElapsedTimer clock;
    // One clock covers both requests: with a limit of 20000 ms, a token that took 15 s leaves 5 s
    // for the list.
    clock.start();
    // Without a cancel flag only the limit counts, and a limit of 0 means none. The flag is atomic
    // because another thread may set it while this one polls.
    const ServiceRequests::Progress progress = [cancel, limitMs, &clock](qint64, qint64) {
        return !(cancel && cancel->load()) && !(limitMs > 0 && clock.elapsed() > limitMs);
    };
    // The token and the list under the same limit: a service that stalls in either holds nothing up longer.
    QString token;
    // Stopped (by the user, the caller or the limit) or failed: the list is not asked for either, so that a
    // silent service is not waited for twice.
    if (!ServiceRequests::Fetch(config, ServiceRequests::TokenAddress(config.ServiceBaseUrl), &token,
                                progress))
        return QString();
    // An answer without "$" gives an empty token; the hash is still made and the list still asked
    // for.
    const ServiceRequests::Account account = ServiceRequests::AccountOf(config);
    const QString hash = ServiceRequests::LoginHash(account, ServiceRequests::TokenOfAnswer(token));
    QString answer;
    if (!ServiceRequests::Fetch(config,
                                ServiceRequests::ListAddress(config.ServiceBaseUrl, akce, account, hash,
                                                             ServiceRequests::GetMachineId()),
                                &answer, progress))
        return QString();
    return answer;
}

} // namespace TvProgram
