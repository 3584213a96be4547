/*
 * Checks how TKvlData turns the service's tagged text into film fields, and how its text helpers
 * behave at their edges. A value travels as "%#%tag#value$$"; in lists of people each entry ends
 * with "%%" and carries its id after "@ID" and its role after "@ROLE". SetAnswer has to come
 * before Parse, and the fields are compared only after both. No TKvlData is shared between tests,
 * so they can run in any order.
 */
#include "online/KvlData.h"
#include "platform/TextEncoding.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {
// A record parsed from an answer made of the given tagged text.
struct Parsed {
    // The member data is declared below but is already built when this body runs, so the answer
    // can be set and parsed at once.
    explicit Parsed(const QString& answer, const QString& id = QStringLiteral("1")) {
        data.SetAnswer(answer, id);
        data.Parse();
    }
    TKvlData data{QStringLiteral("https://kvl.example")};
};

// Builds one closed list with entries numbered from 1, so a test can tell by name or id which
// entries were kept. For "rezie", 1 and no role it gives "%#%rezie#Jméno 1@ID1%%$$".
QString People(const QString& key, int count, bool withRole) {
    QString list = QStringLiteral("%#%") + key + QLatin1Char('#');
    for (int i = 1; i <= count; ++i) {
        list += QStringLiteral("Jméno %1@ID%1").arg(i);
        if (withRole) list += QStringLiteral("@ROLErole %1").arg(i);
        list += QStringLiteral("%%");
    }
    return list + QStringLiteral("$$");
}
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows, and its partner
// then runs once per row, fetching the columns by name. Q_OBJECT in a .cpp file is why the
// generated .moc is included at the end.
class KvlDataTest : public QObject {
    Q_OBJECT
private slots:
    // The service's answer as it comes: windows-1250 bytes with HTML in the values, numeric references, an
    // empty original name, placeholder pictures and genres, a cast list whose last entry lacks its "%%".
    void parsesAFilmAnswer() {
        QFile file(QStringLiteral(TAVRINO_SOURCE_DIR "/tests/online/fixtures/film-pelisky.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        TKvlData d(QStringLiteral("https://kvl.example"));
        d.SetAnswer(FromWindows1250(file.readAll()), QStringLiteral("4711"));
        d.Parse();

        QCOMPARE(d.Name, QStringLiteral("Pelíšky  (1999)"));
        // The empty original name falls back to the film's name.
        QCOMPARE(d.OriginalName, d.Name);
        QCOMPARE(d.Year, QStringLiteral("1999"));
        QCOMPARE(d.Length, QStringLiteral("115"));
        QCOMPARE(d.Distributor, QStringLiteral("Bontonfilm"));
        QCOMPARE(d.Rating, QStringLiteral("7,85"));
        QCOMPARE(d.Descriptions[0], QStringLiteral("Vánoce  1967, Praha"));
        QCOMPARE(d.Descriptions[1], QStringLiteral("é|A|&#1114112;|&#12a;|&eacute;|&#0;|&#xD800;|α"));
        QCOMPARE(d.Descriptions[2], QString());

        QCOMPARE(d.PictureCount, 2);
        // Pictures 2 and 4 move up to indexes 0 and 1, so an index is not the number in the tag.
        QCOMPARE(d.PictureUrls[0], QStringLiteral("http://127.0.0.1/img/2.jpg"));
        QCOMPARE(d.PictureUrls[1], QStringLiteral("http://127.0.0.1/img/4.jpg"));
        QCOMPARE(d.GenreCount, 2);
        QCOMPARE(d.Genres[0], QStringLiteral("Drama"));
        QCOMPARE(d.Genres[1], QStringLiteral("Komedie"));
        QCOMPARE(d.CountryCount, 1);
        QCOMPARE(d.Countries[0], QStringLiteral("Česko"));

        QCOMPARE(d.CastCount, 2);
        QCOMPARE(d.CastNames[0], QStringLiteral("Miroslav Donutil"));
        QCOMPARE(d.CastIds[0], QStringLiteral("101"));
        QCOMPARE(d.CastRoles[0], QStringLiteral("otec Šebek"));
        QCOMPARE(d.CastRoles[1], QStringLiteral("<i>Kraus</i>")); // people's texts stand as sent

        QCOMPARE(d.CrewCount, 3);
        const QStringList names{d.CrewNames[0], d.CrewNames[1], d.CrewNames[2]};
        QCOMPARE(names, QStringList({"Jan Hřebejk", "Petr Jarchovský", "Jan Malíř"}));
        QCOMPARE(d.CrewIds[2], QStringLiteral("7"));
        // A profession is a number standing for the list the person came from; crewLimit shows 5
        // for rezie, 1 for scenar and 4 for zvuk. The extra parentheses keep the commas in the
        // braces from splitting the macro's arguments.
        QCOMPARE((QList<int>{d.CrewProfessions[0], d.CrewProfessions[1], d.CrewProfessions[2]}),
                 (QList<int>{5, 1, 2}));

        QCOMPARE(d.OnlineId, QStringLiteral("4711"));
        // Page addresses join the site given to the constructor with the id given to SetAnswer.
        QCOMPARE(d.FilmPageUrl, QStringLiteral("https://kvl.example/film.php?id=4711"));
        QCOMPARE(d.CommentsPageUrl, QStringLiteral("https://kvl.example/film_komentare.php?id=4711"));
    }

    void rating_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rating");
        QTest::newRow("two decimals") << "7.85"
                                      << "7,85";
        QTest::newRow("leading point") << ".5"
                                       << ",5";
        QTest::newRow("no point") << "8"
                                  << "8";
        // Digits past the fourth are cut, not rounded: rounding 6.123456 would give 6,1235.
        QTest::newRow("at most four decimals") << "6.123456"
                                               << "6,1234";
        QTest::newRow("not a number") << "n/a"
                                      << "n/a";
    }
    void rating() {
        QFETCH(QString, value);
        QFETCH(QString, rating);
        QCOMPARE(Parsed(QStringLiteral("%#%hodnoceni#") + value + QStringLiteral("$$")).data.Rating, rating);
    }

    void cast_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lastRole");
        QTest::newRow("two closed entries") << "%#%hraje#A@ID1@ROLEr1%%B@ID2@ROLEr2%%$$" << 2 << "r2";
        // An entry counts only once its "%%" is found, so B is dropped and A stays the last one.
        QTest::newRow("second not closed") << "%#%hraje#A@ID1@ROLEr1%%B@ID2@ROLEr2$$" << 1 << "r1";
        QTest::newRow("only entry not closed") << "%#%hraje#A@ID1@ROLEr1$$" << 0 << "";
        // The closed entry in the following rezie list must not be taken for cast: the search for
        // "%%" has to stop at the end of its own list.
        QTest::newRow("empty list") << "%#%hraje#$$%#%rezie#X@ID9%%$$" << 0 << "";
        QTest::newRow("no list") << "%#%jmeno_filmu#X$$" << 0 << "";
        QTest::newRow("60 entries keep 48") << People(QStringLiteral("hraje"), 60, true) << 48 << "role 48";
    }
    void cast() {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(QString, lastRole);
        const Parsed p(answer);
        QCOMPARE(p.data.CastCount, count);
        // Rows without cast have no last entry, and count - 1 would index before the array.
        if (count > 0) {
            QCOMPARE(p.data.CastRoles[count - 1], lastRole);
            QCOMPARE(p.data.CastIds[count - 1], QString::number(count));
        }
    }

