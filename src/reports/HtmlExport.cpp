#include "reports/HtmlExport.h"

#include "db/Dbhlavni.h"
#include "pictures/PicturesPart.h"
#include "pictures/TemplateEngine.h"
#include "platform/db/DataSet.h"
#include "platform/net/FtpClient.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HtmlExport {

namespace {
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

QString PageClosedAfter(int n, int total, int perPage) {
    if (perPage < 1) perPage = 1;
    if (total < perPage) return n == total ? QStringLiteral("index.html") : QString();
    if (n % perPage == 0)
        return n == perPage ? QStringLiteral("index.html")
                            : QStringLiteral("index%1.html").arg(n / perPage - 1);
    if (n == total) return QStringLiteral("index%1.html").arg(total / perPage + 1);
    return QString();
}

QStringList PageFiles(int total, int perPage) {
    QStringList out;
    if (total == 0) return {QStringLiteral("index.html")};
    for (int n = 1; n <= total; ++n) {
        const QString page = PageClosedAfter(n, total, perPage);
        if (!page.isEmpty()) out << page;
    }
    return out;
}

QString NavigationBar(int total, int perPage) {
    if (perPage < 1) perPage = 1;
    if (total <= perPage) return QString();
    const int q = total / perPage;
    const int r = total % perPage;
    const QString sep = QStringLiteral(",&nbsp;");
    QString bar = QStringLiteral("<a href=index.html>") + MessageText(178) + QStringLiteral("</a>") + sep;
    const int lastLinked = perPage > 1 ? q - 1 : q - 2;
    for (int k = 1; k <= lastLinked; ++k)
        bar += QStringLiteral("<a href=index%1.html>%2-%3</a>")
                   .arg(k)
                   .arg(perPage * k + 1)
                   .arg(perPage * (k + 1)) +
               sep;
    const int last = r > 0 ? q + 1 : q - 1;
    return bar + QStringLiteral("<a href=index%1.html>").arg(last) + MessageText(179) +
           QStringLiteral("</a>");
}

bool WritePages(TFdb& db, TMyAppConfig& config, const QString& templateFile, const QString& folder,
                int perPage, const std::function<void(int n, int total)>& progress, Result* result,
                QString* error) {
    if (!db.Pictures || !db.UQfilm) return Fail(error, QStringLiteral("the film list is not open"));
    PicturesPart& pictures = *db.Pictures;
    bool read = false;
    const QString text = TemplateEngine::ReadTemplateFile(templateFile, &read);
    if (!read) return Fail(error, QStringLiteral("cannot read %1").arg(templateFile));
    const QString out = WithSlash(folder);
    config.HtmlExportFolder = out;
    config.PictureExportFolder = out;
    pictures.Mdecode = text;
    pictures.TemplateProblems.clear();
    if (perPage < 1) perPage = 1;

    DataSet& films = *db.UQfilm;
    const int total = films.RecordCount();
    const QString bar = NavigationBar(total, perPage);
    QStringList page;
    auto save = [&](const QString& name) {
        const QString path = out + name;
        // Every line ends in CR LF, also the lines of the texts the tags put in.
        QString text = page.join(QLatin1Char('\n')) + QLatin1Char('\n');
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (!TemplateEngine::WriteUtf8WithBom(path, text))
            return Fail(error, QStringLiteral("cannot write %1").arg(path));
        result->pages << path;
        result->uploadList << path;
        page.clear();
        return true;
    };

    // Walking the list must not move the window's film actions and labels. The records read ahead go
    // with the run, however it ends.
    const bool wasRunning = db.ExportRunning;
    db.ExportRunning = true;
    struct Restore {
        TFdb& db;
        bool was;
        ~Restore() {
            db.ExportRunning = was;
            db.Pictures->ReadFilmOutputAhead({});
        }
    } restore{db, wasRunning};

    // The films' records are read a group at a time, a few statements for the group in place of a dozen
    // for every film.
    constexpr int kReadAhead = 100;
    const int idField = films.FieldIndex(QStringLiteral("id"));
    // The header's tags make their folders and copy their files first; its upload lines then name only what
    // is there (and still come first in the list).
    page << pictures.RenderDetailPart(0, QString());
    pictures.RenderListTemplate(0, result->uploadList);
    films.First();
    for (int n = 1; n <= total; ++n) {
        if (progress) progress(n, total);
        if ((n - 1) % kReadAhead == 0) {
            QStringList ids;
            for (int row = n - 1; row < total && row < n - 1 + kReadAhead; ++row)
                ids << films.RowText(row, idField);
            pictures.ReadFilmOutputAhead(ids);
        }
        page << pictures.RenderDetailPart(1, QString());
        pictures.RenderListTemplate(1, result->uploadList);
        const QString closes = PageClosedAfter(n, total, perPage);
        if (!closes.isEmpty()) {
            page << pictures.RenderDetailPart(2, bar);
            if (!save(closes)) return false;
            if (n < total) page << pictures.RenderDetailPart(0, QString());
        }
        if (n < total) films.Next();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (total == 0) {
        page << pictures.RenderDetailPart(2, QString());
        if (!save(QStringLiteral("index.html"))) return false;
    }
    result->problems = pictures.TemplateProblems;
    return true;
}

QList<UploadRow> UploadRows(const QStringList& uploadList, const QString& exportFolder,
                            QStringList* refused) {
    const QString base = WithSlash(QDir::fromNativeSeparators(exportFolder));
    QList<UploadRow> rows;
    for (const QString& raw : uploadList) {
        UploadRow row;
        QString line = raw;
        if (line.contains(QLatin1String("##MKDIR"))) {
            row.kind = 1;
            line = line.mid(7);
        } else {
            const QString ext = QFileInfo(line).suffix().toUpper();
            row.kind = ext.contains(QLatin1String("HTM")) ? 3 : ext.contains(QLatin1String("JP")) ? 2 : 0;
        }
        QString slashed = QDir::fromNativeSeparators(line);
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString name;
        if (slashed.startsWith(base)) {
            row.localFolder = base;
            name = slashed.mid(base.size());
        } else {
            row.localFolder = base;
            name = slashed;
        }
        // What is sent and where it goes must stay inside the export folder.
        const QString safe = TemplateEngine::SafeRelativePath(name, row.kind != 1);
        if (safe.isEmpty()) {
            if (refused) *refused << raw;
            continue;
        }
        row.name = safe;
        rows << row;
    }
    return rows;
}

bool Upload(FtpClient& ftp, const QString& remoteFolder, const QList<UploadRow>& rows,
            const std::function<void(int row, int percent)>& rowProgress, QStringList* missing,
            QString* error) {
    if (!remoteFolder.isEmpty() && !ftp.ChangeDir(remoteFolder))
        return Fail(error, QStringLiteral("%1: %2").arg(remoteFolder, ftp.ErrorText()));
    for (int i = 0; i < rows.size(); ++i) {
        const UploadRow& row = rows[i];
        if (row.kind == 1) {
            // A folder that cannot be made shows in the sends that need it.
            ftp.MakeDir(row.name);
            if (rowProgress) rowProgress(i, 100);
            continue;
        }
        const QString local = row.localFolder + row.name;
        if (!QFileInfo(local).isFile()) {
            if (missing) *missing << local;
            continue;
        }
        if (rowProgress) rowProgress(i, 0);
        ftp.Progress = [&](qint64 sent, qint64 total) {
            if (rowProgress) rowProgress(i, int(sent * 100 / (total > 0 ? total : 1)));
        };
        const bool sent = ftp.Store(local, row.name);
        ftp.Progress = nullptr;
        if (!sent) return Fail(error, QStringLiteral("%1: %2").arg(row.name, ftp.ErrorText()));
        if (rowProgress) rowProgress(i, 100);
    }
    return true;
}

} // namespace HtmlExport
