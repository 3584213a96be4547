#pragma once
// What the collection page and editor need of other parts: choosing media to put into a collection, choosing
// covers to take over, and a picture from the internet. The media are chosen in the medium picker and the
// covers from a plain list to tick, unless a handler is installed here (tests); the internet picture comes
// from the part that owns that window, and is not available until it installs its handler.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFdb;

namespace CollectionServices {

// The media the user chose to put into the collection (their ids, in list order); empty when cancelled.
using MediumPicker = std::function<QStringList(QWidget* parent, TFdb& db, const QString& collectionId)>;
// One picture offered for taking over.
struct PictureChoice {
    QString caption;
    QString path; // the file to show; may be empty
    QString tag;  // what the caller knows it by
};
// The tags of the pictures chosen; empty when cancelled.
using PicturePicker = std::function<QStringList(QWidget* parent, const QList<PictureChoice>& pictures)>;
// A picture from the internet; a null image when cancelled.
using WebImage = std::function<QImage(QWidget* parent, TFdb& db)>;

// The favourite-links dialog; true when the links were changed.
using LinksEditor = std::function<bool(QWidget* parent)>;

void SetMediumPicker(MediumPicker picker);
void SetLinksEditor(LinksEditor editor);
void SetPicturePicker(PicturePicker picker);
void SetWebImage(WebImage source);

QStringList PickMedia(QWidget* parent, TFdb& db, const QString& collectionId);
QStringList PickPictures(QWidget* parent, const QList<PictureChoice>& pictures);
bool HasWebImage();
QImage WebPicture(QWidget* parent, TFdb& db);
bool EditLinks(QWidget* parent);

} // namespace CollectionServices
