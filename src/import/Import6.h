#pragma once
// The chooser of a version-6 catalogue to convert into the database window's new catalogue; the conversion
// with its file dialog, progress window and report is ImportCommands::ConvertVersion6Database, the steps
// themselves Version6Conversion.
#include <QDialog>

class QLabel;
class QPushButton;

class TFimport6 : public QDialog {
    Q_OBJECT
public:
    explicit TFimport6(QWidget* parent = nullptr);

    bool Chosen = false; // "Vybrat databázi z verze 6.xx" was pressed
    QLabel* HTMLStaticText1 = nullptr;
    QPushButton* SBvyber = nullptr;
    QPushButton* SBstorno = nullptr;

    void FormCreate();
    void SBvyberClick();
    void SBstornoClick();
};
