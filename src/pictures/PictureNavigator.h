#pragma once
// A browser over the pictures of one kind and one owner: the owner's picture rows, the current row, the
// counter "n z m" and which way one may move. PictureNavigatorModel holds that without widgets (tests and
// other code read it directly); PictureNavigator shows it with an image, the counter, the four moving
// buttons and the "Prezentace" button.
//
// The database window's detail pages and the editors' picture pages use the same two classes:
//   auto* nav = new PictureNavigator(page);
//   nav->Load(conn, pictureBase, PictureKind::FilmCover, filmId);   // on every change of owner
//   connect(nav, &PictureNavigator::slideshowRequested, ...);      // the slideshow walks Model().Paths()
// A picture whose file is missing or cannot be read is shown as a grey placeholder, never as the picture
// shown before; an owner without pictures shows an empty image, "0 z 0" and every button disabled.
#include "pictures/PictureStore.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class Connection;
class QLabel;
class QToolButton;

class PictureNavigatorModel {
public:
    struct Row {
        QString id;             // the picture row's id
        QString file;           // the stored file name
        bool isDefault = false; // the owner's default picture (kinds with a default flag)
    };

    // Reads the owner's rows of the kind in the order they were added. An owner id that is not a whole
    // number, or a failing statement, leaves the list empty; false when the statement failed.
    bool Load(Connection& conn, const QString& pictureBase, PictureKind kind, const QString& ownerId);
    // The reading alone: rows stays untouched when the statement fails (false).
    static bool ReadRows(Connection& conn, PictureKind kind, const QString& ownerId, QVector<Row>* rows);
    // The same with rows the caller read itself (an editor's own list); the first row becomes current.
    void SetRows(const QString& pictureBase, PictureKind kind, const QString& ownerId, QVector<Row> rows);
    void Clear();

    PictureKind Kind() const { return kind_; }
    const QString& Owner() const { return owner_; }
    const QVector<Row>& Rows() const { return rows_; }
    int Count() const { return int(rows_.size()); }
    int Index() const { return index_; } // -1 on an empty list

    // Moving; false when the list is empty or the row is out of range.
    bool First();
    bool Prior();
    bool Next();
    bool Last();
    bool MoveTo(int index);
    // Moves to the row with the id; false (no move) when there is none.
    bool Locate(const QString& rowId);

    // "2 z 3"; "0 z 0" on an empty list.
    QString Counter() const;
    bool CanFirst() const { return index_ > 0; }
    bool CanPrior() const { return index_ > 0; }
    bool CanNext() const { return index_ >= 0 && index_ < Count() - 1; }
    bool CanLast() const { return index_ >= 0 && index_ < Count() - 1; }
    bool CanSlideshow() const { return !rows_.isEmpty(); }

    // The current picture's file; empty on an empty list or when the stored name is not a bare file name.
    QString CurrentPath() const;
    // The files of all rows in list order (for a slideshow); names that are not bare are left out.
    QStringList Paths() const;

private:
    QString PathOf(const Row& row) const;
    PictureKind kind_ = PictureKind::FilmCover;
    QString owner_;
    QString base_;
    QVector<Row> rows_;
    int index_ = -1;
};

class PictureNavigator : public QWidget {
    Q_OBJECT
public:
    explicit PictureNavigator(QWidget* parent = nullptr);

    PictureNavigatorModel& Model() { return model_; }
    const PictureNavigatorModel& Model() const { return model_; }

    // Loads the owner's pictures and shows the first; see PictureNavigatorModel::Load.
    bool Load(Connection& conn, const QString& pictureBase, PictureKind kind, const QString& ownerId);
    void SetRows(const QString& pictureBase, PictureKind kind, const QString& ownerId,
                 QVector<PictureNavigatorModel::Row> rows);
    void Clear();
    // Shows the model's current row again (after the caller moved the model itself).
    void ShowCurrent();

    // What the image shows: the picture, the placeholder or nothing (empty list).
    enum class Shown { Nothing, Picture, Placeholder };
    Shown WhatIsShown() const { return shown_; }
    // The picture as read from its file (unscaled); null unless Shown::Picture.
    const QPixmap& Picture() const { return picture_; }

    QLabel* ImageLabel() const { return image_; }
    QLabel* CounterLabel() const { return counter_; }
    QToolButton* FirstButton() const { return first_; }
    QToolButton* PriorButton() const { return prior_; }
    QToolButton* NextButton() const { return next_; }
    QToolButton* LastButton() const { return last_; }
    QToolButton* SlideshowButton() const { return slide_; }

    // The grey picture shown for a file that cannot be read.
    static QPixmap Placeholder(const QSize& size);
    // Reads the picture of a file (format by content, orientation applied) into picture: Shown::Picture, or
    // Shown::Placeholder with a null picture when the path is empty or the file cannot be read.
    static Shown ReadPicture(const QString& path, QPixmap* picture);
    // Puts into an image control what it shows: nothing, the placeholder, or the picture, which keeps its
    // own size when it fits and is fitted with its proportions when it does not.
    static void ShowIn(QLabel* image, Shown shown, const QPixmap& picture);

signals:
    // The current row changed (after a load too); index -1 on an empty list.
    void currentChanged(int index);
    void slideshowRequested();
    void imageClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Move(bool (PictureNavigatorModel::*step)());
    void UpdateImage();
    PictureNavigatorModel model_;
    QLabel* image_ = nullptr;
    QLabel* counter_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* prior_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QToolButton* slide_ = nullptr;
    QPixmap picture_;
    Shown shown_ = Shown::Nothing;
};
