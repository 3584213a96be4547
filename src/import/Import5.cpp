/*
 * Runs the import of a chosen .kvl file behind a small dialog with a progress bar and reports how
 * it ended. SBvyberClick only obtains the path; ImportFile opens the source, runs V5Import::Run,
 * reopens the window's tables and shows the counts. FileRefused and RunStarted outlast the run, so
 * that ShowImportV5 can tell, once the dialog has closed, whether the catalogue was ever touched.
 */
#include "import/Import5.h"

#include "db/Dbhlavni.h"
#include "import/V5Import.h"
#include "import/V5Source.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Both the database window and the configuration are kept by reference and must outlive the
// dialog.
TFimport5::TFimport5(QWidget* parent, TFdb& targetDb, const TMyAppConfig& config)
    : QDialog(parent), TargetDb(targetDb), Config(config) {
    setObjectName(QStringLiteral("Fimport5"));
    setWindowTitle(QStringLiteral("Import databáze z verze 5"));
    auto* layout = new QVBoxLayout(this);
    HTMLStaticText1 = new QLabel(
        QStringLiteral("Nyní máte možnost si tlačítkem <I><B>Vybrat databázi z verze 5.xx</B></I> vybrat "
                       "databázi z verze 5.xx.<BR><B>TIP:</B> Pokud nevíte kde se nacházi tak použijte "
                       "vyhledávání a hledejte soubory s příponou .kvl"),
        this);
    HTMLStaticText1->setObjectName(QStringLiteral("HTMLStaticText1"));
    HTMLStaticText1->setWordWrap(true);
    layout->addWidget(HTMLStaticText1);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // A range of 0 to 0 would make QProgressBar show a busy animation; 0 to 1 at value 0 shows an
    // empty bar.
    PB->setRange(0, 1);
    PB->setValue(0);
    layout->addWidget(PB);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBvyber = new QPushButton(QStringLiteral("Vybrat databázi z verze 5.xx"), this);
    SBvyber->setObjectName(QStringLiteral("SBvyber"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBstorno);
    buttons->addStretch();
    buttons->addWidget(SBvyber);
    layout->addLayout(buttons);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBvyber, &QPushButton::clicked, this, &TFimport5::SBvyberClick);
    // The size is fixed at 492 by 94 or larger: a size hint of 530 by 120 wins in both directions,
    // so longer text is not cut off.
    setFixedSize(std::max(492, sizeHint().width()), std::max(94, sizeHint().height()));
}

TFimport5::~TFimport5() = default;

void TFimport5::SBvyberClick() {
    const QString path = Ui::OpenFile(this, windowTitle(), QString(), QStringLiteral("Korvalis (*.kvl)"));
    if (path.isEmpty()) return;
    ImportFile(path);
}

void TFimport5::ImportFile(const QString& path) {
    // The bar is reset because the user can come here again after a refused file.
    PB->setValue(0);
    SBvyber->setEnabled(false);
    SBstorno->setEnabled(false);
    std::unique_ptr<V5Source> source = SourceFactory ? SourceFactory() : std::make_unique<SqliteV5Source>();
    try {
        source->Connect(path);
    } catch (const V5Error& e) {
        // Nothing was read: the user may choose another file or leave.
        FileRefused = true;
        // FileRefused stays true even if a later file is accepted, which is why ShowImportV5 also
        // looks at RunStarted.
        Ui::Message(this, e.Text() + QStringLiteral("\n\n") + Version5FileNote(), MessageText(1),
                    Ui::Icon::Warning);
        SBvyber->setEnabled(true);
        SBstorno->setEnabled(true);
        return;
    }
    if (!TargetDb.UniDatabase) return;
    // Neither button comes back: a run ends by closing the dialog, a failed one leaves it to its close box.
    RunStarted = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const V5Import::Result result =
        V5Import::Run(*source, *TargetDb.UniDatabase, Config,
                      TargetDb.DbConfig ? TargetDb.DbConfig->PictureBase : QString(), Clock::Today(),
                      Clock::Now().time(), [this](int done, int total) {
                          // A total of 0 is raised to 1, again to keep the bar out of its busy
                          // state.
                          PB->setMaximum(std::max(1, total));
                          PB->setValue(done);
                          // Run blocks the event loop, so the bar is repainted from here. User
                          // input is held back, which keeps clicks and keys from acting on the
                          // window in the middle of the import.
                          QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                      });
    // Each override cursor needs its own restore, and it comes before the messages so that they
    // appear with the normal pointer.
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        // What was written before the failing read stays; the lists show it.
        TargetDb.OpenAllTables(false);
        Ui::Message(
            this,
            QStringLiteral("Import byl přerušen: %1\nZapsáno filmů: %2.").arg(result.error).arg(result.films),
            MessageText(1), Ui::Icon::Critical);
        return;
    }
    TargetDb.OpenAllTables(false);
    QString text = QStringLiteral("Import skončil. Kontaktů: %1, zapsáno filmů: %2.")
                       .arg(result.contacts)
                       .arg(result.films);
    // Films that could not be written do not make the result a failure: ok() can be true with
    // failed above 0, and the report then turns into a warning naming the first of them.
    if (result.failed > 0) {
        text += QStringLiteral("\nFilmů, které se nepodařilo zapsat: %1.").arg(result.failed);
        text += QStringLiteral("\nPrvní z nich nebyl zapsán: %1").arg(result.firstFailure);
    }
    Ui::Message(this, text, windowTitle(), result.failed > 0 ? Ui::Icon::Warning : Ui::Icon::Information);
    accept();
}
