/*
 * Turns the text answer of a film request into the fields of a TKvlData. SetAnswer decodes the
 * numeric character references and keeps the text with its id; Parse, which must come after it,
 * cuts the text at its "%#%key#" and "$$" marks. Plain values pass through TextBetween and lose
 * their tags, while cast and crew lists are cut raw by PeopleList and split at "%%". The crew
 * lists share one set of arrays and one running count, so the order in which they are read decides
 * who gets in.
 */
#include "online/KvlData.h"

#include "settings/Messages.h"

#include <QByteArray>
#include <utility>

namespace {
// Gives -1 for a character that is no digit of the base. The closing zero byte is one of these, so
// the digit loop of the decoder cannot run past the end of the text.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Zero would cut the text where the result ends; surrogates are no characters and give broken UTF-8.
bool IsDecodable(quint32 value) {
    return value != 0 && !(value >= 0xD800 && value <= 0xDFFF) && value <= 0x10FFFF;
}

// The cast and crew texts stand in the answer as they are, tags and all.
QString Between(const QString& text, const QString& start, const QString& end) {
    const qsizetype s = text.indexOf(start);
    if (s < 0) return QString();
    const qsizetype from = s + start.size();
    // An empty end mark takes everything up to the end of the text; the cast role needs this,
    // being the last part of its entry.
    const qsizetype e = end.isEmpty() ? text.size() : text.indexOf(end, from);
    return e < 0 ? QString() : text.mid(from, e - from);
}

// The list of a people key: the text behind "%#%key#" up to the first "$$"; null when the key is missing.
QString PeopleList(const QString& answer, const QString& key) {
    const QString start = QStringLiteral("%#%") + key + QLatin1Char('#');
    const qsizetype at = answer.indexOf(start);
    if (at < 0) return QString();
    QString list = answer.mid(at + start.size());
    const qsizetype end = list.indexOf(QLatin1String("$$"));
    if (end >= 0) list.truncate(end);
    // Null is kept for a missing key, so a key with nothing behind it comes back empty but not
    // null.
    if (list.isNull()) list = QLatin1String("");
    return list;
}
} // namespace

// Works in place because the write position never overtakes the read position: the shortest
// reference giving one byte has four characters ("&#9;"), and those giving two to four bytes are
// longer still.
int DecodeHtmlEntitiesInPlace(char* destination, const char* source) {
    const char* s = source ? source : destination;
    char* d = destination;
    while (*s) {
        if (s[0] == '&' && s[1] == '#') {
            const char* p = s + 2;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex) ++p;
            quint32 value = 0;
            bool overflow = false;
            int digits = 0;
            for (int dv; (dv = DigitValue(*p, hex)) >= 0; ++p, ++digits) {
                // Digits after an overflow are still passed over, so that p reaches the semicolon,
                // but no longer added. The value is at most 0x10FFFF before each step, so the
                // multiplication fits into 32 bits.
                if (!overflow) {
                    value = value * (hex ? 16 : 10) + quint32(dv);
                    overflow = value > 0x10FFFF;
                }
            }
            if (digits > 0 && *p == ';' && !overflow && IsDecodable(value)) {
                // UTF-8 by size of the value: "&#269;" is 0x10D and becomes the two bytes C4 8D.
                if (value < 0x80) {
                    *d++ = char(value);
                } else if (value < 0x800) {
                    *d++ = char(0xC0 | (value >> 6));
                    *d++ = char(0x80 | (value & 0x3F));
                } else if (value < 0x10000) {
                    *d++ = char(0xE0 | (value >> 12));
                    *d++ = char(0x80 | ((value >> 6) & 0x3F));
                    *d++ = char(0x80 | (value & 0x3F));
                } else {
                    *d++ = char(0xF0 | (value >> 18));
                    *d++ = char(0x80 | ((value >> 12) & 0x3F));
                    *d++ = char(0x80 | ((value >> 6) & 0x3F));
                    *d++ = char(0x80 | (value & 0x3F));
                }
                s = p + 1;
                continue;
            }
        }
        *d++ = *s++;
    }
    *d = '\0';
    return int(d - destination);
}

