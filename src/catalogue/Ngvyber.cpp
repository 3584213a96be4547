/*
 * Offers the saved sort orders of one list kind and hands the chosen one's text to the settings.
 * FormShow points the shared picker at the folder of the list kind and loads the list. ItemText
 * keeps the text it is given in OrderText, and done copies that into the settings when the dialog
 * closes.
 */
#include "catalogue/Ngvyber.h"

#include "catalogue/Ngradit.h"
#include "catalogue/SavedLists.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

TFngvyber::TFngvyber(QWidget* parent, TMyAppConfig& config, int listKind)
    : SavedPicker(parent, QStringLiteral(".rini")), ListKind(listKind), config_(config) {
    setObjectName(QStringLiteral("Fngvyber"));
    setWindowTitle(QString::fromUtf8("Vyberte řazení"));
    LBheader->setText(QString::fromUtf8("Výběr"));
    SBeditovat->setText(QString::fromUtf8("F4 Editovat řazení"));
    SBpridat->setText(QString::fromUtf8("F5 Přidat řazení"));
    SBaplikuj->setText(QString::fromUtf8("F2 Aplikuj řazení"));
}

int TFngvyber::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFngvyber::FormShow() {
    Folder = SavedLists::SortFolder(config_, ListKind);
    LoadList();
}

// An empty name makes the editor start a new order. Its result is dropped here.
void TFngvyber::RunEditor(const QString& fileName) {
    TFngradit editor(this, config_, ListKind, fileName);
    editor.Execute();
}

// QDialog's accept and reject both end in done, so either way of closing passes here. Without
// Applied the earlier choice stays, and the range test keeps the index within 0 to 3.
void TFngvyber::done(int result) {
    // Applying hands the text over through the settings; an empty list hands over an empty text.
    if (Applied && ListKind >= 0 && ListKind < 4) config_.ChosenSortOrder[size_t(ListKind)] = OrderText;
    SavedPicker::done(result);
}
