#pragma once
// "Chyba připojení": what the online commands show when a download from the service fails.
#include <QDialog>

class QPushButton;
class QTextBrowser;

class TFlanchyba : public QDialog {
    Q_OBJECT
public:
    // helpAddress: the page the "(Klikněte zde pro nápovědu)" link opens (an http or https address).
    explicit TFlanchyba(QWidget* parent, const QString& helpAddress = QString());

    QTextBrowser* Text = nullptr;
    QPushButton* SBstorno = nullptr; // "Zpět"
    void SBstornoClick();

    // The dialog's HTML text; the help address is escaped into it.
    static QString Html(const QString& helpAddress);
};

// Creates the dialog, shows it modally and deletes it.
void ShowConnectionError(QWidget* parent, const QString& helpAddress = QString());
