#include "reports/Ftphtml.h"

#include "platform/net/FtpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/WaitWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

TFftphtml::TFftphtml(QWidget* parent, TMyAppConfig& cfg) : QDialog(parent), config(cfg) {
    setObjectName(QStringLiteral("Fftphtml"));
    setWindowTitle(QStringLiteral("Kopírování exportu na FTP server"));
    // Wide enough for the settings' captions beside their fields and for the files' paths.
    setMinimumSize(640, 480);
    auto* main = new QVBoxLayout(this);
    Inspector = new TInspector(QStringLiteral("NextInspector1"), this);
    Inspector->AddGroup(QStringLiteral("Nastavení FTP"));
    Inspector->AddItem(QStringLiteral("Ehost"), TInspector::Kind::Text, QStringLiteral("Host"));
    Inspector->AddItem(QStringLiteral("Ejmeno"), TInspector::Kind::Text, QStringLiteral("Jméno"));
    Inspector->AddItem(QStringLiteral("Eheslo"), TInspector::Kind::Password, QStringLiteral("Heslo"));
    Inspector->AddItem(QStringLiteral("Eaddr"), TInspector::Kind::Text, QStringLiteral("Vzdálený adresář"));
    Inspector->AddItem(QStringLiteral("SEport"), TInspector::Kind::Spin, QStringLiteral("Port"));
    Inspector->AddItem(QStringLiteral("CheckPass"), TInspector::Kind::Check,
                       QStringLiteral("Použít pasivni režim přenosu"));
    Inspector->AddItem(QStringLiteral("CheckTls"), TInspector::Kind::Check,
                       QStringLiteral("Vyžadovat šifrované spojení (TLS)"));
    main->addWidget(Inspector);
    Grid = new QTableWidget(0, 4, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Cesta"), QStringLiteral("Jméno"), QStringLiteral("Stav")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionsMovable(false);
    main->addWidget(Grid);
    PB = new QProgressBar(this);
    PB->hide();
    main->addWidget(PB);
    auto* buttons = new QHBoxLayout;
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstart = new QPushButton(QStringLiteral("Poslat na FTP"), this);
    SBstart->setObjectName(QStringLiteral("SBstart"));
    SBstart->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(SBstorno);
    buttons->addWidget(SBstart);
    main->addLayout(buttons);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBstart, &QPushButton::clicked, this, [this] { SBstartClick(); });
    FormShow();
}

void TFftphtml::FormShow() {
    Inspector->SetValue(QStringLiteral("Ehost"), config.FtpHost);
    Inspector->SetValue(QStringLiteral("Ejmeno"), config.FtpUser);
    Inspector->SetValue(QStringLiteral("Eheslo"), config.FtpPassword);
    Inspector->SetValue(QStringLiteral("SEport"), config.FtpPort);
    Inspector->SetValue(QStringLiteral("CheckPass"), config.FtpPassive);
    Inspector->SetValue(QStringLiteral("CheckTls"), config.FtpTls);
    Inspector->SetValue(QStringLiteral("Eaddr"), config.FtpFolder);
}

void TFftphtml::FillFromUploadList(const QStringList& uploadList, const QString& exportFolder) {
    Refused.clear();
    Rows = HtmlExport::UploadRows(uploadList, exportFolder, &Refused);
    Grid->setRowCount(int(Rows.size()));
    for (int i = 0; i < Rows.size(); ++i) {
        Grid->setItem(i, ColTyp, new QTableWidgetItem(QString::number(Rows[i].kind)));
        Grid->setItem(i, ColPath, new QTableWidgetItem(Rows[i].localFolder));
        Grid->setItem(i, ColFile, new QTableWidgetItem(Rows[i].name));
        Grid->setItem(i, ColPB, new QTableWidgetItem(QStringLiteral("0")));
    }
    if (!Rows.isEmpty()) Grid->selectRow(0);
}

void TFftphtml::SetRowProgress(int row, int percent) {
    CurrentRow = row;
    if (QTableWidgetItem* item = Grid->item(row, ColPB)) item->setText(QString::number(percent));
    Grid->viewport()->repaint();
}

void TFftphtml::SBstartClick() {
    if (!Rows.isEmpty()) Grid->selectRow(0);
    PB->setRange(0, int(Rows.size()));
    PB->setValue(0);
    PB->show();
    SBstart->setEnabled(false);
    auto idle = [this] {
        SBstart->setEnabled(true);
        PB->hide();
    };
    FtpClient ftp;
    ftp.Host = Inspector->Value(QStringLiteral("Ehost")).toString();
    ftp.User = Inspector->Value(QStringLiteral("Ejmeno")).toString();
    ftp.Password = Inspector->Value(QStringLiteral("Eheslo")).toString();
    ftp.Port = Inspector->Value(QStringLiteral("SEport")).toInt();
    ftp.Passive = Inspector->Value(QStringLiteral("CheckPass")).toBool();
    ftp.RequireTls = Inspector->Value(QStringLiteral("CheckTls")).toBool();
    ftp.ConnectTimeoutMs = 1500;
    // The transfer runs beside the window, which keeps painting; a server that stops answering can be left
    // with "Zrušit".
    const QString waitText = QString::fromUtf8("Čekám na FTP server…");
    const auto cancel = [&ftp] { ftp.Cancel(); };
    if (!Ui::WaitForResult(
            this, waitText, [&ftp] { return ftp.Connect(); }, cancel)) {
        idle();
        if (ftp.LastError() != FtpClient::Error::Cancelled)
            Ui::Message(this, MessageText(188) + QStringLiteral("\n\n") + ftp.ErrorText(), MessageText(1),
                        Ui::Icon::Critical);
        return;
    }
    QStringList missing;
    QString error;
    auto lastRow = std::make_shared<int>(-1);
    const QString folder = Inspector->Value(QStringLiteral("Eaddr")).toString();
    const bool ok = Ui::WaitForResult(
        this, waitText,
        [&] {
            return HtmlExport::Upload(
                ftp, folder, Rows,
                [this, lastRow](int row, int percent) {
                    Ui::Post(this, [this, lastRow, row, percent] {
                        SetRowProgress(row, percent);
                        if (row != *lastRow) {
                            *lastRow = row;
                            PB->setValue(row);
                            Grid->selectRow(row);
                        }
                    });
                },
                &missing, &error);
        },
        cancel);
    if (!ok) {
        idle();
        if (ftp.LastError() == FtpClient::Error::Cancelled) return;
        Ui::Message(this, MessageText(190) + QStringLiteral("\n\n") + error, MessageText(194),
                    Ui::Icon::Information);
        return;
    }
    ftp.Disconnect();
    idle();
    QStringList notSent = Refused + missing;
    if (!notSent.isEmpty()) {
        Ui::Message(this,
                    MessageText(191) + QStringLiteral("\n\nNeodeslané soubory (%1):\n").arg(notSent.size()) +
                        notSent.join(QLatin1Char('\n')),
                    MessageText(194), Ui::Icon::Information);
    } else {
        Ui::Message(this, MessageText(191), MessageText(194), Ui::Icon::Information);
    }
    accept();
}
