#pragma once
// Two users edit one film at once, scripted for the film editor. Ours opens the film; while it is open, the
// other user's window opens the same film, sets the year and saves. Ours then changes the name to "Béčko",
// saves, and answers the question about the other user's change with Yes; every other message is confirmed.
// The caller then opens ours ("Aeditfilm" on its window's film part) and reads what was saved.
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "support/DialogScript.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QString>

struct ConcurrentEdit {
    bool saved = false;       // our editor's save went through
    bool theirsSaved = false; // the other user's did
};

inline void ScriptConcurrentEdit(DialogScript& script, FilmPart* theirs, int year, ConcurrentEdit* edit) {
    script.AutoOkMessages();
    script.ModalOf<TFaddfilm>([theirs, edit](TFaddfilm& d) {
        d.FormShow();
        theirs->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        d.Enazev->setText(QStringLiteral("Béčko"));
        d.SBulozClick();
        edit->saved = d.Saved;
        if (!d.Saved) d.SBstornoClick();
        return d.result();
    });
    script.ModalOf<TFaddfilm>([year, edit](TFaddfilm& d) {
        d.FormShow();
        d.SErok->setValue(year);
        d.SBulozClick();
        edit->theirsSaved = d.Saved;
        return d.result();
    });
    script.Button(QMessageBox::Yes);
}
