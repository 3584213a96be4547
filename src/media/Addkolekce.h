#pragma once
// The collection editor: the fields of one collection and its covers. The covers are stored at once, while
// the editor is open; the collection's row is written by the save (one transaction), and a save that fails
// is shown and keeps the editor open. Cancelling a new collection removes the covers stored for it.
#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <QVector>

class FieldErrorHint;
class PicturePage;
class QAction;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class TFdb;
class TMyAppConfig;

class TFaddkolekce : public QDialog {
    Q_OBJECT
public:
    TFaddkolekce(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFaddkolekce() override;

    // ---- the hand-over with the opener ----
    TFdb& Db;
    QString CollectionId;
    bool ExistingCollection = false;
    // A collection that exists already as the opener read it; the save asks before it overwrites what
    // another user changed since.
    QVariantMap StoredAtOpen;
    bool Saved = false;
    bool CoversToLoad = true;

    // ---- fields ----
    QTabWidget* Pages = nullptr; // "Kolekce", "Obaly"
    QDateEdit* Edatum = nullptr;
    QLineEdit* Enazev = nullptr;
    FieldErrorHint* NameError = nullptr;
    QSpinBox* SEcislo = nullptr;
    QCheckBox* CheckKomplet = nullptr;
    QLineEdit* Eckod = nullptr;
    QToolButton* SBbarcode = nullptr;
    QLineEdit* Etema = nullptr;
    QSpinBox* SEdelka = nullptr;
    QDoubleSpinBox* SEnc = nullptr;
    QLabel* Lmena = nullptr;
    QToolButton* SBsectidelku = nullptr;
    QToolButton* SBsecticeny = nullptr;
    QPlainTextEdit* Minfo = nullptr;
    QLabel* Leditovano = nullptr;
    QToolButton* SBsave = nullptr;
    QToolButton* SBstorno = nullptr;

    // ---- covers: the picture navigator of the collection's covers, loaded on the first showing ----
    PicturePage* PGobaly = nullptr;
    QAction* AVlozitzdisku = nullptr; // "Vložit z disku"
    QAction* AzeSchranky = nullptr;   // "ze schránky"
    QAction* AzInternetu = nullptr;   // "z internetu"
    QAction* ASmazat = nullptr;       // "Smazat"
    QAction* SBvyber = nullptr;       // "z filmu, média"
    QToolButton* SB2 = nullptr;       // favourite links
    // The navigator's controls.
    QToolButton *SBfirstobal = nullptr, *SBpriorobal = nullptr, *SBnextobal = nullptr, *SBlastobal = nullptr;
    QToolButton* SBslideobal = nullptr; // "Prezentace"
    QToolButton* SBnastavdefault = nullptr;
    QLabel* Lpocetobal = nullptr;
    QLabel* Pcestaobal = nullptr;
    QToolButton* SBexportobalyall = nullptr;
    QToolButton* SBexportobaly = nullptr;
    QWidget* Pobal = nullptr; // takes dropped files
    QLabel* Iobal = nullptr;

    void SBsaveClick();
    void SBstornoClick();
    void SBbarcodeClick();
    void SBsectidelkuClick();
    void SBsecticenyClick();
    void LoadCovers();
    void MoveToCover(int index);
    int CoverCount() const;
    void AddFromInternet();
    void TakeOverCovers();
    // What the last cover operation could not do ("file: reason"), shown to the user as well.
    QStringList Problems;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    void AfterAdding(const QString& lastRowId);
    void Report(const QStringList& problems);
    QString PictureBase() const;
    const TMyAppConfig& config_;
};
