#include "media/MediumEditorServices.h"

namespace MediumEditorServices {
namespace {
struct Handlers {
    LendHandler lend;
    ReturnHandler giveBack;
    FilmEditorHandler filmEditor;
    LinksHandler links;
};
Handlers& Installed() {
    static Handlers h;
    return h;
}
} // namespace

void SetLending(LendHandler lend, ReturnHandler giveBack) {
    Installed().lend = std::move(lend);
    Installed().giveBack = std::move(giveBack);
}

void SetFilmEditor(FilmEditorHandler open) {
    Installed().filmEditor = std::move(open);
}

void SetFavouriteLinksEditor(LinksHandler edit) {
    Installed().links = std::move(edit);
}

bool EditFavouriteLinks(QWidget* editor) {
    return Installed().links && Installed().links(editor);
}

bool HasFilmEditor() {
    return bool(Installed().filmEditor);
}

void OpenFilmEditor(TFaddmedium& editor, const QString& senderName) {
    if (Installed().filmEditor) Installed().filmEditor(editor, senderName);
}

bool HasLending() {
    return Installed().lend && Installed().giveBack;
}

bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until) {
    return Installed().lend && Installed().lend(editor, db, mediumId, contactId, fee, from, until);
}

bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) {
    return Installed().giveBack && Installed().giveBack(editor, db, mediumId, loanId);
}

} // namespace MediumEditorServices
