#pragma once
// "Načtené informace": every value of a fetched film with a check box, the five descriptions on tabs, the
// cast, and the film's pictures with a navigator that downloads the shown picture on demand. The user ticks
// what is to be taken and confirms with "F2 Načíst"; the choices go back into the record whatever closed
// the dialog.
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKvlData;
class TMyAppConfig;

namespace ReviewRules {
// The rating shown: the rating (decimal comma) times ten, cut towards zero; "0" when it is no number.
QString RatingTimesTen(const QString& rating);
// The crew names of each profession (0 idea, 1 screenplay, 2 camera, 3 music, 4 sound, 5 director) in
// record order, joined by ", ".
std::array<QString, 6> CrewTexts(const TKvlData& data);
} // namespace ReviewRules

// The picture navigator's state: which picture it stands on, which one is shown, and which of its four
// buttons are enabled.
class ReviewNavigator {
public:
    explicit ReviewNavigator(int count = 0);
    int Count() const { return count_; }
    int Current() const { return current_; }
    // The number of the picture on screen; 0 when none is.
    int Shown() const { return shown_; }
    bool FirstEnabled = false, PriorEnabled = false, NextEnabled = false, LastEnabled = false;

    // Each returns true when the navigator moved to a picture that is now to be shown.
    bool First();
    bool Last();
    bool Prior();
    bool Next();
    // The picture of the current number came (it is on screen now) or did not (the old one stays).
    void Downloaded(bool ok);
    // "n z m" of the picture on screen.
    QString Counter() const;

private:
    int count_ = 0;
    int current_ = 0;
    int shown_ = 0;
};

class TFnactiuloz : public QDialog {
    Q_OBJECT
public:
    TFnactiuloz(QWidget* parent, const TMyAppConfig& config);

    const TMyAppConfig& Config;
    bool Saved = false;
    std::array<QString, 51> PictureUrls; // slots 1 to 50
    int PictureCount = 0;
    int CurrentPicture = 0;
    ReviewNavigator Navigator;

    // The value rows, in the order of SetAllChecks.
    QCheckBox *Checkname, *Checkoriginalname, *Checkkategorie, *Checkdirector, *Checkcountry, *Checkyear,
        *Checklength, *Checkdistri, *Checknamet, *Checkscenar, *Checkkamera, *Checkhudba, *Checkzvuk,
        *Checkhodnoceni, *Checkurl, *Checkinfo, *Checkherci, *Checkcover1;
    QLineEdit *Ename, *Eoriginalname, *Ekategorie, *Edirector, *Ecountry, *Eyear, *Elength, *Edistri,
        *Ehodnoceni, *Eurl, *Enamet, *Escenar, *Ekamera, *Ehudba, *Ezvuk;
    QTabWidget* PC = nullptr;
    std::array<QPlainTextEdit*, 5> Minfo{};
    QPlainTextEdit* Mherci = nullptr;
    QLabel* Cover1 = nullptr;
    QLabel* Lcounter = nullptr;
    QToolButton *SBfirst, *SBprior, *SBnext, *SBlast;
    QPushButton *SBsave, *SBstorno, *SBadd, *SBsubtract;
    QProgressBar* PB = nullptr;

    // Fills the dialog from a record, the first picture downloaded at once (silently when it fails).
    void Fill(const TKvlData& data);
    // The counter and the ticks of the value rows as the dialog opens: a row is ticked when it holds a value.
    void FormShow();
    // Writes the ticks, the active tab and the picture shown into the record.
    void WriteBack(TKvlData& data) const;
    void SetAllChecks(bool checked);
    void SBsaveClick();
    void SBstornoClick();
    void SBfirstClick();
    void SBpriorClick();
    void SBnextClick();
    void SBlastClick();
    // Downloads and shows the picture the navigator stands on; false (after the connection-error dialog)
    // when the download failed.
    bool ShowCurrentPicture();

    // The review as the film editor runs it: fill, show, write back; the result is Saved.
    static bool Review(QWidget* parent, const TMyAppConfig& config, TKvlData& data);

private:
    // The picture of a slot into Cover1; false when the download failed. A body that is no picture leaves
    // Cover1 as it was.
    bool Download(int slot, bool withProgress, bool* fetched);
    void UpdateNavigationButtons();
};
