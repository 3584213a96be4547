#include "online/KvlData.h"
#include "online/Lanchyba.h"
#include "online/Nactiuloz.h"
#include "online/Najit.h"
#include "online/ServicePages.h"
#include "online/ServiceRequests.h"
#include "platform/Launcher.h"
#include "platform/TextEncoding.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using NajitRules::Hit;
Q_DECLARE_METATYPE(QList<Hit>)
Q_DECLARE_METATYPE(FakeKvlService::Failure)

namespace {
QByteArray Bytes(const QString& text) {
    return ToWindows1250(text);
}

// A film record naming its film, with as many pictures as asked for (addresses on the test service).
QByteArray FilmAnswer(const QString& name, const QString& site = QString(), int pictures = 0) {
    QString a = QStringLiteral("%#%jmeno_filmu#") + name + QStringLiteral("$$\n%#%rok#1999$$\n");
    for (int i = 1; i <= pictures; ++i)
        a += QStringLiteral("%#%obrazek%1#%2/img/%1.jpg$$\n").arg(i).arg(site);
    return Bytes(a);
}

QStringList ModalCaptions(const DialogScript& script) {
    QStringList out;
    for (const Ui::Request& r : script.Asked)
        if (r.kind == Ui::Request::Modal) out << r.caption;
    return out;
}

struct Service {
    FakeKvlService fake;
    TMyAppConfig config;
    Service() {
        config.ServiceBaseUrl = fake.BaseUrl();
        config.ServiceEmail = QStringLiteral("Jan@Kino.cz");
        config.ServiceProtocolVersion = QStringLiteral("513");
    }
    // The parameters of the last request of an akce.
    QList<QPair<QString, QString>> Last(const QString& akce) const {
        QList<QPair<QString, QString>> found;
        for (const auto& r : fake.Requests()) {
            const auto p = FakeKvlService::Parameters(r.target);
            if (!p.isEmpty() && p.first().second == akce) found = p;
        }
        return found;
    }
};
} // namespace

class OnlineSearchTest : public QObject {
    Q_OBJECT
private slots:
    // The pick list's rating column draws each hit's rating as a bar filled from the left to its share of
    // the cell, with the number on it.
    void pickListDrawsRatingBars() {
        TFvyberkvl pick(nullptr);
        pick.AddHits({Hit{"Pelíšky", "Cosy Dens", "1", 1999, 0}, Hit{"Kolja", "Kolya", "2", 1996, 50},
                      Hit{"Obecná škola", "The Elementary School", "3", 1991, 100}});
        pick.resize(560, 360);
        pick.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        const int rating = 3; // the column "Hodnocení"
        QCOMPARE(pick.Ngrid->horizontalHeaderItem(rating)->text(), QString::fromUtf8("Hodnocení"));
        pick.Ngrid->clearSelection();
        pick.Ngrid->setCurrentCell(-1, -1);
        const QImage shot = pick.Ngrid->viewport()->grab().toImage();
        auto at = [&](int row, double share) {
            const QRect cell = pick.Ngrid->visualRect(pick.Ngrid->model()->index(row, rating));
            return shot.pixel(cell.left() + int(cell.width() * share), cell.center().y());
        };
        // Left and right of the number: empty at 0, full at 100, and the half bar has one of each.
        QVERIFY(at(0, 0.12) != at(2, 0.12));
        QCOMPARE(at(1, 0.12), at(2, 0.12));
        QCOMPARE(at(1, 0.88), at(0, 0.88));
        QVERIFY(at(1, 0.12) != at(1, 0.88));
    }