    // The crew runs on across the lists: up to 13, then only each later list's first entry.
    void crewLimit() {
        const Parsed p(People(QStringLiteral("rezie"), 20, false) +
                       People(QStringLiteral("scenar"), 2, false) + People(QStringLiteral("zvuk"), 3, false));
        // Of the 20 rezie entries 13 are kept, then one of the 2 from scenar and one of the 3 from
        // zvuk: 13 + 1 + 1 = 15.
        QCOMPARE(p.data.CrewCount, 15);
        QCOMPARE(p.data.CrewNames[12], QStringLiteral("Jméno 13"));
        QCOMPARE(p.data.CrewProfessions[12], 5);
        QCOMPARE(p.data.CrewNames[13], QStringLiteral("Jméno 1"));
        QCOMPARE(p.data.CrewProfessions[13], 1);
        QCOMPARE(p.data.CrewIds[14], QStringLiteral("1"));
        QCOMPARE(p.data.CrewProfessions[14], 4);
    }

    void numberedValuesCloseUp() {
        // The value "x" and the empty value are skipped without leaving a gap. Tags such as zeme1
        // and zeme10 share a beginning, so a lookup must match the whole tag, not just its start.
        const Parsed p(QStringLiteral("%#%zanr1#x$$%#%zanr2#Drama$$%#%zeme10#Francie$$%#%zeme1#$$"
                                      "%#%obrazek40#/img/40.jpg$$%#%obrazek4#/img/4.jpg$$"));
        QCOMPARE(p.data.GenreCount, 1);
        QCOMPARE(p.data.Genres[0], QStringLiteral("Drama"));
        QCOMPARE(p.data.CountryCount, 1);
        QCOMPARE(p.data.Countries[0], QStringLiteral("Francie"));
        QCOMPARE(p.data.PictureCount, 2);
        // Pictures follow their numbers, not their place in the answer, where 40 comes before 4.
        QCOMPARE(p.data.PictureUrls[0], QStringLiteral("/img/4.jpg"));
        QCOMPARE(p.data.PictureUrls[1], QStringLiteral("/img/40.jpg"));
    }

