// The film editor's values: the stored film and medium put into the controls, the own rating and the age
// kept as stored unless the user changed them, and the medium's length summed from its films.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

using ListSql::CodeList;

namespace {

// Reads a stored flag through its text: NULL, an empty text and "0" are false, anything else is
// true, so both "1" and "2" tick a box.
bool Flag(const QVariant& v) {
    return !v.isNull() && v.toString() != QLatin1String("0") && !v.toString().isEmpty();
}

// A code-list combo filled from its list with the row's stored id selected, when the row has the column.
void ApplyCodeList(TFdb& db, const QVariantMap& row, const char* column, CodeList list, QComboBox* combo,
                   QString* id) {
    // Without the column neither the combo nor the remembered id is touched. A NULL in a column
    // that is there does go on, as id 0.
    if (!row.contains(QLatin1String(column))) return;
    const int stored = row.value(QLatin1String(column)).toInt();
    *id = QString::number(db.FillCodeListCombo(db.CodeListQuery(list), combo, stored, true));
}

// "Editováno <date>" for a row that has been edited since it was made; hidden otherwise.
void ShowEdited(QLabel* label, const QVariantMap& row) {
    // A row without this column gives an invalid value, which also counts as null, so the label is
    // hidden then too.
    const QVariant edited = row.value(QStringLiteral("datum_editace"));
    label->setVisible(!edited.isNull());
    if (!edited.isNull())
        label->setText(QStringLiteral("Editováno ") + edited.toDate().toString(QStringLiteral("d.M.yyyy")));
}

} // namespace

