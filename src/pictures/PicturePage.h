#pragma once
// One picture navigator of an editor: the owner's pictures of one kind, the picture of the current row, the
// path panel above it with the two export buttons, the counter "n z m" with the four moving buttons,
// "Prezentace" and "Výchozí pro tisk", and the tool bar of the picture commands (from disk, the clipboard,
// the internet, taken over, delete). Files dropped on the picture panel are stored as pictures of the owner.
//
// The editor names the owner (SetOwner) and loads the page lazily: the first time the page is shown, and
// when its save needs to know whether the list has rows. Every command that changes the rows loads the list
// again and goes to the row it concerns (the last one after adding). A click on the picture opens the
// preview; "Prezentace" walks the list from its first row into the slideshow.
#include "pictures/PictureNavigator.h"
#include "pictures/PictureStore.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;
class TFdb;

class PicturePage : public QWidget {
    Q_OBJECT
public:
    // The object names the editor gives the page's controls (empty: the generic name stays).
    struct Names {
        QString image, counter, path, panel;
        QString first, prior, next, last;
        QString setDefault, slideshow, exportOne, exportAll;
    };
    // mediumEditor: the page belongs to the medium editor (its covers' names carry "m").
    PicturePage(QWidget* parent, TFdb& db, PictureKind kind, bool mediumEditor, const Names& names = {});

    // The owner of the pictures and the medium and collection whose covers may be taken over. Loads nothing.
    void SetOwner(const QString& ownerId, const QString& mediumId = {}, const QString& collectionId = {});
    const QString& OwnerId() const { return owner_; }
    PictureKind Kind() const { return kind_; }

    // Reads the owner's rows and shows the first; false (the controls as they were) when the statement
    // failed. Right after loading "Výchozí pro tisk" is enabled whenever there are rows.
    bool Load();
    bool IsLoaded() const { return loaded_; }
    // Loads the list unless it was loaded already; true when it is loaded.
    bool EnsureLoaded();
    // Shows the current row: moving buttons, counter, default button, path panel and picture.
    void AfterScroll();
    void First();
    void Prior();
    void Next();
    void Last();
    // Goes to the row with the id; false when there is none.
    bool Locate(const QString& rowId);

    bool HasPictures() const { return model_.Count() > 0; }
    int Count() const { return model_.Count(); }
    int Current() const { return model_.Index(); }
    QString CurrentFile() const;
    QString CurrentPath() const { return model_.CurrentPath(); }
    const PictureNavigatorModel& Model() const { return model_; }

    // What the image shows: nothing (no rows), the picture, or the placeholder of a file that cannot be read.
    using Shown = PictureNavigator::Shown;
    Shown WhatIsShown() const { return shown_; }
    // The picture of the current row as read from its file; null unless Shown::Picture.
    const QPixmap& Picture() const { return picture_; }

    // The film editor's gallery goes back to its first picture when its slideshow closes.
    bool BackToFirstAfterSlideshow = false;

    // ---- the commands of the page's buttons ----
    void ShowPreview();
    void ShowSlideshow();
    void AddFromDisk();
    void AddFromClipboard();
    void AddFromUrl();
    void AddDropped(const QStringList& files);
    void TakeOver();
    void DeleteCurrent();
    void SetDefaultForPrint();
    void ExportCurrent();
    void ExportAll();

    QToolBar* Bar = nullptr;
    QToolButton *SBdisk = nullptr, *SBclipboard = nullptr, *SBweb = nullptr, *SBtakeover = nullptr,
                *SBdelete = nullptr;
    QLabel* PathPanel = nullptr;
    QToolButton *SBexport = nullptr, *SBexportall = nullptr;
    QWidget* Panel = nullptr; // takes dropped files
    QLabel* Image = nullptr;
    QToolButton *SBfirst = nullptr, *SBprior = nullptr, *SBnext = nullptr, *SBlast = nullptr;
    QLabel* Counter = nullptr;
    QToolButton *SBslide = nullptr, *SBdefault = nullptr;

signals:
    // A command added, took over or deleted rows (after the list was loaded again).
    void rowsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateImage();
    QString Letter() const;
    void AfterAdding(bool changed, qint64 rowId);
    TFdb& db_;
    PictureKind kind_;
    bool mediumEditor_;
    QString owner_, medium_, collection_;
    PictureNavigatorModel model_;
    bool loaded_ = false;
    QPixmap picture_;
    Shown shown_ = Shown::Nothing;
};
