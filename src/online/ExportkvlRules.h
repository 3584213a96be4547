#pragma once
// The collection the user publishes on the online service: the films of a film list written into
// filmdata.xml (windows-1250, CR LF after every line, no byte-order mark), and its upload as one multipart
// form to the service's upload page.
#include "online/ServiceRequests.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class TMyAppConfig;

namespace KvlExport {

// The values of one film, as the film list shows them.
struct FilmValues {
    QString id, kvl_id, nazev, original_nazev, cislo, typ, medium, status, edice, shlednuto, poznamka, zvuky,
        titulky, zanry;
};
// The current row of a film list (its columns id, kvl_id, nazev, original_nazev, cislo, typ, m_medium,
// status, edice, shlednuto, vinfo, zvuky, titulky, zanr).
FilmValues CurrentFilm(const DataSet& films);

// "<![CDATA[" + the text with every "&" written "&amp;" + "]]>"; an empty text stays empty. A "]]>" inside
// is split over two sections so that it cannot end the section early.
QString WrapCData(const QString& text);

// The lines of the file: the declaration and the root (with the hash of the account's e-mail), the lines
// of one film ("<film>", its 14 elements, "</film>"), and the closing line.
QStringList HeadLines(const QString& hashEmail);
QStringList FilmLines(const FilmValues& film);
QString EndLine();

// The lines as the file's bytes: windows-1250 with CR LF after every line; a character windows-1250 cannot
// hold is written as a numeric character reference, as the service writes them itself.
QByteArray FileBytes(const QStringList& lines);

// A page of the service's web site: path on the host of the service's base address.
QString SiteAddress(const QString& serviceBaseUrl, const QString& path);
// The upload page, and the page that shows the published collection.
QString UploadAddress(const QString& serviceBaseUrl);
QString CollectionPageAddress(const QString& serviceBaseUrl);
// The five fields of the form: sub, tavrparse, email (lower case), hash (of password and e-mail), soubor.
QList<HttpClient::FormPart> UploadParts(const ServiceRequests::Account& account, const QByteArray& file);

// Progress of a transfer in percent; -1 while its size is unknown (the bar then stays where it is).
int TransferPercent(qint64 count, qint64 total);

// Sends the file; false when the request failed. *answer: the service's answer read as windows-1250.
// progress(percent) follows the transfer, sending and reading alike. The form carries the account, so it
// goes to the service's own host and port only: a redirect elsewhere fails the upload unsent there
// (*error then is HttpClient::Error::Redirect).
bool Upload(const TMyAppConfig& config, const QByteArray& file, QString* answer,
            const std::function<void(int percent)>& progress = {}, HttpClient::Error* error = nullptr);

enum class Verdict { Failed, Published, Unclear };
// "Err" anywhere: the service refused; otherwise "OK" anywhere: published; otherwise unclear. Letter case
// counts.
Verdict JudgeAnswer(const QString& answer);

} // namespace KvlExport