// Puts a film row into the controls, column by column. The test is whether the row has the column,
// not whether it holds a value: a missing column leaves its control alone, but a NULL one
// overwrites it with an empty text, 0 or an unticked box. That lets the same method take a full
// row and a partial one.
void TFaddfilm::ApplyFilmValues(const QVariantMap& film) {
    auto has = [&](const char* column) { return film.contains(QLatin1String(column)); };
    auto text = [&](const char* column) { return film.value(QLatin1String(column)).toString(); };
    auto number = [&](const char* column) { return film.value(QLatin1String(column)).toInt(); };
    // NULL is turned into -1 by hand, because toInt would make it 0 and it could no longer be told
    // from a stored 0.
    if (has("kvl_id")) KvlId = film.value(QStringLiteral("kvl_id")).isNull() ? -1 : number("kvl_id");
    if (has("datum")) Edatum->setDate(film.value(QStringLiteral("datum")).toDate());
    ShowEdited(Leditovano, film);
    ApplyCodeList(DbWindow, film, "typ_id", CodeList::Typ, CBtyp, &FilmTypeId);
    ApplyCodeList(DbWindow, film, "format_id", CodeList::Format, CBformat, &FormatId);
    ApplyCodeList(DbWindow, film, "norma_id", CodeList::Norma, CBnorma, &NormId);
    ApplyCodeList(DbWindow, film, "edice_id", CodeList::Edice, CBedice, &EditionId);
    ApplyCodeList(DbWindow, film, "status_id", CodeList::Status, CBstatus, &StatusId);
    ApplyCodeList(DbWindow, film, "distributor_id", CodeList::Distributor, CBdistributor, &DistributorId);
    // These tables pair a column with its control, and the loop under each one applies the same
    // rule to all its pairs. A new plain field needs just a pair here, provided the query reads
    // its column.
    const std::pair<const char*, QCheckBox*> checks[] = {{"shlednuto", CheckShlednuto},
                                                         {"cernobily", CheckCernobily},
                                                         {"v_check1", CheckV1},
                                                         {"v_check2", CheckV2},
                                                         {"v_check3", CheckV3}};
    for (auto [column, box] : checks)
        if (has(column)) box->setChecked(Flag(film.value(QLatin1String(column))));
    // A spin box clamps what it is given to its own range, so a stored number outside the range
    // shows as the nearest limit.
    const std::pair<const char*, QSpinBox*> spins[] = {
        {"cislo", SEcislo},         {"vlicislo", SEcislotyp}, {"rok", SErok},           {"delka", SEdelka},
        {"hodnoceni", SEhodnoceni}, {"kvalita", SEkvalita},   {"velikost", SEvelikost}, {"v_cislo1", SEVi}};
    for (auto [column, spin] : spins)
        if (has(column)) spin->setValue(number(column));
    if (has("v_cislo2")) SEVf->setValue(film.value(QStringLiteral("v_cislo2")).toDouble());
    const std::pair<const char*, QLineEdit*> edits[] = {{"nazev", Enazev},
                                                        {"original_nazev", Eoriginal_nazev},
                                                        {"svinfo", Esvinfo},
                                                        {"url", Eodkaz},
                                                        {"fvidea", Eformat_videa},
                                                        {"faudia", Eformat_audia},
                                                        {"vkb", Evkb},
                                                        {"akb", Eakb},
                                                        {"framerate", Eframerate},
                                                        {"rozliseni", Erozliseni},
                                                        {"file", Esoubor},
                                                        {"file_path", Ecesta},
                                                        {"namet", Enamet},
                                                        {"scenar", Escenar},
                                                        {"kamera", Ekamera},
                                                        {"hudba", Ehudba},
                                                        {"zvuk", Ezvuk},
                                                        {"rezie", Erezie},
                                                        {"producent", Eproducent},
                                                        {"v_text1", EV1},
                                                        {"v_text2", EV2},
                                                        {"v_text3", EV3},
                                                        {"v_text4", EV4}};
    for (auto [column, edit] : edits)
        if (has(column)) edit->setText(text(column));
    if (has("info")) {
        REobsah->clear();
        REobsah->setPlainText(text("info"));
    }
    if (has("vinfo")) {
        REvinfo->clear();
        REvinfo->setPlainText(text("vinfo"));
    }
    if (has("vhodnoceni")) {
        // The rating as stored is kept beside the stars because the two scales differ. OpenedStars
        // is read back from the buttons after SetStars, so it is counted the same way as the later
        // value that RatingToStore compares it with; taken before SetStars, it would describe the
        // previous film.
        StoredRating = number("vhodnoceni");
        SetStars(FilmEditorRules::RatingToStars(StoredRating));
        OpenedStars = CurrentStars();
    }
    // A row of some columns only (the stored values taken in after another user's save) leaves the other
    // fields as they are.
    if (has("oscar")) CheckOscar->setChecked(number("oscar") == 1);
    if (has("clev")) CheckClev->setChecked(number("clev") == 1);
    if (has("pristupnost")) {
        // Same scheme as the rating: the raw age is kept, and the index is read back from the
        // combo once it has been set, so it is the index the combo really took.
        StoredAge = number("pristupnost");
        CBpristupnost->setCurrentIndex(FilmEditorRules::AgeToIndex(StoredAge));
        OpenedAgeIndex = CBpristupnost->currentIndex();
    }
}

