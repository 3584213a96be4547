#pragma once
// What the database window shows after every move in its film list: which film commands can act, whether
// the film's online profile page can open, the count for the status bar and the detail page's navigator.
#include <QString>
#include <QStringList>

namespace FilmListState {

struct State {
    bool hasRows = false;        // the film commands and pages act only on a list with rows
    bool profileEnabled = false; // the current film has an online id
    bool showCount = false;      // the film page is shown, so the status bar counts its films
    QString countText;           // "Počet zobrazených filmů: <b>n</b>"
    bool firstPriorEnabled = false;
    bool nextLastEnabled = false;
    QString position; // "k z n"
};

// rowCount: rows of the list; recNo: the current row counted from 1 (0 without rows); bof/eof: the list
// stands before its first or after its last row; kvlId: the current film's online id as stored (a text
// that is no number counts as 0); filmPageShown: the window shows its film page.
State Compute(int rowCount, int recNo, bool bof, bool eof, const QString& kvlId, bool filmPageShown);

// The object names of the window's film commands and pages that act only while the list has rows. The
// profile page is among them; Compute says when it acts.
const QStringList& RowCommands();

} // namespace FilmListState
