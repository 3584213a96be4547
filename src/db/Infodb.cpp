/*
 * Shows the version numbers and the owner's data from table info in a dialog and writes the
 * owner's data back. The constructor builds the widgets, FormShow fills them from the connection
 * of the database window, and SBulozClick gathers the edits and has InfoRow build the update.
 * Columns and edits are matched through EditOf, so loading and saving walk the same list of names.
 * FormShow has to run before the dialog is shown, since the constructor reads nothing from the
 * database.
 */
#include "db/Infodb.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

// The window is kept as a plain pointer and not owned, so it must live as long as the dialog. Both
// "6.00" texts are placeholders which stay visible until FormShow finds a row.
TFinfodb::TFinfodb(QWidget* dbWindow, QWidget* parent) : QDialog(parent), dbWindow_(dbWindow) {
    setObjectName(QStringLiteral("Finfodb"));
    setWindowTitle(QStringLiteral("Informace o databázi"));

    auto* GB2 = new QGroupBox(QStringLiteral("Informace o databázi"), this);
    GB2->setObjectName(QStringLiteral("GB2"));
    auto* versions = new QGridLayout(GB2);
    auto label = [](QWidget* parent, const char* name, const QString& text, Qt::Alignment align) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    Ldbver = label(GB2, "Ldbver", QStringLiteral("Verze databáze je "), Qt::AlignRight);
    Lverdb = label(GB2, "Lverdb", QStringLiteral("6.00"), Qt::AlignLeft);
    Lpver = label(GB2, "Lpver", QStringLiteral("Databáze vytvořena programem verze"), Qt::AlignRight);
    Lverapp = label(GB2, "Lverapp", QStringLiteral("6.00"), Qt::AlignLeft);
    versions->addWidget(Ldbver, 0, 0);
    versions->addWidget(Lverdb, 0, 1);
    versions->addWidget(Lpver, 1, 0);
    versions->addWidget(Lverapp, 1, 1);

    auto* GB1 = new QGroupBox(QStringLiteral("Informace o vlastníkovi databáze"), this);
    GB1->setObjectName(QStringLiteral("GB1"));
    auto* form = new QFormLayout(GB1);
    auto edit = [GB1, form](const char* name, const QString& caption) {
        auto* e = new QLineEdit(GB1);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    Ejmeno = edit("Ejmeno", QStringLiteral("Jméno :"));
    Eprijmeni = edit("Eprijmeni", QStringLiteral("Příjmení :"));
    Eulice = edit("Eulice", QStringLiteral("Ulice:"));
    Eobec = edit("Eobec", QStringLiteral("Obec:"));
    Epsc = edit("Epsc", QStringLiteral("PSČ:"));
    Eemail = edit("Eemail", QStringLiteral("E- mail:"));
    Eicq = edit("Eicq", QStringLiteral("ICQ:"));
    Ewww = edit("Ewww", QStringLiteral("WWW:"));
    Mpoznamka = edit("Mpoznamka", QStringLiteral("Poznámka:"));

    SBuloz = new QPushButton(QStringLiteral("F2 Uložit informace"), this);
    SBuloz->setObjectName(QStringLiteral("SBuloz"));
    // In a QDialog push buttons are auto-default, so Enter in an edit would press one of them;
    // with this off on both buttons, Enter neither saves nor cancels.
    SBuloz->setAutoDefault(false);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBuloz);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GB2);
    layout->addWidget(GB1);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // F2 saves from anywhere in the dialog; Esc is the dialog's own cancel.
    f21 = new QAction(QStringLiteral("f2"), this);
    f21->setObjectName(QStringLiteral("f21"));
    f21->setShortcut(QKeySequence(Qt::Key_F2));
    f21->setShortcutContext(Qt::WindowShortcut);
    addAction(f21);
    connect(f21, &QAction::triggered, this, &TFinfodb::f21Click);
    connect(SBuloz, &QPushButton::clicked, this, &TFinfodb::SBulozClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFinfodb::SBstornoClick);
    FormCreate();
}

void TFinfodb::FormCreate() {
    ApplyFormIcons(this);
}

// Gives null when the window is null, is not a TFdb or has no database object. The window keeps
// ownership, so the pointer is fetched anew for each use and not stored.
Connection* TFinfodb::Conn() const {
    auto* db = qobject_cast<TFdb*>(dbWindow_);
    return db && db->UniDatabase ? db->UniDatabase.get() : nullptr;
}

// The edits stand in the order of InfoRow::OwnerColumns: "obec" is at index 3 and so gives Eobec.
// An unknown name gives null, which FormShow and SBulozClick don't check because they pass names
// from that same list.
QLineEdit* TFinfodb::EditOf(const QString& column) const {
    const QList<QLineEdit*> edits{Ejmeno, Eprijmeni, Eulice, Eobec, Epsc, Eemail, Eicq, Ewww, Mpoznamka};
    const int i = InfoRow::OwnerColumns().indexOf(column);
    return i >= 0 ? edits.at(i) : nullptr;
}

// Without a connection, after a failed query or with an empty table, the dialog stays as it was
// built.
void TFinfodb::FormShow() {
    Connection* conn = Conn();
    if (!conn) return;
    bool ok = false;
    QSqlQuery q = conn->Select(QStringLiteral("select * from info"), &ok);
    if (!ok || !q.next()) return;
    const QSqlRecord rec = q.record();
    // Looks the column up by name, so the order of columns in the table doesn't matter and a
    // column the table lacks reads as empty.
    auto text = [&](const char* column) {
        const int i = rec.indexOf(QLatin1String(column));
        return i >= 0 ? q.value(i).toString() : QString();
    };
    // Values are shown as stored, so the leading blank InsertStatement puts before the surname,
    // e-mail and ICQ appears in the edit; saving trims it off.
    for (const QString& column : InfoRow::OwnerColumns())
        EditOf(column)->setText(text(column.toLatin1().constData()));
    // Both parts are joined as texts, so 6 and 05 show as 6.05 with the zero kept.
    Lverdb->setText(text("dbmajorver") + QLatin1Char('.') + text("dbminorver"));
    Lverapp->setText(text("appmajorver") + QLatin1Char('.') + text("appminorver"));
}

void TFinfodb::SBulozClick() {
    if (Connection* conn = Conn()) {
        QHash<QString, QString> values;
        // All the owner columns are collected, changed or not, because UpdateStatement blanks
        // those it is not given.
        for (const QString& column : InfoRow::OwnerColumns())
            values.insert(column, EditOf(column)->text());
        DataAccess::ExecSql(*conn, InfoRow::UpdateStatement(conn->ProviderName(), values));
    }
    accept();
}

// Nothing needs undoing, as changes live in the edits until SBulozClick runs.
void TFinfodb::SBstornoClick() {
    reject();
}

// Going through the button makes F2 obey its state: click() does nothing while the button is
// disabled.
void TFinfodb::f21Click() {
    SBuloz->click();
}
