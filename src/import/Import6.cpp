#include "import/Import6.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "import/Version6BookletSource.h"
#include "import/Version6Conversion.h"
#include "import/Version6File.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFimport6::TFimport6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fimport6"));
    setWindowTitle(QStringLiteral("Import databáze z verze 6.xx"));
    HTMLStaticText1 = new QLabel(this);
    HTMLStaticText1->setObjectName(QStringLiteral("HTMLStaticText1"));
    HTMLStaticText1->setTextFormat(Qt::RichText);
    HTMLStaticText1->setWordWrap(true);
    HTMLStaticText1->setText(
        QStringLiteral("Nyní máte možnost si tlačítkem <I><B>Vybrat databázi z verze 6.xx</B></I> vybrat "
                       "databázi z verze 6.xx.<BR><B>TIP:</B> Pokud nevíte kde se nacházi tak použijte "
                       "vyhledávání a hledejte soubory s příponou .kvl6"));
    SBvyber = new QPushButton(QStringLiteral("Vybrat databázi z verze 6.xx"), this);
    SBvyber->setObjectName(QStringLiteral("SBvyber"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBvyber);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HTMLStaticText1, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 160);
    connect(SBvyber, &QPushButton::clicked, this, &TFimport6::SBvyberClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFimport6::SBstornoClick);
    FormCreate();
}

void TFimport6::FormCreate() {
    IconSets::SetImageIndex(SBvyber, IconIndex::Import);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    ApplyFormIcons(this);
}

void TFimport6::SBvyberClick() {
    Chosen = true;
    accept();
}

void TFimport6::SBstornoClick() {
    reject();
}

namespace Import {

void ConvertVersion6Database(QWidget* parent, TFdb& db, TMyAppConfig& config, const TextDecoder& decode,
                             Version6BookletSource* booklets) {
    {
        TFimport6 chooser(parent);
        Ui::RunModal(chooser);
        if (!chooser.Chosen) return;
    }
    const QString folder = DataAccess::AddTrailingBackslash(config.LastImportOldDbFolder);
    const QString fileName =
        Ui::OpenFile(parent, QStringLiteral("Import databáze z verze 6.xx"), folder,
                     QStringLiteral("Databáze z verze 6.xx (*.kvl6 *.KVL6);;Všechny soubory (*)"));
    if (fileName.isEmpty()) return;
    config.LastImportOldDbFolder = DataAccess::AddTrailingBackslash(QFileInfo(fileName).absolutePath());

    ProgressWindow* splash = db.Progress;
    if (splash) {
        splash->SetTitle(QStringLiteral("Převod databáze"));
        splash->ClearLines();
        splash->SetProgress(0);
        splash->show();
    }
    auto hide = [splash] {
        if (splash) splash->hide();
    };
    db.ShowSplashProgress(QStringLiteral("Připojuji se na databázi z verze 6.xx"), 0);

    Version6::OldFile old;
    QString error;
    if (!old.Open(fileName, &error)) {
        hide();
        Ui::Message(parent,
                    QStringLiteral("Soubor ") + fileName +
                        QStringLiteral(" není databáze z verze 6.xx, nic nebylo převedeno.\n\n") + error,
                    QStringLiteral("Převod databáze"), Ui::Icon::Warning);
        return;
    }
    Version6BookletSource none;
    Version6BookletSource* source = booklets ? booklets : &none;
    source->Connect(fileName);
    QApplication::processEvents();

    Version6::Environment env;
    env.today = Clock::Today();
    env.pictureBase = db.DbConfig ? db.DbConfig->PictureBase : QString();
    env.oldPictureBase = Version6::OldPictureBase(fileName);
    env.collectionsComplete = config.NewCollectionComplete;
    env.decode = decode;
    env.progress = [&db](const QString& text, int percent) { db.ShowSplashProgress(text, percent); };
    env.processEvents = [] { QApplication::processEvents(); };
    env.booklets = source;
    const Version6::Outcome outcome = Version6::Conversion(*db.UniDatabase, old, env).Run();
    old.Close();

    db.OpenAllTables(true);
    hide();

    QStringList refused;
    for (auto it = outcome.refusedRows.cbegin(); it != outcome.refusedRows.cend(); ++it)
        refused << it.key() + QStringLiteral(": ") + QString::number(it.value());
    if (!outcome.ok) {
        Ui::Message(parent,
                    QStringLiteral("Převod databáze se zastavil v kroku \"") + outcome.failedStep +
                        QStringLiteral("\": ") + outcome.error +
                        QStringLiteral("\n\nZápis tohoto kroku byl vrácen. Nová databáze obsahuje jen to, co "
                                       "převedly kroky před ním (%1 z 18 kroků); převod prosím opakujte do "
                                       "nové databáze.")
                            .arg(outcome.failedStepNumber - 1),
                    QStringLiteral("Převod databáze"), Ui::Icon::Critical);
    } else if (!refused.isEmpty()) {
        Ui::Message(parent,
                    QStringLiteral("Převod databáze skončil, ale nová databáze nepřijala některé řádky "
                                   "starší databáze (tabulka: počet řádků):\n") +
                        refused.join(QLatin1Char('\n')),
                    QStringLiteral("Převod databáze"), Ui::Icon::Warning);
    }
}

} // namespace Import