TKvlData::TKvlData(QString site, Notifier notify) : site_(std::move(site)), notify_(std::move(notify)) {}

QString TKvlData::TextBetween(const QString& text, const QString& start, const QString& end) {
    QString part = Between(text, start, end);
    return StripHtml(part, true);
}

QString TKvlData::StripHtml(QString& text, bool removeEntityWords) {
    QString out;
    out.reserve(text.size());
    bool inTag = false;
    for (const QChar c : std::as_const(text)) {
        if (inTag) {
            if (c == QLatin1Char('>')) inTag = false;
        } else if (c == QLatin1Char('<')) {
            inTag = true;
        } else {
            out += c;
        }
    }
    if (inTag) out += text.back();
    out.remove(QLatin1Char('>'));
    if (removeEntityWords) {
        out.remove(QLatin1String("&nbsp;"));
        out.remove(QLatin1String("&quot;"));
        out.remove(QLatin1String("&hellip;"));
        out.remove(QLatin1Char('\t'));
        // Blanks are counted after the removals, so those brought together by a dropped "&nbsp;"
        // or tab form one run; a run of five leaves two.
        QString shrunk;
        shrunk.reserve(out.size());
        int run = 0;
        for (const QChar c : std::as_const(out)) {
            run = c == QLatin1Char(' ') ? run + 1 : 0;
            if (run <= 2) shrunk += c;
        }
        out = shrunk;
    }
    text = out;
    return out;
}

void TKvlData::SetAnswer(const QString& answer, const QString& id) {
    // Decoding before Parse means that a tag written as "&#60;b&#62;" is a real tag by the time
    // TextBetween strips it.
    Answer = DecodeNumericEntities(answer);
    AnswerId = id;
}

QString TKvlData::ReplaceCount(const QString& text, const QString& oldText, const QString& newText,
                               int count) {
    QString out = text;
    // An empty oldText would be found at position 0 each time and put newText in front again and
    // again, so it ends the loop at once.
    for (int i = 0; i < count && !oldText.isEmpty(); ++i) {
        const qsizetype at = out.indexOf(oldText);
        if (at < 0) break;
        out.replace(at, oldText.size(), newText);
    }
    return out;
}

