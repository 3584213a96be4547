#include "catalogue/Vyberfiltr.h"

#include "catalogue/Filtry.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/SavedLists.h"
#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

TFvyberfiltr::TFvyberfiltr(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind)
    : SavedPicker(parent, QStringLiteral(".fini")), ListKind(listKind), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fvyberfiltr"));
    setWindowTitle(QStringLiteral("Vyberte filtr"));
    LBheader->setText(QString::fromUtf8("Výběr filtrů"));
    SBeditovat->setText(QStringLiteral("F4 Editovat filtr"));
    SBpridat->setText(QString::fromUtf8("F5 Přidat filtr"));
    SBaplikuj->setText(QStringLiteral("F2 Aplikuj filtr"));
}

int TFvyberfiltr::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFvyberfiltr::FormShow() {
    Folder = SavedLists::FilterFolder(config_, ListKind);
    if (DbWindow->DbConfig && ListKind >= 0 && ListKind < 4)
        CurrentName = DbWindow->DbConfig->LastFilterName[size_t(ListKind)];
    LoadList();
}

void TFvyberfiltr::done(int result) {
    if (DbWindow->DbConfig && ListKind >= 0 && ListKind < 4)
        DbWindow->DbConfig->LastFilterName[size_t(ListKind)] = CurrentName;
    SavedPicker::done(result);
}

void TFvyberfiltr::RunEditor(const QString& fileName) {
    TFfiltry editor(this, *DbWindow, config_, ListKind, fileName);
    editor.Execute();
}

bool PickSavedFilter(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind, DataSet& list,
                     QString* name) {
    TFvyberfiltr picker(parent, db, config, listKind);
    picker.Execute();
    if (!picker.Applied) return false;
    *name = SavedFilters::Apply(list, picker.Condition) ? picker.CurrentName : QString();
    return true;
}
