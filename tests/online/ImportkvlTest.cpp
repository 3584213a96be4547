/*
 * Checks the import of a film collection from the online service into the database, from the rules
 * for ratings, names and the list up to whole runs. A run asks for a token, fetches and parses the
 * list, fetches a record for films with an online id, each after a token of its own, and writes
 * the rows film by film before a closing message. The fake service supplies answers and failures
 * and keeps the requests, while SQL on the window's connection shows what was written. Some tests
 * call ImportFilms directly with Sources, whose functions and date they can replace.
 */
#include "online/Importkvl.h"
#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "online/ImportkvlRules.h"
#include "online/KvlData.h"
#include "online/ServiceRequests.h"
#include "platform/TextEncoding.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QPushButton>
#include <QTest>
#include <limits>

using namespace KvlImport;
using TestDb::Count;
using TestDb::Rows;
using TestDb::Value;

namespace {

// The service's texts are sent in this code page, which the XML declaration in ListXml also names.
QByteArray Cp1250(const QString& text) {
    return ToWindows1250(text);
}

// One film of a collection list; an empty online id leaves the element out.
QString ListFilmXml(const QString& kvlId, const QString& cislo, const QString& name) {
    // The element names mix upper and lower case on purpose of the parser's rule that case does
    // not matter. The name goes raw into a CDATA section and escaped into orig_nazev, so "Tom &
    // Jerry" is read both ways.
    QString x = QStringLiteral("<film>");
    if (!kvlId.isEmpty()) x += QStringLiteral("<kvl_id>%1</kvl_id>").arg(kvlId);
    x += QStringLiteral("<CISLO>%1</CISLO><Nazev><![CDATA[%2]]></Nazev><orig_nazev>%3 (orig)</orig_nazev>"
                        "<shlednuto>1</shlednuto><zvuky>5.1 Česky</zvuky><titulky>Česky, Anglicky</titulky>"
                        "<typ>DVD</typ><pujceno>0</pujceno></film>")
             .arg(cislo, name, name.toHtmlEscaped());
    return x;
}

QByteArray ListXml(const QStringList& films) {
    // Encoded as a whole after joining, so the bytes agree with the declared encoding.
    return Cp1250(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><filmoteka>") +
                  films.join(QString()) + QStringLiteral("</filmoteka>"));
}

// A film record of the service with two genres (one new), two countries (one unknown), crew of two
// professions, four actors and a cover.
QByteArray FilmRecord(const QString& name, const QString& picture) {
    // Each value is written as %#%key#value$$, and people inside one are separated by %%. The text
    // is joined with + because arg() would take the %1 in %1popis for a placeholder. The cast
    // covers a single name, a name of three words, an id that is no number and a role with an
    // apostrophe.
    return Cp1250(
        QStringLiteral("%#%jmeno_filmu#") + name +
        QStringLiteral("$$\n%#%rok#1999$$\n%#%delka#115$$\n%#%hodnoceni#7.99$$\n%#%1popis#Vánoce$$\n"
                       "%#%zanr1#Komedie$$\n%#%zanr2#Nový žánr$$\n"
                       "%#%zeme1#Česká republika$$\n%#%zeme2#Atlantida$$\n"
                       "%#%hraje#Miroslav Donutil@ID101@ROLEotec Šebek%%Bolek@ID102@ROLEsyn%%"
                       "Jan Karel Novák@ID103@ROLEd'Artagnan%%Eva Holubová@IDx@ROLEmáma%%$$\n"
                       "%#%rezie#Jan Hřebejk@ID5%%$$\n%#%scenar#Petr Jarchovský@ID6%%$$\n"
                       "%#%obrazek1#") +
        picture + QStringLiteral("$$\n"));
}

// Points the import at the running fake service, so the service has to be built first. Time limits
// keep their defaults unless a test changes them.
struct ServiceConfig : TMyAppConfig {
    explicit ServiceConfig(const FakeKvlService& service) {
        ServiceBaseUrl = service.BaseUrl();
        ServiceEmail = QStringLiteral("jan@example.cz");
        ServicePassword = QStringLiteral("heslo");
    }
};

// Counts by text contained in the request target, so the caller has to pass enough of it to be
// unambiguous.
int Requests(const FakeKvlService& service, const QByteArray& akce) {
    int n = 0;
    for (const auto& r : service.Requests())
        if (r.target.contains(akce)) ++n;
    return n;
}

int FilmRequests(const FakeKvlService& service) {
    // The ampersand closes the number; without it akce=20 would be counted too.
    return Requests(service, "akce=2&");
}

} // namespace