QString TKvlData::DecodeNumericEntities(const QString& text) {
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype amp = text.indexOf(QLatin1String("&#"), from);
        if (amp < 0) break;
        const qsizetype semi = text.indexOf(QLatin1Char(';'), amp);
        // Without a further semicolon no later reference can be complete; the rest is appended
        // unchanged below.
        if (semi < 0) break;
        result += QStringView(text).mid(from, amp - from);
        // The piece may hold more than one "&#": in "&# x &#65;" it runs to the only semicolon,
        // and the decoder keeps the first part and turns the second into "A".
        QByteArray reference = QStringView(text).mid(amp, semi - amp + 1).toUtf8();
        const int length = DecodeHtmlEntitiesInPlace(reference.data(), nullptr);
        result += QString::fromUtf8(reference.constData(), length);
        from = semi + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

void TKvlData::Parse() {
    if (Answer.contains(QLatin1String("versiondown"))) {
        // The fields, OnlineId among them, stay as they were before the call.
        if (notify_) notify_(MessageText(20), MessageText(48));
        return;
    }
    const auto value = [this](const QString& key) {
        // The "#" behind the key keeps "obrazek1" from matching "obrazek10". A value whose "$$" is
        // missing comes out empty, whereas PeopleList then takes the rest of the answer.
        return TextBetween(Answer, QStringLiteral("%#%") + key + QLatin1Char('#'), QStringLiteral("$$"));
    };
    Name = value(QStringLiteral("jmeno_filmu"));
    OriginalName = value(QStringLiteral("originalni_jmeno"));
    if (OriginalName.isEmpty()) OriginalName = Name;
    Year = value(QStringLiteral("rok"));
    // Here the number stands before the word ("1popis" to "5popis"), and an empty description
    // keeps its place.
    for (int i = 0; i < 5; ++i)
        Descriptions[i] = value(QString::number(i + 1) + QStringLiteral("popis"));
    Length = value(QStringLiteral("delka"));
    Distributor = value(QStringLiteral("distributor"));
    Rating = value(QStringLiteral("hodnoceni"));
    const qsizetype point = Rating.indexOf(QLatin1Char('.'));
    // Keeps at most four decimals: "7.85123" becomes "7,8512".
    if (point >= 0) Rating = Rating.left(point) + QLatin1Char(',') + Rating.mid(point + 1, 4);

    // Values of one character or none are placeholders of the service; the numbering closes up.
    const auto numbered = [&](const QString& key, auto& target, int& count) {
        count = 0;
        for (int i = 1; i <= int(target.size()); ++i) {
            const QString v = value(key + QString::number(i));
            // The count never gets ahead of i, so the index stays inside the array; entries from
            // the count on are not to be read.
            if (v.size() > 1) target[count++] = v;
        }
    };
    numbered(QStringLiteral("obrazek"), PictureUrls, PictureCount);
    numbered(QStringLiteral("zanr"), Genres, GenreCount);
    numbered(QStringLiteral("zeme"), Countries, CountryCount);

    // Cast: "name@IDid@ROLErole%%" each; an entry without its closing "%%" is not one.
    QString list = PeopleList(Answer, QStringLiteral("hraje"));
    for (bool first = true; !list.isNull() && CastCount < int(CastNames.size()); first = false) {
        const qsizetype close = list.indexOf(QLatin1String("%%"));
        if (close < 0) break;
        // With a count starting at 0, the 49th entry ends the loop.
        if (!first && CastCount + 1 > MaxCast) break;
        const QString entry = list.left(close);
        const qsizetype at = entry.indexOf(QLatin1Char('@'));
        CastNames[CastCount] = at < 0 ? entry : entry.left(at);
        // From "A@ID12@ROLEking" come the name "A", the id "12" and the role "king"; without
        // "@ROLE" the id stays empty as well.
        CastIds[CastCount] = Between(entry, QStringLiteral("@ID"), QStringLiteral("@ROLE"));
        CastRoles[CastCount] = Between(entry, QStringLiteral("@ROLE"), QString());
        ++CastCount;
        list = list.mid(close + 2);
    }

    // Directors come first and can fill all 13 places; the five lists after them then add one name
    // each, 18 at most in arrays of 30. Profession 5 lies outside TakeCrew, whose indexes end at
    // 4; the director's choice is TakeDirector.
    ReadCrewList(QStringLiteral("rezie"), 5);
    ReadCrewList(QStringLiteral("scenar"), 1);
    ReadCrewList(QStringLiteral("namet"), 0);
    ReadCrewList(QStringLiteral("kamera"), 2);
    ReadCrewList(QStringLiteral("hudba"), 3);
    ReadCrewList(QStringLiteral("zvuk"), 4);

    OnlineId = AnswerId;
    FilmPageUrl = site_ + QStringLiteral("/film.php?id=") + OnlineId;
    CommentsPageUrl = site_ + QStringLiteral("/film_komentare.php?id=") + OnlineId;
}

// Crew: "name@IDid%%" each. Every list's first entry is taken; further ones only while the crew stays within
// 13, so the later professions keep at least their first name.
void TKvlData::ReadCrewList(const QString& key, int profession) {
    QString list = PeopleList(Answer, key);
    for (bool first = true; !list.isNull() && CrewCount < int(CrewNames.size()); first = false) {
        const qsizetype close = list.indexOf(QLatin1String("%%"));
        if (close < 0) break;
        if (!first && CrewCount + 1 > MaxCrewBeyondFirst) break;
        const QString entry = list.left(close);
        const qsizetype at = entry.indexOf(QLatin1Char('@'));
        CrewNames[CrewCount] = at < 0 ? entry : entry.left(at);
        // Skips the three characters of "@ID"; with no role behind it, the id is the rest of the
        // entry.
        CrewIds[CrewCount] = at < 0 ? QString() : entry.mid(at + 3);
        CrewProfessions[CrewCount] = profession;
        ++CrewCount;
        list = list.mid(close + 2);
    }
}
