// The film editor's pictures: the picture navigators of the film and its medium, loaded on their first
// showing, and the booklet, which is written only when the film is saved.
#include "film/Addfilm.h"

#include "pictures/Nahled.h"
#include "pictures/PictureCommands.h"
#include "pictures/PicturePage.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

bool TFaddfilm::LoadFilmCovers() {
    PGobaly->SetOwner(FilmId, MediumId);
    return PGobaly->Load();
}

bool TFaddfilm::LoadGallery() {
    PGgalerie->SetOwner(FilmId);
    return PGgalerie->Load();
}

bool TFaddfilm::LoadMediumPrints() {
    PGpotisky->SetOwner(MediumId);
    return PGpotisky->Load();
}

bool TFaddfilm::LoadMediumCovers() {
    PGMobaly->SetOwner(MediumId, MediumId);
    return PGMobaly->Load();
}

void TFaddfilm::SetBooklet(const QByteArray& jpeg, const QImage& shown) {
    BookletBytes = jpeg;
    BookletChanged = true;
    HasBooklet = !jpeg.isEmpty();
    BookletPicture = shown.isNull() ? QPixmap() : QPixmap::fromImage(shown);
    FitImageStretch(Ibooklet);
}

bool TFaddfilm::FitsByStretching(const QSize& picture, const QSize& control) {
    return picture.width() >= control.width() || picture.height() >= control.height();
}

void TFaddfilm::FitImageStretch(QLabel* image) {
    const QPixmap& picture = image == Ibooklet ? BookletPicture : image->pixmap();
    if (picture.isNull()) {
        image->clear();
        return;
    }
    // Centred with its proportions kept: fitted into the control when it is as large or larger in either
    // direction, at its own size otherwise.
    image->setPixmap(FitsByStretching(picture.size(), image->size())
                         ? picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : picture);
}

void TFaddfilm::IbookletClick() {
    PictureViews::ShowPreview(this, BookletPicture);
}

void TFaddfilm::AdvToolBarButton16Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromDisk(this, DbWindow);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton17Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromClipboard();
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton18Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromUrl(this, DbWindow);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton19Click() {
    SetBooklet({}, {});
}

void TFaddfilm::IbookletDrop(const QStringList& files) {
    const PictureCommands::Booklet b = PictureCommands::BookletDropped(files);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}