class ImportkvlTest : public QObject {
    Q_OBJECT
private slots:
    void values_data() {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("value");
        // The stored rating is ten times the one shown, cut and not rounded: 7,99 becomes 79. Text
        // that is no number becomes 0.
        QTest::newRow("7,5") << "7,5"
                             << "75";
        QTest::newRow("7,99 drops the fraction") << "7,99"
                                                 << "79";
        QTest::newRow("whole") << "8"
                               << "80";
        QTest::newRow(",5") << ",5"
                            << "5";
        QTest::newRow("no number") << "abc"
                                   << "0";
        QTest::newRow("empty") << ""
                               << "0";
    }
    void values() {
        QFETCH(QString, rating);
        QFETCH(QString, value);
        QCOMPARE(RatingValue(rating), value);
    }

    void names() {
        QString first, surname;
        // The last word is the surname and all words before it are the first name.
        SplitName("Jan Karel Novák", &first, &surname);
        QCOMPARE(first + "|" + surname, QString::fromUtf8("Jan Karel|Novák"));
        // A single word is taken as the surname; the first name left from the previous call is
        // replaced by an empty one.
        SplitName("Bolek", &first, &surname);
        QCOMPARE(first + "|" + surname, QString("|Bolek"));
        QStringList words;
        // The first name stops after 21 words, so of 24 words the last three together form the
        // surname.
        for (int i = 1; i <= 24; ++i)
            words << QString::number(i);
        SplitName(words.join(' '), &first, &surname);
        QCOMPARE(surname, QString("22 23 24"));
    }

    // Children by their name in upper case, only the first 22 of a film; numbers that are none.
    void listParsing() {
        // These 21 fillers follow three real children of the second film, which puts its nazev at
        // place 25, beyond the limit of 22.
        QString children;
        for (int i = 0; i < 21; ++i)
            children += QStringLiteral("<x%1>v</x%1>").arg(i);
        const QString answer =
            QStringLiteral("<r><f><Kvl_Id>12</Kvl_Id><NAZEV>A &amp; B</NAZEV></f>"
                           "<f><kvl_id>x</kvl_id><cislo>abc</cislo><shlednuto>ano</shlednuto>") +
            children + QStringLiteral("<nazev>late</nazev></f><f/><f><cislo> 9 </cislo></f></r>");
        // The same list is reused for the next parse, which therefore also shows that old films
        // are cleared.
        QList<ListFilm> films;
        QString error;
        QVERIFY(ParseCollection(answer, &films, &error));
        QCOMPARE(films.size(), 4);
        QCOMPARE(films[0].kvlId, QString("12"));
        QCOMPARE(films[0].nazev, QString("A & B"));
        // A film without a usable number takes its place in the list: the first has none and gets
        // 1, the second has "abc" and gets 2.
        QCOMPARE(films[0].cislo, QString("1"));
        // Text where a number belongs becomes 0, for the online id as for the seen mark.
        QCOMPARE(films[1].kvlId, QString("0"));
        QCOMPARE(films[1].cislo, QString("2"));
        QCOMPARE(films[1].shlednuto, QString("0"));
        QVERIFY(films[1].nazev.isEmpty()); // the 25th child is not read
        // The empty third film still counts as a film, and blanks around a number are dropped.
        QCOMPARE(films[3].cislo, QString("9"));

        // A well-formed answer without films is a success with an empty list, unlike the broken
        // answers below.
        QVERIFY(ParseCollection("<root/>", &films, &error));
        QVERIFY(films.isEmpty());
        // Wrong nesting, no text at all, plain text and a document cut short. The error is cleared
        // before each, so a text left from the previous one cannot pass for a new one.
        for (const char* broken : {"<r><f><nazev>x</f></r>", "", "Err: not logged in", "<r><f></f>"}) {
            error.clear();
            QVERIFY2(!ParseCollection(QString::fromLatin1(broken), &films, &error), broken);
            QVERIFY(!error.isEmpty());
        }
    }

