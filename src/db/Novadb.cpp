#include "db/Novadb.h"

#include "db/NewDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/ScreenFit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

QWidget* TFnovadb::FolderEdit(QWidget* parent, QLineEdit*& edit, const char* name) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit = NewEdit(box, name);
    auto* browse = new QToolButton(box);
    browse->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(browse);
    QLineEdit* target = edit;
    connect(browse, &QToolButton::clicked, this, [this, target] {
        const QString folder = Ui::ChooseFolder(this, QStringLiteral("Vyberte adresář"), target->text());
        if (!folder.isEmpty()) target->setText(folder);
    });
    return box;
}

TFnovadb::TFnovadb(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fnovadb"));
    setWindowTitle(QStringLiteral("Nová databáze"));

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));

    TSsqlite = new QWidget(PC);
    TSsqlite->setObjectName(QStringLiteral("TSsqlite"));
    // The database and the owner's data stand side by side: one above the other, the server page would be
    // taller than a small screen.
    auto* sqliteLayout = new QHBoxLayout(TSsqlite);
    auto* sqliteGroup = new QGroupBox(QStringLiteral("Databáze"), TSsqlite);
    auto* sqliteForm = new QFormLayout(sqliteGroup);
    Efilename = NewEdit(sqliteGroup, "Efilename", QStringLiteral("filmy"));
    sqliteForm->addRow(QStringLiteral("Název databáze"), Efilename);
    sqliteForm->addRow(QStringLiteral("Adresář pro uložení databáze"),
                       FolderEdit(sqliteGroup, Edirectory, "Edirectory"));
    sqliteLayout->addWidget(sqliteGroup, 0, Qt::AlignTop);
    sqliteInfoSlot_ = new QWidget(TSsqlite);
    new QVBoxLayout(sqliteInfoSlot_);
    sqliteInfoSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    sqliteLayout->addWidget(sqliteInfoSlot_);
    PC->addTab(TSsqlite, QStringLiteral("SQLite (doporučujeme)"));

    TSmysql = new QWidget(PC);
    TSmysql->setObjectName(QStringLiteral("TSmysql"));
    auto* mysqlLayout = new QHBoxLayout(TSmysql);
    auto* mysqlGroup = new QGroupBox(QStringLiteral("Databáze"), TSmysql);
    auto* mysqlForm = new QFormLayout(mysqlGroup);
    CBtyp = new QComboBox(mysqlGroup);
    CBtyp->setObjectName(QStringLiteral("CBtyp"));
    CBtyp->addItems({QStringLiteral("MySQL"), QStringLiteral("PostgreSQL")});
    CBtyp->setCurrentIndex(0);
    CBtyp->setEnabled(false);
    EmyslqlServer = NewEdit(mysqlGroup, "EmyslqlServer", QStringLiteral("localhost"));
    EmyslqlDatabase = NewEdit(mysqlGroup, "EmyslqlDatabase", QStringLiteral("filmy"));
    EmyslqlPort = NewEdit(mysqlGroup, "EmyslqlPort", QStringLiteral("0"));
    EmyslqlJmeno = NewEdit(mysqlGroup, "EmyslqlJmeno", QStringLiteral("root"));
    EmyslqlHeslo = NewEdit(mysqlGroup, "EmyslqlHeslo");
    EmyslqlHeslo->setEchoMode(QLineEdit::Password);
    mysqlForm->addRow(QStringLiteral("Typ databáze"), CBtyp);
    mysqlForm->addRow(QStringLiteral("Server"), EmyslqlServer);
    mysqlForm->addRow(QStringLiteral("Název databáze"), EmyslqlDatabase);
    mysqlForm->addRow(QStringLiteral("Port"), EmyslqlPort);
    mysqlForm->addRow(QStringLiteral("Jméno"), EmyslqlJmeno);
    mysqlForm->addRow(QStringLiteral("Heslo"), EmyslqlHeslo);
    mysqlForm->addRow(QStringLiteral("Adresář pro uložení obalů a galerií"),
                      FolderEdit(mysqlGroup, Edpicture, "Edpicture"));
    mysqlLayout->addWidget(mysqlGroup, 0, Qt::AlignTop);
    mysqlInfoSlot_ = new QWidget(TSmysql);
    new QVBoxLayout(mysqlInfoSlot_);
    mysqlInfoSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    mysqlLayout->addWidget(mysqlInfoSlot_);
    PC->addTab(TSmysql, QStringLiteral("MySQL"));

    GBinfo = new QGroupBox(QStringLiteral("Informace o vlastníkovi databáze"), sqliteInfoSlot_);
    GBinfo->setObjectName(QStringLiteral("GBinfo"));
    auto* infoForm = new QFormLayout(GBinfo);
    auto edit = [this, infoForm](const char* name, const QString& caption) {
        QLineEdit* e = NewEdit(GBinfo, name);
        infoForm->addRow(caption, e);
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
    sqliteInfoSlot_->layout()->addWidget(GBinfo);
    PC->setCurrentWidget(TSsqlite);

    SBok = new QPushButton(QStringLiteral("Vytvořit databázi"), this);
    SBok->setObjectName(QStringLiteral("SBok"));
    SBok->setDefault(true);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBok);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SBok, &QPushButton::clicked, this, &TFnovadb::SBokClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFnovadb::SBstornoClick);
    connect(PC, &QTabWidget::currentChanged, this, &TFnovadb::PCChange);
    // The server page is taller than the file page: the dialog grows with it and moves up to stay whole.
    ScreenFit::Keep(this);
    FormCreate();
}

void TFnovadb::FormCreate() {
    ApplyFormIcons(this);
}

void TFnovadb::SBokClick() {
    // A name the new database cannot have is said while the dialog is open, before anything is asked or
    // made; the user puts it right here.
    if (const QString problem = NewDatabase::NameProblem(*this); !problem.isEmpty()) {
        Ui::Message(this, problem, QStringLiteral("Chyba databáze"), Ui::Icon::Critical);
        (FileDatabase() ? Efilename : EmyslqlDatabase)->setFocus();
        return;
    }
    Confirmed = true;
    accept();
}

void TFnovadb::SBstornoClick() {
    Confirmed = false;
    reject();
}

void TFnovadb::PCChange() {
    QWidget* slot = FileDatabase() ? sqliteInfoSlot_ : mysqlInfoSlot_;
    if (GBinfo->parentWidget() == slot) return;
    GBinfo->setParent(slot);
    slot->layout()->addWidget(GBinfo);
    GBinfo->show();
}

bool TFnovadb::FileDatabase() const {
    return PC->currentWidget() == TSsqlite;
}
