/*
 * Sends one separate mail to each usable address in the contact list, over a single server
 * connection. FormShow copies the SMTP settings from the configuration into the inspector.
 * SBvseClick first writes them back with StoreSmtpSettings, then works from the configuration,
 * connects, and walks the rows of UQzakaznik. The walk moves that list's current row and leaves it
 * where the run ended. Subject, text and file path live only in the dialog's fields.
 */
#include "lending/Hromadnyemail.h"

#include "db/Dbhlavni.h"
#include "lending/MMemail.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/Inspector.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The database window and the configuration are borrowed, so both have to outlive the dialog.
TFhromadnyemail::TFhromadnyemail(QWidget* parent, TFdb& db, TMyAppConfig& config)
    : QDialog(parent), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fhromadnyemail"));
    setWindowTitle(QString::fromUtf8("Hromadný email"));
    // SBvseClick calls this without testing it, so a replacement must be a callable function that
    // returns a sender, set before the send button is clicked.
    MakeSender = [](QWidget* p) { return std::make_unique<TMMemail>(p); };

    auto* tip = new QLabel(QString::fromUtf8("<b>Tip:</b> Hromadný email se odešle pouze kontaktům, které  "
                                             "máte vyfiltrované v přehledu kontaktů"),
                           this);
    tip->setObjectName(QStringLiteral("Ltip"));
    tip->setWordWrap(true);

    Epredmet = new QLineEdit(QString::fromUtf8("Aktuální seznam mých filmů"), this);
    Epredmet->setObjectName(QStringLiteral("Epredmet"));
    Mtext =
        new QPlainTextEdit(QString::fromUtf8("Posílám aktualizovaný seznam mých filmů, viz příloha"), this);
    Mtext->setObjectName(QStringLiteral("Mtext"));
    Esoubor = new QLineEdit(this);
    Esoubor->setObjectName(QStringLiteral("Esoubor"));
    SBpriloz = new QPushButton(QString::fromUtf8("Příložit přílohu"), this);
    SBpriloz->setObjectName(QStringLiteral("SBpriloz"));
    IconSets::SetImageIndex(SBpriloz, IconIndex::FolderOpen);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Předmět"), Epredmet);
    form->addRow(QString::fromUtf8("Obsah zprávy"), Mtext);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Esoubor, 1);
    fileRow->addWidget(SBpriloz);
    form->addRow(QString::fromUtf8("Soubor do přílohy"), fileRow);

    // The item names given here are the keys that FormShow and StoreSmtpSettings use. A renamed
    // item has to be changed in all three places.
    NIsmtp = new TInspector(QStringLiteral("NIsmtp"), this);
    NIsmtp->AddGroup(QString::fromUtf8("Aktuální nastavení SMTP"));
    NIsmtp->AddItem(QStringLiteral("EShost"), TInspector::Kind::Text, QStringLiteral("Host"));
    NIsmtp->AddItem(QStringLiteral("NSESport"), TInspector::Kind::Text, QStringLiteral("Port"));
    NIsmtp->AddItem(QStringLiteral("NCheckSover"), TInspector::Kind::Check,
                    QString::fromUtf8("Vyžaduje ověření"));
    NIsmtp->AddChildItem(QStringLiteral("NCheckSover"), QStringLiteral("ESjmeno"), TInspector::Kind::Text,
                         QString::fromUtf8("Jméno"));
    NIsmtp->AddChildItem(QStringLiteral("NCheckSover"), QStringLiteral("ESheslo"), TInspector::Kind::Password,
                         QStringLiteral("Heslo"));
    NIsmtp->AddItem(QStringLiteral("NCheckSssl"), TInspector::Kind::Check,
                    QString::fromUtf8("Použít SSL zabezpečení"));
    NIsmtp->AddGroup(QString::fromUtf8("Odchozí email"));
    NIsmtp->AddItem(QStringLiteral("ESemail"), TInspector::Kind::Text, QStringLiteral("Email"));
    NIsmtp->AddItem(QStringLiteral("ESjemail"), TInspector::Kind::Text, QString::fromUtf8("Jméno"));

    SBvse = new QPushButton(QString::fromUtf8("Odeslat emaily"), this);
    SBvse->setObjectName(QStringLiteral("SBvse"));
    IconSets::SetImageIndex(SBvse, IconIndex::Mail);
    SBstorno = new QPushButton(QString::fromUtf8("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    // No button is the default: Enter in a field of the settings must neither send nor open a file dialog.
    SBpriloz->setAutoDefault(false);
    SBvse->setAutoDefault(false);
    SBstorno->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(tip);
    top->addLayout(left, 3);
    top->addWidget(NIsmtp, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBvse);
    buttons->addWidget(SBstorno);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    resize(820, 420);

    connect(SBpriloz, &QPushButton::clicked, this, &TFhromadnyemail::SBprilozClick);
    connect(SBvse, &QPushButton::clicked, this, &TFhromadnyemail::SBvseClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFhromadnyemail::SBstornoClick);
    ApplyFormIcons(this);
}

TFhromadnyemail::~TFhromadnyemail() = default;

int TFhromadnyemail::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

// Refills only the SMTP items, so edits that were never sent are replaced by the configured values
// at the next Execute, while subject, text and attachment path stay as they were left.
void TFhromadnyemail::FormShow() {
    NIsmtp->SetValue(QStringLiteral("EShost"), config_.SmtpHost);
    NIsmtp->SetValue(QStringLiteral("NSESport"), config_.SmtpPort);
    NIsmtp->SetValue(QStringLiteral("NCheckSover"), config_.UseSmtpPass);
    NIsmtp->SetValue(QStringLiteral("ESjmeno"), config_.SmtpUser);
    NIsmtp->SetValue(QStringLiteral("ESheslo"), config_.SmtpPassword);
    NIsmtp->SetValue(QStringLiteral("NCheckSssl"), config_.SmtpSsl);
    NIsmtp->SetValue(QStringLiteral("ESemail"), config_.SmtpEmail);
    NIsmtp->SetValue(QStringLiteral("ESjemail"), config_.SmtpSenderName);
}

void TFhromadnyemail::SBprilozClick() {
    const QString file = Ui::OpenFile(this, QString::fromUtf8("Soubor do přílohy"), config_.LastEmailFolder,
                                      QString::fromUtf8("PDF, XLS (*.xls *.pdf);;Vše (*)"));
    // An empty name means the choice was cancelled; the folder and the path entered before then
    // stay unchanged.
    if (file.isEmpty()) return;
    // absolutePath drops the file name, so the next choice starts in the folder of this file.
    config_.LastEmailFolder = TFdb::AddTrailingBackslash(QFileInfo(file).absolutePath());
    Esoubor->setText(file);
}

// Copies the values as typed, without checking them. The port stays text, and SBvseClick does the
// conversion and the range check.
void TFhromadnyemail::StoreSmtpSettings() {
    config_.SmtpHost = NIsmtp->Value(QStringLiteral("EShost")).toString();
    config_.SmtpPort = NIsmtp->Value(QStringLiteral("NSESport")).toString();
    config_.UseSmtpPass = NIsmtp->Value(QStringLiteral("NCheckSover")).toBool();
    config_.SmtpUser = NIsmtp->Value(QStringLiteral("ESjmeno")).toString();
    config_.SmtpPassword = NIsmtp->Value(QStringLiteral("ESheslo")).toString();
    config_.SmtpEmail = NIsmtp->Value(QStringLiteral("ESemail")).toString();
    config_.SmtpSenderName = NIsmtp->Value(QStringLiteral("ESjemail")).toString();
    config_.SmtpSsl = NIsmtp->Value(QStringLiteral("NCheckSssl")).toBool();
}

void TFhromadnyemail::SBvseClick() {
    // Stored before the check, so what was typed is kept even when the check, the connection or
    // the user ends the run early.
    StoreSmtpSettings();
    // A port that is no number from 1 to 65535 counts as unfilled, like an empty host.
    bool portOk = false;
    const int port = config_.SmtpPort.trimmed().toInt(&portOk);
    // A trimmed "587 " passes. "abc" fails the conversion, and "70000" converts but is out of
    // range.
    if (config_.SmtpHost.trimmed().isEmpty() || !portOk || port < 1 || port > 65535) {
        Ui::Message(this, QString::fromUtf8("Vyplňte prosím SMTP údaje"), QStringLiteral("Chyba"),
                    Ui::Icon::Critical);
        return;
    }

    // The unique_ptr destroys the sender on each early return below.
    std::unique_ptr<TMMemail> mail = MakeSender(this);
    // The range check above makes the cast to quint16 lossless; 70000 would otherwise wrap to
    // 4464.
    mail->SetServer(config_.SmtpHost.trimmed(), quint16(port), config_.UseSmtpPass, config_.SmtpUser,
                    config_.SmtpPassword);
    // TLS has to be chosen before Connect, since it decides how the connection is made. If Connect
    // fails, the run ends before the contact list is touched.
    if (config_.SmtpSsl) mail->UseTls();
    if (!mail->Connect()) return;
    mail->SetSender(config_.SmtpSenderName, config_.SmtpEmail);
    mail->SetMessage(Epredmet->text(), Mtext->toPlainText());

    const QString attachment = Esoubor->text();
    // The type comes from the extension alone, without opening the file: "seznam.pdf" gives
    // application/pdf, while an unknown extension gives Qt's default type. One lookup serves all
    // the mails.
    const QString contentType =
        QMimeDatabase()
            .mimeTypeForFile(QFileInfo(attachment).fileName(), QMimeDatabase::MatchExtension)
            .name();
    int withoutAddress = 0, sent = 0, failed = 0;
    // Both values outlive a single round, so that the last answer still applies once the questions
    // have stopped.
    bool askAgain = true;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    DataSet* list = DbWindow->UQzakaznik;
    // A missing or closed list counts as empty: the loop is skipped and the summary reports 0
    // sent.
    const int count = list && list->IsOpen() ? list->RecordCount() : 0;
    if (count > 0) list->First();
    for (int i = 0; i < count; ++i) {
        // The step to the next row stands at the top of the round, so the continue statements
        // below cannot skip it and handle the same contact twice.
        if (i > 0) list->Next();
        // Only one plain address goes out: anything that could name further recipients or change the
        // commands to the server counts as no address.
        const QString address = list->Text(QStringLiteral("email"));
        if (!Mail::IsPlainAddress(address)) {
            ++withoutAddress;
            continue;
        }
        const QString to = Mail::NormalAddress(address);
        if (askAgain) {
            QMessageBox box(QMessageBox::Question, QString::fromUtf8("Odesílání emailů"),
                            QString::fromUtf8("Odesílání emailů"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
            box.setObjectName(QStringLiteral("TD"));
            box.setInformativeText(QStringLiteral("Odeslat na email ") + to + QLatin1Char('?'));
            auto* check = new QCheckBox(QString::fromUtf8("Již se neptat a odeslat vše"), &box);
            box.setCheckBox(check);
            const int result = Ui::RunModal(box);
            // Cancel, or closing the box, ends the whole run without a summary. Mails sent before
            // that stay sent, and the connection is closed first.
            if (result != QMessageBox::Yes && result != QMessageBox::No) {
                mail->Disconnect();
                return;
            }
            answer = QMessageBox::StandardButton(result);
            // With the box ticked, this answer stands for all remaining contacts: Yes sends to
            // them and No passes over them.
            askAgain = !check->isChecked();
        }
        // A contact declined here enters none of the three counters.
        if (answer != QMessageBox::Yes) continue;
        // The same sender object serves every mail. Without clearing, each mail would also go to
        // the contacts before it and show them each other's addresses.
        mail->ClearRecipients();
        mail->AddRecipient(to, to);
        // Setting the text again drops the attachment of the mail before, so each carries the file once.
        mail->SetMessage(Epredmet->text(), Mtext->toPlainText());
        // The path can also be typed by hand, so it is tested for each mail. An empty path or a
        // folder attaches nothing.
        if (!attachment.isEmpty() && QFileInfo(attachment).isFile())
            mail->AddAttachment(attachment, contentType);
        // A failed mail is only counted, and the loop goes on with the next contact.
        if (mail->Send())
            ++sent;
        else
            ++failed;
    }
    // The connection is closed and the sender destroyed before the messages appear, so the server
    // is not kept waiting while the user reads.
    mail->Disconnect();
    mail.reset();
    // What went out, and what did not.
    QString summary = QString::number(sent) + QString::fromUtf8(" odesláno");
    if (failed > 0)
        summary +=
            QStringLiteral(", ") + QString::number(failed) + QString::fromUtf8(" se nepodařilo odeslat");
    Ui::Message(this, summary + QLatin1Char('.'), QString::fromUtf8("Hromadný email"),
                failed > 0 ? Ui::Icon::Warning : Ui::Icon::Information);
    if (withoutAddress > 0)
        Ui::Message(this,
                    QString::number(withoutAddress) +
                        QString::fromUtf8(" emailů nebylo odesláno z důvodu nevyplněného emailu."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
}

// Leaves the configuration as the last click on the send button stored it; later edits in the
// inspector are dropped.
void TFhromadnyemail::SBstornoClick() {
    reject();
}