    // Three films, the second without an online id: three media, three films, one booklet row each; only
    // the first and third are completed from the service, the first with its cover.
    void importsThreeFilms_data() { TestEnv::AddProviderRows(); }
    void importsThreeFilms() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        {
            // The tables are made on a connection that ends with this block, before the window
            // opens the same database.
            Connection conn;
            QString error;
            // Either step can fail, so the message joins the error of the fixture with that of the
            // connection.
            QVERIFY2(conn.Open(tmp.Connection(), true) && FilmFixture::CreateWithCodeLists(conn, &error),
                     qPrintable(error + conn.LastError()));
        }
        TestDb::Window w;
        QVERIFY(w.Open(tmp));
        Connection& conn = *w.db->UniDatabase;

        FakeKvlService service;
        // The second film has no online id and the third has a number that is none, so the
        // expected values below are 0 for the id and 3 for the number.
        service.SetList(13,
                        ListXml({ListFilmXml("101", "1", QString::fromUtf8("Pelíšky")),
                                 ListFilmXml("", "2", "Tom & Jerry"), ListFilmXml("103", "abc", "Kolja")}));
        service.SetFilm("101", FilmRecord(QString::fromUtf8("Pelíšky"), service.SiteUrl() + "/img/1.jpg"));
        service.SetFilm("103", FilmRecord("Kolja", service.SiteUrl() + "/img/2.jpg"));
        service.SetPicture(1, ImageBytes(16, 24, Qt::darkBlue));
        // Bytes that are no image: the third film has to be completed without its cover.
        service.SetPicture(2, "no picture at all");
        ServiceConfig config(service);

        TFimportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        // The scripted OK answers the question before the import; later messages are closed
        // automatically.
        script.Button(QMessageBox::Ok).AutoOkMessages();
        dialog.SBimportClick();
        QCOMPARE(script.MessageTexts().value(1), QString::fromUtf8("Import proběhl v pořádku."));
        QCOMPARE(script.Asked.value(1).caption, QString::fromUtf8("Import filmotéky z KVL"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.PB->isVisible());
        // The buttons are locked during the run and have to be usable again after it.
        QVERIFY(dialog.SBimport->isEnabled() && dialog.SBstorno->isEnabled());

        // Sorting by id gives the order of writing, which is the order of the list.
        QCOMPARE(Rows(conn, "select nazev from medium order by id"),
                 QString::fromUtf8("Pelíšky|Tom & Jerry|Kolja"));
        QCOMPARE(Rows(conn, "select cislo from medium order by id"), QString("1|2|3"));
        QCOMPARE(Rows(conn, "select kvl_id from film order by id"), QString("101|0|103"));
        QCOMPARE(Rows(conn, "select cislo from film order by id"), QString("1|2|3"));
        QCOMPARE(Rows(conn, "select original_nazev from film order by id"),
                 QString::fromUtf8("Pelíšky (orig)|Tom & Jerry (orig)|Kolja (orig)"));
        QCOMPARE(Count(conn, "select count(*) from film f join medium m on f.medium_id=m.id"), 3);
        // A booklet row is written even when there is no cover; jebooklet below tells which film
        // really has a picture.
        QCOMPARE(Rows(conn, "select count(*) from booklet group by film_id order by film_id"),
                 QString("1|1|1"));
        QCOMPARE(Rows(conn, "select jebooklet from film order by id"), QString("1|0|0"));
        const QString first = TestDb::FirstId(conn, "film");
        QVERIFY(!conn.ReadPicture("booklet", "booklet", "film_id=" + first).isEmpty());

        // The completed film: values of the record, its links; the second film has none of them.
        QCOMPARE(Rows(conn, "select hodnoceni from film where kvl_id>0 order by id"), QString("79|79"));
        QCOMPARE(Value(conn, "select rok from film where id=" + first), QString("1999"));
        QCOMPARE(Value(conn, "select delka from film where id=" + first), QString("115"));
        // The film keeps its genres as joined text as well as in f_zanr, including the one that
        // had to be added.
        QCOMPARE(Value(conn, "select zanr from film where id=" + first),
                 QString::fromUtf8("Komedie, Nový žánr"));
        QCOMPARE(Value(conn, "select rezie from film where id=" + first), QString::fromUtf8("Jan Hřebejk"));
        // A person without a first name still gets the blank between the two names, which explains
        // the two blanks before Bolek.
        QCOMPARE(Value(conn, "select herci from film where id=" + first),
                 QString::fromUtf8("Miroslav Donutil,  Bolek, Jan Karel Novák, Eva Holubová"));
        // Two links for each completed film. The database held no films before, so the third film
        // has id 3, and the second does not appear.
        QCOMPARE(Rows(conn, "select film_id from f_zanr order by film_id"), first + "|" + first + "|3|3");
        QCOMPARE(Count(conn, "select count(*) from c_zanr where nazev='Nový žánr'"), 1);
        // A country the catalogue does not know is not linked, as in every import.
        QCOMPARE(Rows(conn, "select zeme_id from f_zeme where film_id=" + first + " order by zeme_id"),
                 QString("58"));
        // The order by surname is Bolek, Donutil, Holubová, Novák, so the one row without the mark
        // is Holubová, the last of the cast in the record.
        QCOMPARE(Rows(conn, "select hlavni from f_herci h join lide l on h.lide_id=l.id where film_id=" +
                                first + " order by l.prijmeni"),
                 QString("1|1|0|1"));
        // The apostrophe has to come through the SQL unchanged.
        QCOMPARE(
            Value(conn, "select role from f_herci h join lide l on h.lide_id=l.id where prijmeni='Novák'"),
            QString("d'Artagnan"));
        QCOMPARE(Value(conn, "select jmeno from lide where prijmeni='Novák'"), QString("Jan Karel"));
        // The record gives IDx for her, and an id that is no number is stored as 0.
        QCOMPARE(Value(conn, "select kvl_id from lide where prijmeni='Holubová'"), QString("0"));
        // People of the second completion are the same rows.
        QCOMPARE(Count(conn, "select count(*) from lide"), 6);
        // One director and one writer per completed film; with the four actors they make up the
        // six people counted above.
        QCOMPARE(Rows(conn, "select count(*) from f_lide group by film_id order by film_id"), QString("2|2"));
        // Without an online id there was no record to take genres or cast from.
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=2"), 0);
        QCOMPARE(Count(conn, "select count(*) from f_herci where film_id=2"), 0);
        // Audio and subtitle links for every film.
        QCOMPARE(Rows(conn, "select count(*) from f_tit group by film_id order by film_id"),
                 QString("2|2|2"));
        // These links come from the list and not from the record, so the second film has them too:
        // one audio track and, above, two subtitle languages.
        QCOMPARE(Rows(conn, "select count(*) from f_zvuk group by film_id order by film_id"),
                 QString("1|1|1"));
        // One request for each film with an online id.
        QCOMPARE(FilmRequests(service), 2);
        QVERIFY(w.db->UQfilm->RecordCount() == 3); // the lists were loaded again
    }

