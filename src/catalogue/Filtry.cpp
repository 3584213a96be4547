/*
 * Edits one saved filter as a table whose cells are live widgets. FormShow turns the file's rows
 * into widgets through AddRow, and Rows reads them back whenever the filter is checked, tested or
 * saved, so the widgets hold the only current copy of the rows. Choosing another column in a row
 * refills that row's value suggestions from the database window's open lists. Testing and saving
 * both pass RowsAcceptable before any condition is built.
 */
#include "catalogue/Filtry.h"

#include "catalogue/CataloguePart.h"
#include "catalogue/SavedLists.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

TFfiltry::TFfiltry(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind,
                   const QString& fileName)
    : SavedRowsEditor(parent, config, listKind, fileName,
                      {QString::fromUtf8("Položka"), QStringLiteral("Argument"), QStringLiteral("Text"),
                       QString::fromUtf8("Spojení"), QString::fromUtf8("Další")},
                      ColText),
      DbWindow(&db) {
    setObjectName(QStringLiteral("Ffiltry"));
    setWindowTitle(QString::fromUtf8("Editace vlastních filtrů"));
    SBaplikuj = Button("SBaplikuj", QStringLiteral("Kontrola filtru"));
    SBapp = Button("SBapp", QString::fromUtf8("Uložit filtr"));
    AddButtons({SBaplikuj, SBapp});
    connect(SBaplikuj, &QPushButton::clicked, this, [this] { SBaplikujClick(); });
    connect(SBapp, &QPushButton::clicked, this, [this] { SBappClick(); });
    resize(760, 360);
}

void TFfiltry::FormShow() {
    Folder = SavedLists::FilterFolder(config_, ListKind);
    // While Loaded is false, the handler that AddRow connects ignores column changes, so filling
    // the table starts no lookups of suggestions. It must become true only after the last row is
    // in place.
    Loaded = false;
    // Removing the old rows first keeps a second call from appending the file's rows to those
    // already shown.
    NGf->setRowCount(0);
    if (!FileName.isEmpty()) {
        const SavedFilters::File file = SavedFilters::Load(FileName);
        Minfo->setText(file.description);
        for (const SavedFilters::Row& row : file.rows)
            AddRow(row);
    }
    // A new filter, and a file that names no rows, start with one row: the first column, "obsahuje", "A".
    if (RowCount() == 0) AddRow(SavedFilters::Row{});
    Loaded = true;
}

// The cast gives null when the row does not exist or the cell holds no combo box; the same goes
// for the two lookups below.
QComboBox* TFfiltry::OperatorBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColLargument));
}
QComboBox* TFfiltry::ValueBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColText));
}
QComboBox* TFfiltry::JoinBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColLa));
}

void TFfiltry::AddRow(const SavedFilters::Row& row) {
    QComboBox* item = ItemCombo(row.item);
    auto* op = new QComboBox(NGf);
    for (const QString& caption : config_.FilterOperators)
        op->addItem(caption);
    // An operator number outside the configured list leaves the box blank instead of picking a
    // wrong operator: with 8 operators, 7 selects the last one and 8 gives -1. Rows later hands
    // that -1 on to the check.
    op->setCurrentIndex(row.op >= 0 && row.op < op->count() ? row.op : -1);
    auto* value = new QComboBox(NGf);
    value->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text to the
    // suggestions.
    value->setInsertPolicy(QComboBox::NoInsert);
    value->setEditText(row.value);
    auto* join = new QComboBox(NGf);
    join->addItems(SavedFilters::JoinCaptions());
    // Any joining value other than 1 falls back to the first caption, so a stored 5 is shown, and
    // later saved, as 0.
    join->setCurrentIndex(row.join == 1 ? 1 : 0);
    AddCells({item, op, value, join}, row.next);
    // The row is looked up from the widget when the signal arrives; a captured row number would go
    // stale as soon as the rows above it changed.
    connect(item, &QComboBox::currentIndexChanged, this, [this, item] {
        if (Loaded) ItemChanged(RowOf(item, ColLpolozka));
    });
}

void TFfiltry::AddNextRow() {
    // A row added by "Další" starts with the first operator, not with "obsahuje".
    AddRow(SavedFilters::Row{0, 0, QString(), 0, false});
}

void TFfiltry::FillSuggestions(int row, DataSet* codeList) {
    QComboBox* box = ValueBox(row);
    if (!box) return;
    // Clearing an editable combo box also empties its edit line, so the typed value is set aside
    // first. A null or closed list, or one without the "nazev" field, leaves the box with no
    // suggestions but keeps the value.
    const QString text = box->currentText();
    box->clear();
    if (codeList && codeList->IsOpen()) {
        const int field = codeList->FieldIndex(QStringLiteral("nazev"));
        for (int i = 0; field >= 0 && i < codeList->RecordCount(); ++i)
            box->addItem(codeList->RowText(i, field));
    }
    // The first item added to an empty box becomes current and overwrites the edit line, so the
    // user's value has to be put back after the filling, not before.
    box->setEditText(text);
}

