/*
 * Holds the shared message texts in one fixed table and looks them up by number. MakeMessages
 * fills the table, MessageTexts builds it on first use and keeps it, and MessageText is the
 * range-checked way to read a single entry. The index is the only link between a caller and its
 * text, so a new text needs an unused number and an existing one must keep its own.
 */
#include "settings/Messages.h"

namespace {

// The shared texts of message boxes, questions and a few labels. Indexes that no window reads stay empty; the
// numbering is kept because every caller addresses a text by its index.
std::array<QString, MessageCount> MakeMessages() {
    // The QString elements start out empty, so an index that is not assigned below reads as an
    // empty text. An index used here must stay below MessageCount, because operator[] on the array
    // does not check it.
    std::array<QString, MessageCount> t;
    t[1] = QStringLiteral("Upozornění");
    t[9] = QStringLiteral("Nejsou k dispozici žádné filmy");
    t[11] = QStringLiteral("Vytvářím tabulku");
    t[12] = QStringLiteral("Vyplňuji tabulky přednastavenými hodnotami");
    t[13] = QStringLiteral("Hotovo");
    t[20] = QStringLiteral("Oznámení");
    t[21] = QStringLiteral("Chyba v SQL dotazu");
    t[22] = QStringLiteral("Nejsou data pro export");
    t[23] = QStringLiteral("Exportuji médium");
    t[24] = QStringLiteral("z");
    t[25] = QStringLiteral("Export úspěšně dokončen");
    t[26] = QStringLiteral("Export se nepodařil");
    t[28] = QStringLiteral("Film");
    t[39] = QStringLiteral("Název:");
    t[43] = QStringLiteral("Text byl změněn. Chcete jej před opuštěním uložit?");
    t[44] = QStringLiteral("Nemáte uloženou či otevřenou šablonu");
    t[45] = QStringLiteral("Vložit");
    t[46] = QStringLiteral("Přepsat");
    t[47] = QStringLiteral("Změněno");
    t[48] = QStringLiteral("Stáhněte si novější verzi, tato již není podporována");
    t[52] = QStringLiteral("Nenalezeno");
    t[53] = QStringLiteral("Připojuji se...");
    t[54] = QStringLiteral("Autor:");
    t[57] = QStringLiteral("Verze:");
    // A fragment that begins in mid-sentence: the caller has to put the name of the thing that
    // exists in front of it.
    t[59] = QStringLiteral("již existuje, chcete ji přepsat?");
    t[65] = QStringLiteral("Médium č.");
    t[66] = QStringLiteral("byl v pořádku vypůjčen");
    t[67] = QStringLiteral("byl v pořádku rezervován");
    t[68] = QStringLiteral("Nejpůjčovanější filmy celkem");
    // Ends with a space, so a date can be appended directly. The similar t[157] has no final space
    // and needs one from its caller.
    t[69] = QStringLiteral("Za období od ");
    t[70] = QStringLiteral("Celkem si nejvíce půjčili");
    // An open question without a question mark, like t[127], t[162] and t[166], which leaves room
    // for the caller to add the item's name and the ending.
    t[75] = QStringLiteral("Opravdu chcete smazat film");
    t[79] = QStringLiteral("ANO");
    t[80] = QStringLiteral("NE");
    t[81] = QStringLiteral("F5 Shlédnuto");
    t[85] = QStringLiteral("Záměna filmu číslo");
    t[86] = QStringLiteral("Role:");
    t[87] = QStringLiteral("Jméno");
    t[88] = QStringLiteral("Staženo");
    t[89] = QStringLiteral("F5 Neshlédnuto");
    t[93] = QStringLiteral("Import filmů z excelu");
    t[94] = QStringLiteral("Import zákazníků z excelu");
    t[95] = QStringLiteral("Datum");
    t[96] = QStringLiteral("Čárový kód");
    // Same wording as t[87] but a separate entry: changing one leaves the other as it was.
    t[97] = QStringLiteral("Jméno");
    t[98] = QStringLiteral("Příjmení");
    t[99] = QStringLiteral("Ulice");
    t[100] = QStringLiteral("Obec");
    t[101] = QStringLiteral("PSČ");
    t[102] = QStringLiteral("Email");
    t[103] = QStringLiteral("ICQ");
    t[104] = QStringLiteral("Telefon");
    t[105] = QStringLiteral("Poznámka");
    t[106] = QStringLiteral("Čárový kód nenalezen");
    t[107] = QStringLiteral("Film je již půjčen");
    t[108] = QStringLiteral("Číslo filmu nenalezeno");
    t[109] = QStringLiteral("Úspěšně vráceno");
    t[110] = QStringLiteral("Přejmenování filtru");
    t[111] = QStringLiteral("Uložení pod názvem");
    t[112] = QStringLiteral("Zákazník je označen jako nespolehlivý. Opravdu chcete pokračovat?");
    // The same question also closes t[112], so a change of wording has to be made in both places.
    t[114] = QStringLiteral("Opravdu chcete pokračovat?");
    t[115] = QStringLiteral("Neexistující adresář");
    t[123] = QStringLiteral(
        "Text byl změněn, aby se změny projevily v náhledu musíte jej uložit, chcete změny uložit?");
    t[125] = QStringLiteral("Zaznam nejde smazat, protože je používán");
    t[126] = QStringLiteral("Záznam úspěšně smazán");
    t[127] = QStringLiteral("Opravdu chcete smazat");
    t[129] = QStringLiteral("Nepodařilo se otevřít kartu filmu.");
    t[130] = QStringLiteral("Chyba filtru");
    t[133] = QStringLiteral("Ks k půjčení jste zadali méně než je přípustné");
    t[136] = QStringLiteral("Opravdu chcete uložit tento film, přesto že jej máte již v databázi?");
    t[146] = QStringLiteral("Nemáte vložené žádné zákazníky");
    t[148] = QStringLiteral("Karta filmu se nezdařila.");
    t[149] = QStringLiteral("Karta filmu byla úspěšně uložena.");
    t[157] = QStringLiteral("Nejpůjčovanější od");
    t[158] = QStringLiteral("Kolikrát");
    t[161] = QStringLiteral("Čárový kód nemá správný tvar");
    t[162] = QStringLiteral("Opravdu chcete vytvořit zálohu do souboru");
    t[166] = QStringLiteral("Opravdu chcete obnovit zálohu ze souboru");
    t[174] = QStringLiteral("Načítám informace ze souboru");
    t[178] = QStringLiteral("První");
    t[179] = QStringLiteral("Poslední");
    t[188] = QStringLiteral("Nepodařilo se připojit");
    t[190] = QStringLiteral("Přenos se nezdařil");
    t[191] = QStringLiteral("Přenos byl v pořádku dokončen");
    // The highest index in use. Indexes 195 to 199 are within the table but empty.
    t[194] = QStringLiteral("Informace");
    return t;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Indexing it directly skips the range check that MessageText makes.
const std::array<QString, MessageCount>& MessageTexts() {
    static const std::array<QString, MessageCount> table = MakeMessages();
    return table;
}

// Tests the range before the cast, since a negative index would otherwise turn into a huge
// unsigned one. For example, 1 gives "Upozornění", 199 gives an empty text because nothing is
// assigned there, and 200 gives an empty text because it is outside. The caller cannot tell the
// last two apart.
QString MessageText(int index) {
    if (index < 0 || index >= MessageCount) return QString();
    return MessageTexts()[static_cast<size_t>(index)];
}
