#pragma once
// "Editace html": an editor for one HTML template (an export template or a detail style) with HTML
// highlighting, lists of snippets to insert at the caret, the usual file and edit commands, and a preview
// page that renders the saved template for the current film of the database window. Unsaved changes are
// asked about before they could be lost, closing the window included; snippets never pass the clipboard.
#include <QDialog>
#include <QPair>
#include <QStringList>

class EmbeddedBrowser;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TDockPanel;
class TFdb;
class TMyAppConfig;

class TFedithtml : public QDialog {
    Q_OBJECT
public:
    TFedithtml(QWidget* parent, TMyAppConfig& config, const QString& templateFile, const QString& previewFile,
               TFdb* db = nullptr);

    QString TemplateFile;
    QString PreviewFile;
    bool Modified = false;
    QStringList InsertTexts;

    TDockPanel* DPedithtml; // the tool bar, arranged by dock.ini section "edithtml"
    QTabWidget* PC;
    QWidget* TSeditace;
    QWidget* TSnahled;
    QPlainTextEdit* Editor;
    QListWidget* LB;
    EmbeddedBrowser* WBnahled;
    QMenu* MenuEdit;
    QMenu* MenuFind;
    QList<QLabel*> Status; // panels 0-7
    QAction *Anova, *Aotevrit, *Aulozit, *Aulozitkjako, *Akonec, *Azpet, *Avpred, *Avyjmout, *Akopirovat,
        *Avlozit, *Asmazat, *Avse, *Anajit, *Anahradit;

    // The snippets of a snippet file's text: (caption, text to insert) for every line holding "$$".
    static QList<QPair<QString, QString>> ParseSnippets(const QString& text);

    void LoadTagList(int which); // 0 program tags, 1 HTML tags, 2 special tags
    void LBItemClick(int row);
    // True when the caller may go on: nothing to save, saved, or the user chose not to save.
    bool AskSaveChanges();
    bool AnovaExecute();
    bool AotevritExecute();
    bool AulozitExecute();
    bool AulozitkjakoExecute();
    void AkonecExecute();
    void AnajitExecute();
    void AnahraditExecute();
    void PCChange(int page);
    void UpdateCommands();
    void UpdateStatusBar();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool LoadFile(const QString& file);
    bool SaveTo(const QString& file);
    TMyAppConfig& config;
    TFdb* DbWindow;
    QString lastFind_;
    bool closing_ = false;
};
