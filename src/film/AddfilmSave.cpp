// Saving the film editor: the name check and the duplicate question, the controls' values collected for
// FilmSave, and the links the check lists could not show kept.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "db/RowCheck.h"
#include "film/FilmFields.h"
#include "film/KeptNumbers.h"
#include "film/MediumRows.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

using ListSql::CodeList;

// SaveThisFilm tells the user itself why a save did not go through, so a false result only leaves
// the editor open. RollBackOnClose and Saved are set before accept(), because that call closes the
// dialog and both must already describe a stored film.
void TFaddfilm::SBulozClick() {
    if (!SaveThisFilm()) return;
    RollBackOnClose = false;
    Saved = true;
    accept();
}

bool TFaddfilm::ClaimNewFilmId(QWidget* messageParent) {
    QString error;
    // A negative id means the claim failed and error holds the reason; FilmId is changed only on
    // success.
    const qint64 id = FilmSave::ClaimFilmId(*DbWindow.UniDatabase, &error);
    if (id < 0) {
        Ui::Message(messageParent, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
        return false;
    }
    FilmId = QString::number(id);
    return true;
}

// The save keeps a stored link to an item the check lists could not show (an inactive one); the film's texts
// of its links name it too, where the list's order puts it.
void TFaddfilm::KeptLinkTexts(FilmSave::Input* in, QStringList* countryTexts,
                              const QVector<FilmEditorRules::CheckItem>& tickedAudio) const {
    using namespace FilmEditorRules;
    Connection& conn = *DbWindow.UniDatabase;
    bool ok = false;
    const FilmSave::StoredLinks stored = FilmSave::ReadLinks(conn, FilmId, &ok);
    // When the stored links can't be read, the texts stay as the ticked items made them.
    if (!ok) return;
    // Gives the ticked ids plus each stored id that the list neither showed nor has ticked, or an
    // empty list when there is none to add. With stored 3 and 7, shown 3 and 5 and ticked 5, the
    // result is 5 and 7: 3 was on show and the user left it unticked, so it is dropped.
    auto kept = [](const QList<int>& stored, const QList<int>& shown, const QList<int>& ticked) {
        QList<int> ids = ticked;
        bool any = false;
        for (int id : stored)
            if (!shown.contains(id) && !ids.contains(id)) {
                ids << id;
                any = true;
            }
        return any ? ids : QList<int>();
    };
    // The whole list of names is made anew rather than extended, so that a kept genre can stand
    // between ticked ones. Only the texts change here; in->genres still holds just the ticked ids.
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr)) {
        const QList<int> ids = kept(stored.genres, in->shownGenres, in->genres);
        if (!ids.isEmpty()) in->genreTexts = LinkTexts(*genres, QStringLiteral("nazev"), ids);
    }
    // Subtitles and countries both take their names from the country code list, each through the
    // text field its own setting selects.
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        const QList<int> subtitles = kept(stored.subtitles, in->shownSubtitles, in->subtitles);
        if (!subtitles.isEmpty())
            in->subtitleTexts = LinkTexts(*countries, SubtitleTextField(Config.SubtitlesAsAbbrev), subtitles);
        const QList<int> ids = kept(stored.countries, in->shownCountries, in->countries);
        if (!ids.isEmpty())
            *countryTexts = LinkTexts(*countries, CountryTextField(Config.CountryDisplay), ids);
    }
    QVector<AudioItem> keptAudio;
    // An audio link is a pair of channel and language, and both must match for it to count as
    // shown. If channel 2 with language 1 is stored and the list shows only channel 2 with
    // language 3, the stored pair is kept. The second test stops a repeated pair from being added
    // twice.
    for (const AudioItem& a : stored.audio) {
        auto same = [&](const AudioItem& b) {
            return a.ChannelId == b.ChannelId && a.LanguageId == b.LanguageId;
        };
        if (std::none_of(in->shownAudio.cbegin(), in->shownAudio.cend(), same) &&
            std::none_of(keptAudio.cbegin(), keptAudio.cend(), same))
            keptAudio.append(a);
    }
    if (!keptAudio.isEmpty() && DbWindow.UQc_zvuk) {
        const QStringList texts =
            AudioLinkTexts(conn, *DbWindow.UQc_zvuk, Config.AudioAsAbbrev, tickedAudio, keptAudio, &ok);
        // If the names can't be made, the texts of the ticked items stay in place.
        if (ok) in->audioTexts = texts;
    }
}