    // Only the first 50 films are completed; all 60 are written.
    void completesTheFirstFifty_data() { TestEnv::AddProviderRows(); }
    void completesTheFirstFifty() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        {
            Connection conn;
            QString error;
            QVERIFY2(conn.Open(tmp.Connection(), true) && FilmFixture::CreateWithCodeLists(conn, &error),
                     qPrintable(error + conn.LastError()));
        }
        TestDb::Window w;
        QVERIFY(w.Open(tmp));
        Connection& conn = *w.db->UniDatabase;
        FakeKvlService service;
        QStringList films;
        // The ids run from 1001 to 1060. The year 2001 comes only from the records, so it marks
        // the films that were completed.
        for (int i = 1; i <= 60; ++i) {
            films << ListFilmXml(QString::number(1000 + i), QString::number(i),
                                 QStringLiteral("Film %1").arg(i));
            service.SetFilm(QString::number(1000 + i),
                            Cp1250(QStringLiteral("%#%jmeno_filmu#F$$%#%rok#2001$$%#%zanr1#Drama$$")));
        }
        service.SetList(13, ListXml(films));
        ServiceConfig config(service);

        QList<ListFilm> list;
        // The list is decoded from Windows-1250 before parsing. A null error pointer is accepted
        // when the text of the error is not wanted.
        QVERIFY(ParseCollection(FromWindows1250(ListXml(films)), &list, nullptr));
        Sources sources = ServiceSources(config);
        // A fixed date keeps the result independent of the day the test runs.
        sources.today = QDate(2024, 5, 1);
        const Result result = ImportFilms(*w.db, config, list, sources);
        // The limit on fetching does not make the remaining ten films count as failed.
        QCOMPARE(result.written, 60);
        QCOMPARE(result.failed, 0);
        QCOMPARE(Count(conn, "select count(*) from medium"), 60);
        QCOMPARE(Count(conn, "select count(*) from booklet"), 60);
        QCOMPARE(Count(conn, "select count(*) from film where rok=2001"), 50);
        QCOMPARE(Count(conn, "select count(*) from f_zanr"), 50);
        // The highest completed id is 1050, so the fifty are the first of the list and not any
        // fifty.
        QCOMPARE(Value(conn, "select max(kvl_id) from film where rok=2001"), QString("1050"));
        QCOMPARE(FilmRequests(service), 50);
    }

    // People the catalogue refuses to add are left out of the film, which stands without them; no cast or
    // crew link names a person that is not there.
    void refusedPeople_data() { TestEnv::AddProviderRows(); }
    void refusedPeople() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        {
            Connection conn;
            QString error;
            // The limit is the number of people already there, so any new person is refused. It is
            // counted after the tables exist, since && evaluates from left to right, and it is in
            // force before the window opens.
            QVERIFY2(conn.Open(tmp.Connection(), true) && FilmFixture::CreateWithCodeLists(conn, &error) &&
                         TestDb::RefuseInsertsAfter(conn, "lide", Count(conn, "select count(*) from lide"),
                                                    &error),
                     qPrintable(error + conn.LastError()));
        }
        TestDb::Window w;
        QVERIFY(w.Open(tmp));
        Connection& conn = *w.db->UniDatabase;
        FakeKvlService service;
        const QString film = ListFilmXml("101", "1", "Kolja");
        service.SetList(13, ListXml({film}));
        // The record names six people but no picture address.
        service.SetFilm("101", FilmRecord("Kolja", QString()));
        ServiceConfig config(service);

        QList<ListFilm> list;
        QVERIFY(ParseCollection(FromWindows1250(ListXml({film})), &list, nullptr));
        Sources sources = ServiceSources(config);
        sources.today = QDate(2024, 5, 1);
        const Result result = ImportFilms(*w.db, config, list, sources);
        QCOMPARE(result.written, 1);
        // The two genres prove that the record was fetched and used; without this the counts of 0
        // below would also hold for a film that was not completed.
        QCOMPARE(Count(conn, "select count(*) from f_zanr"), 2);
        // Looks for links whose person does not exist, so the check holds however many links were
        // written.
        QCOMPARE(Count(conn, "select count(*) from f_herci where lide_id not in (select id from lide)"), 0);
        QCOMPARE(Count(conn, "select count(*) from f_lide where lide_id not in (select id from lide)"), 0);
    }

    // A new genre whose colour the catalogue refuses fails its film whole: no film, medium or genre row is
    // left of it, and the closing message gives the database's words.
    void refusedGenreColourFailsTheFilm() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Connection& conn = *w.db->UniDatabase;
        QString error;
        // Only updates are refused: the new genre can still be inserted, and the failure comes
        // when its colour is set, after rows have been written.
        QVERIFY2(TestDb::RefuseUpdates(conn, "c_zanr", &error), qPrintable(error));
        // Taken before the run, to show afterwards that the inserted genre was undone as well.
        const int genres = Count(conn, "select count(*) from c_zanr");
        FakeKvlService service;
        service.SetList(13, ListXml({ListFilmXml("101", "1", "Kolja")}));
        service.SetFilm("101", FilmRecord("Kolja", QString()));
        ServiceConfig config(service);
        TFimportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        script.Button(QMessageBox::Ok).AutoOkMessages();
        dialog.SBimportClick();
        // Only the beginning is compared, because the database may add words of its own after the
        // refusal.
        QVERIFY2(script.MessageTexts().value(1).startsWith(
                     QString::fromUtf8("Import skončil, 1 z 1 filmů se nepodařilo zapsat do databáze.\n"
                                       "Film Kolja nebyl zapsán: c_zanr refuses the row")),
                 qPrintable(script.MessageTexts().join('|')));
        // Two films and one medium are what the fixture starts with.
        QCOMPARE(Count(conn, "select count(*) from film"), 2);
        QCOMPARE(Count(conn, "select count(*) from medium"), 1);
        QCOMPARE(Count(conn, "select count(*) from c_zanr"), genres);
    }

    // The token request failing (the service silent) ends the import before the collection is asked for.
    void failuresWriteNothing_data() {
        QTest::addColumn<QByteArray>("answer");
        // 0 means that no request fails and the answer alone decides; an empty message column
        // means that nothing is shown after the question.
        QTest::addColumn<int>("failingAkce");
        QTest::addColumn<QString>("message");
        // A collection without films is no error, so this run ends silently.
        QTest::newRow("no children") << QByteArray("<?xml version=\"1.0\"?><root/>") << 0 << QString();
        QTest::newRow("malformed") << QByteArray("<root><film><nazev>x</film>") << 0
                                   << QString::fromUtf8("Filmotéka z KVL nepřišla v pořádku");
        QTest::newRow("service fails")
            << QByteArray("<root/>") << 13 << QString::fromUtf8("Nepodařilo se stáhnout filmotéku z KVL");
        QTest::newRow("token fails") << QByteArray("<root/>") << 8
                                     << QString::fromUtf8("Nepodařilo se stáhnout filmotéku z KVL");
    }
    void failuresWriteNothing() {
        QFETCH(QByteArray, answer);
        QFETCH(int, failingAkce);
        QFETCH(QString, message);
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Connection& conn = *w.db->UniDatabase;
        FakeKvlService service;
        service.SetList(13, answer);
        // The token request is cut off without an answer, while the list request gets a server
        // error; both end in the same message.
        if (failingAkce)
            service.Fail(failingAkce, failingAkce == 8 ? FakeKvlService::Failure::Close
                                                       : FakeKvlService::Failure::ServerError);
        ServiceConfig config(service);
        TFimportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        script.Button(QMessageBox::Ok).AutoOkMessages();
        dialog.SBimportClick();
        // An empty collection shows the question alone. For failures only the start of the text is
        // compared, as details may follow it.
        if (message.isEmpty())
            QCOMPARE(script.Asked.size(), 1);
        else
            QVERIFY2(script.MessageTexts().value(1).startsWith(message),
                     qPrintable(script.MessageTexts().join('|')));
        QVERIFY(!dialog.PB->isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // still open
        // The counts of the fixture, so nothing was written.
        QCOMPARE(Count(conn, "select count(*) from film"), 2);
        QCOMPARE(Count(conn, "select count(*) from medium"), 1);
        QCOMPARE(script.MessageTexts().size(), message.isEmpty() ? 1 : 2);
        const auto requests = service.Requests();
        // With the token refused there is exactly one request, and the list is not asked for.
        if (failingAkce == 8) {
            QCOMPARE(requests.size(), 1);
            QVERIFY(requests.last().target.contains("akce=8"));
            return;
        }
        // The list is the last thing asked for, so no film request follows a failed or empty
        // collection. The target ends with the machine id as its check value.
        QVERIFY(requests.last().target.contains("akce=13&"));
        QVERIFY(requests.last().target.endsWith("&check=" + ServiceRequests::GetMachineId().toLatin1()));
    }

    // A service that answers the list and the first film, then turns the token down or falls silent:
    // "Zrušit" on the one wait, a film request that runs out of its time, or the refused token ends the
    // fetching for the rest of the import. Every film is still written with the list's values, and the
    // closing message counts both kinds. A film the service has no record of (it answers "NOFILM") is
    // written with the list's values and counted among those without the service's data: the import does not
    // say it went well.
    void stoppedFetching_data() {
        // akce and failure say which kind of request fails and how, and answered how many of that
        // kind succeed first. Each row also gives the presses expected on the wait and the
        // requests expected at the service.
        QTest::addColumn<int>("akce");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("unknownFilm");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("filmRequests");
        QTest::addColumn<int>("tokenRequests");
        QTest::addColumn<QString>("completedFilms");
        QTest::addColumn<QString>("message");
        // The two counts add up to the four films of the list.
        const QString stopped =
            QString::fromUtf8("Import skončil, stahování informací z KVL bylo přerušeno.\n"
                              "Filmy doplněné informacemi z KVL: 1\n"
                              "Filmy zapsané bez informací z KVL: 3");
        // Stored as int because the table column is one; the test converts it back.
        const int stall = int(FakeKvlService::Failure::Stall);
        // The list's token, the first film's and the one that stopped.
        QTest::newRow("token refused") << 8 << int(FakeKvlService::Failure::ServerError) << 2 << QString()
                                       << 0 << 0 << 1 << 3 << "Film 1" << stopped;
        QTest::newRow("token silent")
            << 8 << stall << 2 << QString() << 0 << 1 << 1 << 3 << "Film 1" << stopped;
        // One film request is answered and the second hangs. It already had its token, so three
        // tokens were asked for: the list's and one for each of the two films.
        QTest::newRow("film silent") << 2 << stall << 1 << QString() << 0 << 1 << 2 << 3 << "Film 1"
                                     << stopped;
        // The same silence, ended by a limit of 3000 ms with no press.
        QTest::newRow("film silent, time-out")
            << 2 << stall << 1 << QString() << 3000 << 0 << 2 << 3 << "Film 1" << stopped;
        // No request fails here, so fetching goes on after the unknown film: four film requests,
        // and five tokens with the one for the list.
        QTest::newRow("film unknown")
            << 0 << 0 << 0 << "103" << 0 << 0 << 4 << 5 << "Film 1|Film 2|Film 4"
            << QString::fromUtf8("Import skončil, u některých filmů se nepodařilo stáhnout informace z KVL.\n"
                                 "Filmy doplněné informacemi z KVL: 3\n"
                                 "Filmy zapsané bez informací z KVL: 1");
    }
    void stoppedFetching() {
        QFETCH(int, akce);
        QFETCH(int, failure);
        QFETCH(int, answered);
        QFETCH(QString, unknownFilm);
        QFETCH(int, timeoutMs);
        QFETCH(int, presses);
        QFETCH(int, filmRequests);
        QFETCH(int, tokenRequests);
        QFETCH(QString, completedFilms);
        QFETCH(QString, message);
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Connection& conn = *w.db->UniDatabase;
        FakeKvlService service;
        QStringList films;
        // The online ids are 101 to 104, so the unknown 103 is Film 3.
        for (int i = 1; i <= 4; ++i) {
            const QString id = QString::number(100 + i);
            films << ListFilmXml(id, QString::number(i), QStringLiteral("Film %1").arg(i));
            if (id != unknownFilm) service.SetFilm(id, FilmRecord(QStringLiteral("F"), QString()));
        }
        service.SetList(13, ListXml(films));
        // A failure of 0 in the table means that nothing is set to fail.
        if (failure) service.Fail(akce, FakeKvlService::Failure(failure), answered);
        ServiceConfig config(service);
        // 0 keeps the configured time limit.
        if (timeoutMs) config.ServiceRequestTimeoutMs = timeoutMs;
        TFimportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        script.Button(QMessageBox::Ok).AutoOkMessages();
        // Has to exist before the click, which does not return until the run is over. When no
        // press is expected the delay is the largest int, so it does not fire during the run.
        WaitPress press(presses ? 300 : std::numeric_limits<int>::max());
        dialog.SBimportClick();
        QCOMPARE(press.Pressed(), presses);
        QCOMPARE(script.MessageTexts().value(1), message);
        // A warning and not an error: the films were written, and the dialog closes as after a
        // full success.
        QVERIFY(script.Asked.value(1).icon == Ui::Icon::Warning);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(FilmRequests(service), filmRequests);
        QCOMPARE(Requests(service, "akce=8"), tokenRequests);
        // The condition on kvl_id leaves out the two films of the fixture, so only imported ones
        // are compared.
        QCOMPARE(Rows(conn, "select nazev from film where kvl_id>0 order by id"),
                 QString("Film 1|Film 2|Film 3|Film 4"));
        // The year 1999 stands only in the service's record and so marks the completed films.
        QCOMPARE(Rows(conn, "select nazev from film where rok=1999 order by id"), completedFilms);
        // Every film is written with the list's values; those the service did not complete have only these.
        QCOMPARE(Rows(conn, "select cislo||'/'||original_nazev||'/'||shlednuto||'/'||zvuky||'/'||titulky "
                            "from film where kvl_id>0 order by id"),
                 QString::fromUtf8("1/Film 1 (orig)/1/5.1 Česky/Česky, Anglicky|"
                                   "2/Film 2 (orig)/1/5.1 Česky/Česky, Anglicky|"
                                   "3/Film 3 (orig)/1/5.1 Česky/Česky, Anglicky|"
                                   "4/Film 4 (orig)/1/5.1 Česky/Česky, Anglicky"));
        // The films of the list that are not in the completed column; for "Film 1|Film 2|Film 4"
        // this leaves Film 3.
        QStringList withoutData;
        for (int i = 1; i <= 4; ++i)
            if (!completedFilms.split('|').contains(QStringLiteral("Film %1").arg(i)))
                withoutData << QStringLiteral("Film %1").arg(i);
        // The columns have to hold 0 or empty text. A NULL would not satisfy these comparisons,
        // and its film would be missing from the result.
        QCOMPARE(Rows(conn, "select nazev from film where kvl_id>0 and rok=0 and delka=0 and hodnoceni=0 and "
                            "info='' and zanr='' and herci='' and rezie='' and jebooklet=0 order by id"),
                 withoutData.join('|'));
        // The booklet row does not depend on the service's data.
        QCOMPARE(
            Count(conn, "select count(*) from booklet where film_id in (select id from film where kvl_id>0)"),
            4);
    }

    // A film record is not asked for when its token request failed.
    void filmRecordNeedsAToken() {
        // Needs neither a window nor a database, since the fetching function is called directly.
        FakeKvlService service;
        service.SetFilm("101", FilmRecord("Kolja", QString()));
        service.Fail(8, FakeKvlService::Failure::Close);
        ServiceConfig config(service);
        TKvlData record;
        // Stop ends the fetching for the rest of an import, unlike a film the service merely does
        // not know.
        QVERIFY(ServiceSources(config).fetchFilm("101", record) == Fetched::Stop);
        QCOMPARE(FilmRequests(service), 0);
        // The one request is that for the token, and the record passed in stays unfilled.
        QCOMPARE(service.Requests().size(), 1);
        QVERIFY(record.Name.isEmpty());
    }

    // While the import runs neither a second import nor the close can start.
    void buttonsWaitForTheRun() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        FakeKvlService service;
        service.SetList(13, "<root/>");
        // The list request is cut off, so an error box appears while the run is still going on.
        service.Fail(13, FakeKvlService::Failure::Close);
        ServiceConfig config(service);
        TFimportkvl dialog(nullptr, *w.db, config);
        QList<bool> usable;
        // Notes at each box whether either button could be pressed. OK serves both as consent to
        // the question and to close the error.
        Ui::SetHandler([&](const Ui::Request&) -> QVariant {
            usable << (dialog.SBimport->isEnabled() || dialog.SBstorno->isEnabled());
            return int(QMessageBox::Ok);
        });
        dialog.SBimportClick();
        // The handler refers to local variables, so it has to be removed before they go out of
        // scope.
        Ui::SetHandler({});
        QCOMPARE(usable, QList<bool>({true, false})); // at the question, at the error during the run
        QVERIFY(dialog.SBimport->isEnabled() && dialog.SBstorno->isEnabled());
    }

    // A film whose rows cannot be written leaves nothing behind and is counted; the others are written.
    void countsFilmsNotWritten() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Connection& conn = *w.db->UniDatabase;
        FakeKvlService service;
        ServiceConfig config(service);
        // Three equal films without an online id. Nothing is fetched for them, so Sources can go
        // without functions for the service.
        QList<ListFilm> list(3, ListFilm{"0", "1", "Film", "", "0", "", QString::fromUtf8("2.0 Česky")});
        Sources sources;
        sources.today = QDate(2024, 5, 1);
        int calls = 0;
        // The second film's medium takes an id that is taken already.
        sources.nextMediumId = [&calls](Connection& c) {
            // Id 1 belongs to the medium of the fixture, so the second insert breaks the key; the
            // other two calls get the next free id.
            return ++calls == 2 ? qint64(1) : DataAccess::NextId(c, QStringLiteral("medium"));
        };
        // The failed film does not end the loop: the third is still written, which gives 2 written
        // and 1 failed.
        const Result result = ImportFilms(*w.db, config, list, sources);
        QCOMPARE(result.written, 2);
        QCOMPARE(result.failed, 1);
        // The two films of the fixture and the two that were written.
        QCOMPARE(Count(conn, "select count(*) from film"), 4);
        // Ids above 2 leave out the fixture's films. Two booklet rows and two audio links show
        // that the failed film left none.
        QCOMPARE(Count(conn, "select count(*) from booklet where film_id>2"), 2);
        QCOMPARE(Count(conn, "select count(*) from f_zvuk where film_id>2"), 2);
    }
};

TAVRINO_TEST(ImportkvlTest)
#include "ImportkvlTest.moc"
