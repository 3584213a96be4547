#include "media/CollectionServices.h"

#include "db/Dbhlavni.h"
#include "media/Vybermedium.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace CollectionServices {

namespace {

MediumPicker& mediumPicker() {
    static MediumPicker p;
    return p;
}
PicturePicker& picturePicker() {
    static PicturePicker p;
    return p;
}
LinksEditor& linksEditor() {
    static LinksEditor e;
    return e;
}
WebImage& webImage() {
    static WebImage w;
    return w;
}

// A list to tick several items from; gives the data of the ticked items in list order.
QStringList ChooseFromList(QWidget* parent, const QString& caption,
                           const QList<QPair<QString, QString>>& items) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("ChooseFromList"));
    d.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("LBitems"));
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(items[i].first, list);
        item->setData(Qt::UserRole, items[i].second);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    QStringList chosen;
    if (Ui::RunModal(d) != QDialog::Accepted) return chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->data(Qt::UserRole).toString();
    return chosen;
}

} // namespace

void SetMediumPicker(MediumPicker picker) {
    mediumPicker() = std::move(picker);
}
void SetPicturePicker(PicturePicker picker) {
    picturePicker() = std::move(picker);
}
void SetLinksEditor(LinksEditor editor) {
    linksEditor() = std::move(editor);
}
bool EditLinks(QWidget* parent) {
    return linksEditor() ? linksEditor()(parent) : false;
}
void SetWebImage(WebImage source) {
    webImage() = std::move(source);
}

QStringList PickMedia(QWidget* parent, TFdb& db, const QString& collectionId) {
    if (mediumPicker()) return mediumPicker()(parent, db, collectionId);
    return ::MediumPicker::ChooseForCollection(parent, db, collectionId);
}

QStringList PickPictures(QWidget* parent, const QList<PictureChoice>& pictures) {
    if (picturePicker()) return picturePicker()(parent, pictures);
    QList<QPair<QString, QString>> items;
    for (const PictureChoice& p : pictures)
        items << qMakePair(p.caption + QStringLiteral(" (") + p.path + QLatin1Char(')'), p.tag);
    return ChooseFromList(parent, QStringLiteral("Výběr obrázků"), items);
}

bool HasWebImage() {
    return bool(webImage());
}

QImage WebPicture(QWidget* parent, TFdb& db) {
    return webImage() ? webImage()(parent, db) : QImage();
}

} // namespace CollectionServices
