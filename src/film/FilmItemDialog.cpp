#include "film/FilmItemDialog.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FilmItemDialog::FilmItemDialog(QWidget* parent, const char* name, const QString& title) : QDialog(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    layout_ = new QVBoxLayout(this);
    Form = new QFormLayout;
    layout_->addLayout(Form);
}

void FilmItemDialog::AddButtons() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBvytvor = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBvytvor->setObjectName(QStringLiteral("SBvytvor"));
    SBvytvor->setDefault(true);
    SBvytvor->setShortcut(Qt::Key_F2);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBvytvor);
    buttons->addWidget(SBstorno);
    layout_->addLayout(buttons);
    connect(SBvytvor, &QPushButton::clicked, this, &FilmItemDialog::SBvytvorClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
}

void FilmItemDialog::SBvytvorClick() {
    Accepted = true;
    accept();
}

void FilmItemDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

QHBoxLayout* FilmItemDialog::CodeListRow(QComboBox* combo, QToolButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(combo, 1);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Upravit číselník"));
    row->addWidget(button);
    return row;
}

void FilmItemDialog::FillCodeList(TFdb& db, ListSql::CodeList list, QComboBox* combo, const QString& id) {
    if (DataSet* rows = db.CodeListQuery(list)) db.FillCodeListCombo(rows, combo, id.toInt(), true);
}

void FilmItemDialog::EditCodeList(TFdb& db, const char* table, ListSql::CodeList list, QComboBox* combo,
                                  QString& id) {
    if (combo->currentIndex() >= 0) id = QString::number(combo->currentData().toInt());
    if (db.EditCodeList(QString::fromLatin1(table), false, false)) FillCodeList(db, list, combo, id);
}

bool FilmItemDialog::HasChoice(QComboBox* combo, const QString& name) {
    if (combo->currentIndex() >= 0) return true;
    Ui::Message(this,
                QStringLiteral("Číselník \"%1\" nemá žádnou zobrazenou položku. Doplňte ji tlačítkem vedle "
                               "seznamu.")
                    .arg(name),
                MessageText(1), Ui::Icon::Warning);
    combo->setFocus();
    return false;
}
