// The film editor's code lists: the check lists of genres, countries, audio and subtitles with the film's
// links ticked, and the code-list combos with their editors and the numbers that follow a type.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <algorithm>
#include <set>

using ListSql::CodeList;

namespace {

// Rebuilds the list from nothing: clear() drops the old ticks and each new row starts unchecked,
// so the caller has to tick afterwards. Repainting is off meanwhile.
void FillCheckList(QListWidget* list, const QVector<FilmEditorRules::CheckItem>& items, bool audio) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (const auto& item : items) {
        auto* row = new QListWidgetItem(item.text, list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        row->setData(Qt::UserRole, item.id);
        // Audio rows need the channel as well, because one language can stand in the list with
        // several channels; TickAudio compares both.
        if (audio) row->setData(TFaddfilm::ChannelRole, item.channelId);
    }
    list->setUpdatesEnabled(true);
}

} // namespace

void TFaddfilm::FillCheckLists(bool audioInListOrder) {
    using namespace FilmEditorRules;
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr))
        FillCheckList(LBzanr, GenreItems(*genres), false);
    if (DbWindow.UQc_zvuk)
        FillCheckList(LBzvuky, AudioItems(*DbWindow.UQc_zvuk, Config.AudioAsAbbrev, !audioInListOrder), true);
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        FillCheckList(LBtit, SubtitleItems(*countries, Config.SubtitlesAsAbbrev), false);
        FillCheckList(LEzeme, CountryItems(*countries, Config.CountryDisplay), false);
    }
}

// Reads genres and countries again before filling, since the online commands may have added a
// genre. The ticks are lost, so those commands load them again afterwards; the subtitle list, also
// made from the countries, is left alone and keeps its ticks.
void TFaddfilm::RefillGenreAndCountryLists() {
    using namespace FilmEditorRules;
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr)) {
        genres->Refresh();
        FillCheckList(LBzanr, GenreItems(*genres), false);
    }
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        countries->Refresh();
        FillCheckList(LEzeme, CountryItems(*countries, Config.CountryDisplay), false);
    }
}

// Without a current entry currentData() is invalid and the id is "0"; an entry holding 7 gives
// "7".
QString TFaddfilm::ComboId(const QComboBox* combo) {
    const QVariant id = combo->currentData();
    return id.isValid() ? QString::number(id.toInt()) : QStringLiteral("0");
}

