/*
 * Moves a film to another medium in two separate steps. ChooseMedium lets the user confirm a
 * medium, through either an installed chooser or the built-in dialog, and answers only yes or no.
 * MoveFilm then writes the link with one update, taking both ids from its caller.
 */
#include "catalogue/FilmMove.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace FilmMove {

namespace {
// The static is constructed on the first call, so a chooser can be installed at any time. Until
// then it is empty, which ChooseMedium takes as the sign to use the built-in dialog.
MediumChooser& Chooser() {
    static MediumChooser chooser;
    return chooser;
}

// The built-in chooser: the medium list in a grid, "Přesunout" and "Storno".
bool BuiltInChooser(QWidget* parent, DataSet& media) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Fvybermedium"));
    dialog.setWindowTitle(QStringLiteral("Vyberte médium"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new DataGrid(&dialog);
    grid->setObjectName(QStringLiteral("DBGmedium"));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setModel(new DataSetModel(&media,
                                    {{QStringLiteral("cislo"), QStringLiteral("Číslo"), 1},
                                     {QStringLiteral("nazev"), QStringLiteral("Název"), 0},
                                     {QStringLiteral("carovy_kod"), QStringLiteral("Čárový kód"), 0}},
                                    grid));
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Přesunout"), &dialog);
    save->setObjectName(QStringLiteral("SBsave"));
    auto* cancel = new QPushButton(QStringLiteral("Storno"), &dialog);
    cancel->setObjectName(QStringLiteral("SBstorno"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &dialog, &QDialog::accept);
    dialog.resize(520, 420);
    // The button and a double click both end in accept, but with no medium in the list there is
    // nothing to move to, so accepting then counts as a cancel.
    return Ui::RunModal(dialog) == QDialog::Accepted && !media.IsEmpty();
}
} // namespace

void SetMediumChooser(MediumChooser chooser) {
    Chooser() = std::move(chooser);
}

bool ChooseMedium(QWidget* parent, DataSet& media) {
    // An installed chooser replaces the dialog completely and its answer is returned as it is,
    // without the check for an empty list.
    return Chooser() ? Chooser()(parent, media) : BuiltInChooser(parent, media);
}

bool MoveFilm(Connection& conn, const QString& filmId, const QString& mediumId, QString* error) {
    // Both ids stand inside quoted literals, so each is escaped first; a bare apostrophe would end
    // the literal early.
    const QString sql = QLatin1String("update film set medium_id='") +
                        DataAccess::EscapeSqlText(conn, mediumId) + QLatin1String("' where id='") +
                        DataAccess::EscapeSqlText(conn, filmId) + QLatin1Char('\'');
    // Success means that the statement ran; the number of changed rows is not looked at. The error
    // text is optional and is written only on failure.
    if (conn.Exec(sql)) return true;
    if (error) *error = conn.LastError();
    return false;
}

} // namespace FilmMove
