/*
 * Turns the library's text answers into the analyser's records. Each read opens one file, asks for
 * values by stream kind, number and parameter name, converts them with the helpers below and
 * closes the list again. Disc folders take two steps: a Find method picks the main title's file
 * name from a folder listing, and ReadDiscTitle then reads the file whose full path the caller
 * passes. The records are shared by all reads and are cleared only by CreateRecords and
 * FreeRecords, so values from an earlier read can remain beside new ones.
 */
#include "platform/mediainfo/MMMediaInfo.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Kind = MediaStreamKind;

// Counts and pixel sizes: a decimal integer, anything else 0.
int WholeNumber(const QString& answer) {
    bool ok = false;
    const int value = answer.toInt(&ok);
    return ok ? value : 0;
}

// Durations, sizes and bit rates: newer libraries give some of them with a decimal fraction
// ("61916.666667" ms), which is cut off; a text that is no number at all is 0.
qint64 TruncatedNumber(const QString& answer) {
    // Group 1 holds the sign and the whole digits, so "61916.666667" gives 61916. At least one
    // digit must stand before the point: ".5" does not match and counts as 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)(?:\\.\\d*)?\\s*$"));
    const QRegularExpressionMatch m = number.match(answer);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const qint64 value = m.captured(1).toLongLong(&ok);
    // A run of digits too long for 64 bits also ends as 0.
    return ok ? value : 0;
}

// Whole minutes, with the rest cut off: "119999" gives 1 and "59999" gives 0. An empty answer
// gives 0 too.
int Minutes(const QString& milliseconds) {
    return static_cast<int>(TruncatedNumber(milliseconds) / 60000);
}

