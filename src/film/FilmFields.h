#pragma once
// The film editor's fields by the names the user reads: one table that gives the editor its labels and the
// question after another user's save the names of the fields that user changed, with the columns of the
// film row each field is stored in.
#include <QList>
#include <QString>
#include <QStringList>

namespace FilmFields {

enum class Field {
    Medium,
    Name,
    OriginalName,
    Year,
    Length,
    Type,
    Number,
    NumberType,
    Date,
    Director,
    Countries,
    Content,
    Genres,
    Audio,
    Subtitles,
    Booklet,
    Online,
    Cast,
    MainRole,
    Story,
    Screenplay,
    Camera,
    Music,
    Sound,
    Producer,
    Link,
    Distributor,
    Rating,
    OwnRating,
    Quality,
    PictureFormat,
    Norm,
    Edition,
    Status,
    Seen,
    BlackAndWhite,
    Age,
    ShortNote,
    Note,
    Covers,
    Oscar,
    Lion,
    VideoFormat,
    AudioFormat,
    VideoRate,
    AudioRate,
    Framerate,
    Resolution,
    File,
    Path,
    Size
};

// The caption as the editor shows it ("Český název").
QString Caption(Field field);
// The caption as a label before its control ("Český název:").
QString Label(Field field);
// The name the question gives the field: its caption, told apart from another field of the same caption
// ("Zvuk (profese)").
QString QuestionName(Field field);
// The field a column of the film row holds, or is made from; false for a column of no field.
bool FieldOf(const QString& column, Field* field);
// The fields stored in more than one column of the film row: each group the field's own column first, then
// those made from it.
QList<QStringList> ColumnGroups();

} // namespace FilmFields