// Sets every row both ways: ids 3, 5 and 3 again tick rows 3 and 5 and untick the rest. An id
// without a row is passed over.
void TFaddfilm::TickList(QListWidget* list, const QStringList& ids) {
    const std::set<int> wanted = [&] {
        std::set<int> s;
        for (const QString& id : ids)
            s.insert(id.toInt());
        return s;
    }();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setCheckState(wanted.count(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFaddfilm::TickAudio(const QVector<AudioItem>& items) {
    for (int i = 0; i < LBzvuky->count(); ++i) {
        QListWidgetItem* item = LBzvuky->item(i);
        const int language = item->data(Qt::UserRole).toInt();
        const int channel = item->data(ChannelRole).toInt();
        // Both parts have to match: a film with language 4 on channel 2 does not tick the row of
        // language 4 on channel 1.
        const bool ticked = std::any_of(items.begin(), items.end(), [&](const AudioItem& a) {
            return a.LanguageId == language && a.ChannelId == channel;
        });
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TFaddfilm::LoadCountries(bool takeSnapshot) {
    QStringList ids;
    QString error;
    if (!FilmEditorRules::LoadIds(*DbWindow.UniDatabase, FilmEditorRules::CountriesSql(FilmId), &ids,
                                  &error)) {
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
        return;
    }
    TickList(LEzeme, ids);
    if (takeSnapshot) {
        Snapshot.countries = ids;
    } else {
        // Without a snapshot the links were loaded after opening, as by the online commands, so
        // the countries count as changed.
        CountriesChanged = true;
    }
}

// Genres and languages load apart so that the online commands can restore the genre ticks alone
// and leave unsaved audio and subtitle ticks as they are.
void TFaddfilm::LoadGenreAndLanguageChecks(bool genres, bool languages) {
    Connection& conn = *DbWindow.UniDatabase;
    if (genres) {
        QStringList ids;
        FilmEditorRules::LoadIds(conn, FilmEditorRules::GenresSql(FilmId), &ids, nullptr);
        TickList(LBzanr, ids);
    }
    if (languages) {
        QVector<AudioItem> audio;
        FilmEditorRules::LoadAudioPairs(conn, FilmId, &audio, nullptr);
        TickAudio(audio);
        QStringList ids;
        FilmEditorRules::LoadIds(conn, FilmEditorRules::SubtitlesSql(FilmId), &ids, nullptr);
        TickList(LBtit, ids);
    }
}

void TFaddfilm::SBzemeClick() {
    // The user's ticks, saved or not, survive the rebuilt lists.
    auto ticked = [](QListWidget* list) {
        QStringList ids;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ids << list->item(i)->data(Qt::UserRole).toString();
        return ids;
    };
    // Collected before the code list is edited, because the filling below clears the rows. Going
    // by id, a tick finds its row again even if the text or order has changed.
    const QStringList countries = ticked(LEzeme);
    const QStringList subtitles = ticked(LBtit);
    QVector<AudioItem> audio;
    // The channel goes first and the language second, the order of AudioItem's fields. Both are
    // int, so swapping them would still compile and tick nothing or the wrong rows.
    for (int i = 0; i < LBzvuky->count(); ++i)
        if (LBzvuky->item(i)->checkState() == Qt::Checked)
            audio.append(
                {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
    DbWindow.EditCountryCodeList();
    if (DbWindow.UQc_zvuk)
        FillCheckList(LBzvuky, FilmEditorRules::AudioItems(*DbWindow.UQc_zvuk, Config.AudioAsAbbrev), true);
    if (DataSet* c = DbWindow.CodeListQuery(CodeList::Zeme)) {
        FillCheckList(LBtit, FilmEditorRules::SubtitleItems(*c, Config.SubtitlesAsAbbrev), false);
        FillCheckList(LEzeme, FilmEditorRules::CountryItems(*c, Config.CountryDisplay), false);
    }
    TickList(LEzeme, countries);
    TickList(LBtit, subtitles);
    TickAudio(audio);
}

void TFaddfilm::EditCodeListOf(QComboBox* combo) {
    struct Entry {
        QComboBox* combo;
        const char* table;
        bool colour;
        CodeList list;
        QString* id;
    };
    // Each row ties a combo to its table, its list and the id it sets. CBtyp and CBMtyp edit the
    // same c_typ but keep separate ids, and id points at the editor's own fields, so assigning
    // through it changes the editor.
    const Entry entries[] = {{CBtyp, "c_typ", true, CodeList::Typ, &FilmTypeId},
                             {CBformat, "c_format", false, CodeList::Format, &FormatId},
                             {CBnorma, "c_norma", false, CodeList::Norma, &NormId},
                             {CBedice, "c_edice", false, CodeList::Edice, &EditionId},
                             {CBstatus, "c_status", true, CodeList::Status, &StatusId},
                             {CBdistributor, "c_distributor", false, CodeList::Distributor, &DistributorId},
                             {CBmenu, "c_menu", false, CodeList::Menu, &MenuId},
                             {CBMtyp, "c_typ", true, CodeList::Typ, &MediumTypeId},
                             {CBMmedium, "c_medium", false, CodeList::Medium, &MediumKindId},
                             {CBMlokace, "c_lokace", true, CodeList::Lokace, &LocationId},
                             {CBMstav, "c_stav", true, CodeList::Stav, &MediumStateId}};
    for (const Entry& e : entries) {
        if (e.combo != combo) continue;
        if (!DbWindow.EditCodeList(QLatin1String(e.table), false, e.colour)) return;
        // The refilled list keeps the entry the user has chosen, not the one the editor opened with.
        const int current = ComboId(combo).toInt();
        *e.id =
            QString::number(DbWindow.FillCodeListCombo(DbWindow.CodeListQuery(e.list), combo, current, true));
        return;
    }
}

// The type id has to be set first: the next number is sought under the condition made from that
// type.
void TFaddfilm::CBtypChange() {
    FilmTypeId = ComboId(CBtyp);
    SEcislotyp->setValue(int(DbWindow.NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"),
                                                 FilmEditorRules::TypeCondition(FilmTypeId.toInt()))));
}

// Numbers media apart from films: the table is medium and the type is the medium's own.
void TFaddfilm::CBMtypChange() {
    MediumTypeId = ComboId(CBMtyp);
    SEMcislotyp->setValue(int(DbWindow.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"),
                                                  FilmEditorRules::TypeCondition(MediumTypeId.toInt()))));
}

// Goes by the shown text instead of the entry's id. Locate() moves the list to the match, from
// which the id is read; a name that is not found leaves DistributorId as it was.
void TFaddfilm::CBdistributorChange() {
    DataSet* list = DbWindow.CodeListQuery(CodeList::Distributor);
    if (list && list->Locate(QStringLiteral("nazev"), CBdistributor->currentText(), DbWindow.LocateOptions))
        DistributorId = list->Text(QStringLiteral("id"));
}
