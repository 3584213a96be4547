#include "reports/Simplexls.h"

#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/KeypadShortcuts.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/SimpleXlsSheet.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFsimplexls::TFsimplexls(QWidget* parent, TFdb& db, TMyAppConfig& cfg)
    : QDialog(parent), DbWindow(db), config(cfg) {
    setObjectName("Fsimplexls");
    setWindowTitle(QString::fromUtf8("Jednoduchý export filmů do excelu"));
    GBcheck = new QGroupBox(QString::fromUtf8("Možnosti"), this);
    GBcheck->setObjectName("GBcheck");
    GBcheck->setMinimumSize(735, 15 + 20 * 22 + 10);
    GBcheck->hide();
    for (int i = 0; i < SimpleXls::EntryCount; ++i) {
        auto* box = new QCheckBox(config.XlsColumns[size_t(i)].Caption, GBcheck);
        box->setObjectName(QStringLiteral("CBxls%1").arg(i));
        const int left = i < 22 ? 15 : i < 44 ? 245 : 485;
        box->setGeometry(left, 15 + 20 * (i % 22), 250, 20);
        box->setChecked(config.XlsColumns[size_t(i)].Selected);
        ColumnChecks[size_t(i)] = box;
    }
    GBcheck->show();

    SBadd = new QPushButton(QString::fromUtf8("+ Označit vše"), this);
    SBadd->setObjectName("SBadd");
    SBsubtract = new QPushButton(QString::fromUtf8("- Odoznačit vše"), this);
    SBsubtract->setObjectName("SBsubtract");
    SBexport = new QPushButton(QString::fromUtf8("F2  Exportovat"), this);
    SBexport->setObjectName("SBexport");
    SBstorno = new QPushButton(QString::fromUtf8("Zpět"), this);
    SBstorno->setObjectName("SBstorno");
    connect(SBadd, &QPushButton::clicked, this, &TFsimplexls::SBaddClick);
    connect(SBsubtract, &QPushButton::clicked, this, &TFsimplexls::SBsubtractClick);
    connect(SBexport, &QPushButton::clicked, this, &TFsimplexls::SBexportClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFsimplexls::SBstornoClick);

    // The shortcuts of the popup menu that the mouse does not open.
    auto shortcut = [this](const char* name, const QKeySequence& key, QPushButton* button) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, button, &QPushButton::click);
        addAction(a);
    };
    shortcut("export", QKeySequence(Qt::Key_F2), SBexport);
    KeypadShortcuts::Serve();
    shortcut("vse", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), SBadd);
    shortcut("zvse", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), SBsubtract);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBadd);
    buttons->addWidget(SBsubtract);
    buttons->addStretch();
    buttons->addWidget(SBexport);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GBcheck);
    layout->addLayout(buttons);
}

void TFsimplexls::SBaddClick() {
    for (QCheckBox* box : ColumnChecks)
        box->setChecked(true);
}

void TFsimplexls::SBsubtractClick() {
    for (QCheckBox* box : ColumnChecks)
        box->setChecked(false);
}

void TFsimplexls::SBstornoClick() {
    reject();
}

void TFsimplexls::SBexportClick() {
    QString start = config.LastExportFolder;
    if (!start.isEmpty())
        start += QStringLiteral("/export.xls");
    else
        start = QStringLiteral("export.xls");
    QString file =
        Ui::SaveFile(this, QStringLiteral("Export do excelu"), start, QStringLiteral("Excel (*.xls)"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xls");
    config.LastExportFolder = QFileInfo(file).absolutePath();

    DataSet* films = DbWindow.UQfilm;
    const int total = films ? films->RecordCount() : 0;
    if (total == 0) {
        Ui::Message(this, MessageText(22), MessageText(1), Ui::Icon::Warning);
        return;
    }

    std::array<bool, SimpleXls::EntryCount> ticks{};
    for (int i = 0; i < SimpleXls::EntryCount; ++i) {
        ticks[size_t(i)] = ColumnChecks[size_t(i)]->isChecked();
        config.XlsColumns[size_t(i)].Selected = ticks[size_t(i)];
    }
    config.SaveXlsChecks();

    XlsWorkbook book;
    SimpleXls::SheetWriter sheet(book, config, SimpleXls::TickedEntries(ticks));
    ProgressWindow* progress = DbWindow.Progress;
    if (progress) {
        progress->SetTitle(QStringLiteral("Exportuji ..."));
        progress->ClearLines();
        progress->AddLine(QStringLiteral("<li>Exportuji informace do xls</li>"));
        progress->SetProgress(0);
        progress->show();
    }
    TDataOut out;
    out.Settings = &config;
    bool full = false;
    films->First();
    for (int n = 1; n <= total; ++n) {
        if (DbWindow.UniDatabase)
            LoadFilmOutput(*DbWindow.UniDatabase, films->Text(QStringLiteral("id")), out);
        if (progress) {
            progress->SetTitle(SimpleXls::ProgressText(n, total));
            progress->SetProgress(int(qint64(n) * 100 / total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (!full && !sheet.AddFilm(out)) full = true;
        if (n < total) films->Next();
    }
    sheet.Finish();
    const bool saved = book.Save(file);
    if (progress) progress->hide();
    if (!saved) {
        Ui::Message(this,
                    QString::fromUtf8("Export se nepodařil uložit, pravděpodobně máte daný soubor otevřen"),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    if (full) Ui::Message(this, XlsWorkbook::RowLimitMessage(), MessageText(1), Ui::Icon::Warning);
    ExportDone::Show(this, QStringLiteral("Export do xls"), QString::fromUtf8("Export byl úspěšně dokončen"),
                     file);
    accept();
}
