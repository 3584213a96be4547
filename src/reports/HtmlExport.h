#pragma once
// The paged HTML export of the film list without its window: page names and the navigation bar, writing the
// pages from a template through the template engine of the database window, and the rows and upload of what
// an export wrote to an FTP server.
#include <QString>
#include <QStringList>
#include <functional>

class FtpClient;
class TFdb;
class TMyAppConfig;

namespace HtmlExport {

// The page file that film number n (from 1) of total closes at perPage films a page, or an empty text when
// the page goes on. One page of fewer than perPage films (also of none) is "index.html", closed after the
// last film. Full pages are "index.html", "index1.html", ...; a last, shorter page is named after the number
// of full pages plus one: 60 films at 25 give index.html, index1.html and index3.html.
QString PageClosedAfter(int n, int total, int perPage);
// The names of all pages of an export, in order.
QStringList PageFiles(int total, int perPage);
// The navigation bar that every page's footer gets: empty for a single page.
QString NavigationBar(int total, int perPage);

struct Result {
    QStringList pages;      // full paths, in order
    QStringList uploadList; // "##MKDIR" + folder, relative files, full page paths
    QStringList problems;   // what the templates' tags refused
};

// Writes the pages of the film list of the database window, as it is filtered and sorted, into folder (which
// must exist) from the template file. The window's settings get the folder as the HTML export and picture
// folder. progress(n, total) follows each film. Pages are UTF-8 with a byte-order mark and CR LF line ends.
// False with *error when the template cannot be read or a page cannot be written (pages written stay).
bool WritePages(TFdb& db, TMyAppConfig& config, const QString& templateFile, const QString& folder,
                int perPage, const std::function<void(int n, int total)>& progress, Result* result,
                QString* error);

// One row of an upload.
struct UploadRow {
    int kind = 0;        // 0 other file, 1 folder to make, 2 JPEG picture, 3 HTML page
    QString localFolder; // ends in "/"
    QString name;        // the file's path below localFolder, also its remote name; a folder row's name
};
// The rows of an upload list, in its order. Names that would leave their folder ("..", absolute) are
// dropped and listed in *refused.
QList<UploadRow> UploadRows(const QStringList& uploadList, const QString& exportFolder, QStringList* refused);

// Uploads the rows in order: folder rows make the folder (one that exists is fine), other rows send the file
// under its name. The client is connected. A non-empty remote folder that cannot be entered stops before
// anything is sent. A missing local file is skipped and listed in *missing. rowProgress(row, percent).
// False with *error when a send fails.
bool Upload(FtpClient& ftp, const QString& remoteFolder, const QList<UploadRow>& rows,
            const std::function<void(int row, int percent)>& rowProgress, QStringList* missing,
            QString* error);

} // namespace HtmlExport
