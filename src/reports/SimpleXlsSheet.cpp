#include "reports/SimpleXlsSheet.h"

#include "pictures/Dataout.h"
#include "platform/xls/XlsWorkbook.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

namespace SimpleXls {

QString Value(const TDataOut& f, int entry) {
    const QString sep = QStringLiteral(", ");
    switch (entry) {
    case 0:
        return f.cislo_media;
    case 1:
        return f.datum_media;
    case 2:
        return f.ckod_media;
    case 3:
        return f.typ_media;
    case 4:
        return f.ksmedii;
    case 5:
        return f.lokace;
    case 6:
        return f.cislo_filmu;
    case 7:
        return f.datum_vlozeni;
    case 8:
        return f.nazev;
    case 9:
        return f.puvodni_nazev;
    case 10:
        return f.typ;
    case 11:
        return f.GenreList(sep);
    case 12:
        return f.AudioList(sep);
    case 13:
        return f.SubtitleList(sep);
    case 14:
        return f.rok;
    case 15:
        return f.delka;
    case 16:
        return f.obsah;
    case 17:
        return f.CrewList(false, sep, 5);
    case 18:
        return f.CastList(false, true, false, sep);
    case 19:
        return f.CastList(false, false, false, sep);
    case 20:
        return f.CountryList(sep);
    case 21:
        return f.CrewList(false, sep, 0);
    case 22:
        return f.CrewList(false, sep, 1);
    case 23:
        return f.CrewList(false, sep, 2);
    case 24:
        return f.CrewList(false, sep, 3);
    case 25:
        return f.CrewList(false, sep, 4);
    case 26:
        return f.poznamka;
    case 27:
        return f.shlednuto;
    case 28:
        return f.hodnoceni;
    case 29:
        return f.vlastni_hodnoceni;
    case 30:
        return f.distributor;
    case 31:
        return f.norma_obrazu;
    case 32:
        return f.format_obrazu;
    case 33:
        return f.kvalita;
    case 34:
        return f.menu;
    case 35:
        return f.url;
    case 36:
        return f.kvlurl;
    case 37:
        return f.kkvlurl;
    case 38:
        return f.cena;
    case 39:
        return f.pujcovne;
    case 40:
        return f.fvidea;
    case 41:
        return f.vkb;
    case 42:
        return f.faudia;
    case 43:
        return f.akb;
    case 44:
        return f.rozliseni;
    case 45:
        return f.framerate;
    case 46:
        return f.velikost;
    case 47:
        return f.status;
    case 48:
        return f.stat_pujceno;
    case 49:
        return f.stat_celkempujceno;
    case 50:
        return f.v_check1;
    case 51:
        return f.v_check2;
    case 52:
        return f.v_check3;
    case 53:
        return f.v_cislo1;
    case 54:
        return f.v_cislo2;
    case 55:
        return f.v_text1;
    case 56:
        return f.v_text2;
    case 57:
        return f.v_text3;
    case 58:
        return f.v_text4;
    case 59:
        return f.edice;
    case 60:
        return f.medium;
    case 61:
        return f.soubor;
    case 62:
        return f.cesta;
    case 63:
        return f.kolekce;
    case 64:
        return f.typ_cislo;
    case 65:
        return f.typ_cislo_media;
    default:
        return QString();
    }
}

QString ProgressText(int n, int total) {
    return QStringLiteral("Exportuji film  ") + QString::number(n) + QLatin1Char(' ') + MessageText(24) +
           QLatin1Char(' ') + QString::number(total);
}

std::vector<int> TickedEntries(const std::array<bool, EntryCount>& ticks) {
    std::vector<int> out;
    for (int i = 0; i < EntryCount; ++i)
        if (ticks[size_t(i)]) out.push_back(i);
    return out;
}

SheetWriter::SheetWriter(XlsWorkbook& b, const TMyAppConfig& settings, std::vector<int> e)
    : book(b), entries(std::move(e)) {
    book.SetText(0, 1, 3, QString::fromUtf8("Export filmů"));
    int column = 1;
    for (int entry : entries)
        book.SetText(0, CaptionRow, column++, settings.XlsColumns[size_t(entry)].Caption,
                     XlsStyle::BoldBorder);
}

bool SheetWriter::AddFilm(const TDataOut& film) {
    const int row = CaptionRow + films + 1;
    if (row > XlsWorkbook::MaxRows) {
        book.SetText(0, row, 1, QString()); // leaves the workbook's message of the full sheet
        return false;
    }
    int column = 1;
    for (int entry : entries)
        book.SetText(0, row, column++, Value(film, entry), XlsStyle::Border);
    ++films;
    return true;
}

void SheetWriter::Finish() {
    book.AutofitColumns(0, WidthFactor);
}

} // namespace SimpleXls
