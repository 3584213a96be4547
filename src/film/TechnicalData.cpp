#include "film/TechnicalData.h"

#include "db/DataAccess.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/mediainfo/MMMediaInfo.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace TechnicalData {

namespace {

// SQLite compares the names without regard to letter case, as the catalogues of the other providers do
// by their collation.
QString CollateSuffix(const Connection& conn) {
    return conn.IsSQLite() ? QStringLiteral(" collate NOCASE") : QString();
}

QString LikeEscaped(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('!');
        out += c;
    }
    return out;
}

// The id of a lookup's first row; -1 when the name is empty (a track without a language names no row) or
// no row matches.
bool LookupId(Connection& conn, const QString& name, const QString& sql, int* id, QString* error) {
    *id = -1;
    if (name.trimmed().isEmpty()) return true;
    try {
        *id = WholeNumber(DataAccess::LookupId(conn, sql));
        if (*id == 0) *id = -1;
    } catch (const DataAccess::DbError& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

// The id of the first row of a "contains" lookup; -1 when the text is empty or nothing matches. A failed
// statement counts as no row.
int FirstContaining(Connection& conn, const QString& table, const QString& text) {
    if (text.trimmed().isEmpty()) return -1;
    bool ok = false;
    QSqlQuery q = conn.Select(ContainsSql(conn, table, text), &ok);
    if (!ok || !q.next()) return -1;
    return WholeNumber(q.value(0).toString());
}

} // namespace

// ---- one video file ----

FileData ReadVideoFile(TMMMediaInfo& analyser, const QString& path) {
    analyser.ReadMediaFile(path);
    FileData d;
    d.sizeBytes = analyser.general.FileSize;
    d.minutes = analyser.general.DurationMinutes;
    if (analyser.general.VideoCount > 0) {
        const TVideo& v = analyser.videos[0];
        d.hasVideo = true;
        d.videoCodec = v.Codec;
        d.videoBitRate = v.BitRate;
        d.resolution = QString::number(v.Width) + QLatin1Char('x') + QString::number(v.Height);
        d.frameRate = v.FrameRate;
    }
    if (analyser.general.AudioCount > 0) {
        const TAudio& a = analyser.audios[0];
        d.hasAudio = true;
        d.audioCodec = a.Codec;
        d.audioBitRate = a.BitRate;
    }
    return d;
}

int SizeInMB(qint64 bytes) {
    return int(bytes / 1024 / 1024);
}

int WholeKbps(const QString& text) {
    const QString whole = text.trimmed().section(QRegularExpression(QStringLiteral("[.,]")), 0, 0);
    return WholeNumber(whole);
}

QString VideoFileFilter() {
    return QStringLiteral("Videosoubory (") +
           (Launcher::VideoFilePatterns() + QStringList{"*.swf"}).join(' ') + QStringLiteral(");;*.* (*)");
}

int WholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// ---- disc analysis ----

QStringList AudioLines(const QStringList& displayTexts) {
    QStringList lines;
    for (int i = 0; i < displayTexts.size(); ++i) {
        if (displayTexts[i].size() < 4) continue;
        if (i == 0 || displayTexts[i] != displayTexts[i - 1]) lines << displayTexts[i];
    }
    return lines;
}

QStringList SubtitleLines(const QStringList& names) {
    QStringList lines;
    for (const QString& name : names)
        if (name.size() >= 4) lines << name;
    return lines;
}

QString AspectText(const QString& aspect) {
    if (aspect == QLatin1String("16/9")) return QStringLiteral("16:9");
    if (aspect == QLatin1String("4/3")) return QStringLiteral("4:3");
    return aspect;
}

double FolderSizeMB(const QString& folder, const FolderListing& listing) {
    double kilobytes = 0;
    for (const FolderEntry& e : listing.List(DataAccess::AddTrailingBackslash(folder) + QStringLiteral("*")))
        kilobytes += double(e.size / 1024);
    return kilobytes / 1024;
}

QString SizeText(double megabytes, const QLocale& locale) {
    QString text = QString::number(megabytes, 'f', 2);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0 && dot < 2) text.prepend(QString(2 - dot, QLatin1Char('0')));
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

float SizeFromText(const QString& text, const QLocale& locale) {
    bool ok = false;
    const float value = locale.toFloat(text.trimmed(), &ok);
    return ok ? value : 0.0f;
}

int DvdSizeClass(float megabytes) {
    return megabytes >= 4700.0f ? 9 : 5;
}

int BluraySizeClass(float megabytes) {
    return megabytes >= 25000.0f ? 50 : 25;
}

int MenuIndex(bool menu, int itemCount) {
    const int index = menu ? 1 : 2;
    return index < itemCount ? index : 0;
}

QString LanguageSql(const Connection& conn, const QString& language) {
    return QStringLiteral("SELECT id FROM c_zeme where dvd_nazev='") +
           DataAccess::EscapeSqlText(conn, language) + QLatin1Char('\'') + CollateSuffix(conn) +
           QStringLiteral(" order by id");
}

QString ChannelSql(const Connection& conn, const QString& channel) {
    return QStringLiteral("SELECT id FROM c_kanal where nazev='") + DataAccess::EscapeSqlText(conn, channel) +
           QLatin1Char('\'') + CollateSuffix(conn) + QStringLiteral(" order by id");
}

QString ContainsSql(const Connection& conn, const QString& table, const QString& text) {
    return QStringLiteral("select id, nazev from ") + table + QStringLiteral(" where nazev like '%") +
           DataAccess::EscapeSqlText(conn, LikeEscaped(text)) + QStringLiteral("%' escape '!'") +
           CollateSuffix(conn) + QStringLiteral(" order by id");
}

bool MapToFilm(Connection& conn, const DiscReading& reading, bool bluray, const QLocale& locale,
               FilmDiscValues* values, QString* error) {
    FilmDiscValues v;
    for (const DiscTrack& track : reading.audio) {
        int language = -1, channel = -1;
        if (!LookupId(conn, track.language, LanguageSql(conn, track.language), &language, error) ||
            !LookupId(conn, track.channel, ChannelSql(conn, track.channel), &channel, error))
            return false;
        if (language > 0 && channel > 0) v.audio.append(AudioItem{channel, language});
    }
    for (const QString& subtitle : reading.subtitles) {
        int language = -1;
        if (!LookupId(conn, subtitle, LanguageSql(conn, subtitle), &language, error)) return false;
        if (language > 0) v.subtitles.append(language);
    }
    v.normId = FirstContaining(conn, QStringLiteral("c_norma"), reading.norm);
    v.formatId = FirstContaining(conn, QStringLiteral("c_format"), reading.format);
    v.codec = reading.codec;
    v.resolution = reading.resolution;
    v.frameRate = reading.frameRate;
    v.length = WholeNumber(reading.length);
    const float size = SizeFromText(reading.size, locale);
    v.sizeClass = bluray ? BluraySizeClass(size) : DvdSizeClass(size);
    *values = v;
    return true;
}

} // namespace TechnicalData
