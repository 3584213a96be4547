#include "pictures/TemplateTags.h"

#include "pictures/Dataout.h"
#include "pictures/TemplateEngine.h"
#include "pictures/TemplatePictures.h"
#include "pictures/TemplateStatistics.h"
#include "platform/FileNames.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

using TemplateEngine::TagAttributes;

namespace {

constexpr auto kHtml = TDataOut::TextForm::Html;

// The tags that show one text field of the record as it is.
const QHash<QString, QString TDataOut::*>& PlainTags() {
    static const QHash<QString, QString TDataOut::*> tags = {
        {QStringLiteral("CISLO_MEDIA"), &TDataOut::cislo_media},
        {QStringLiteral("CKOD_MEDIA"), &TDataOut::ckod_media},
        {QStringLiteral("TYP_MEDIA"), &TDataOut::typ_media},
        {QStringLiteral("TYP_CISLO_MEDIA"), &TDataOut::typ_cislo_media},
        {QStringLiteral("KSMEDII"), &TDataOut::ksmedii},
        {QStringLiteral("LOKACE"), &TDataOut::lokace},
        {QStringLiteral("CISLO_FILMU"), &TDataOut::cislo_filmu},
        {QStringLiteral("DATUM_VLOZENI"), &TDataOut::datum_vlozeni},
        {QStringLiteral("NAZEV"), &TDataOut::nazev},
        {QStringLiteral("PUVODNI_NAZEV"), &TDataOut::puvodni_nazev},
        {QStringLiteral("TYP"), &TDataOut::typ},
        {QStringLiteral("ROK"), &TDataOut::rok},
        {QStringLiteral("DELKA"), &TDataOut::delka},
        {QStringLiteral("POZNAMKA"), &TDataOut::poznamka},
        {QStringLiteral("HODNOCENI"), &TDataOut::hodnoceni},
        {QStringLiteral("VLASTNI_HODNOCENI"), &TDataOut::vlastni_hodnoceni},
        {QStringLiteral("NORMA_OBRAZU"), &TDataOut::norma_obrazu},
        {QStringLiteral("FORMAT_OBRAZU"), &TDataOut::format_obrazu},
        {QStringLiteral("KVALITA"), &TDataOut::kvalita},
        {QStringLiteral("MENU"), &TDataOut::menu},
        {QStringLiteral("EDICE"), &TDataOut::edice},
        {QStringLiteral("DISTRIBUTOR"), &TDataOut::distributor},
        {QStringLiteral("STATUS"), &TDataOut::status},
        {QStringLiteral("CENA"), &TDataOut::cena},
        {QStringLiteral("PUJCOVNE"), &TDataOut::pujcovne},
        {QStringLiteral("FVIDEA"), &TDataOut::fvidea},
        {QStringLiteral("VKB"), &TDataOut::vkb},
        {QStringLiteral("FAUDIA"), &TDataOut::faudia},
        {QStringLiteral("AKB"), &TDataOut::akb},
        {QStringLiteral("ROZLISENI"), &TDataOut::rozliseni},
        {QStringLiteral("FRAMERATE"), &TDataOut::framerate},
        {QStringLiteral("VELIKOST"), &TDataOut::velikost},
        {QStringLiteral("V_CHECK1"), &TDataOut::v_check1},
        {QStringLiteral("V_CHECK2"), &TDataOut::v_check2},
        {QStringLiteral("V_CHECK3"), &TDataOut::v_check3},
        {QStringLiteral("V_CISLO1"), &TDataOut::v_cislo1},
        {QStringLiteral("V_CISLO2"), &TDataOut::v_cislo2},
        {QStringLiteral("V_TEXT1"), &TDataOut::v_text1},
        {QStringLiteral("V_TEXT2"), &TDataOut::v_text2},
        {QStringLiteral("V_TEXT3"), &TDataOut::v_text3},
        {QStringLiteral("V_TEXT4"), &TDataOut::v_text4},
        {QStringLiteral("VELIKOSTMEDIA"), &TDataOut::velikostmedia},
        {QStringLiteral("KS"), &TDataOut::ks},
        {QStringLiteral("DKS"), &TDataOut::dks},
        {QStringLiteral("KRATKA_POZNAMKA"), &TDataOut::kratka_poznamka},
        {QStringLiteral("NAZEV_MEDIA"), &TDataOut::nazev_media},
        {QStringLiteral("MEDIUM"), &TDataOut::medium},
        {QStringLiteral("SOUBOR"), &TDataOut::soubor},
        {QStringLiteral("CESTA"), &TDataOut::cesta},
        {QStringLiteral("STAT_PUJCENO"), &TDataOut::stat_pujceno},
        {QStringLiteral("STAT_CELKEMPUJCENO"), &TDataOut::stat_celkempujceno},
        {QStringLiteral("KOLEKCE"), &TDataOut::kolekce},
        {QStringLiteral("TEMA"), &TDataOut::tema},
        {QStringLiteral("TYP_CISLO"), &TDataOut::typ_cislo},
        // The version tag has always shown the file size.
        {QStringLiteral("VERZE"), &TDataOut::velikost},
    };
    return tags;
}

// The tags that give a web address, meant for an href: an address goes in only with a scheme a browser
// fetches (http, https, ftp), so a "javascript:" or "data:" value never becomes a link.
const QHash<QString, QString TDataOut::*>& AddressTags() {
    static const QHash<QString, QString TDataOut::*> tags = {
        {QStringLiteral("URL"), &TDataOut::url},
        {QStringLiteral("KVLURL"), &TDataOut::kvlurl},
        {QStringLiteral("KKVLURL"), &TDataOut::kkvlurl},
    };
    return tags;
}

QString WebAddress(const QString& text) {
    static const QRegularExpression web(QStringLiteral("^(https?|ftp)://"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString address = text.trimmed();
    return web.match(address).hasMatch() ? address : QString();
}

// The database statistics: computed (when stale) before their field is read.
const QHash<QString, QString TDataOut::*>& StatisticsTags() {
    static const QHash<QString, QString TDataOut::*> tags = {
        {QStringLiteral("STAT_CF"), &TDataOut::stat_cf},   {QStringLiteral("STAT_CZ"), &TDataOut::stat_cz},
        {QStringLiteral("STAT_KM"), &TDataOut::stat_km},   {QStringLiteral("STAT_CCF"), &TDataOut::stat_ccf},
        {QStringLiteral("STAT_PCF"), &TDataOut::stat_pcf}, {QStringLiteral("STAT_CDF"), &TDataOut::stat_cdf},
        {QStringLiteral("STAT_PDF"), &TDataOut::stat_pdf},
    };
    return tags;
}

// The crew tags and their profession codes.
const QHash<QString, int>& CrewTags() {
    static const QHash<QString, int> tags = {
        {QStringLiteral("REZIE"), 5},     {QStringLiteral("NAMET"), 0}, {QStringLiteral("SCENAR"), 1},
        {QStringLiteral("KAMERA"), 2},    {QStringLiteral("HUDBA"), 3}, {QStringLiteral("ZVUK"), 4},
        {QStringLiteral("PRODUCENT"), 7},
    };
    return tags;
}

QString RegionText(const TDataOut& d) {
    const std::pair<bool, const char*> regions[] = {
        {d.region1, "1. USA, Kanada "},
        {d.region2, "2. Západní Evropa, Japonsko, Jižní Afrika "},
        {d.region3, "3. Jihovýchodní Asie "},
        {d.region4, "4. Austrálie, Jižní Amerika "},
        {d.region5, "5. Východní Evropa, Rusko, Afrika "},
        {d.region6, "6. Čína "},
        {d.regiona,
         "A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní Ásie "},
        {d.regionb, "B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland "},
        {d.regionc, "C. Rusko, Indie, Čína a zbytek světa "},
    };
    QString text;
    for (const auto& [set, region] : regions)
        if (set) text += QString::fromUtf8(region);
    return text.isEmpty() ? QStringLiteral("Bez omezení") : text;
}

// The content description for the page: escaped, and with convertLineBreaks every line break (CR LF, LF
// or CR) as "<br/>".
QString ContentText(const QString& obsah, bool convertLineBreaks) {
    QString text = obsah.toHtmlEscaped();
    if (!convertLineBreaks) return text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

// A name from a template attribute that must stay inside its folder; reports and gives "" when it would not.
QString SafeName(const TemplateContext& ctx, const QString& tag, const QString& value) {
    const QString safe = TemplateEngine::SafeRelativePath(TemplateEngine::LowerAscii(value), true);
    if (safe.isEmpty())
        ctx.Report(QStringLiteral("Značka %1: název „%2“ vede mimo svou složku; značka nic neudělala.")
                       .arg(tag, value));
    return safe;
}

// Where MKDIR and COPY write: the export folder, which must be set.
QString ExportFolder(const TemplateContext& ctx, const QString& tag) {
    if (ctx.config.HtmlExportFolder.isEmpty()) {
        ctx.Report(QStringLiteral("Značka %1: není nastavena složka exportu.").arg(tag));
        return QString();
    }
    ctx.config.HtmlExportFolder = FileNames::AddTrailingBackslash(ctx.config.HtmlExportFolder);
    return ctx.config.HtmlExportFolder;
}

void MakeFolder(const TemplateContext& ctx, const TagAttributes& a) {
    const QString name = SafeName(ctx, a.name, a.text);
    const QString base = ExportFolder(ctx, a.name);
    if (name.isEmpty() || base.isEmpty()) return;
    // One level; an existing folder is fine.
    if (!QFileInfo(base + name).isDir() && !QDir().mkdir(base + name))
        ctx.Report(QStringLiteral("Značka %1: složku „%2“ se nepodařilo vytvořit.").arg(a.name, name));
}

void CopyFile(const TemplateContext& ctx, const TagAttributes& a) {
    const QString name = SafeName(ctx, a.name, a.text);
    const QString base = ExportFolder(ctx, a.name);
    if (name.isEmpty() || base.isEmpty()) return;
    ctx.config.ReportFilmHtmlFolder = FileNames::AddTrailingBackslash(ctx.config.ReportFilmHtmlFolder);
    const QString target = base + name;
    if (QFileInfo::exists(target)) return; // an existing target stays
    // A file in a sub-folder that no MKDIR made gets its folder here: the folder stays inside the export
    // folder, as the name does.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::copy(ctx.config.ReportFilmHtmlFolder + name, target))
        ctx.Report(QStringLiteral("Značka %1: soubor „%2“ se nepodařilo zkopírovat%3.")
                       .arg(a.name, name,
                            QFileInfo::exists(ctx.config.ReportFilmHtmlFolder + name)
                                ? QString()
                                : QStringLiteral(" (ve složce šablony není)")));
}

QString Evaluate(const TemplateContext& ctx, const TagAttributes& a, bool templateInfo,
                 bool convertLineBreaks, bool resizeBooklet) {
    if (!a.hasName) return QString();
    TDataOut& d = ctx.out;
    const QString& name = a.name;
    if (const auto plain = PlainTags().constFind(name); plain != PlainTags().constEnd())
        return (d.*plain.value()).toHtmlEscaped();
    if (const auto address = AddressTags().constFind(name); address != AddressTags().constEnd())
        return WebAddress(d.*address.value()).toHtmlEscaped();
    if (const auto crew = CrewTags().constFind(name); crew != CrewTags().constEnd())
        return d.CrewList(a.asLinks, a.separator, crew.value(), kHtml);
    if (const auto stat = StatisticsTags().constFind(name); stat != StatisticsTags().constEnd()) {
        EvaluateStatisticsTag(ctx.conn, d, ctx.config);
        return (d.*stat.value()).toHtmlEscaped();
    }
    if (name == QLatin1String("LINK_DETAIL")) return (d.id + QStringLiteral(".html")).toHtmlEscaped();
    if (name == QLatin1String("ZEME")) return d.CountryList(a.separator, kHtml);
    if (name == QLatin1String("OBSAH")) return ContentText(d.obsah, convertLineBreaks);
    if (name == QLatin1String("ZANR")) return d.GenreList(a.separator, kHtml);
    if (name == QLatin1String("TITULKY")) return d.SubtitleList(a.separator, kHtml);
    if (name == QLatin1String("ZVUKY")) return d.AudioList(a.separator, kHtml);
    if (name == QLatin1String("HERCI"))
        return d.CastList(a.asLinks, a.mainRolesOnly, a.withRoles, a.separator, kHtml);
    if (name == QLatin1String("REGION")) return RegionText(d);
    if (name == QLatin1String("OSCAR")) return d.oscar ? QStringLiteral("ANO") : QStringLiteral("NE");
    if (name == QLatin1String("SHLEDNUTO"))
        return d.shlednuto == QLatin1String("1") ? QStringLiteral("ANO") : QStringLiteral("NE");
    if (name == QLatin1String("BOOKLET"))
        return ExportBookletImage(ctx, d.id, TemplateEngine::LowerAscii(a.folder), resizeBooklet)
            .toHtmlEscaped();
    if (name == QLatin1String("OBAL"))
        return ExportCoverImages(ctx, d.id, TemplateEngine::LowerAscii(a.folder), resizeBooklet)
            .toHtmlEscaped();
    if (name == QLatin1String("FILMY_NA_MEDIU"))
        return FilmsOnMediumText(ctx.conn, d.medium_id, a.separator, kHtml);
    if (name == QLatin1String("FILE_DETAIL")) {
        ctx.config.ReportFilmHtmlFolder = FileNames::AddTrailingBackslash(ctx.config.ReportFilmHtmlFolder);
        return QString();
    }
    if (name == QLatin1String("MKDIR")) {
        MakeFolder(ctx, a);
        return QString();
    }
    if (name == QLatin1String("COPY")) {
        CopyFile(ctx, a);
        return QString();
    }
    if (name == QLatin1String("AUTORSTYLU")) return templateInfo ? a.text : QString();
    if (name == QLatin1String("LISTA")) return templateInfo ? TemplateEngine::NavigationMarker() : QString();
    return QString();
}

} // namespace

void TemplateContext::Report(const QString& text) const {
    if (problems && !problems->contains(text)) problems->append(text);
}

QString EvaluateDetailTag(const TemplateContext& ctx, const QString& tagText, bool templateInfo,
                          bool convertLineBreaks, bool resizeBooklet) {
    return Evaluate(ctx, TemplateEngine::ParseAttributes(tagText), templateInfo, convertLineBreaks,
                    resizeBooklet);
}

QString EvaluateListTag(const TemplateContext& ctx, const QString& filmId, const QString& tagText,
                        QStringList& uploadList) {
    const TagAttributes a = TemplateEngine::ParseAttributes(tagText);
    if (!a.hasName) return QString();
    const QString subfolder = TemplateEngine::LowerAscii(a.folder);
    if (a.name == QLatin1String("BOOKLET")) {
        const QString folder = PictureTargetFolder(ctx, a.name, subfolder);
        if (folder.isEmpty()) return QString();
        // The booklet the detail pass wrote, looked for where it wrote it; the upload takes the relative name
        // from the export folder.
        const QString name = QStringLiteral("b_") + filmId + QStringLiteral(".jpg");
        const QString sub = TemplateEngine::SafeRelativePath(subfolder, true);
        if (QFile::exists(folder + name))
            uploadList.append(sub.isEmpty() ? name : sub + QLatin1Char('/') + name);
        return QString();
    }
    if (a.name == QLatin1String("OBAL")) {
        QString copied;
        const QString value = ExportCoverImages(ctx, filmId, subfolder, true, &copied);
        if (!copied.isEmpty()) uploadList.append(copied);
        return value.toHtmlEscaped();
    }
    if (a.name == QLatin1String("MKDIR")) {
        const QString name = SafeName(ctx, a.name, a.text);
        if (!name.isEmpty()) uploadList.append(QStringLiteral("##MKDIR") + name);
        return QString();
    }
    if (a.name == QLatin1String("COPY")) {
        // Only a file the detail pass did copy goes to the upload; a failed copy is among the problems.
        const QString name = SafeName(ctx, a.name, a.text);
        if (!name.isEmpty() && !ctx.config.HtmlExportFolder.isEmpty() &&
            QFileInfo::exists(FileNames::AddTrailingBackslash(ctx.config.HtmlExportFolder) + name))
            uploadList.append(name);
        return QString();
    }
    return QString();
}

QString RenderDetailTemplate(const TemplateContext& ctx, QString& holder, const QString& templatePath,
                             const QString& outputPath, bool convertLineBreaks, bool resizeBooklet) {
    holder = TemplateEngine::ReadTemplateFile(templatePath);
    ctx.config.StatisticsStale = true;
    holder = TemplateEngine::ReplaceTags(holder, [&](const QString& tag) {
        return EvaluateDetailTag(ctx, tag, false, convertLineBreaks, resizeBooklet);
    });
    const QString fallback = ctx.config.DetailTempFile;
    const QString target = outputPath.isEmpty() ? fallback : outputPath;
    if (!TemplateEngine::WriteUtf8WithBom(target, holder) && !fallback.isEmpty()) {
        QFile::remove(fallback);
        TemplateEngine::WriteUtf8WithBom(fallback, holder);
    }
    return holder;
}

QString RenderDetailPart(const TemplateContext& ctx, const QString& holder, int part, bool resizeBooklet,
                         const QString& navigationText) {
    auto render = [&](const QString& text, bool templateInfo, bool convertLineBreaks) {
        return TemplateEngine::ReplaceTags(text, [&](const QString& tag) {
            return EvaluateDetailTag(ctx, tag, templateInfo, convertLineBreaks, resizeBooklet);
        });
    };
    switch (part) {
    case 0:
        // Each page of an export starts with its header: the totals it shows are those of now.
        ctx.config.StatisticsStale = true;
        return TemplateEngine::HasHeader(holder) ? render(TemplateEngine::HeaderText(holder), false, false)
                                                 : QString();
    case 1:
        return render(TemplateEngine::BodyText(holder), false, true);
    case 2:
        if (!TemplateEngine::HasFooter(holder)) return QString();
        return TemplateEngine::ReplaceNavigationMarker(
            render(TemplateEngine::FooterText(holder), true, false), navigationText);
    default:
        return QString();
    }
}

QString RenderListTemplate(const TemplateContext& ctx, const QString& holder, int part, const QString& filmId,
                           QStringList& uploadList) {
    auto render = [&](const QString& text) {
        return TemplateEngine::ReplaceTags(
            text, [&](const QString& tag) { return EvaluateListTag(ctx, filmId, tag, uploadList); });
    };
    switch (part) {
    case 0:
        return TemplateEngine::HasHeader(holder) ? render(TemplateEngine::HeaderText(holder)) : QString();
    case 1:
        return render(TemplateEngine::BodyText(holder));
    default:
        return QString();
    }
}