// Bits per second as kilobits per second: the shortest text of the quotient with up to 15 significant
// digits. The decimal separator is always a comma, whatever the process locale, so that the same file
// gives the same text on every machine and the readers of these texts know what to expect.
QString KilobitText(const QString& bitsPerSecond) {
    // The divisor is 1024, not 1000: "192000" becomes "187,5" and "128000" becomes "125". A
    // missing bit rate comes out as "0", not as an empty text.
    const double kilobits = static_cast<double>(TruncatedNumber(bitsPerSecond)) / 1024.0;
    return QString::number(kilobits, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The channel layout of an audio track. AC-3 on a Blu-ray is taken as 5.1 whatever its channel count;
// on a DVD the channel count decides.
QString ChannelLabel(const QString& format, const QString& channels, bool dvd) {
    const bool ac3 = format == QLatin1String("AC-3") || format == QLatin1String("AC3");
    if (format == QLatin1String("TrueHD")) return QStringLiteral("TrueHD");
    if (format == QLatin1String("DTS")) return QStringLiteral("DTS");
    if (ac3 && !dvd) return QStringLiteral("5.1");
    // Only the first character of the answer is looked at: "6 channels" gives 6, while an empty
    // text or one that starts with a letter gives 0 and falls through to the default.
    const int n =
        !channels.isEmpty() && channels.at(0) >= QLatin1Char('0') && channels.at(0) <= QLatin1Char('9')
            ? channels.at(0).unicode() - '0'
            : 0;
    switch (n) {
    case 9:
        return QStringLiteral("8.1");
    case 8:
        return QStringLiteral("7.1");
    case 5:
    case 6:
    case 7:
        return QStringLiteral("5.1");
    case 3:
    case 4:
        return QStringLiteral("2.1");
    case 2:
        return QStringLiteral("2.0");
    case 1:
        return QStringLiteral("mono");
    default:
        break;
    }
    // Without a usable count, AC-3 on a DVD is still taken as 5.1; other formats get the Czech
    // word for "unknown".
    return ac3 ? QStringLiteral("5.1") : QStringLiteral("neznámý");
}

// The name is compared as Latin-1 and the three other texts are decoded as UTF-8, so names in the
// table have to stay plain ASCII while the Czech forms may carry accents.
struct LanguageRow {
    const char* name;
    const char* adjective;
    const char* adverb;
    const char* code;
};

// "purtugalské"/"purtugalsky" are kept as spelled: texts already stored in catalogues carry them.
const LanguageRow Languages[] = {
    {"Czech", "české", "česky", "CZ"},
    {"Slovak", "slovenské", "slovensky", "SK"},
    {"Polish", "polské", "polsky", "PL"},
    {"Croatian", "chorvatské", "chorvatsky", "HR"},
    {"Danish", "dánské", "dánsky", "DK"},
    {"German", "německé", "německy", "D"},
    {"English", "anglické", "anglicky", "ENG"},
    {"Finnish", "finské", "finsky", "F"},
    {"French", "francouzské", "francouzsky", "FR"},
    {"Greek", "řecké", "řecky", "EL"},
    {"Italian", "italské", "italsky", "I"},
    {"Portuguese", "purtugalské", "purtugalsky", "PT"},
    {"Russian", "ruské", "rusky", "RU"},
    {"Slovenian", "slovinské", "slovinsky", "SI"},
    {"Swedish", "švédské", "švédsky", "SE"},
    {"Turkish", "turecké", "turecky", "TR"},
    {"Hungarian", "maďarské", "maďarsky", "HU"},
    {"Hebrew", "hebrejské", "hebrejsky", "HE"},
    {"Icelandic", "islandské", "islandsky", "IS"},
    {"Romanian", "rumunské", "rumunsky", "RO"},
    {"Bulgarian", "bulharské", "bulharsky", "BG"},
    {"Latvian", "lotyšské", "lotyšsky", "LV"},
    {"Chinese", "čínské", "čínsky", "CN"},
    {"Spanish", "španělské", "španělsky", "ES"},
    {"Dutch", "nizozemské", "nizozemsky", "NL"},
    {"Thai", "thajské", "thajsky", "TH"},
};

// The row of an exactly matching name (letter case and blanks count), or null.
const LanguageRow* FindLanguage(const QString& language) {
    // The result points into the static table, so it stays valid and must not be deleted.
    for (const LanguageRow& row : Languages)
        if (language == QLatin1String(row.name)) return &row;
    return nullptr;
}

// Cuts the last four characters, which suits a dot and a three-letter extension: "VTS_01_0.ifo"
// becomes "VTS_01_0". A name of four characters or fewer becomes empty.
QString BaseName(const QString& fileName) {
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

// VIDEO_TS files describe the disc as a whole and its opening menu, not a title set, so the search
// for the main title leaves them out.
bool IsVideoTs(const QString& baseName) {
    return QString::compare(baseName, QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Inside the initialisers the names mean the parameters, not the members. The listing is kept as a
// plain pointer and is not owned, so one passed in must outlive the analyser.
TMMMediaInfo::TMMMediaInfo(MediaInfoFactory factory, const FolderListing* folders)
    : factory(factory ? std::move(factory) : MediaInfoFactory(&CreateLibMediaInfo)),
      folders(folders ? folders : &DiskFolders()) {}

TMMMediaInfo::~TMMMediaInfo() = default;

// May be called again without FreeRecords: the assignment deletes the former list, and the records
// start from their defaults.
void TMMMediaInfo::CreateRecords() {
    list = factory();
    general = TGeneral();
    videos.fill(TVideo());
    audios.fill(TAudio());
    discAudios.fill(TDVDAudio());
    titles.fill(TTitle());
}

// The factory is kept, so a later CreateRecords can put the analyser back to work.
void TMMMediaInfo::FreeRecords() {
    list.reset();
    general = TGeneral();
    videos.fill(TVideo());
    audios.fill(TAudio());
    discAudios.fill(TDVDAudio());
    titles.fill(TTitle());
}

// Without a file list (before CreateRecords or after FreeRecords) every answer is empty, as for a file the
// library cannot read.
void TMMMediaInfo::Open(const QString& fileName) {
    if (list) list->Open(fileName);
}

void TMMMediaInfo::Close() {
    if (list) list->Close();
}

QString TMMMediaInfo::Get(MediaStreamKind kind, int stream, const QString& parameter) {
    return list ? list->Get(kind, stream, parameter) : QString();
}

// Newer libraries leave some of the older parameter names ("Codec/String", "Codec/Family", "Resolution",
// "Format/Family") empty and answer under another name; the older name is asked first so that a library
// that still knows it answers as before.
QString TMMMediaInfo::GetFirst(MediaStreamKind kind, int stream,
                               std::initializer_list<const char*> parameters) {
    // The loop stops at the first answer that is not empty. When all names fail, the result is
    // empty, which the number helpers turn into 0.
    QString answer;
    for (const char* parameter : parameters) {
        answer = Get(kind, stream, QLatin1String(parameter));
        if (!answer.isEmpty()) break;
    }
    return answer;
}

void TMMMediaInfo::ReadMediaFile(const QString& fileName) {
    Open(fileName);
    general.FileName = Get(Kind::General, 0, QStringLiteral("FileName"));
    general.FileExtension = Get(Kind::General, 0, QStringLiteral("FileExtension"));
    general.FileSize = TruncatedNumber(Get(Kind::General, 0, QStringLiteral("FileSize")));
    general.FileSizeText = Get(Kind::General, 0, QStringLiteral("FileSize"));
    general.VideoCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("VideoCount")));
    general.AudioCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("AudioCount")));
    general.TextCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("TextCount")));
    general.MenuCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("MenuCount")));
    general.DurationMinutes = Minutes(Get(Kind::General, 0, QStringLiteral("Duration")));
    general.Format = Get(Kind::General, 0, QStringLiteral("Format/String"));
    general.FormatFamily = GetFirst(Kind::General, 0, {"Format/Family", "Format"});

    // The stored count is cut as well as the loop: with 25 video streams it becomes 20, so callers
    // that loop up to the count stay inside the array. Audio and text counts are limited in the
    // same way.
    general.VideoCount = std::min(general.VideoCount, MaxVideos);
    for (int i = 0; i < general.VideoCount; ++i) {
        TVideo& v = videos[i];
        v.Codec = GetFirst(Kind::Video, i, {"Codec/String", "Format/String"});
        v.CodecFamily = GetFirst(Kind::Video, i, {"Codec/Family", "Format"});
        v.BitRate = KilobitText(Get(Kind::Video, i, QStringLiteral("BitRate")));
        v.Width = WholeNumber(Get(Kind::Video, i, QStringLiteral("Width")));
        v.Height = WholeNumber(Get(Kind::Video, i, QStringLiteral("Height")));
        v.FrameRate = Get(Kind::Video, i, QStringLiteral("FrameRate"));
        v.AspectRatio = Get(Kind::Video, i, QStringLiteral("AspectRatio"));
        // The video record holds the bit depth as a number, whereas the audio record below keeps
        // the library's text.
        v.Resolution = WholeNumber(GetFirst(Kind::Video, i, {"Resolution", "BitDepth"}));
    }

    general.AudioCount = std::min(general.AudioCount, MaxAudios);
    for (int i = 0; i < general.AudioCount; ++i) {
        TAudio& a = audios[i];
        a.Codec = GetFirst(Kind::Audio, i, {"Codec/String", "Format/String"});
        a.CodecFamily = GetFirst(Kind::Audio, i, {"Codec/Family", "Format"});
        a.BitRate = KilobitText(Get(Kind::Audio, i, QStringLiteral("BitRate")));
        a.BitRateMode = Get(Kind::Audio, i, QStringLiteral("BitRate_Mode"));
        a.Channels = Get(Kind::Audio, i, QStringLiteral("Channel(s)/String"));
        a.SamplingRate = Get(Kind::Audio, i, QStringLiteral("SamplingRate/String"));
        a.Resolution = GetFirst(Kind::Audio, i, {"Resolution", "BitDepth"});
        a.Language = Get(Kind::Audio, i, QStringLiteral("Language/String"));
    }

    // Only the language is written here. CzechName and Code keep whatever an earlier disc read put
    // into the same records.
    general.TextCount = std::min(general.TextCount, MaxTitles);
    for (int i = 0; i < general.TextCount; ++i)
        titles[i].Language = Get(Kind::Text, i, QStringLiteral("Language/String"));
    // Closing is needed before the next read: the list answers for its first file, so a file
    // opened on top of this one would get this one's values.
    Close();
}

