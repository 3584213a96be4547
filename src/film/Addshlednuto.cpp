/*
 * Builds the form in its constructor: the base dialog must supply Form first, then the date and
 * the counter become its two rows, and AddButtons runs last. The counter starts at 0 and takes no
 * negative value.
 */
#include "film/Addshlednuto.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QSpinBox>

TFaddshlednuto::TFaddshlednuto(QWidget* parent)
    : FilmItemDialog(parent, "TFaddshlednuto", QStringLiteral("Informace o shlédnutí")) {
    Datum = new QDateEdit(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum->setCalendarPopup(true);
    SEkrat = new QSpinBox(this);
    SEkrat->setObjectName(QStringLiteral("SEkrat"));
    SEkrat->setRange(0, 999999);
    SEkrat->setValue(0);
    Form->addRow(QStringLiteral("Naposledy shlédnuto"), Datum);
    Form->addRow(QStringLiteral("Kolikrát shlédnuto"), SEkrat);
    AddButtons();
}
