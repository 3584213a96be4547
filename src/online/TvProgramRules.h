#pragma once
// The TV programme reminders ("špioni") the user sets on the online service: the three lists the service
// gives (all reminders, the programmes of the coming 24 hours, the programmes about to begin), how they are
// read, and the HTML of the alert and of the reminder list.
#include <QList>
#include <QString>
#include <atomic>

class TMyAppConfig;

namespace TvProgram {

// One reminded programme.
struct Programme {
    QString stanice, datum, cas, minut, porad, url;
};

// "#noporad#" anywhere: the user has no reminders.
bool IsNoProgramme(const QString& answer);
// A reminder list is recognised only by its exact declaration (with a blank before "?>").
bool IsReminderList(const QString& answer);
// The programmes of a list, children matched by their name in upper case. False when the answer is no
// reminder list or no well-formed document.
bool ParseReminders(const QString& answer, QList<Programme>* programmes);

// Minutes until a programme begins as "1 den a 2 hod. a 5 min."; empty for 0, a negative number and a text
// that is no number.
QString FormatSpyTime(const QString& minutes);

// The address of a link out of a list; empty unless it is an http or https address.
QString WebLink(const QString& address);
// A programme's name, as a link to its page when it has an http or https address; both escaped as HTML.
QString ProgrammeHtml(const QString& porad, const QString& url);
// The address of the link in a cell's HTML (as ProgrammeHtml writes it); empty when the cell has none.
QString LinkOfCell(const QString& cellHtml);

// The alert's HTML: the header, a line per programme ("<br/>" station " - " date " " time " (za " minutes
// ") poběží v tv " programme), and the link to the service's TV programme page. The texts of the service
// are escaped as HTML.
QString AlertHtml(const QList<Programme>& programmes, const QString& header, const QString& tvPageAddress);

// The service's TV programme page.
QString TvPageAddress(const TMyAppConfig& config);

// The three requests (akce 20, 21, 22), each with a fresh login hash; the answer read as windows-1250, empty
// when the request failed. While a request runs, cancel (when given) is polled; set, it stops the request.
// limitMs > 0 ends a request that takes longer. ServiceRequests::WasCancelled() tells afterwards whether the
// fetch was stopped.
QString FetchList(const TMyAppConfig& config, int akce, const std::atomic<bool>* cancel = nullptr,
                  int limitMs = 0);
inline QString GetSpyList(const TMyAppConfig& config) {
    return FetchList(config, 20);
}

} // namespace TvProgram
