#pragma once
// The picture files a template shows next to its page: the film's booklet ("b_" + film id + ".jpg") and one
// of its covers ("o_" + the cover's file name), written into the settings' PictureExportFolder or a
// sub-folder of it that the template names (which the template creates itself with MKDIR).
#include <QString>

class QImage;
struct TemplateContext;

// Writes the booklet of the film and gives its file name; "noimage.jpg" when the booklet row holds no
// picture or it cannot be read or written, an empty text when the film has no booklet row. A file of an
// earlier run is deleted first. With resize the picture is stretched to the HTML export's booklet size.
// subfolder is a relative folder inside the picture export folder, lower-cased by the caller ("" for none).
QString ExportBookletImage(const TemplateContext& ctx, const QString& filmId, const QString& subfolder,
                           bool resize);

// Copies the film's cover (the default one first) from the database's cover folder and gives its name
// ("o_" + file name); "noimage.jpg" when the film has no cover row. resize is not applied to covers.
// copiedTo, when given, receives the written file's path relative to the picture export folder.
QString ExportCoverImages(const TemplateContext& ctx, const QString& filmId, const QString& subfolder,
                          bool resize, QString* copiedTo = nullptr);

// Stretches the picture to exactly width x height pixels (the aspect ratio is not kept). False for an empty
// picture or a size that is not positive.
bool ScaleJpegToSize(QImage& picture, int width, int height);

// The folder the picture tags write into: the picture export folder, plus the sub-folder when one is
// given; an empty text when the sub-folder would lead outside it or no picture export folder is set (the
// context's problems then say so).
QString PictureTargetFolder(const TemplateContext& ctx, const QString& tag, const QString& subfolder);