// Works on the general record alone and leaves its DurationMinutes untouched; the caller gets the
// minutes as the result, for example 90 for "5400000".
qint64 TMMMediaInfo::ReadDurationMinutes(const QString& fileName) {
    Open(fileName);
    const qint64 minutes = TruncatedNumber(Get(Kind::General, 0, QStringLiteral("Duration"))) / 60000;
    // A codec that is already known is kept, so over several files the first one that gives a
    // codec decides. This must run before Close, while the file can still answer.
    if (general.VideoCodec.isEmpty())
        general.VideoCodec = GetFirst(Kind::Video, 0, {"Codec/String", "Format/String", "Format/Info"});
    Close();
    return minutes;
}

QString TMMMediaInfo::FindDvdMainTitle(const QString& folder) {
    // Pairs information files with VOB files by the first six characters of their names, such as
    // "VTS_02", and picks the set with the most parts. Only a name is returned; the caller has to
    // put the folder in front of it.
    QList<FolderEntry> titleSets;
    for (const FolderEntry& e : folders->List(folder + QStringLiteral("*.ifo")))
        if (!IsVideoTs(BaseName(e.name))) titleSets.append(e);
    // With a single title set there is nothing to choose between, so the parts are not counted.
    QStringList parts;
    if (titleSets.size() != 1)
        for (const FolderEntry& e : folders->List(folder + QStringLiteral("*.vob")))
            if (!IsVideoTs(BaseName(e.name))) parts.append(BaseName(e.name));

    QString result = QStringLiteral("VTS_01_0.ifo");
    // The first title set is the default; it is named as on disk when it is there.
    for (const FolderEntry& set : titleSets)
        if (QString::compare(set.name, result, Qt::CaseInsensitive) == 0) result = set.name;
    // Starting at 1 means a set needs at least two VOB files to replace the default, and the
    // strict comparison below lets the first listed set win a tie. With two files for VTS_01 and
    // six for both VTS_02 and VTS_03, best goes 1, 2, 6 and the result is the information file of
    // VTS_02.
    int best = 1;
    for (const FolderEntry& set : titleSets) {
        // Both sides are cut to six characters and compared without regard to case, so
        // "vts_02_1.vob" counts for "VTS_02_0.IFO". A menu file such as "VTS_02_0.VOB" counts as a
        // part too.
        const QString prefix = BaseName(set.name).left(6);
        const auto count = std::count_if(parts.cbegin(), parts.cend(), [&](const QString& part) {
            return QString::compare(part.left(6), prefix, Qt::CaseInsensitive) == 0;
        });
        if (count > best) {
            best = static_cast<int>(count);
            result = set.name;
        }
    }
    return result;
}

