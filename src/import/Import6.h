#pragma once
// Converting a version-6 catalogue into the database window's new catalogue: the chooser TFimport6, the
// file dialog, the progress window and the report at the end. The steps themselves are Version6Conversion.
#include <QDialog>
#include <QString>
#include <functional>

class Version6BookletSource;
class QLabel;
class QPushButton;
class TFdb;
class TMyAppConfig;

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

namespace Import {

// Numeric character references of a text replaced by their characters.
using TextDecoder = std::function<QString(const QString&)>;

// Asks for the old file and converts it into the window's catalogue, which database creation has just
// made. The window's lists are loaded again at the end; a conversion that stopped says at which step and
// what the new catalogue holds. booklets: the source of the old booklet pictures (none: no booklets).
void ConvertVersion6Database(QWidget* parent, TFdb& db, TMyAppConfig& config, const TextDecoder& decode,
                             Version6BookletSource* booklets = nullptr);

} // namespace Import
