#pragma once
// One picture page of an editor: the tool bar of the picture commands (from disk, the clipboard, the
// internet, taken over, delete, default for print, export one and all), the picture of the current row with
// a counter "n z m" and two steps, and drops of picture files on the picture. The editor gives the owner
// when the page is shown (SetOwner) and reads HasPictures for its own flags.
#include "pictures/PictureStore.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;
class TFdb;

class PicturePage : public QWidget {
    Q_OBJECT
public:
    // mediumEditor: the page belongs to the medium editor (its covers' names carry "m").
    PicturePage(QWidget* parent, TFdb& db, PictureKind kind, bool mediumEditor);

    // The owner of the pictures, the medium and collection whose covers may be taken over; loads the list.
    void SetOwner(const QString& ownerId, const QString& mediumId = {}, const QString& collectionId = {});
    // Reads the owner's pictures again and shows the row with the id (the last row when -1 or not found).
    void Load(qint64 showRowId = -1);
    bool HasPictures() const { return !rows_.isEmpty(); }
    int Current() const { return current_; }
    int Count() const { return int(rows_.size()); }
    QString CurrentFile() const;

    QToolBar* Bar = nullptr;
    QToolButton *SBdisk = nullptr, *SBclipboard = nullptr, *SBweb = nullptr, *SBtakeover = nullptr,
                *SBdelete = nullptr, *SBdefault = nullptr, *SBexport = nullptr, *SBexportall = nullptr,
                *SBprior = nullptr, *SBnext = nullptr;
    QLabel* Image = nullptr;
    QLabel* Counter = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QString id;
        QString file;
        bool isDefault = false;
    };
    void Show(int index);
    void After(qint64 rowId, bool changed);
    QString Letter() const;
    TFdb& db_;
    PictureKind kind_;
    bool mediumEditor_;
    QString owner_, medium_, collection_;
    QVector<Row> rows_;
    int current_ = -1;
};