    void versionDownIsToldAndChangesNothing() {
        QStringList told;
        TKvlData d(QString(),
                   [&told](const QString& caption, const QString& text) { told << caption << text; });
        // The marker stands after a complete name record, so the check shows that it overrides
        // values that could have been read.
        d.SetAnswer(QStringLiteral("%#%jmeno_filmu#X$$ versiondown"), QStringLiteral("5"));
        d.Parse();
        // Caption and text are appended on each call, so exactly two strings also prove a single
        // notice.
        QCOMPARE(told, QStringList({"Oznámení", "Stáhněte si novější verzi, tato již není podporována"}));
        QCOMPARE(d.Name, QString());
        // Although SetAnswer was given id 5, a refused answer leaves no id behind.
        QCOMPARE(d.OnlineId, QString());
    }

    void numericReferences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("decimal and hexadecimal") << "caf&#233; &#x41;&#X42;"
                                                 << "café AB";
        // 128512 is 0x1F600, above 0xFFFF, so it takes two UTF-16 units in a QString.
        QTest::newRow("four UTF-8 bytes") << "&#128512;" << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("largest code point") << "&#x10FFFF;" << QString::fromUcs4(U"\U0010FFFF");
        // 1114112 is 0x110000, one past the largest code point.
        QTest::newRow("beyond the largest") << "&#1114112;"
                                            << "&#1114112;";
        // Twenty nines do not fit even in 64 bits, so the number must not wrap round into a valid
        // code point.
        QTest::newRow("huge number") << "&#99999999999999999999;"
                                     << "&#99999999999999999999;";
        QTest::newRow("letters in a decimal") << "&#12a;"
                                              << "&#12a;";
        QTest::newRow("no digits") << "&#;&#x;"
                                   << "&#;&#x;";
        QTest::newRow("named stays") << "&eacute;&amp;"
                                     << "&eacute;&amp;";
        QTest::newRow("zero stays") << "a&#0;b"
                                    << "a&#0;b";
        // 0xD800 and 57343 (0xDFFF) are the two ends of the surrogate range, which holds no
        // characters of its own.
        QTest::newRow("surrogate stays") << "&#xD800;&#57343;"
                                         << "&#xD800;&#57343;";
        QTest::newRow("; before the reference") << "a;b&#233;c"
                                                << "a;béc";
        // The broken "&#" is kept as text, but the reference that starts right after it is still
        // decoded.
        QTest::newRow("reference inside a broken one") << "x&#&#233;y"
                                                       << "x&#éy";
        QTest::newRow("no ;") << "&#233"
                              << "&#233";
    }
    void numericReferences() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        TKvlData d;
        QCOMPARE(d.DecodeNumericEntities(text), decoded);
    }

    void decodesBytesInPlace() {
        QByteArray bytes("a&#233;b&#0;");
        // With a null source the buffer is decoded onto itself. The result is the new length in
        // bytes: "a", two bytes for é, "b" and the four of "&#0;" make 8.
        QCOMPARE(DecodeHtmlEntitiesInPlace(bytes.data(), nullptr), 8);
        // The array still has its old size of 12, so the text is read through constData() up to
        // the new terminating zero. The expected literal is split because "\xA9b" would be read as
        // one longer hex escape.
        QCOMPARE(QByteArray(bytes.constData()), QByteArray("a\xC3\xA9"
                                                           "b&#0;"));
        char out[16];
        QCOMPARE(DecodeHtmlEntitiesInPlace(out, "&#x41;&amp"), 5);
        QCOMPARE(QByteArray(out), QByteArray("A&amp"));
    }

    void stripHtml_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("entities");
        QTest::addColumn<QString>("stripped");
        // Removing entities drops "&nbsp;" without putting a blank in its place, and drops the tab
        // too; the two blanks stay.
        QTest::newRow("tags, entity, tab, two blanks") << "<b>a&nbsp;b</b>\t  c" << true << "ab  c";
        QTest::newRow("four blanks become two") << "a    b     c" << true << "a  b  c";
        // With the flag off the tab survives as well as the entity; only the tags go.
        QTest::newRow("entities kept without removal") << "<p>a&nbsp;\tb</p>" << false << "a&nbsp;\tb";
        QTest::newRow("stray >") << "a > b" << false << "a  b";
        QTest::newRow("unclosed tag keeps its last character") << "ab<cd" << false << "abd";
        QTest::newRow("quot and hellip") << "&quot;x&quot;&hellip;" << true << "x";
    }
    void stripHtml() {
        QFETCH(QString, text);
        QFETCH(bool, entities);
        QFETCH(QString, stripped);
        TKvlData d;
        QString arg = text;
        QCOMPARE(d.StripHtml(arg, entities), stripped);
        // StripHtml rewrites its argument as well as returning the result, hence the copy in arg
        // and the second comparison.
        QCOMPARE(arg, stripped);
    }

    void textBetweenAndReplaceCount() {
        TKvlData d;
        // The text ends at the first "]" after the "[", and tags inside it are stripped.
        QCOMPARE(d.TextBetween(QStringLiteral("x[<b>a</b>]y]"), QStringLiteral("["), QStringLiteral("]")),
                 QStringLiteral("a"));
        // Both marks are present but in the wrong order, which gives an empty string just as
        // missing marks do.
        QCOMPARE(d.TextBetween(QStringLiteral("]x["), QStringLiteral("["), QStringLiteral("]")), QString());
        QCOMPARE(d.TextBetween(QStringLiteral("abc"), QStringLiteral("["), QStringLiteral("]")), QString());
        // Each round replaces the first match in the whole text, including text just inserted:
        // aaaa, baaaa, bbaaaa, bbbaaaa. Going on behind each replacement would give bababaa
        // instead.
        QCOMPARE(d.ReplaceCount(QStringLiteral("aaaa"), QStringLiteral("a"), QStringLiteral("ba"), 3),
                 QStringLiteral("bbbaaaa"));
        // A count above the number of matches simply ends when none is left.
        QCOMPARE(d.ReplaceCount(QStringLiteral("x-y-z"), QStringLiteral("-"), QStringLiteral("+"), 9),
                 QStringLiteral("x+y+z"));
    }
};

TAVRINO_TEST(KvlDataTest)
#include "KvlDataTest.moc"
