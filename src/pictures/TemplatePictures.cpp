#include "pictures/TemplatePictures.h"

#include "pictures/TemplateEngine.h"
#include "pictures/TemplateTags.h"
#include "platform/FileNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

namespace {

const QString kNoImage = QStringLiteral("noimage.jpg");

bool IsWholeNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,18}$"));
    return number.match(text).hasMatch();
}

// A plain copy: the cover is written again for every film shown, and QFile::copy goes through a temporary
// file that it syncs to disk, which costs several milliseconds per page.
bool CopyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = source.readAll();
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (target.write(bytes) == bytes.size()) return true;
    target.remove();
    return false;
}

} // namespace

QString PictureTargetFolder(const TemplateContext& ctx, const QString& tag, const QString& subfolder) {
    if (ctx.config.PictureExportFolder.isEmpty()) {
        ctx.Report(QStringLiteral("Značka %1: není nastavena složka pro obrázky.").arg(tag));
        return QString();
    }
    QString folder = FileNames::AddTrailingBackslash(ctx.config.PictureExportFolder);
    if (subfolder.isEmpty()) return folder;
    const QString safe = TemplateEngine::SafeRelativePath(subfolder, true);
    if (safe.isEmpty()) {
        ctx.Report(QStringLiteral("Značka %1: složka „%2“ vede mimo složku exportu; obrázek nebyl zapsán.")
                       .arg(tag, subfolder));
        return QString();
    }
    return FileNames::AddTrailingBackslash(folder + safe);
}

bool ScaleJpegToSize(QImage& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0) return false;
    picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !picture.isNull();
}

QString ExportBookletImage(const TemplateContext& ctx, const QString& filmId, const QString& subfolder,
                           bool resize) {
    if (!IsWholeNumber(filmId)) return QString();
    const QString folder = PictureTargetFolder(ctx, QStringLiteral("BOOKLET"), subfolder);
    if (folder.isEmpty()) return QString();
    const QString condition = QStringLiteral("film_id=") + filmId;
    const QString target = folder + QStringLiteral("b_") + filmId + QStringLiteral(".jpg");
    // No picture of an earlier run stays behind, whatever this run writes.
    QFile::remove(target);

    DataSet q;
    q.SetConnection(&ctx.conn);
    q.SetSql(QStringLiteral("select film_id from booklet where ") + condition);
    if (!q.Open() || q.RecordCount() == 0) return QString();
    bool ok = false;
    const QByteArray bytes =
        ctx.conn.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"), condition, &ok);
    if (!ok || bytes.isEmpty()) return kNoImage;
    QImage picture;
    if (!picture.loadFromData(bytes, "JPEG")) return kNoImage;
    if (!resize) {
        // The stored picture is a JPEG already: written as it is, it loses nothing.
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            f.remove();
            return kNoImage;
        }
        return QStringLiteral("b_") + filmId + QStringLiteral(".jpg");
    }
    const int width = ctx.config.HtmlExportBookletWidth > 0 ? ctx.config.HtmlExportBookletWidth : 155;
    const int height = ctx.config.HtmlExportBookletHeight > 0 ? ctx.config.HtmlExportBookletHeight : 212;
    if (!ScaleJpegToSize(picture, width, height)) return kNoImage;
    QImageWriter writer(target, "JPEG");
    writer.setQuality(90);
    if (!writer.write(picture)) {
        QFile::remove(target);
        return kNoImage;
    }
    return QStringLiteral("b_") + filmId + QStringLiteral(".jpg");
}

QString ExportCoverImages(const TemplateContext& ctx, const QString& filmId, const QString& subfolder,
                          bool resize, QString* copiedTo) {
    if (copiedTo) copiedTo->clear();
    if (!IsWholeNumber(filmId)) return kNoImage;
    DataSet q;
    q.SetConnection(&ctx.conn);
    // The default cover first, then in the order the covers were added.
    q.SetSql(QStringLiteral("select * from obaly where film_id=") + filmId +
             QStringLiteral(" order by default_film desc, id asc"));
    if (!q.Open() || q.RecordCount() == 0) return kNoImage;
    const QString stored = q.Text(QStringLiteral("file"));
    const QString file = TemplateEngine::SafeRelativePath(stored, false);
    if (file.isEmpty()) {
        ctx.Report(
            QStringLiteral(
                "Značka OBAL: název souboru obalu „%1“ není holý název souboru; obal nebyl zkopírován.")
                .arg(stored));
        return QString();
    }
    const QString folder = PictureTargetFolder(ctx, QStringLiteral("OBAL"), subfolder);
    if (folder.isEmpty()) return QString();
    const QString name = QStringLiteral("o_") + file;
    const QString target = folder + name;
    QFile::remove(target);
    if (CopyFile(ctx.pictureBase + QStringLiteral("_obal/") + file, target) && copiedTo) {
        const QString safeSub = TemplateEngine::SafeRelativePath(subfolder, true);
        *copiedTo = safeSub.isEmpty() ? name : safeSub + QLatin1Char('/') + name;
    }
    return name;
}