// Copies the editor's state into a plain input for FilmSave and changes nothing in the editor, so
// it can be called again for a second try. The ids of type, format, norm, status and the like come
// from members, which SaveThisFilm refreshes from the combo boxes before it calls this.
FilmSave::Input TFaddfilm::CollectSaveInput() const {
    FilmSave::Input in;
    in.filmId = FilmId;
    in.mediumId = MediumId;
    in.existingFilm = ExistingFilm;
    in.fromMediumEditor = FromMediumEditor;
    in.kvlId = KvlId;
    in.today = Clock::Today();
    in.datum = Edatum->date();
    in.cislo = SEcislo->text();
    in.vlicislo = SEcislotyp->text();
    in.nazev = Enazev->text();
    in.originalNazev = Eoriginal_nazev->text();
    in.rok = SErok->value();
    in.delka = SEdelka->value();
    in.info = REobsah->toPlainText();
    in.url = Eodkaz->text();
    in.hodnoceni = SEhodnoceni->value();
    in.vhodnoceni = RatingToStore();
    in.kvalita = SEkvalita->value();
    in.distributorId = DistributorId;
    in.typeId = FilmTypeId;
    in.formatId = FormatId;
    in.normId = NormId;
    in.statusId = StatusId;
    in.editionId = EditionId;
    in.cernobily = CheckCernobily->isChecked();
    in.shlednuto = CheckShlednuto->isChecked();
    in.vinfo = REvinfo->toPlainText();
    in.svinfo = Esvinfo->text();
    in.rezie = Erezie->text();
    in.distributor = CBdistributor->currentText();
    in.producent = Eproducent->text();
    in.namet = Enamet->text();
    in.scenar = Escenar->text();
    in.kamera = Ekamera->text();
    in.hudba = Ehudba->text();
    in.zvuk = Ezvuk->text();
    // The shown lists take in unticked items too. They let a link the user unticked be told from
    // one the list never offered.
    for (int i = 0; i < LEzeme->count(); ++i)
        in.shownCountries << LEzeme->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < LBzanr->count(); ++i)
        in.shownGenres << LBzanr->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < LBzvuky->count(); ++i)
        in.shownAudio.append(
            {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
    for (int i = 0; i < LBtit->count(); ++i)
        in.shownSubtitles << LBtit->item(i)->data(Qt::UserRole).toInt();
    QStringList countryTexts;
    for (int i = 0; i < LEzeme->count(); ++i)
        if (LEzeme->item(i)->checkState() == Qt::Checked) {
            in.countries << LEzeme->item(i)->data(Qt::UserRole).toInt();
            countryTexts << LEzeme->item(i)->text();
        }
    for (int i = 0; i < LBzanr->count(); ++i)
        if (LBzanr->item(i)->checkState() == Qt::Checked) {
            in.genres << LBzanr->item(i)->data(Qt::UserRole).toInt();
            in.genreTexts << LBzanr->item(i)->text();
        }
    QVector<FilmEditorRules::CheckItem> tickedAudio;
    for (int i = 0; i < LBzvuky->count(); ++i)
        if (LBzvuky->item(i)->checkState() == Qt::Checked) {
            in.audio.append(
                {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
            in.audioTexts << LBzvuky->item(i)->text();
            // The check item takes the language before the channel, the reverse of the order in
            // which the two roles are read for in.audio above.
            tickedAudio.append(
                {LBzvuky->item(i)->text(), in.audio.last().LanguageId, in.audio.last().ChannelId});
        }
    for (int i = 0; i < LBtit->count(); ++i)
        if (LBtit->item(i)->checkState() == Qt::Checked) {
            in.subtitles << LBtit->item(i)->data(Qt::UserRole).toInt();
            in.subtitleTexts << LBtit->item(i)->text();
        }
    // This has to come after the ticked items are gathered, which it builds on, and before the
    // countries are joined, since it may replace countryTexts.
    KeptLinkTexts(&in, &countryTexts, tickedAudio);
    in.zeme = countryTexts.join(QStringLiteral(", "));
    in.hasBooklet = HasBooklet;
    in.bookletChanged = BookletChanged;
    in.booklet = BookletBytes;
    in.oscar = CheckOscar->isChecked();
    in.clev = CheckClev->isChecked();
    in.pristupnost = AgeToStore();
    in.check1 = CheckV1->isChecked();
    in.check2 = CheckV2->isChecked();
    in.check3 = CheckV3->isChecked();
    in.number1 = SEVi->value();
    in.number2 = SEVf->value();
    in.text1 = EV1->text();
    in.text2 = EV2->text();
    in.text3 = EV3->text();
    in.text4 = EV4->text();
    in.file = Esoubor->text();
    in.filePath = Ecesta->text();
    in.fvidea = Eformat_videa->text();
    in.faudia = Eformat_audia->text();
    in.vkb = Evkb->text();
    in.akb = Eakb->text();
    in.framerate = Eframerate->text();
    in.rozliseni = Erozliseni->text();
    in.velikost = SEvelikost->value();
    // The full cast has no field of its own among these controls; its text is the one LoadCast
    // last made.
    in.herci = CastText;
    in.hlavniRole = Ehlavni_role->text();

    in.mediumDatum = Datum->date();
    in.mediumCislo = SEMcislo->text();
    in.carovyKod = Eckod->text();
    in.mediumTypeId = MediumTypeId;
    in.locationId = LocationId;
    in.stateId = MediumStateId;
    in.mediumNazev = EMnazev->text();
    in.mediumVlicislo = SEMcislotyp->text();
    in.menuId = MenuId;
    in.kindId = MediumKindId;
    in.copyprotected = CheckCopyprotected->isChecked();
    in.vyrazeno = CheckVyrazeno->isChecked();
    in.mediumVelikost = SEvelikostmedia->value();
    in.mediumDelka = SEMdelka->value();
    in.ksmedii = SEksmedii->value();
    // The loop stops at ten regions or at the end of the list, whichever comes first; regions
    // beyond a shorter list keep the value the input started with.
    for (int i = 0; i < 10 && i < LEregion->count(); ++i)
        in.regions[i] = LEregion->item(i)->checkState() == Qt::Checked;
    in.nakupniCena = SEnc->value();
    in.pujcovne = SEpc->value();
    // The piece counts come from members that change only once a save is known to be stored, while
    // dksTyped carries what the spin box shows now.
    in.ks = MediumPiecesIn;
    in.dks = MediumPiecesForLoan;
    in.dksTyped = SEdks->value();
    // The rows as the editor read them go along, so that the save can tell another user's change
    // from this user's own.
    in.read = StoredAtOpen;
    in.filmUnchanged = KeptNumbers::LeftAsRead(StoredAtOpen.film, {{QStringLiteral("v_cislo2"), SEVf}});
    in.mediumUnchanged = KeptNumbers::LeftAsRead(
        StoredAtOpen.medium, {{QStringLiteral("nakupni_cena"), SEnc}, {QStringLiteral("pujcovne"), SEpc}});
    return in;
}

// Returns true only when the film is stored. The order matters: names are settled first, then the
// combo boxes are copied to the members, an earlier unsettled save is dealt with, duplicates are
// asked about, and only then is the input collected and saved.
bool TFaddfilm::SaveThisFilm() {
    // Capitals come before the medium's empty name is filled from the title, so a name taken over
    // that way is in capitals too.
    if (Config.FilmUpperCase) {
        Enazev->setText(Enazev->text().toUpper());
        Eoriginal_nazev->setText(Eoriginal_nazev->text().toUpper());
    }
    if (EMnazev->text().isEmpty()) EMnazev->setText(Enazev->text());
    if (Enazev->text().isEmpty()) {
        RFV1->Raise(QStringLiteral("Musíte mít vypněný název"));
        return false;
    }
    // Takes away the hint that an earlier try with an empty title may have raised.
    RFV1->Clear();
    FilmTypeId = ComboId(CBtyp);
    FormatId = ComboId(CBformat);
    NormId = ComboId(CBnorma);
    EditionId = ComboId(CBedice);
    StatusId = ComboId(CBstatus);
    // When the film is edited from the medium editor, the medium's ids are not read from this
    // form's combo boxes and the members keep what they hold.
    if (!FromMediumEditor) {
        MediumTypeId = ComboId(CBMtyp);
        MenuId = ComboId(CBmenu);
        MediumKindId = ComboId(CBMmedium);
        LocationId = ComboId(CBMlokace);
        MediumStateId = ComboId(CBMstav);
    }
    Connection& conn = *DbWindow.UniDatabase;
    // This must precede the duplicate check and the collecting of the input, because it can change
    // FilmId, MediumId, the piece counts and SaveProgress, which they read.
    if (!SettleLostSave()) return false;
    // A film already inserted by an earlier try is not checked, since the search could find that
    // very row and report the film as its own duplicate.
    if (Config.FilmCheckDouble && !ExistingFilm && !SaveProgress.filmInserted) {
        bool ok = false;
        const QStringList found =
            FilmSave::FindDuplicates(conn, Enazev->text(), Eoriginal_nazev->text(), &ok);
        if (!found.isEmpty()) {
            const QString text =
                MessageText(136) + QStringLiteral("\n\nPodrobnosti:\n") + found.join(QLatin1Char('\n'));
            if (Ui::AskYesNo(this, text, QStringLiteral("Zjištěna duplicita")) == QMessageBox::No)
                return false;
        }
    }
    FilmSave::Input in = CollectSaveInput();
    QString error;
    FilmSave::OthersChanges others;
    // The input is passed by pointer because the save writes ids and piece counts back into it.
    // SaveProgress is a member, so what one try got done is still known at the next.
    FilmSave::Outcome outcome = FilmSave::Save(conn, &in, &SaveProgress, &error, &others);
    if (outcome == FilmSave::Outcome::Changed) {
        // Another user changed the film since the editor read it: save over it, or keep the editor open
        // with the means to take the stored values in.
        const QString question =
            RowCheck::MergeQuestion(QStringLiteral("Film"), ChangedFieldCaptions(others), SBprevzit->text());
        if (Ui::AskYesNo(this, question, windowTitle()) != QMessageBox::Yes) {
            SBprevzit->show();
            return false;
        }
        // The first try moved the pieces in its input; the second starts again from the editor's values.
        in = CollectSaveInput();
        // Set after the input is collected again, as the fresh input would otherwise lose it. This
        // second call asks for no list of others' changes, and a further Changed result ends in
        // the error message below.
        in.overwrite = true;
        outcome = FilmSave::Save(conn, &in, &SaveProgress, &error);
    }
    switch (outcome) {
    // What the save wrote back becomes the editor's own state, so another save from the same
    // editor starts from the stored ids and piece counts.
    case FilmSave::Outcome::Saved:
        FilmId = in.filmId;
        MediumId = in.mediumId;
        MediumPiecesIn = in.ks;
        MediumPiecesForLoan = in.dks;
        return true;
    case FilmSave::Outcome::PiecesTooFew:
        Ui::Message(this, MessageText(133), MessageText(1), Ui::Icon::None);
        return false;
    case FilmSave::Outcome::Deleted:
        Ui::Message(this, error, windowTitle(), Ui::Icon::Warning);
        return false;
    case FilmSave::Outcome::Changed:
    case FilmSave::Outcome::Failed:
        break;
    }
    // Keeps the input of a save that left rows to settle; SettleLostSave takes the ids and piece
    // counts from it at the next try.
    if (!SaveProgress.lost.rows.isEmpty()) LostSave = in;
    Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    return false;
}

// Deals with rows left over from an earlier save before a new one starts. False stops the new
// save, and an empty list of rows means there is nothing to take over. Otherwise the ids and
// counts of LostSave become the editor's, so LostSave must have been set together with
// SaveProgress.lost.
bool TFaddfilm::SettleLostSave() {
    QList<LostCommit::Row> rows;
    if (!LostCommit::Settle(this, *DbWindow.UniDatabase, &SaveProgress.lost, windowTitle(), &rows))
        return false;
    if (rows.isEmpty()) return true;
    // The stored save is this editor's: a new film is saved again as an update of its own rows, and what
    // it wrote into a film that exists is the state the next save compares with, not another user's.
    FilmId = LostSave.filmId;
    MediumId = LostSave.mediumId;
    MediumPiecesIn = LostSave.ks;
    MediumPiecesForLoan = LostSave.dks;
    for (const LostCommit::Row& row : std::as_const(rows)) {
        // A row that save created only sets its inserted flag, and any table other than film
        // counts as the medium. A created film row thus sets filmInserted, and SaveThisFilm then
        // skips the duplicate question.
        if (row.made) {
            (row.table == QLatin1String("film") ? SaveProgress.filmInserted : SaveProgress.mediumInserted) =
                true;
            continue;
        }
        QVariantMap& read = row.table == QLatin1String("film") ? StoredAtOpen.film : StoredAtOpen.medium;
        // The written values are merged into the state read at opening. A map that is empty was
        // never read, so it stays empty rather than becoming a partial row.
        if (!read.isEmpty()) LostCommit::TakeWritten(row, &read);
    }
    // Links are not among the rows merged above, so they are read again. If that fails, the
    // earlier ones remain the basis for comparison.
    if (ExistingFilm) {
        bool ok = false;
        const FilmSave::StoredLinks links = FilmSave::ReadLinks(*DbWindow.UniDatabase, FilmId, &ok);
        if (ok) StoredAtOpen.links = links;
    }
    // The film is stored: closing the editor keeps it, and the list shows it.
    RollBackOnClose = false;
    // Set here as well as in SBulozClick, because the save that follows may still fail or be
    // called off while the film is already in the database.
    Saved = true;
    return true;
}

// Turns the columns another user changed into the names shown in the merge question: film fields
// first, then the link lists, then the medium's fields.
QStringList TFaddfilm::ChangedFieldCaptions(const FilmSave::OthersChanges& changes) const {
    // The user's own fields carry the names the settings give them.
    const std::pair<const char*, QString> custom[] = {
        {"v_check1", CheckV1->text()}, {"v_check2", CheckV2->text()}, {"v_check3", CheckV3->text()},
        {"v_cislo1", LSEV1->text()},   {"v_cislo2", LSEV2->text()},   {"v_text1", LEV1->text()},
        {"v_text2", LEV2->text()},     {"v_text3", LEV3->text()},     {"v_text4", LEV4->text()}};
    // Looks for a name among the known film fields first, then among the user's own fields, and
    // falls back on the column name itself.
    auto caption = [&](const QString& column) {
        FilmFields::Field field{};
        if (FilmFields::FieldOf(column, &field)) return FilmFields::QuestionName(field);
        for (const auto& [name, text] : custom)
            if (column == QLatin1String(name)) {
                // A label such as "Shelf: " becomes "Shelf". One that is blank or only a colon
                // ends up empty, and the column name is shown in its place.
                QString shown = text.trimmed();
                if (shown.endsWith(QLatin1Char(':'))) shown.chop(1);
                return shown.isEmpty() ? column : shown;
            }
        return column;
    };
    QStringList out;
    // Columns that share a caption are named once, at the place of the first.
    auto add = [&](const QString& text) {
        if (!out.contains(text)) out << text;
    };
    for (const QString& column : changes.filmColumns)
        add(caption(column));
    if (changes.countries) add(caption(QStringLiteral("zeme")));
    if (changes.genres) add(caption(QStringLiteral("zanr")));
    if (changes.audio) add(caption(QStringLiteral("zvuky")));
    if (changes.subtitles) add(caption(QStringLiteral("titulky")));
    for (const QString& text : MediumRules::FieldCaptions(changes.mediumColumns))
        add(text);
    return out;
}

// Takes another user's stored changes into the open editor without saving anything. Only the
// columns and links that changed since the editor read them are replaced; what the user typed in
// other fields stays.
void TFaddfilm::SBprevzitClick() {
    Connection& conn = *DbWindow.UniDatabase;
    bool ok = false;
    const FilmSave::ReadState now =
        FilmSave::ReadStored(conn, FilmId, FromMediumEditor ? QString() : MediumId, &ok);
    if (!ok) {
        Ui::Message(this, conn.LastError(), windowTitle(), Ui::Icon::Critical);
        return;
    }
    // An empty film row means the film is gone, so the method stops before any field is touched.
    if (now.film.isEmpty()) {
        Ui::Message(this, RowCheck::DeletedText(QStringLiteral("Film")), windowTitle(), Ui::Icon::Warning);
        return;
    }
    // The collected input carries StoredAtOpen with it, which gives ChangesSince the older state
    // to set against the one just read.
    const FilmSave::Input in = CollectSaveInput();
    const FilmSave::OthersChanges changes = FilmSave::ChangesSince(conn, in, now);
    // Makes a partial row with only the changed columns. The edit date is always put in, even when
    // it is not among them: for a change of "rok" alone the result holds "datum_editace" and
    // "rok".
    auto taken = [](const QVariantMap& row, const QStringList& columns) {
        QVariantMap values{{QStringLiteral("datum_editace"), row.value(QStringLiteral("datum_editace"))}};
        for (const QString& column : columns)
            values.insert(column, row.value(column));
        return values;
    };
    // The crew and cast are no part of it: their links are written at once and their texts made from them
    // at the save.
    ApplyFilmValues(taken(now.film, changes.filmColumns));
    // Without a medium row, the medium's fields and its stored state are both left alone.
    if (!now.medium.isEmpty()) {
        QVariantMap medium = taken(now.medium, changes.mediumColumns);
        // The pieces move together: the count lent stays whatever the total says.
        if (medium.contains(QStringLiteral("dks")))
            medium.insert(QStringLiteral("ks"), now.medium.value(QStringLiteral("ks")));
        // The regions are one field: all their columns or none.
        if (std::any_of(changes.mediumColumns.cbegin(), changes.mediumColumns.cend(),
                        [](const QString& c) { return c.startsWith(QLatin1String("region")); }))
            for (const char* column : FilmEditorRules::RegionColumns)
                medium.insert(QLatin1String(column), now.medium.value(QLatin1String(column)));
        ApplyMediumValues(medium);
    }
    // TickList is given its ids as texts, so the numbers are converted first.
    auto ids = [](const QList<int>& list) {
        QStringList texts;
        for (int id : list)
            texts << QString::number(id);
        return texts;
    };
    // A list is ticked anew only when its own kind of link was changed by others; otherwise the
    // user's ticks remain.
    if (changes.genres) TickList(LBzanr, ids(now.links.genres));
    if (changes.subtitles) TickList(LBtit, ids(now.links.subtitles));
    if (changes.countries) TickList(LEzeme, ids(now.links.countries));
    if (changes.audio) TickAudio(QVector<AudioItem>(now.links.audio.cbegin(), now.links.audio.cend()));
    // What is stored now is what the next save compares with.
    StoredAtOpen.film = now.film;
    // The full rows replace the old state, not just the columns taken over, so the next save no
    // longer counts these changes as another user's.
    if (!now.medium.isEmpty()) StoredAtOpen.medium = now.medium;
    StoredAtOpen.links = now.links;
    // The button has done its work; SaveThisFilm shows it again if the user declines to save over
    // a later change.
    SBprevzit->hide();
}