QString TMMMediaInfo::FindBlurayMainStream(const QString& folder) {
    QString result;
    qint64 largest = 0;
    // Entries of size 0 cannot exceed the starting value, so empty files and folders are passed
    // over. Of equally large files the first in the sorted listing is kept.
    for (const FolderEntry& e : folders->List(folder + QStringLiteral("stream//*.m2ts")))
        if (e.size > largest) {
            largest = e.size;
            result = e.name;
        }
    return result;
}

// Video details go into the general record here, not into the videos array, which this method
// leaves as it was. The dvd flag affects only the channel labels, where it decides whether AC-3 is
// labelled by its channel count.
void TMMMediaInfo::ReadDiscTitle(const QString& fileName, bool dvd) {
    Open(fileName);
    general.VideoCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("VideoCount")));
    general.AudioCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("AudioCount")));
    general.TextCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("TextCount")));
    general.MenuCount = WholeNumber(Get(Kind::General, 0, QStringLiteral("MenuCount")));
    general.DurationMinutes = Minutes(Get(Kind::General, 0, QStringLiteral("Duration")));
    general.Format = Get(Kind::General, 0, QStringLiteral("Format/String"));
    general.FormatFamily = GetFirst(Kind::General, 0, {"Format/Family", "Format"});

    // Without a video stream these fields are not cleared, so values from an earlier read stay in
    // place.
    if (general.VideoCount > 0) {
        general.VideoCodec = GetFirst(Kind::Video, 0, {"Codec/String", "Format/String", "Format/Info"});
        general.AspectRatio = Get(Kind::Video, 0, QStringLiteral("DisplayAspectRatio/String"));
        general.Standard = Get(Kind::Video, 0, QStringLiteral("Standard"));
        general.Width = WholeNumber(Get(Kind::Video, 0, QStringLiteral("Width")));
        general.Height = WholeNumber(Get(Kind::Video, 0, QStringLiteral("Height")));
        general.FrameRate = Get(Kind::Video, 0, QStringLiteral("FrameRate"));
        general.VideoBitRate = Get(Kind::Video, 0, QStringLiteral("BitRate/String"));
        // When the general stream gives no duration or less than a minute, the first video
        // stream's duration is used instead.
        if (general.DurationMinutes < 1)
            general.DurationMinutes = Minutes(Get(Kind::Video, 0, QStringLiteral("Duration")));
    }

    // This one limit guards two arrays, audios and discAudios. Both hold 50 entries; if MaxAudios
    // were raised alone, the loop would run past the end of discAudios.
    general.AudioCount = std::min(general.AudioCount, MaxAudios);
    for (int i = 0; i < general.AudioCount; ++i) {
        TAudio& a = audios[i];
        // The plain "Format" value is needed here, because ChannelLabel compares it with exact
        // names such as "AC-3" and "DTS".
        a.Codec = Get(Kind::Audio, i, QStringLiteral("Format"));
        a.Channels = Get(Kind::Audio, i, QStringLiteral("Channel(s)/String"));
        a.Language = Get(Kind::Audio, i, QStringLiteral("Language/String"));
        const QString label = ChannelLabel(a.Codec, a.Channels, dvd);
        TDVDAudio& d = discAudios[i];
        d.Language = a.Language;
        d.Channel = label;
        // An English AC-3 track with "6 channels" on a DVD gets "5.1 English", "5.1 anglicky" and
        // "5.1 ENG". An unknown language keeps the library's name in all three labels, and an
        // empty one leaves the layout with a trailing blank.
        d.Label = label + QLatin1Char(' ') + a.Language;
        d.CzechLabel = label + QLatin1Char(' ') + LanguageToCzechAdverb(a.Language);
        d.CodeLabel = label + QLatin1Char(' ') + LanguageToCode(a.Language);
        // A stereo track without a language is taken as Czech.
        if (d.CzechLabel == QLatin1String("2.0 ")) {
            // The test above relies on that trailing blank. Language and Label are left as read,
            // so only the Czech and code labels show the assumed language.
            d.CodeLabel = QStringLiteral("2.0 CZ");
            d.CzechLabel = QStringLiteral("2.0 česky");
        }
    }

    general.TextCount = std::min(general.TextCount, MaxTitles);
    for (int i = 0; i < general.TextCount; ++i) {
        TTitle& t = titles[i];
        t.Language = Get(Kind::Text, i, QStringLiteral("Language/String"));
        // Subtitles take the adjective where audio tracks take the adverb: "English" gives
        // "anglické" here and "anglicky" there.
        t.CzechName = LanguageToCzechAdjective(t.Language);
        t.Code = LanguageToCode(t.Language);
    }
    Close();
}

QString TMMMediaInfo::LanguageToCzechAdjective(const QString& language) const {
    const LanguageRow* row = FindLanguage(language);
    // A language outside the table is passed through, so an empty name stays empty; the adverb and
    // code lookups below do the same.
    return row ? QString::fromUtf8(row->adjective) : language;
}

QString TMMMediaInfo::LanguageToCzechAdverb(const QString& language) const {
    const LanguageRow* row = FindLanguage(language);
    return row ? QString::fromUtf8(row->adverb) : language;
}

QString TMMMediaInfo::LanguageToCode(const QString& language) const {
    const LanguageRow* row = FindLanguage(language);
    return row ? QString::fromUtf8(row->code) : language;
}
