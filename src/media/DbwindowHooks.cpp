// The database window's code-list editors: the editor runs on the window, and the lists that show the
// changed code list are loaded again.
#include "db/Dbhlavni.h"
#include "media/CodeListEditors.h"
#include "platform/db/DataSet.h"

using ListSql::CodeList;

bool TFdb::EditCodeList(const QString& table, bool showAbbreviation, bool showColour) {
    if (!CodeListEditors::EditCodeList(*this, table, showAbbreviation, showColour)) return false;
    static const struct {
        const char* table;
        CodeList list;
    } ownList[] = {{"c_kanal", CodeList::Kanal},         {"c_zeme", CodeList::Zeme},
                   {"c_format", CodeList::Format},       {"c_norma", CodeList::Norma},
                   {"c_menu", CodeList::Menu},           {"c_distributor", CodeList::Distributor},
                   {"c_bonus", CodeList::Bonus},         {"c_soutez", CodeList::Soutez},
                   {"c_kategorie", CodeList::Kategorie}, {"c_medium", CodeList::Medium},
                   {"c_edice", CodeList::Edice}};
    if (table == QLatin1String("c_zanr")) {
        OpenCodeListQuery(CodeList::Zanr);
        if (UQfilm) UQfilm->Refresh();
    } else if (table == QLatin1String("c_typ") || table == QLatin1String("c_lokace") ||
               table == QLatin1String("c_stav") || table == QLatin1String("c_status")) {
        // Their names and colours show in the film and medium lists.
        OpenAllTables(false);
    } else {
        for (const auto& o : ownList)
            if (table == QLatin1String(o.table)) OpenCodeListQuery(o.list);
    }
    return true;
}

bool TFdb::EditCountryCodeList() {
    CodeListEditors::EditCountryCodeList(*this);
    if (DataSet* countries = CodeListQuery(CodeList::Zeme)) countries->Refresh();
    OpenAudioLanguageQuery();
    return true;
}