// Offers values that suit the row's newly chosen column. Plain code lists are found in the table,
// audio tracks and subtitles build their own texts, and any other column ends with an empty list.
// The typed value survives in every case. With no column selected the field name is empty and
// matches nothing.
void TFfiltry::ItemChanged(int row) {
    QComboBox* box = ValueBox(row);
    if (!box || !ItemBox(row)) return;
    const int item = ItemBox(row)->currentIndex();
    const QString field =
        item >= 0 && size_t(item) < columns_.size() ? columns_[size_t(item)].Field : QString();
    using CL = ListSql::CodeList;
    // The columns whose values come from a code list offer that list's names.
    struct Source {
        int kind;
        const char* field;
        CL list;
    };
    static const Source sources[] = {
        {SavedLists::Films, "typ", CL::Typ},
        {SavedLists::Films, "zanr", CL::Zanr},
        {SavedLists::Films, "edice", CL::Edice},
        {SavedLists::Films, "norma_obrazu", CL::Norma},
        {SavedLists::Films, "format_obrazu", CL::Format},
        {SavedLists::Films, "status", CL::Status},
        {SavedLists::Films, "umisteni", CL::Lokace},
        {SavedLists::Films, "m_medium", CL::Medium},
        {SavedLists::Media, "typ", CL::Typ},
        {SavedLists::Media, "lokace", CL::Lokace},
        {SavedLists::Media, "medium", CL::Medium},
    };
    // Kind and field must both match, since the two lists name their columns differently:
    // locations are "umisteni" for films but "lokace" for media, and both lead to CL::Lokace. On a
    // match FillSuggestions does the clearing and restoring, hence the early return.
    for (const Source& s : sources)
        if (s.kind == ListKind && field == QLatin1String(s.field)) {
            FillSuggestions(row, DbWindow->CodeListQuery(s.list));
            return;
        }
    const QString text = box->currentText();
    box->clear();
    if (ListKind == SavedLists::Films && field == QLatin1String("zvuky") && DbWindow->UQc_zvuk &&
        DbWindow->UQc_zvuk->IsOpen()) {
        // An audio track reads "channel language", the language as the film list shows it.
        DataSet* audio = DbWindow->UQc_zvuk;
        const int channel = audio->FieldIndex(QStringLiteral("kanal_nazev"));
        const int language = audio->FieldIndex(config_.AudioAsAbbrev ? QStringLiteral("z_zkratka")
                                                                     : QStringLiteral("z_nazev"));
        // A missing field has a negative index and stops the loop before it starts. A channel
        // "5.1" with the language "cs" is offered as "5.1 cs".
        for (int i = 0; channel >= 0 && language >= 0 && i < audio->RecordCount(); ++i)
            box->addItem(audio->RowText(i, channel) + QLatin1Char(' ') + audio->RowText(i, language));
    } else if (ListKind == SavedLists::Films && field == QLatin1String("titulky")) {
        // Subtitle languages are the countries marked for subtitles.
        DataSet* countries = DbWindow->CodeListQuery(CL::Zeme);
        if (countries && countries->IsOpen()) {
            const int mark = countries->FieldIndex(QStringLiteral("stav_tit"));
            const int name = countries->FieldIndex(config_.SubtitlesAsAbbrev ? QStringLiteral("t_zkratka")
                                                                             : QStringLiteral("t_nazev"));
            for (int i = 0; mark >= 0 && name >= 0 && i < countries->RecordCount(); ++i)
                if (countries->RowText(i, mark) == QLatin1String("1"))
                    box->addItem(countries->RowText(i, name));
        }
    }
    box->setEditText(text);
}

// Reads the table from top to bottom and expects every row to have all its widgets, as AddRow
// creates them. A box with nothing selected gives -1 for its column or operator.
std::vector<SavedFilters::Row> TFfiltry::Rows() const {
    std::vector<SavedFilters::Row> rows;
    for (int r = 0; r < NGf->rowCount(); ++r) {
        SavedFilters::Row row;
        row.item = ItemBox(r)->currentIndex();
        row.op = OperatorBox(r)->currentIndex();
        row.value = ValueBox(r)->currentText();
        row.join = JoinBox(r)->currentIndex();
        row.next = NextBox(r)->isChecked();
        rows.push_back(row);
    }
    return rows;
}

QString TFfiltry::BuildFilterSql() const {
    return SavedFilters::BuildFilterSql(columns_, Rows());
}

// CheckRows answers with the text of a fault, and an empty text means that the rows may be used.
// Both buttons call this before BuildFilterSql.
bool TFfiltry::RowsAcceptable() {
    const QString fault = SavedFilters::CheckRows(columns_, Rows());
    if (fault.isEmpty()) return true;
    Ui::Message(this, fault, MessageText(1), Ui::Icon::Warning);
    return false;
}

bool TFfiltry::SBaplikujClick() {
    if (!RowsAcceptable()) return false;
    // The rows are checked first, so a fault in them is reported even when there is no list to
    // filter; a missing list itself ends the test without a message.
    DataSet* list = DbWindow->Catalogue->MainListQuery(ListKind);
    if (!list) return false;
    if (SavedFilters::Apply(*list, BuildFilterSql())) return true;
    Ui::Message(this, MessageText(130), MessageText(1), Ui::Icon::Warning);
    return false;
}

bool TFfiltry::SBappClick() {
    // Taking the focus away from the field being edited lets it finish its edit before the rows
    // are read.
    SBapp->setFocus();
    if (!RowsAcceptable()) return false;
    return SaveFile(QStringLiteral(".fini"), QString::fromUtf8("Filtr se nepodařilo uložit do souboru "),
                    [this](const QString& fileName) {
                        // The file gets both the finished condition and the rows it was built
                        // from. Both come from the same widgets within one call, so they agree
                        // with each other.
                        SavedFilters::File file;
                        file.description = Minfo->text();
                        file.condition = BuildFilterSql();
                        file.rows = Rows();
                        return SavedFilters::Save(fileName, file);
                    });
}
