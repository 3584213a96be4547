#include "media/FilmMove.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "media/FilmsOnMedia.h"
#include "media/Vybermedium.h"
#include "platform/db/Connection.h"

namespace FilmMove {

namespace {
MediumChooser& Chooser() {
    static MediumChooser chooser;
    return chooser;
}

// The built-in chooser: the medium picker on the window's own medium list.
bool BuiltInChooser(QWidget* parent, DataSet& media) {
    auto* db = qobject_cast<TFdb*>(parent);
    return db && MediumPicker::ChooseInList(parent, *db, media);
}
} // namespace

void SetMediumChooser(MediumChooser chooser) {
    Chooser() = std::move(chooser);
}

bool ChooseMedium(QWidget* parent, DataSet& media) {
    return Chooser() ? Chooser()(parent, media) : BuiltInChooser(parent, media);
}

bool MoveFilm(Connection& conn, const QString& filmId, const QString& mediumId, QString* error) {
    const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(conn, {filmId}, mediumId);
    if (!out.ok && error) *error = out.error;
    return out.ok;
}

} // namespace FilmMove
