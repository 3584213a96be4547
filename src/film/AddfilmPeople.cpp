// The film editor's crew and cast: read into their fields and grid, and changed at once through the people
// editor.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "film/Addlide.h"
#include "film/FilmPeople.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

// Fills the film editor's crew and cast texts from the database and notes whether they differ from
// what the editor first read. Both loaders take their rows, have FilmEditorRules join them into
// texts and set the fields. With takeSnapshot the rows become the reference kept in Snapshot,
// without it the matching changed flag is set. The people picker's callers reload without a
// snapshot, and only when the picker returns true. A failed read shows its error and leaves texts,
// flags and snapshot as they were.
void TFaddfilm::LoadCrew(bool takeSnapshot) {
    QVector<FilmEditorRules::CrewRow> rows;
    QString error;
    if (!FilmEditorRules::LoadCrewRows(*DbWindow.UniDatabase, FilmId, &rows, &error)) {
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
        return;
    }
    const auto texts = FilmEditorRules::CrewTexts(rows);
    // The position in this array is the index into texts, so the order must follow CrewTexts.
    // Index 6 has no field here and is skipped.
    QLineEdit* const fields[8] = {Enamet, Escenar, Ekamera, Ehudba, Ezvuk, Erezie, nullptr, Eproducent};
    for (int p = 0; p < 8; ++p)
        if (fields[p]) fields[p]->setText(texts[p]);
    if (takeSnapshot)
        Snapshot.crew = rows;
    else
        CrewChanged = true;
}

void TFaddfilm::LoadCast(bool takeSnapshot) {
    UQherci->Close();
    UQherci->SetSql(FilmEditorRules::CastSql(FilmId));
    if (!UQherci->Open()) {
        Ui::Message(this, UQherci->LastError(), windowTitle(), Ui::Icon::Critical);
        return;
    }
    QVector<FilmEditorRules::CastRow> rows;
    for (int row = 0; row < UQherci->RecordCount(); ++row) {
        UQherci->MoveTo(row);
        rows.append({UQherci->Text(QStringLiteral("lide_id")), UQherci->Text(QStringLiteral("role")),
                     UQherci->Text(QStringLiteral("hlavni")), UQherci->Value(QStringLiteral("pozice")),
                     UQherci->Text(QStringLiteral("jmeno")), UQherci->Text(QStringLiteral("prijmeni"))});
    }
    // The loop above leaves the cursor on the last row, so it is put back to the first.
    UQherci->First();
    const auto texts = FilmEditorRules::JoinCast(rows);
    Ehlavni_role->setText(texts.main);
    CastText = texts.all;
    // The snapshot of the cast was taken when the editor was shown; a first load only fills the grid.
    if (takeSnapshot) {
        if (!castSnapshotTaken_) {
            Snapshot.cast = rows;
            castSnapshotTaken_ = true;
        }
    } else {
        CastChanged = true;
    }
}

void TFaddfilm::ShowPeople(int profession) {
    if (RunPeoplePicker(this, DbWindow, FilmId, profession)) LoadCrew(false);
}

void TFaddfilm::SBpridejobsazeniClick() {
    if (RunPeoplePicker(this, DbWindow, FilmId, FilmPeople::Cast)) LoadCast(false);
}
