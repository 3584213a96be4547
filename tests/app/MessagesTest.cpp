#include "app/Hlavni.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <map>

namespace {
// Every text the windows read, exactly as they show it (index 69 ends in a space).
const std::map<int, const char*> kExpected = {
    {1, "Upozornění"},
    {9, "Nejsou k dispozici žádné filmy"},
    {11, "Vytvářím tabulku"},
    {12, "Vyplňuji tabulky přednastavenými hodnotami"},
    {13, "Hotovo"},
    {20, "Oznámení"},
    {21, "Chyba v SQL dotazu"},
    {22, "Nejsou data pro export"},
    {23, "Exportuji médium"},
    {24, "z"},
    {25, "Export úspěšně dokončen"},
    {26, "Export se nepodařil"},
    {28, "Film"},
    {39, "Název:"},
    {43, "Text byl změněn. Chcete jej před opuštěním uložit?"},
    {44, "Nemáte uloženou či otevřenou šablonu"},
    {45, "Vložit"},
    {46, "Přepsat"},
    {47, "Změněno"},
    {48, "Stáhněte si novější verzi, tato již není podporována"},
    {52, "Nenalezeno"},
    {53, "Připojuji se..."},
    {54, "Autor:"},
    {57, "Verze:"},
    {59, "již existuje, chcete ji přepsat?"},
    {65, "Médium č."},
    {66, "byl v pořádku vypůjčen"},
    {67, "byl v pořádku rezervován"},
    {68, "Nejpůjčovanější filmy celkem"},
    {69, "Za období od "},
    {70, "Celkem si nejvíce půjčili"},
    {75, "Opravdu chcete smazat film"},
    {79, "ANO"},
    {80, "NE"},
    {81, "F5 Shlédnuto"},
    {85, "Záměna filmu číslo"},
    {86, "Role:"},
    {87, "Jméno"},
    {88, "Staženo"},
    {89, "F5 Neshlédnuto"},
    {93, "Import filmů z excelu"},
    {94, "Import zákazníků z excelu"},
    {95, "Datum"},
    {96, "Čárový kód"},
    {97, "Jméno"},
    {98, "Příjmení"},
    {99, "Ulice"},
    {100, "Obec"},
    {101, "PSČ"},
    {102, "Email"},
    {103, "ICQ"},
    {104, "Telefon"},
    {105, "Poznámka"},
    {106, "Čárový kód nenalezen"},
    {107, "Film je již půjčen"},
    {108, "Číslo filmu nenalezeno"},
    {109, "Úspěšně vráceno"},
    {110, "Přejmenování filtru"},
    {111, "Uložení pod názvem"},
    {112, "Zákazník je označen jako nespolehlivý. Opravdu chcete pokračovat?"},
    {114, "Opravdu chcete pokračovat?"},
    {115, "Neexistující adresář"},
    {123, "Text byl změněn, aby se změny projevily v náhledu musíte jej uložit, chcete změny uložit?"},
    {125, "Zaznam nejde smazat, protože je používán"},
    {126, "Záznam úspěšně smazán"},
    {127, "Opravdu chcete smazat"},
    {129, "Nepodařilo se otevřít kartu filmu."},
    {130, "Chyba filtru"},
    {133, "Ks k půjčení jste zadali méně než je přípustné"},
    {136, "Opravdu chcete uložit tento film, přesto že jej máte již v databázi?"},
    {146, "Nemáte vložené žádné zákazníky"},
    {148, "Karta filmu se nezdařila."},
    {149, "Karta filmu byla úspěšně uložena."},
    {157, "Nejpůjčovanější od"},
    {158, "Kolikrát"},
    {161, "Čárový kód nemá správný tvar"},
    {162, "Opravdu chcete vytvořit zálohu do souboru"},
    {166, "Opravdu chcete obnovit zálohu ze souboru"},
    {174, "Načítám informace ze souboru"},
    {178, "První"},
    {179, "Poslední"},
    {188, "Nepodařilo se připojit"},
    {190, "Přenos se nezdařil"},
    {191, "Přenos byl v pořádku dokončen"},
    {194, "Informace"},
};
} // namespace

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void allTwoHundredTexts() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        QCOMPARE(int(w.MessageTable.size()), 200);
        for (int i = 0; i < 200; ++i) {
            const auto it = kExpected.find(i);
            const QString expected = it == kExpected.end() ? QString() : QString::fromUtf8(it->second);
            QVERIFY2(w.MessageTable[i] == expected,
                     qPrintable(QString("index %1: \"%2\"").arg(i).arg(w.MessageTable[i])));
        }
        QCOMPARE(w.MessageTable[69], QString("Za období od "));
        QCOMPARE(w.MessageTable[24], QString("z"));
        QCOMPARE(w.MessageTable[57].toUtf8(), QByteArray("Verze:"));
    }
};

TAVRINO_TEST(MessagesTest)
#include "MessagesTest.moc"
