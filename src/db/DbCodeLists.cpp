// The database window's code-list rows, people and film links: thin members over CodeListRows that supply
// the window's connection and its loaded code lists; and the window's side of the code-list editors.
#include "db/CodeListEditing.h"
#include "db/CodeListRows.h"
#include "db/Dbhlavni.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

using ListSql::CodeList;

QString DbWindowData::FindOrAddCodeListItem(DataSet* query, const QString& table, const QString& name,
                                            bool byAbbreviation, bool byOwnName) {
    const int rows = query && query->IsOpen() ? query->RecordCount() : 0;
    bool added = false;
    const QString id = CodeListRows::FindOrAddCodeListItem(*UniDatabase, rows, table, name, byAbbreviation,
                                                           byOwnName, &added);
    if (added && query) query->Refresh();
    return id;
}

QString DbWindowData::FindOrCreatePerson(const QString& fullName, const QString& onlineId,
                                         const QString& profession) {
    return CodeListRows::FindOrCreatePerson(*UniDatabase, fullName, onlineId, profession);
}

bool DbWindowData::LinkFilmGenres(const QString& list, const QString& filmId) {
    return CodeListRows::LinkFilmGenres(
        *UniDatabase,
        [this](const QString& n) {
            return FindOrAddCodeListItem(CodeListQuery(CodeList::Zanr), QStringLiteral("c_zanr"), n, true,
                                         false);
        },
        list, filmId);
}

bool DbWindowData::LinkFilmCountries(const QString& list, const QString& filmId, QChar separator) {
    return CodeListRows::LinkFilmCountries(
        *UniDatabase,
        [this](const QString& n) {
            return FindOrAddCodeListItem(CodeListQuery(CodeList::Zeme), QStringLiteral("c_zeme"), n, true,
                                         false);
        },
        list, filmId, separator);
}

bool DbWindowData::LinkFilmAudio(const QString& list, const QString& filmId) {
    return CodeListRows::LinkFilmAudio(*UniDatabase, list, filmId);
}

bool DbWindowData::LinkFilmSubtitles(const QString& list, const QString& filmId) {
    return CodeListRows::LinkFilmSubtitles(*UniDatabase, list, filmId);
}

bool DbWindowData::LinkFilmCrew(const QString& list, const QString& filmId, int profession) {
    return CodeListRows::LinkFilmCrew(*UniDatabase, list, filmId, profession);
}

bool DbWindowData::LinkFilmActors(const QString& list, const QString& filmId, const QString& mainRoles) {
    return CodeListRows::LinkFilmActors(*UniDatabase, list, filmId, mainRoles);
}

void TFdb::RegenerateFilmLanguageColumns() {
    CodeListRows::LanguageNaming naming;
    if (Config) {
        naming.countryName = Config->CountryDisplay;
        naming.audioAbbreviation = Config->AudioAsAbbrev;
        naming.subtitleAbbreviation = Config->SubtitlesAsAbbrev;
    }
    // The window's own progress window, not on top: the user may go on reading the lists meanwhile.
    ProgressWindow PB(this);
    PB.setObjectName(QStringLiteral("PB"));
    PB.ClearLines();
    PB.AddLine(QString());
    PB.SetTitle(QStringLiteral("Generuji zvuky, titulky a země..."));
    PB.SetProgress(0);
    PB.show();
    CodeListRows::RegenerateFilmLanguageColumns(*UniDatabase, naming, [&PB](int index, int count) {
        PB.BeginUpdate();
        PB.SetProgress(count > 0 ? index * 100 / count : 0);
        PB.EndUpdate();
    });
    PB.hide();
}

bool TFdb::EditCodeList(const QString& table, bool showAbbreviation, bool showColour) {
    if (!CodeListEditor || !CodeListEditor->EditCodeList(table, showAbbreviation, showColour)) return false;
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
    if (CodeListEditor) CodeListEditor->EditCountryCodeList();
    if (DataSet* countries = CodeListQuery(CodeList::Zeme)) countries->Refresh();
    OpenAudioLanguageQuery();
    return true;
}
