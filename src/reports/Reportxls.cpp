#include "reports/Reportxls.h"

#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/XlsSaveDialog.h"
#include "reports/XlsTemplateExport.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFReportxls::TFReportxls(QWidget* parent, TFdb& db, int kind)
    : QDialog(parent), ExportKind(kind), DbWindow(db) {
    setObjectName(QStringLiteral("FReportxls"));
    setWindowTitle(QStringLiteral("Export do excelu"));
    setMinimumSize(696, 578);
    TemplateFolder = Reports::XlsTemplateFolder(db, kind);

    LBstyl1 = new QListWidget(this);
    LBstyl1->setObjectName(QStringLiteral("LBstyl1"));
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    Minfo->setReadOnly(true);
    Lautor = new QLabel(this);
    Lautor->setObjectName(QStringLiteral("Lautor"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(200, 150);
    Image1->setAlignment(Qt::AlignCenter);
    SBstorno = new QPushButton(QString::fromUtf8("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBedit = new QPushButton(QStringLiteral("F4 Editovat šablonu"), this);
    SBedit->setObjectName(QStringLiteral("SBedit"));
    SBexport = new QPushButton(QStringLiteral("F2  Exportovat"), this);
    SBexport->setObjectName(QStringLiteral("SBexport"));
    SBemail = new QPushButton(QString::fromUtf8("F7 Odešli emailem"), this);
    SBemail->setObjectName(QStringLiteral("SBemail"));
    SBemail->setEnabled(false); // no action behind it
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBedit, &QPushButton::clicked, this, &TFReportxls::SBeditClick);
    connect(SBexport, &QPushButton::clicked, this, &TFReportxls::SBexportClick);
    connect(LBstyl1, &QListWidget::currentRowChanged, this, &TFReportxls::LBstyl1ItemClick);
    auto shortcut = [this](const char* name, Qt::Key key, QPushButton* button) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(key));
        connect(a, &QAction::triggered, button, &QPushButton::click);
        addAction(a);
    };
    shortcut("Tisknout", Qt::Key_F2, SBexport);
    shortcut("Editovat", Qt::Key_F4, SBedit);

    auto* right = new QVBoxLayout;
    right->addWidget(Image1);
    right->addWidget(new QLabel(QStringLiteral("Popis"), this));
    right->addWidget(Minfo);
    right->addWidget(Lautor);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QString::fromUtf8("Výběr šablon "), this));
    left->addWidget(LBstyl1);
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBemail);
    buttons->addWidget(SBedit);
    buttons->addStretch();
    buttons->addWidget(SBexport);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    SplashReport = new ProgressWindow(this);
    SplashReport->setObjectName(QStringLiteral("SplashReport"));
    SplashReport->SetTitle(QString::fromUtf8("Načítám šablony"));
    SplashReport->hide();
    LoadTemplateList();
}

DataSet* TFReportxls::List() const {
    switch (ExportKind) {
    case 0:
        return DbWindow.UQfilm;
    case 1:
        return DbWindow.UQmedium;
    case 2:
        return DbWindow.UQkolekce;
    case 3:
        return DbWindow.UQzakaznik;
    case 4:
        return DbWindow.UQppf;
    case 5:
        return DbWindow.UQppz;
    default:
        return nullptr;
    }
}

void TFReportxls::LoadTemplateList() {
    // The window names each template as its description is read: a folder on a slow disk takes a while.
    SplashReport->ClearLines();
    SplashReport->AddLine(QString::fromUtf8("<li>Načítám informace o reportech</li>"));
    TemplateFiles.clear();
    SplashReport->show();
    LBstyl1->clear();
    const QStringList files =
        TemplateFolder.isEmpty()
            ? QStringList()
            : QDir(TemplateFolder).entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString caption = XlsTemplateExport::ReadDescription(TemplateFolder, f).caption;
        TemplateFiles << f;
        SplashReport->BeginUpdate();
        SplashReport->AddLine(QStringLiteral("<li>") + caption.toHtmlEscaped() + QStringLiteral("</li>"));
        SplashReport->EndUpdate();
        LBstyl1->addItem(caption);
    }
    const bool any = !TemplateFiles.isEmpty();
    if (any) LBstyl1->setCurrentRow(0);
    SBedit->setEnabled(any);
    SBexport->setEnabled(any);
    SplashReport->hide();
}

void TFReportxls::LBstyl1ItemClick() {
    const int row = LBstyl1->currentRow();
    if (row < 0 || row >= TemplateFiles.size()) return;
    TemplatePath = QDir(TemplateFolder).filePath(TemplateFiles[row]);
    const XlsTemplateExport::Description d =
        XlsTemplateExport::ReadDescription(TemplateFolder, TemplateFiles[row]);
    const QPixmap picture(d.image);
    Image1->setPixmap(picture);
    Image1->setVisible(!picture.isNull());
    Minfo->setPlainText(d.info);
    Lautor->setText(XlsTemplateExport::AuthorLine(d));
}

void TFReportxls::SBeditClick() {
    if (QFileInfo::exists(TemplatePath)) Launcher::Open(TemplatePath);
}

void TFReportxls::SBexportClick() {
    if (TemplatePath.isEmpty()) return;
    const QString file = Reports::AskXlsFile(this, DbWindow.Config);
    if (file.isEmpty()) return;
    DataSet* list = List();
    const XlsTemplateExport::Table table =
        list ? XlsTemplateExport::ReadList(*list) : XlsTemplateExport::Table{};
    // The film list holds no booklets: each film's is read as its row is written.
    XlsTemplateExport::PictureSource booklets;
    const int idColumn = int(table.fields.indexOf(QStringLiteral("id")));
    if (ExportKind == 0 && idColumn >= 0 && DbWindow.UniDatabase)
        booklets = [this, &table, idColumn](const QString& field, int row) {
            if (field != QLatin1String("bookletobr") || row < 0 || row >= int(table.rows.size()))
                return QByteArray();
            bool whole = false;
            const qint64 film = table.rows[size_t(row)].value(idColumn).toLongLong(&whole);
            if (!whole) return QByteArray();
            return DbWindow.UniDatabase->ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                     QStringLiteral("film_id=") + QString::number(film));
        };
    QString error;
    if (!XlsTemplateExport::Export(TemplatePath, file, ExportKind, table, &error, booklets)) {
        Ui::Message(this, MessageText(26) + QStringLiteral("\n") + error, MessageText(1), Ui::Icon::Warning);
        return;
    }
    ExportDone::Show(this, QStringLiteral("Export do xls"), QString::fromUtf8("Export byl úspěšně dokončen"),
                     file);
}

namespace Reports {
QString XlsTemplateFolder(const TFdb& db, int kind) {
    if (!db.Config) return {};
    const TMyAppConfig& c = *db.Config;
    const QString folders[] = {c.ReportFilmXlsFolder,       c.ReportMediumXlsFolder,
                               c.ReportCollectionXlsFolder, c.ReportContactXlsFolder,
                               c.ReportFilmLoansXlsFolder,  c.ReportMediumLoansXlsFolder};
    return kind >= 0 && kind < 6 ? folders[kind] : QString();
}
} // namespace Reports
