#include "pictures/DetailRules.h"

#include "settings/Messages.h"

#include <QLocale>
#include <QUrl>

namespace DetailRules {

bool OnlineLinksEnabled(const QString& onlineId) {
    bool ok = false;
    const qlonglong id = onlineId.trimmed().toLongLong(&ok);
    return ok && id > 0;
}

int IntOr(const QString& text, int def) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : def;
}

double RealOf(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

int StarCount(const QString& ownRating) {
    const int k = IntOr(ownRating, 0);
    return k >= 1 && k <= 5 ? k : 0;
}

std::array<int, 8> FlagPositions(const QString& flags) {
    std::array<int, 8> positions;
    positions.fill(-1);
    if (flags.size() < 8) return positions;
    int left = 283;
    for (int i = 0; i < 8; ++i) {
        if (flags.at(i) != QLatin1Char('1')) continue;
        positions[i] = left;
        left += 20;
    }
    return positions;
}

namespace {

const char* const DvdDescriptions[6] = {
    "1. USA, Kanada ",
    "2. Západní Evropa, Japonsko, Jižní Afrika ",
    "3. Jihovýchodní Asie ",
    "4. Austrálie, Jižní Amerika ",
    "5. Východní Evropa, Rusko, Afrika ",
    "6. Čína",
};

bool AllDvd(const Regions& r) {
    for (int i = 0; i < 6; ++i)
        if (!r[i]) return false;
    return true;
}

} // namespace

RegionText FilmRegion(const Regions& r) {
    static const char* const bluRay[3] = {
        "A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní Ásie ",
        "B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland ",
        "C. Rusko, Indie, Čína a zbytek světa ",
    };
    RegionText out;
    if (AllDvd(r)) {
        out.text = QStringLiteral("Bez omezení");
    } else {
        for (int i = 0; i < 6; ++i)
            if (r[i]) {
                out.hint += QString::fromUtf8(DvdDescriptions[i]);
                out.text += QString::number(i + 1) + QStringLiteral(". ");
            }
    }
    for (int i = 0; i < 3; ++i)
        if (r[6 + i]) {
            out.hint += QString::fromUtf8(bluRay[i]);
            out.text += QChar(u'A' + i) + QStringLiteral(" ");
        }
    return out;
}

RegionText MediumRegion(const Regions& r) {
    static const char* const bluRay[3] = {
        "A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní Ásie",
        "B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland",
        "C. Rusko, Indie, Čína a zbytek světa",
    };
    RegionText out;
    if (AllDvd(r)) {
        out.text = QStringLiteral("Bez omezení");
        return out;
    }
    for (int i = 0; i < 6; ++i)
        if (r[i]) {
            out.hint += QString::fromUtf8(DvdDescriptions[i]);
            out.text += QString::number(i + 1) + QStringLiteral(". ");
        }
    for (int i = 0; i < 3; ++i)
        if (r[6 + i]) {
            out.hint += QString::fromUtf8(bluRay[i]);
            out.text += QChar(u'A' + i) + QStringLiteral(". ");
        }
    return out;
}

SeenLine SeenLabel(const QString& seen, int count) {
    SeenLine line;
    if (seen != QLatin1String("1")) {
        line.text = MessageText(80);
        return line;
    }
    line.text = MessageText(79);
    if (count > 0) {
        line.dateVisible = true;
        line.text += QLatin1Char(' ') + QString::number(count) + QLatin1Char('x');
    }
    return line;
}

SeenButton SeenButtonOf(int seen, const QString& date, const QString& count) {
    SeenButton b;
    if (seen == 1) {
        b.caption = MessageText(81);
        b.imageIndex = 60;
        b.title = QStringLiteral("Shlédnuto");
        b.lines << QStringLiteral("Naposledy shlédnuto ") + date
                << QStringLiteral("Shlédnuto již ") + count + QLatin1Char('x');
    } else {
        b.caption = MessageText(89);
        b.imageIndex = 61;
        b.title = QStringLiteral("Neshlédnuto");
        b.lines << QStringLiteral("Dosud film nebyl shlédnut");
    }
    return b;
}

QString FilmFilePath(const QString& folder, const QString& file) {
    if (file.isEmpty()) return {};
    if (folder.isEmpty()) return file;
    const bool separated = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    return separated ? folder + file : folder + QLatin1Char('/') + file;
}

QString ServicePageAddress(const ServiceAccount& account, const QString& page, const QString& id) {
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return account.base + QStringLiteral(".php?akce=3&email=") + enc(account.email.toLower()) +
           QStringLiteral("&hash=") + enc(account.hash) + QStringLiteral("&verze=") + enc(account.version) +
           QStringLiteral("&kam=") + enc(page) + QStringLiteral("&id=") + enc(id);
}

QString FilmPageAddress(const QString& siteAddress, int onlineId) {
    QString site = siteAddress;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/film.php?id=") + QString::number(onlineId);
}

} // namespace DetailRules