    // The hit list: the answer's order, the defaults, the rating as a percentage, and the end of a list
    // that was cut short (the hits before the cut are kept).
    void hits_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<Hit>>("hits");
        QTest::newRow("three hits") << QStringLiteral("%#%A%%B%%1%%1999%%75X###\n%#%C%%%%2%%x%%750X###\n"
                                                      "%#%D&#233;%%E%%3%%2001%%1000X###\n")
                                    << QList<Hit>{{"A", "B", "1", 1999, 75},
                                                  {"C", "C", "2", 2000, 75},
                                                  {"Dé", "E", "3", 2001, 100}};
        QTest::newRow("rating no number")
            << QStringLiteral("%#%A%%B%%1%%1999%%zzX###") << QList<Hit>{{"A", "B", "1", 1999, 80}};
        QTest::newRow("cut short") << QStringLiteral("%#%A%%B%%1%%1999%%75X###\n%#%C%%D%%2%%20")
                                   << QList<Hit>{{"A", "B", "1", 1999, 75}};
        QTest::newRow("field missing") << QStringLiteral("%#%A%%B###") << QList<Hit>{};
    }
    void hits() {
        QFETCH(QString, answer);
        QFETCH(QList<Hit>, hits);
        QCOMPARE(QList<Hit>(NajitRules::ParseHits(answer)), hits);
    }

    void classify_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("kind");
        using A = NajitRules::Answer;
        QTest::newRow("versiondown first") << "NOFILM versiondown %#%" << int(A::VersionDown);
        QTest::newRow("NOFILM before hits") << "NOFILM %#%" << int(A::NoFilm);
        QTest::newRow("hits") << "%#%a%%b%%1%%2000%%80X###" << int(A::HitList);
        QTest::newRow("error page") << "<html>500</html>" << int(A::Other);
    }
    void classify() {
        QFETCH(QString, answer);
        QFETCH(int, kind);
        QCOMPARE(int(NajitRules::Classify(answer)), kind);
    }

    // A search lists the hits in the pick list, the first selected; the chosen one is fetched by its id and
    // the record carries that id; the online indicator is switched on. The search text goes form-encoded.
    void searchPicksAndFetches() {
        Service s;
        s.fake.SetSearch(
            QStringLiteral(" Pelíšky 2 "),
            Bytes(QStringLiteral("%#%Pelíšky%%%%11%%1999%%785X###\n%#%Pupendo%%%%12%%2003%%70X###\n"
                                 "%#%Musíme si pomáhat%%Divided We Fall%%13%%2000%%80X###\n")));
        s.fake.SetFilm(QStringLiteral("12"), FilmAnswer(QStringLiteral("Pupendo")));
        int signedIn = 0;
        TKvlData data;
        TFnajit dialog(nullptr, s.config);
        QObject::connect(&dialog, &TFnajit::signedIn, [&signedIn] { ++signedIn; });
        dialog.FilmData = &data;
        dialog.Etext->setText(QStringLiteral(" Pelíšky 2 "));
        DialogScript script;
        script.ModalOf<TFvyberkvl>([](TFvyberkvl& pick) {
            [&] {
                QCOMPARE(pick.Ngrid->rowCount(), 3);
                QCOMPARE(pick.Ngrid->currentRow(), 0);
                QCOMPARE(pick.Ngrid->item(0, 1)->text(), QStringLiteral("Pelíšky"));
                QCOMPARE(pick.Ngrid->item(0, 3)->data(Qt::DisplayRole).toInt(), 78);
                QCOMPARE(pick.Ngrid->item(2, 1)->text(), QStringLiteral("Divided We Fall"));
            }();
            pick.Ngrid->selectRow(1);
            pick.SBokClick();
            return int(QDialog::Accepted);
        });
        dialog.SBhledejClick();
        QVERIFY(dialog.Found);
        QCOMPARE(data.Name, QStringLiteral("Pupendo"));
        QCOMPARE(data.OnlineId, QStringLiteral("12"));
        QCOMPARE(signedIn, 1);
        QCOMPARE(s.Last("12").value(4), qMakePair(QStringLiteral("hledat"), QStringLiteral(" Pelíšky 2 ")));
        QVERIFY(s.fake.Requests().at(1).target.contains("&hledat=+Pel%ED%9Aky+2+&check="));
        QCOMPARE(s.Last("2").value(2), qMakePair(QStringLiteral("id"), QStringLiteral("12")));
        QVERIFY(dialog.SBhledej->isEnabled());
        QVERIFY2(dialog.Ldown->text().startsWith("Staženo ") && dialog.Ldown->text().endsWith(" B"),
                 qPrintable(dialog.Ldown->text()));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // A search answer of some megabytes (tens of thousands of hits) is read whole and in order: names
    // decoded, the defaults, the last hit and the cut-short end. Through the dialog the list is read beside
    // the window and every hit reaches the pick list.
    void largeHitList() {
        const int count = 60000;
        QString answer;
        answer.reserve(count * 64);
        for (int i = 0; i < count; ++i)
            answer += QStringLiteral("%#%Film &#345;. %1%%%2%%%3%%%4%%%5X###\n")
                          .arg(i)
                          .arg(i % 3 ? QStringLiteral("Original %1").arg(i) : QString())
                          .arg(100000 + i)
                          .arg(i % 7 ? QString::number(1900 + i % 120) : QStringLiteral("19x9"))
                          .arg(i % 5 ? QString::number(i % 1000) : QStringLiteral("?"));
        answer += QStringLiteral("%#%Useknutý%%x%%1%%2000"); // cut short: no end
        QVERIFY(answer.size() > 3 * 1024 * 1024);
        const QVector<Hit> hits = NajitRules::ParseHits(answer);
        QCOMPARE(hits.size(), count);
        for (int i : {0, 1, 5, 7, 12345, count - 1}) {
            const Hit& h = hits.at(i);
            QCOMPARE(h.name, QString::fromUtf8("Film ř. ") + QString::number(i));
            QCOMPARE(h.originalName, i % 3 ? QStringLiteral("Original %1").arg(i) : h.name);
            QCOMPARE(h.id, QString::number(100000 + i));
            QCOMPARE(h.year, i % 7 ? 1900 + i % 120 : 2000);
            const int rating = i % 1000;
            QCOMPARE(h.rating, i % 5 ? (rating > 100 ? rating / 10 : rating) : 80);
        }

        Service s;
        s.fake.SetSearch(QStringLiteral("Film"), Bytes(answer));
        TKvlData data;
        TFnajit dialog(nullptr, s.config);
        dialog.FilmData = &data;
        dialog.Etext->setText(QStringLiteral("Film"));
        DialogScript script;
        int rows = 0;
        QString lastId;
        script.ModalOf<TFvyberkvl>([&](TFvyberkvl& pick) {
            rows = pick.Ngrid->rowCount();
            lastId = pick.Ngrid->item(rows - 1, 4)->text();
            pick.SBstornoClick();
            return int(QDialog::Rejected);
        });
        dialog.SBhledejClick();
        QCOMPARE(rows, count);
        QCOMPARE(lastId, QString::number(100000 + count - 1));
        QCOMPARE(TFnajit::CurrentOnlineId, lastId);
        QVERIFY(!dialog.Found);
    }

    // Every way a search ends without a film: its message or dialog, the search button enabled again.
    void searchEndsWithoutFilm_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NOFILM") << QByteArray("NOFILM") << false << "Nenalezeno";
        QTest::newRow("versiondown") << QByteArray("versiondown NOFILM") << false
                                     << "Stáhněte si novější verzi, tato již není podporována";
        QTest::newRow("error page is no film") << QByteArray("<html>Chyba</html>") << false << "Nenalezeno";
        QTest::newRow("refused connection") << QByteArray() << true << "Modal(Chyba připojení)";
        QTest::newRow("pick list cancelled")
            << QByteArray("%#%A%%B%%1%%1999%%75X###") << false << "Modal(Vyberte ...)";
    }
    void searchEndsWithoutFilm() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        Service s;
        s.fake.SetSearch(QStringLiteral("x"), answer);
        if (refused) s.config.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:1/tavr/aplikace_v2011");
        TKvlData data;
        TFnajit dialog(nullptr, s.config);
        dialog.FilmData = &data;
        dialog.Etext->setText(QStringLiteral("x"));
        DialogScript script;
        script.AutoOkMessages();
        dialog.SBhledejClick();
        QVERIFY(!dialog.Found);
        QVERIFY(data.Name.isEmpty());
        QVERIFY(dialog.SBhledej->isEnabled());
        const QStringList modals = ModalCaptions(script);
        QCOMPARE(modals.isEmpty() ? script.MessageTexts().value(0) : "Modal(" + modals.first() + ")", shown);
    }

    void emptyTextAsksForAName() {
        Service s;
        TFnajit dialog(nullptr, s.config);
        DialogScript script;
        script.AutoOkMessages();
        dialog.SBhledejClick();
        QCOMPARE(script.MessageTexts(), QStringList{"Zadejte nazev"});
        QVERIFY(s.fake.Requests().isEmpty());
        QVERIFY(dialog.SBhledej->isEnabled());
    }

    // The fetch by a known id: the record's id is the one asked for; an answer that names no film (NOFILM
    // included) is not found, and a refused version is no film either.
    void fetchById_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("found");
        QTest::newRow("film") << FilmAnswer(QStringLiteral("Kolja")) << true;
        QTest::newRow("NOFILM") << QByteArray("NOFILM") << false;
        QTest::newRow("versiondown") << QByteArray("versiondown") << false;
    }
    void fetchById() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, found);
        Service s;
        s.fake.SetFilm(QStringLiteral("77"), answer);
        TFnajit::CurrentOnlineId = QStringLiteral("5"); // left over from an earlier search
        TKvlData data;
        TFnajit dialog(nullptr, s.config);
        dialog.FilmData = &data;
        DialogScript script;
        script.AutoOkMessages();
        QCOMPARE(dialog.KvlUpdate(QStringLiteral("77")), found);
        QCOMPARE(data.OnlineId, found ? QStringLiteral("77") : QString());
        QCOMPARE(script.MessageTexts().size(), found ? 0 : 1);
    }

    // A token request that fails ends the search or the fetch by id at once: the signed request is not
    // sent (it would keep the user waiting as long again), and the connection error is shown once.
    void failedTokenEndsTheAction_data() {
        QTest::addColumn<bool>("byId");
        QTest::addColumn<FakeKvlService::Failure>("failure");
        QTest::newRow("search, no answer") << false << FakeKvlService::Failure::Close;
        QTest::newRow("search, server error") << false << FakeKvlService::Failure::ServerError;
        QTest::newRow("by id, no answer") << true << FakeKvlService::Failure::Close;
        QTest::newRow("by id, server error") << true << FakeKvlService::Failure::ServerError;
    }
    void failedTokenEndsTheAction() {
        QFETCH(bool, byId);
        QFETCH(FakeKvlService::Failure, failure);
        Service s;
        s.fake.SetSearch(QStringLiteral("Kolja"), "%#%Kolja%%Kolya%%77%%1996%%84X###\n");
        s.fake.SetFilm(QStringLiteral("77"), FilmAnswer(QStringLiteral("Kolja")));
        s.fake.Fail(8, failure);
        TKvlData data;
        TFnajit dialog(nullptr, s.config);
        dialog.FilmData = &data;
        dialog.Etext->setText(QStringLiteral("Kolja"));
        DialogScript script;
        script.AutoOkMessages();
        if (byId)
            QVERIFY(!dialog.KvlUpdate(QStringLiteral("77")));
        else
            dialog.SBhledejClick();
        QVERIFY(!dialog.Found);
        QVERIFY(data.Name.isEmpty());
        QVERIFY(dialog.SBhledej->isEnabled());
        QCOMPARE(ModalCaptions(script), QStringList{"Chyba připojení"});
        QCOMPARE(script.MessageTexts(), QStringList());
        const auto requests = s.fake.Requests();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().target.contains("akce=8"));
    }

    // The navigator's buttons and numbers as the user steps through three pictures.
    void navigator() {
        ReviewNavigator none(0);
        QCOMPARE(none.Counter(), QStringLiteral("0 z 0"));
        QVERIFY(!none.FirstEnabled && !none.PriorEnabled && !none.NextEnabled && !none.LastEnabled);
        ReviewNavigator one(1);
        QVERIFY(!one.FirstEnabled && !one.PriorEnabled && !one.NextEnabled && !one.LastEnabled);

        ReviewNavigator n(3);
        const auto state = [&n] {
            return QString("%1%2%3%4 %5")
                .arg(n.FirstEnabled)
                .arg(n.PriorEnabled)
                .arg(n.NextEnabled)
                .arg(n.LastEnabled)
                .arg(n.Current());
        };
        QCOMPARE(state(), QStringLiteral("0011 1"));
        QVERIFY(n.Next());
        QCOMPARE(state(), QStringLiteral("1111 2"));
        QVERIFY(n.Last());
        QCOMPARE(state(), QStringLiteral("1100 3"));
        QVERIFY(!n.Next());
        QVERIFY(n.Prior());
        QVERIFY(n.Prior());
        QCOMPARE(state(), QStringLiteral("0011 1"));
        QVERIFY(!n.Prior());
        // The picture taken is the one on screen: a failed step leaves the old one there.
        n.Downloaded(true);
        QVERIFY(n.Next());
        n.Downloaded(false);
        QCOMPARE(n.Shown(), 1);
        QCOMPARE(n.Counter(), QStringLiteral("1 z 3"));
    }

    void reviewRules() {
        QCOMPARE(ReviewRules::RatingTimesTen(QStringLiteral("7,8")), QStringLiteral("78"));
        QCOMPARE(ReviewRules::RatingTimesTen(QStringLiteral("7,85")), QStringLiteral("78"));
        QCOMPARE(ReviewRules::RatingTimesTen(QStringLiteral("x")), QStringLiteral("0"));
        TKvlData d;
        d.Answer = QStringLiteral("%#%rezie#Al@ID1%%Bo@ID2%%$$%#%scenar#Cy@ID3%%Di@ID4%%$$");
        d.Parse();
        const auto crew = ReviewRules::CrewTexts(d);
        QCOMPARE(crew[5], QStringLiteral("Al, Bo"));
        QCOMPARE(crew[1], QStringLiteral("Cy, Di"));
    }

    // The dialog over a record: empty values unticked, pictures stepped through with the failed one
    // reported, and the choices written back whatever closed the dialog.
    void review() {
        Service s;
        s.fake.SetPicture(1, ImageBytes(40, 60, Qt::red));
        s.fake.SetPicture(2, ImageBytes(40, 60, Qt::blue));
        s.fake.Fail(-2, FakeKvlService::Failure::ServerError);
        TKvlData data(s.fake.SiteUrl());
        data.Answer = FromWindows1250(FilmAnswer(QStringLiteral("Kolja"), s.fake.SiteUrl(), 2)) +
                      QStringLiteral("%#%hodnoceni#7.85$$%#%2popis#druhý$$");
        data.Parse();
        TFnactiuloz dialog(nullptr, s.config);
        dialog.Fill(data);
        dialog.FormShow();
        QVERIFY(!dialog.Cover1->pixmap().isNull());
        QCOMPARE(dialog.Lcounter->text(), QStringLiteral("1 z 2"));
        QCOMPARE(dialog.Ehodnoceni->text(), QStringLiteral("78"));
        QVERIFY(dialog.Checkname->isChecked());
        QVERIFY(!dialog.Checkdistri->isChecked()); // no distributor in the record
        QVERIFY(dialog.Checkcover1->isChecked() && dialog.Checkcover1->isEnabled());
        QCOMPARE(dialog.Minfo[1]->toPlainText(), QStringLiteral("druhý"));

        DialogScript script;
        dialog.SBnextClick();
        QCOMPARE(ModalCaptions(script), QStringList{"Chyba připojení"});
        QCOMPARE(dialog.CurrentPicture, 2);
        QCOMPARE(dialog.Lcounter->text(), QStringLiteral("1 z 2"));

        dialog.SBadd->click();
        dialog.PC->setCurrentIndex(1);
        dialog.SBstornoClick();
        dialog.WriteBack(data);
        QVERIFY(!dialog.Saved);
        QVERIFY(data.TakeDistributor);
        QVERIFY(data.TakeCover);
        QCOMPARE(data.ChosenDescription, 1);
        QCOMPARE(data.ChosenPicture, 0); // the picture on screen, not the one that failed

        dialog.SetAllChecks(false);
        dialog.WriteBack(data);
        QVERIFY(!data.TakeName && !data.TakeCast && !data.TakeCover && !data.TakeCrew[4]);
    }

    // A record without pictures: nothing to step through and no picture chosen.
    void reviewWithoutPictures() {
        Service s;
        TKvlData data;
        data.Answer = FromWindows1250(FilmAnswer(QStringLiteral("Kolja")));
        data.Parse();
        TFnactiuloz dialog(nullptr, s.config);
        dialog.Fill(data);
        dialog.FormShow();
        QCOMPARE(dialog.Lcounter->text(), QStringLiteral("0 z 0"));
        QVERIFY(!dialog.Checkcover1->isChecked() && !dialog.Checkcover1->isEnabled());
        for (QToolButton* b : {dialog.SBfirst, dialog.SBprior, dialog.SBnext, dialog.SBlast})
            QVERIFY(!b->isEnabled());
        dialog.SBsaveClick();
        dialog.WriteBack(data);
        QVERIFY(dialog.Saved);
        QCOMPARE(data.ChosenPicture, -1);
        QVERIFY(s.fake.Requests().isEmpty());
    }

    // The keys: F2 confirms, the keypad's + and - tick and untick everything.
    void reviewKeys() {
        Service s;
        TKvlData data;
        TFnactiuloz dialog(nullptr, s.config);
        dialog.Fill(data);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(dialog.Checkname->isChecked() && dialog.Checkherci->isChecked());
        QTest::keyClick(&dialog, Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(!dialog.Checkname->isChecked() && !dialog.Checkherci->isChecked());
        QTest::keyClick(&dialog, Qt::Key_F2);
        QVERIFY(dialog.Saved);
        QVERIFY(!dialog.isVisible());
    }

    // A page of the service: the account in lower case, the page and the id last; only web addresses go
    // to the browser.
    void servicePages() {
        Service s;
        const QString address = ServicePages::Address(s.config, QStringLiteral("15"), QStringLiteral("-1"));
        QVERIFY2(
            address.startsWith(s.fake.BaseUrl() + QStringLiteral(".php?akce=3&email=jan%40kino.cz&hash=")),
            qPrintable(address));
        QVERIFY(address.endsWith(QStringLiteral("&verze=513&kam=15&id=-1")));
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& url) { opened << url; });
        QVERIFY(ServicePages::OpenInBrowser(address));
        QVERIFY(!ServicePages::OpenInBrowser(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!ServicePages::OpenInBrowser(QStringLiteral("ftp://kvl.example/")));
        Launcher::SetHandler({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(ServicePages::HomeOf(QStringLiteral("https://kvl.example:8443/tavr/aplikace")),
                 QStringLiteral("https://kvl.example:8443/"));
        QVERIFY(
            TFlanchyba::Html(QStringLiteral("https://x/\"><script>")).contains("&quot;&gt;&lt;script&gt;"));
    }
};

TAVRINO_TEST(OnlineSearchTest)
#include "OnlineSearchTest.moc"
