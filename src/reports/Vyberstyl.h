#pragma once
// "Vyber styl": the styles of the detail-style folder with their author and a rendered preview; F4 edits the
// selected style, F2 chooses it for the film detail page.
#include <QDialog>
#include <QStringList>
#include <optional>

class EmbeddedBrowser;
class QLabel;
class QListWidget;
class QPushButton;
class TFdb;
class TMyAppConfig;

class TFvyberstyl : public QDialog {
    Q_OBJECT
public:
    TFvyberstyl(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& styleFolder,
                const QString& currentStyle);
    ~TFvyberstyl() override;

    bool Changed = false;
    QStringList StyleFiles;
    QString StyleFolder;
    QString ChosenStyle;

    QListWidget* LBstyl;
    EmbeddedBrowser* WBnahled;
    QLabel* Pautor;
    QPushButton* SBstorno;
    QPushButton* SBedit;
    QPushButton* SBzmen;

    void FormShow();
    void LBstylClick();
    void SBeditClick();
    void SBzmenClick();

    // The author line's text of a style: the TEXT of its AUTORSTYLU tag as the engine gives it.
    QString ReadTemplateAuthor(const QString& file);

private:
    TFdb& DbWindow;
    TMyAppConfig& config;
    QString currentStyle_;
    QString savedOutputFolder_;
};

namespace Reports {
// The film detail's "F7 Změnit styl": the picker on the style folder with the current template; the chosen
// template file, or none when the user went back or the window has no settings.
std::optional<QString> ChooseDetailStyle(TFdb& db, const QString& folder, const QString& current);
} // namespace Reports