// Does for the medium what ApplyFilmValues does for the film, with the same rule for missing
// columns. Some column names occur in both rows, such as typ_id, nazev and delka, but here they go
// to the medium's own controls and ids, so a film row must not be passed in.
void TFaddfilm::ApplyMediumValues(const QVariantMap& medium) {
    auto has = [&](const char* column) { return medium.contains(QLatin1String(column)); };
    auto number = [&](const char* column) { return medium.value(QLatin1String(column)).toInt(); };
    ApplyCodeList(DbWindow, medium, "typ_id", CodeList::Typ, CBMtyp, &MediumTypeId);
    ApplyCodeList(DbWindow, medium, "menu_id", CodeList::Menu, CBmenu, &MenuId);
    ApplyCodeList(DbWindow, medium, "medium_id", CodeList::Medium, CBMmedium, &MediumKindId);
    ApplyCodeList(DbWindow, medium, "lokace_id", CodeList::Lokace, CBMlokace, &LocationId);
    ApplyCodeList(DbWindow, medium, "stav_id", CodeList::Stav, CBMstav, &MediumStateId);
    if (has("nazev")) EMnazev->setText(medium.value(QStringLiteral("nazev")).toString());
    if (has("datum")) Datum->setDate(medium.value(QStringLiteral("datum")).toDate());
    ShowEdited(LMeditovano, medium);
    if (has("carovy_kod")) Eckod->setText(medium.value(QStringLiteral("carovy_kod")).toString());
    if (has("copyprotected"))
        CheckCopyprotected->setChecked(Flag(medium.value(QStringLiteral("copyprotected"))));
    if (has("vyrazeno")) CheckVyrazeno->setChecked(Flag(medium.value(QStringLiteral("vyrazeno"))));
    const std::pair<const char*, QSpinBox*> spins[] = {
        {"cislo", SEMcislo},    {"vlicislo", SEMcislotyp}, {"velikost", SEvelikostmedia},
        {"ksmedii", SEksmedii}, {"delka", SEMdelka},       {"dks", SEdks}};
    for (auto [column, spin] : spins)
        if (has(column)) spin->setValue(number(column));
    // Both piece counts are remembered as loaded. The count in dks is also shown in SEdks, where
    // it can be edited, so the member and the control may differ later; ks is just remembered
    // here.
    if (has("ks")) MediumPiecesIn = number("ks");
    if (has("dks")) MediumPiecesForLoan = number("dks");
    if (has("nakupni_cena")) SEnc->setValue(medium.value(QStringLiteral("nakupni_cena")).toDouble());
    if (has("pujcovne")) SEpc->setValue(medium.value(QStringLiteral("pujcovne")).toDouble());
    // The first region column stands for all nine: if it is in the row, the others are read too,
    // and one that is missing counts as not set. A query that reads regions should therefore read
    // the full set.
    if (has("region1")) {
        std::array<bool, 9> flags{};
        for (int i = 0; i < 9; ++i)
            flags[i] = Flag(medium.value(QLatin1String(FilmEditorRules::RegionColumns[i])));
        ApplyRegions(FilmEditorRules::RegionItemsFromFlags(flags));
    }
}

// Sets each item on or off, so earlier ticks do not survive. There are ten items for nine stored
// flags, the conversion being made by RegionItemsFromFlags; the second bound guards against a list
// with fewer entries.
void TFaddfilm::ApplyRegions(const std::array<bool, 10>& items) {
    for (int i = 0; i < 10 && i < LEregion->count(); ++i)
        LEregion->item(i)->setCheckState(items[i] ? Qt::Checked : Qt::Unchecked);
}

// Counts the checked buttons wherever they stand: with just the first and third checked the result
// is 2.
int TFaddfilm::CurrentStars() const {
    int n = 0;
    for (QToolButton* star : Stars)
        if (star->isChecked()) ++n;
    return n;
}

// The stored age, the index at opening and the present index go in together, so the rule can tell
// an untouched combo from a changed one. ApplyFilmValues has to have set the first two.
int TFaddfilm::AgeToStore() const {
    return FilmEditorRules::AgeToStore(StoredAge, OpenedAgeIndex, CBpristupnost->currentIndex());
}

// Works like AgeToStore, with the star count in place of the combo index.
int TFaddfilm::RatingToStore() const {
    return FilmEditorRules::RatingToStore(StoredRating, OpenedStars, CurrentStars());
}

// Checks the buttons from the left: 3 checks the first three and clears the last two, 0 clears
// them all, and anything above 5 checks all five.
void TFaddfilm::SetStars(int stars) {
    for (int i = 0; i < 5; ++i)
        Stars[i]->setChecked(i < stars);
}

void TFaddfilm::SBsectidelkuClick() {
    // The film's id goes in with the length now in the editor, which may differ from the one in
    // the database. The result is put into the control only; nothing is saved here.
    SEMdelka->setValue(
        FilmEditorRules::MediumLength(*DbWindow.UniDatabase, MediumId, FilmId, SEdelka->value()));
}
