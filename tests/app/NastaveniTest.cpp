#include "app/Nastaveni.h"
#include "app/NastaveniForm.h"
#include "online/KvlData.h"
#include "online/Najit.h"
#include "online/ServiceRequests.h"
#include "platform/Ini.h"
#include "platform/ui/Inspector.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

Q_DECLARE_METATYPE(QVariant)

namespace {
struct Settings {
    TestEnv::TempFolders folders;
    std::unique_ptr<TMyAppConfig> config = std::make_unique<TMyAppConfig>();
    Settings() {
        config->SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        config->Passphrase = QStringLiteral("test");
    }
    void WriteIni(const QString& text) {
        QFile f(config->AppIniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        config->Load();
    }
    QByteArray IniBytes() const {
        QFile f(config->AppIniFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QStringList Names(ListSql::CodeList list) {
    if (list == ListSql::CodeList::Typ) return {"DVD", "Blu-ray", "VHS"};
    if (list == ListSql::CodeList::Stav) return {};
    return {"A", "B"};
}
} // namespace

class NastaveniTest : public QObject {
    Q_OBJECT
private slots:
    // Each row: an item, its value in the form, the app.ini key it edits and the key's text. Loading the text
    // shows the value; saving the value writes the text.
    void itemsLoadAndSave_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        auto row = [](const char* item, QVariant value, const char* section, const char* key,
                      const char* text) {
            QTest::newRow(QByteArray(item).append(' ').append(text).constData())
                << QString(item) << value << QString(section) << QString(key) << QString::fromUtf8(text);
        };
        row("NCheckOAutoOpenDb", false, "nobecne", "autoopen", "0");
        row("NRadioOKolekce", true, "nobecne", "zalozka", "2");
        row("NRadioOZakaznik", true, "nobecne", "zalozka", "3");
        row("NSEONovinky", 31, "nobecne", "novinky", "31");
        row("NCheckOVypujcky", false, "nobecne", "vypujcky", "0");
        row("NSEOVypujckyDny", 14, "nobecne", "vypujckydny", "14");
        row("NEOzaloha", "/zal/", "apppath", "zaloha", "/zal/");
        row("NCheckOOveritNovouVerzi", false, "nobecne", "overitnovouverzi", "0");
        row("NCheckOExterniProhlizec", true, "nobecne", "externiprohlizec", "1");
        row("NEOmena", "EUR", "nobecne", "mena", "EUR");
        row("NCheckVFilm", false, "nvzhled", "zalozky0", "0");
        row("NCheckVTv", false, "nvzhled", "zalozky5", "0");
        row("NCheckVF1", false, "nvzhled", "zalozkyfilm0", "0");
        row("NCheckVF41", false, "nvzhled", "zalozkyfilm4", "0");
        row("NCheckVF5", false, "nvzhled", "zalozkyfilm5", "0");
        row("NCheckVF7", false, "nvzhled", "zalozkyfilm7", "0");
        row("NCBFraditpodle", 54, "nfilm", "raditpodle", "54");
        row("NCBFraditsmer", 1, "nfilm", "raditsmer", "1");
        row("NRBFnakonec", true, "nfilm", "nazacatek", "0");
        row("NRBFnazacatek", true, "nfilm", "nazacatek", "1");
        row("EFvp1", "Moje 1", "vlastnip", "0", "Moje 1");
        row("EFvp5", "Reálné", "vlastnip", "4", "Reálné");
        row("EFvp9", "Text 4", "vlastnip", "8", "Text 4");
        row("NCBFvhtyp", "Blu-ray", "nfilm", "vhtyp", "Blu-ray");
        row("NCBFvhfilm", "bez menu", "nfilm", "vhfilm", "bez menu");
        row("NCBFvhfobrazu", "16:9", "nfilm", "vhfobrazu", "16:9");
        row("NCBFvhnobrazu", "NTSC", "nfilm", "vhnobrazu", "NTSC");
        row("NCBFvhstatus", "Nový", "nfilm", "vhstatus", "Nový");
        row("NCBFvhedice", "Sběratelská", "nfilm", "vhedice", "Sběratelská");
        row("NCBFvhdistributor", "Bontonfilm", "nfilm", "vhdistributor", "Bontonfilm");
        row("NFvhodnoceni", 0, "nfilm", "vhvhodnoceni", "1");
        row("NFvhodnoceni", 4, "nfilm", "vhvhodnoceni", "5");
        row("NFvhodnoceni", 5, "nfilm", "vhvhodnoceni", "0");
        row("NSEFvhkvalita", 75, "nfilm", "vhkvalita", "75");
        row("NCheckFvhshlednuto", false, "nfilm", "vhshlednuto", "0");
        row("NRBFZ1", true, "nfilm", "zemenazev", "0");
        row("NRBFZ2", true, "nfilm", "zemenazev", "1");
        row("NRBFZ3", true, "nfilm", "zemenazev", "2");
        row("NRBFT1", true, "nfilm", "titzkratka", "0");
        row("NRBFT2", true, "nfilm", "titzkratka", "1");
        row("NRBFZVUKY2", true, "nfilm", "zvukyzkratka", "1");
        row("NCheckFdouble", false, "nfilm", "checkdouble", "0");
        row("NCheckFupper", true, "nfilm", "upper", "1");
        row("NCBMraditpodle", 22, "nmedium", "raditpodle", "22");
        row("NCBMraditsmer", 1, "nmedium", "raditsmer", "1");
        row("NRBMnakonec", true, "nmedium", "nazacatek", "0");
        row("NCBMvhtyp", "VHS", "nmedium", "vhtyp", "VHS");
        row("NCBMvhmedium", "Kopie", "nmedium", "vhmedium", "Kopie");
        row("NCBMvhumisteni", "Sklep", "nmedium", "vhumisteni", "Sklep");
        row("NCBMvhstav", "Poškozené", "nmedium", "vhstav", "Poškozené");
        row("NSEMvhkvalita", 50, "nmedium", "vhkvalita", "50");
        row("NCheckMR1", false, "nmedium", "vhr1", "0");
        row("NCheckMR6", false, "nmedium", "vhr6", "0");
        row("NSEMvhvelikost", 4700, "nmedium", "vhvelikost", "4700");
        row("NSEMvhksmedii", 2, "nmedium", "vhksmedii", "2");
        row("NCheckMvhcopy", true, "nmedium", "vhcopy", "1");
        row("NCheckMvhvyrazeno", true, "nmedium", "vhvyrazeno", "1");
        row("NSEMvhnc", 199.5, "nmedium", "vhnc", "199.5");
        row("NSEMvhpc", 35.25, "nmedium", "vhpc", "35.25");
        row("NSEMvhksp", 3, "nmedium", "vhksp", "3");
        row("NCBKraditpodle", 8, "nkolekce", "raditpodle", "8");
        row("NCBKraditsmer", 1, "nkolekce", "raditsmer", "1");
        row("NRBKnakonec", true, "nkolekce", "nazacatek", "0");
        row("NCheckKvhkompletni", true, "nkolekce", "vhkompletni", "1");
        row("NCBZraditpodle", 17, "NZakaznik", "raditpodle", "17");
        row("NCBZraditsmer", 1, "NZakaznik", "raditsmer", "1");
        row("NRBZnakonec", true, "NZakaznik", "nazacatek", "0");
        row("NCheckZvhspolehlivy", false, "NZakaznik", "vhspolehlivy", "0");
        row("NCheckZvhnovinky", true, "NZakaznik", "vhnovinky", "1");
        row("NSEZvhsleva", 15, "NZakaznik", "vhsleva", "15");
        row("NCheckFusebp", true, "nfilm", "usebp", "1");
        row("NCheckFusebr", true, "nfilm", "usebr", "1");
        row("CheckFBRtyp", false, "nfilm", "usebr_typ", "0");
        row("CheckFBRstatus", false, "nfilm", "usebr_status", "0");
        row("CheckFBRzanr", true, "nfilm", "usebr_zanr", "1");
        row("CheckMusebp", true, "nmedium", "usebp", "1");
        row("CheckMusebr", true, "nmedium", "usebr", "1");
        row("CheckMBRtyp", false, "nmedium", "usebr_typ", "0");
        row("CheckMBRlokace", false, "nmedium", "usebr_lokace", "0");
        row("CheckMBRstav", false, "nmedium", "usebr_stav", "0");
        row("CheckKusebp", true, "nkolekce", "usebp", "1");
        row("CheckKusebr", true, "nkolekce", "usebr", "1");
        row("CheckZusebp", true, "NZakaznik", "usebp", "1");
        row("CheckZusebr", true, "NZakaznik", "usebr", "1");
        row("NCFpodklad", QColor(255, 0, 0), "nfilm", "bppodklad", "clRed");
        row("NCFatext", QColor(0x11, 0x22, 0x33), "nfilm", "bpatext", "$00332211");
        row("NCFbrnovinky", QColor(Qt::white), "nfilm", "brnovinky", "clWhite");
        row("NCMapodklad", QColor(0, 0, 128), "nmedium", "bpapodklad", "clNavy");
        row("NCMbrreserve", QColor(0, 128, 0), "nmedium", "brreserve", "clGreen");
        row("NCKbrkompletni", QColor(0xC0, 0xC0, 0xC0), "nkolekce", "brkompletni", "clSilver");
        row("NCZtext", QColor(0, 0, 0), "NZakaznik", "bptext", "clBlack");
        row("NCZbrspolehlivy", QColor(0xA6, 0xCA, 0xF0), "NZakaznik", "brspolehlivy", "clSkyBlue");
        row("NCBHtema", "Office 2010", "nobecne", "grid_tema", "Office 2010");
        row("NAHzarovnani", 0, "nobecne", "grid_zarovnani", "0");
        row("NAHzarovnani", 1, "nobecne", "grid_zarovnani", "1");
        row("NAHzarovnani", 2, "nobecne", "grid_zarovnani", "2");
        row("NFSHstyl", 1, "nobecne", "grid_styl", "1");
        row("NFSHstyl", 2, "nobecne", "grid_styl", "2");
        row("NFSHstyl", 4, "nobecne", "grid_styl", "3");
        row("NFSHstyl", 0, "nobecne", "grid_styl", "0");
        row("NFNHfont", "DejaVu Sans", "nobecne", "grid_font", "DejaVu Sans");
        row("NSEHvelikost", 11, "nobecne", "grid_velikost", "11");
        row("NSEHvyskaradku", 22, "nobecne", "grid_vyska", "22");
        row("NCheckPuseproxy", true, "proxy", "useproxy", "1");
        row("EPhost", "proxy.local", "proxy", "proxy_ip", "proxy.local");
        row("NSEPport", "8080", "proxy", "proxy_port", "8080");
        row("NCheckPovereni", true, "proxy", "useproxypass", "1");
        row("EPjmeno", "jan", "proxy", "proxy_name", "jan");
        row("EFhost", "ftp.local", "ftp", "ftp_host", "ftp.local");
        row("NSEFport", 2121, "ftp", "ftp_port", "2121");
        row("EFjmeno", "ftpuser", "ftp", "ftp_name", "ftpuser");
        row("EFfolder", "/www", "ftp", "ftp_folder", "/www");
        row("NCheckFpassive", true, "ftp", "ftp_passive", "1");
        row("EShost", "smtp.local", "smtp", "smtp_host", "smtp.local");
        row("NSESport", "587", "smtp", "smtp_port", "587");
        row("NCheckSover", true, "smtp", "usesmtppass", "1");
        row("ESjmeno", "posta", "smtp", "smtp_name", "posta");
        row("NCheckSssl", true, "smtp", "smtp_ssl", "1");
        row("ESemail", "a@b.cz", "smtp", "smtp_email", "a@b.cz");
        row("ESjemail", "Půjčovna", "smtp", "smtp_jemail", "Půjčovna");
        row("EKemail", "jan@kino.cz", "kvl", "kvl_email", "jan@kino.cz");
        row("EKserver", "http://127.0.0.1:8080/tavr/aplikace", "kvl", "kvl_server",
            "http://127.0.0.1:8080/tavr/aplikace");
        row("NCheckTVactive", false, "NTVspion", "active", "0");
        row("NCheckTV24", false, "NTVspion", "24", "0");
    }
    void itemsLoadAndSave() {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        Settings s;
        s.WriteIni(QString("[%1]\r\n%2=%3\r\n").arg(section, key, text));
        QCOMPARE(NastaveniForm::Load(*s.config, Names).Values.value(item), value);

        QFile::remove(s.config->AppIniFile);
        s.config->Load();
        TNastaveniForm form = NastaveniForm::Load(*s.config, Names);
        form.Values[item] = value;
        // The row's radio item is the ticked one of its group.
        static const QList<QStringList> radioGroups = {
            {"NRadioOFilm", "NRadioOMedium", "NRadioOKolekce", "NRadioOZakaznik"},
            {"NRBFnakonec", "NRBFnazacatek"},
            {"NRBMnakonec", "NRBMnazacatek"},
            {"NRBKnakonec", "NRBKnazacatek"},
            {"NRBZnakonec", "NRBZnazacatek"},
            {"NRBFZ1", "NRBFZ2", "NRBFZ3"},
            {"NRBFT1", "NRBFT2"},
            {"NRBFZVUKY1", "NRBFZVUKY2"}};
        for (const QStringList& group : radioGroups)
            if (group.contains(item))
                for (const QString& other : group)
                    if (other != item) form.Values[other] = false;
        NastaveniForm::Save(form, *s.config);
        s.config->Save();
        QCOMPARE(IniFile(s.config->AppIniFile).ReadString(section, key, "<none>"), text);
    }

    // Loading and saving without any change writes the same file, also for values that have a rule.
    void unchangedRoundTrip() {
        Settings s;
        s.WriteIni("[nobecne]\r\ngrid_tema=Vista\r\ngrid_styl=3\r\ngrid_zarovnani=1\r\nzalozka=2\r\n"
                   "[nfilm]\r\nbpapodklad=0x00F0E2D8\r\nzemenazev=1\r\ntitzkratka=1\r\nvhvhodnoceni=4\r\n"
                   "raditpodle=54\r\n[nmedium]\r\nvhnc=12.5\r\nbptext=$00123456\r\n");
        s.config->Save();
        const QByteArray before = s.IniBytes();
        const TNastaveniForm form = NastaveniForm::Load(*s.config, Names);
        QVERIFY(!NastaveniForm::Save(form, *s.config));
        s.config->Save();
        QCOMPARE(QString::fromUtf8(s.IniBytes()), QString::fromUtf8(before));
        QCOMPARE(s.config->FilmList.AltBackground,
                 QString("0x00F0E2D8")); // an unchanged colour keeps its text
    }

    void loadingRules() {
        Settings s;
        // Texts and numbers without a line or button of their own.
        s.WriteIni("[nobecne]\r\ngrid_tema=Moje\r\ngrid_zarovnani=7\r\nzalozka=9\r\n"
                   "[nfilm]\r\nvhvhodnoceni=9\r\nzemenazev=5\r\nvhtyp=Laserdisc\r\n"
                   "[nmedium]\r\nvhr3=0\r\nvhstav=Nové\r\n");
        TNastaveniForm f = NastaveniForm::Load(*s.config, Names);
        QCOMPARE(f.Values["NCBHtema"].toString(), QString::fromUtf8("Standartní"));
        QCOMPARE(f.Values["NAHzarovnani"].toInt(), 2);
        for (const char* r : {"NRadioOFilm", "NRadioOMedium", "NRadioOKolekce", "NRadioOZakaznik", "NRBFZ1",
                              "NRBFZ2", "NRBFZ3"})
            QVERIFY2(!f.Values[r].toBool(), r);
        // A rating above 5 becomes 5 in the settings themselves, also when the dialog is then cancelled.
        QCOMPARE(s.config->NewFilmRating, 5);
        QCOMPARE(f.Values["NFvhodnoceni"].toInt(), 4);
        // A default value outside its code list is still shown; an empty code list gives no lines.
        QCOMPARE(f.Values["NCBFvhtyp"].toString(), QString("Laserdisc"));
        QCOMPARE(f.Lines["NCBFvhtyp"], QStringList({"DVD", "Blu-ray", "VHS"}));
        QCOMPARE(f.Lines["NCBMvhstav"], QStringList());
        QCOMPARE(f.Values["NCBMvhstav"].toString(), QString::fromUtf8("Nové"));
        QCOMPARE(f.Values["NCheckMregion"].toBool(), false);
        // The "Podle" lists are the column tables: 55, 23, 9 and 18 lines; the film list ends with an empty
        // one.
        QCOMPARE(f.Lines["NCBFraditpodle"].size(), 55);
        QVERIFY(f.Lines["NCBFraditpodle"].last().isEmpty());
        QCOMPARE(f.Lines["NCBMraditpodle"].size(), 23);
        QCOMPARE(f.Lines["NCBKraditpodle"].size(), 9);
        QCOMPARE(f.Lines["NCBZraditpodle"].size(), 18);
        QCOMPARE(f.Lines["NCBFraditsmer"], QStringList({QString::fromUtf8("Vzestupně"), "Sestupně"}));

        // A zalozka outside 0..3 and a rating with no button pressed stay as they were.
        s.config->StartPage = 9;
        s.config->NewFilmRating = 3;
        f.Values["NFvhodnoceni"] = -1;
        NastaveniForm::Save(f, *s.config);
        QCOMPARE(s.config->StartPage, 9);
        QCOMPARE(s.config->NewFilmRating, 3);
    }

    void savingRules() {
        Settings s;
        s.config->Load();
        TNastaveniForm f = NastaveniForm::Load(*s.config, Names);
        QCOMPARE(f.Values["NCheckMregion"].toBool(), true);
        f.Values["NFSHstyl"] = 1 | 2;      // bold and italic: bold wins
        f.Values["NAHzarovnani"] = -1;     // none pressed: right
        f.Values["NCheckMregion"] = false; // not stored
        f.Values["NRBFZ1"] = false;
        f.Values["NRBFZ2"] = false;
        f.Values["NRBFZ3"] = false; // none ticked: abbreviation
        // Passwords are held plain in the settings object (app.ini keeps them encrypted).
        f.Values["EPheslo"] = "proxy-heslo";
        f.Values["EFheslo"] = "ftp-heslo";
        f.Values["ESheslo"] = "smtp-heslo";
        QVERIFY(NastaveniForm::Save(f, *s.config));
        QCOMPARE(s.config->ProxyPassword, QString("proxy-heslo"));
        QCOMPARE(s.config->FtpPassword, QString("ftp-heslo"));
        QCOMPARE(s.config->SmtpPassword, QString("smtp-heslo"));
        QCOMPARE(NastaveniForm::Load(*s.config, Names).Values["EFheslo"].toString(), QString("ftp-heslo"));
        QCOMPARE(s.config->GridFontStyle, 1);
        QCOMPARE(s.config->GridAlignment, 2);
        QCOMPARE(s.config->CountryDisplay, 2);
        for (bool r : s.config->NewMediumRegions)
            QVERIFY(r);

        // Only the three naming choices count as a language change.
        f = NastaveniForm::Load(*s.config, Names);
        f.Values["NCFpodklad"] = QColor(1, 2, 3);
        f.Values["EFvp1"] = "Jiný popis";
        QVERIFY(!NastaveniForm::Save(f, *s.config));
        f = NastaveniForm::Load(*s.config, Names);
        f.Values["NRBFZVUKY1"] = false;
        f.Values["NRBFZVUKY2"] = true;
        QVERIFY(NastaveniForm::Save(f, *s.config));
    }

    void copyColours() {
        Settings s;
        s.config->Load();
        TNastaveniForm f = NastaveniForm::Load(*s.config, Names);
        const QColor a(1, 1, 1), b(2, 2, 2), c(3, 3, 3), d(4, 4, 4), lent(5, 5, 5), reserved(6, 6, 6);
        f.Values["NCFpodklad"] = a;
        f.Values["NCFtext"] = b;
        f.Values["NCFapodklad"] = c;
        f.Values["NCFatext"] = d;
        f.Values["NCFbrpujcene"] = lent;
        f.Values["NCFbrreserve"] = reserved;
        QCOMPARE(NastaveniForm::CopyTargets('F'),
                 QStringList({QString::fromUtf8("Médium"), "Kolekce", "Kontakty"}));
        TNastaveniForm none = f;
        NastaveniForm::CopyColours(none, 'F', -1);
        QCOMPARE(none.Values, f.Values);
        NastaveniForm::CopyColours(f, 'F', 0); // to "Médium", with the two state colours
        QCOMPARE(f.Values["NCMpodklad"].value<QColor>(), a);
        QCOMPARE(f.Values["NCMatext"].value<QColor>(), d);
        QCOMPARE(f.Values["NCMbrpujcene"].value<QColor>(), lent);
        QCOMPARE(f.Values["NCMbrreserve"].value<QColor>(), reserved);
        NastaveniForm::CopyColours(f, 'F', 2); // to "Kontakty": the four list colours only
        QCOMPARE(f.Values["NCZapodklad"].value<QColor>(), c);
        QVERIFY(f.Values["NCZbrspolehlivy"].value<QColor>() != lent);
        f.Values["NCKtext"] = QColor(9, 9, 9);
        NastaveniForm::CopyColours(f, 'K', 1); // collection page, line "Médium"
        QCOMPARE(f.Values["NCMtext"].value<QColor>(), QColor(9, 9, 9));
        QCOMPARE(f.Values["NCMbrpujcene"].value<QColor>(), lent);
    }

    // The dialog itself: items are found by name, Storno writes nothing, saving writes app.ini.
    // The account on KVL entered in the dialog: the password stays masked and goes to app.ini only encrypted;
    // a restart reads the same account back, and a request to the service carries it.
    void serviceAccountRoundTrip() {
        FakeKvlService service;
        service.SetFilm(QStringLiteral("7"), "%#%jmeno_filmu#Kolja$$\n");
        Settings s;
        s.config->Save();
        {
            TFnastaveni d(nullptr, s.config.get(), nullptr);
            d.ShowAccountPage();
            QCOMPARE(d.PC->currentWidget(), d.TSpripojeni);
            QCOMPARE(d.PCproxy->currentWidget(), d.TSkvl);
            auto* password = d.findChild<QLineEdit*>(QStringLiteral("EKheslo"));
            QVERIFY(password);
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            d.NIkvl->SetValue(QStringLiteral("EKemail"), QStringLiteral("Jan@Kino.cz "));
            d.NIkvl->SetValue(QStringLiteral("EKheslo"), QString::fromUtf8("tajné heslo"));
            d.NIkvl->SetValue(QStringLiteral("EKserver"), service.BaseUrl());
            d.F21->trigger();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // Taken at once by the settings the program runs with.
        QCOMPARE(s.config->ServiceEmail, QStringLiteral("Jan@Kino.cz"));
        QCOMPARE(s.config->ServicePassword, QString::fromUtf8("tajné heslo"));
        QCOMPARE(s.config->ServiceBaseUrl, service.BaseUrl());
        QVERIFY(!s.IniBytes().contains("tajn"));
        QVERIFY(!IniFile(s.config->AppIniFile).ReadString("kvl", "kvl_password").isEmpty());

        TMyAppConfig again;
        again.SetPaths(false, s.folders.ProgramFolder(), s.folders.DataFolder(), s.folders.DocumentsFolder());
        again.Passphrase = QStringLiteral("test");
        again.Load();
        QCOMPARE(again.ServiceEmail, QStringLiteral("Jan@Kino.cz"));
        QCOMPARE(again.ServicePassword, QString::fromUtf8("tajné heslo"));
        QCOMPARE(again.ServiceBaseUrl, service.BaseUrl());
        {
            // The dialog shows the account again; the password only as dots.
            TFnastaveni d(nullptr, &again, nullptr);
            QCOMPARE(d.NIkvl->Value(QStringLiteral("EKemail")).toString(), QStringLiteral("Jan@Kino.cz"));
            QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("EKheslo"))->echoMode(), QLineEdit::Password);
        }

        TKvlData film;
        TFnajit search(nullptr, again);
        search.FilmData = &film;
        QVERIFY(search.KvlUpdate(QStringLiteral("7")));
        QCOMPARE(film.Name, QStringLiteral("Kolja"));
        const ServiceRequests::Account account{
            QStringLiteral("Jan@Kino.cz"), QString::fromUtf8("tajné heslo"), again.ServiceProtocolVersion};
        const auto requests = service.Requests();
        QCOMPARE(requests.size(), 2); // the token, then the film
        const auto parameters = FakeKvlService::Parameters(requests.last().target);
        QCOMPARE(parameters.value(0), qMakePair(QStringLiteral("akce"), QStringLiteral("2")));
        QCOMPARE(parameters.value(1), qMakePair(QStringLiteral("email"), QStringLiteral("jan@kino.cz")));
        QCOMPARE(
            parameters.value(3),
            qMakePair(QStringLiteral("hash"), ServiceRequests::LoginHash(account, QStringLiteral("tok123"))));
        for (const auto& r : requests)
            QVERIFY(!r.target.contains("tajn") && !r.target.contains("heslo"));
    }

    void dialog() {
        Settings s;
        s.WriteIni("[nfilm]\r\nvhvhodnoceni=2\r\n[nobecne]\r\ngrid_styl=2\r\n");
        s.config->Save();
        const QByteArray before = s.IniBytes();
        {
            TFnastaveni d(nullptr, s.config.get(), nullptr);
            d.show();
            QCOMPARE(d.PC->currentWidget(), d.TSobecne);
            auto* rating = d.findChild<QToolButton*>("NFvhodnoceni1");
            QVERIFY(rating && rating->isChecked());
            QVERIFY(d.findChild<QToolButton*>("NFSHstyl1")->isChecked());
            QVERIFY(d.NG->font().italic());
            QCOMPARE(d.NG->rowCount(), 2);
            QCOMPARE(d.NG->item(1, 2)->text(), QString("Nejaky orig nazev 2"));
            d.findChild<QCheckBox*>("NCheckOAutoOpenDb")->setChecked(false);
            d.findChild<QToolButton*>("NFSHstyl0")->click(); // bold too: the preview shows both
            QVERIFY(d.NG->font().bold() && d.NG->font().italic());
            d.SBstorno->click();
        }
        QCOMPARE(s.IniBytes(), before);
        QCOMPARE(s.config->AutoOpen, true);
        {
            TFnastaveni d(nullptr, s.config.get(), nullptr);
            d.show();
            d.findChild<QCheckBox*>("NCheckOAutoOpenDb")->setChecked(false);
            d.findChild<QToolButton*>("NFvhodnoceni5")->click(); // no rating
            d.findChild<QToolButton*>("NFSHstyl0")->click();
            d.PC->setCurrentWidget(d.TSprehled);
            d.findChild<QComboBox*>("CBpbfilm")->setCurrentIndex(1);
            d.F21->trigger();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        IniFile saved(s.config->AppIniFile);
        QCOMPARE(saved.ReadString("nobecne", "autoopen"), QString("0"));
        QCOMPARE(saved.ReadString("nfilm", "vhvhodnoceni"), QString("0"));
        QCOMPARE(saved.ReadString("nobecne", "grid_styl"), QString("1"));
    }
};

TAVRINO_TEST(NastaveniTest)
#include "NastaveniTest.moc"
