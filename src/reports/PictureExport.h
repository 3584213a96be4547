#pragma once
// "Hromadný export": one kind of picture of every film of the database window's film list (as filtered and
// sorted) written into a folder, each file named after its film or numbered by the film's position.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class DbWindowData;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFdb;

namespace PictureExport {

enum class Kind { Booklets, Covers, Prints, Gallery };

// The name of a film's files without extension: the film's name fit for a file name (the id when the name is
// empty), or its position when numbering. A name that an earlier film of this export already used gets
// " (2)", " (3)" ... so that no film's file replaces another's. used keeps the names given so far.
QString BaseName(const QString& name, const QString& id, int position, bool byName, QStringList& used);

// Writes the pictures into the folder; progress gets each film's position. The list of written files.
QStringList Export(DbWindowData& db, const QString& folder, Kind kind, bool byName,
                   const std::function<void(int, int)>& progress = {});

} // namespace PictureExport

class TFseldirexport : public QDialog {
    Q_OBJECT
public:
    TFseldirexport(QWidget* parent, TFdb& db);

    bool Done = false;
    QLineEdit* Edirectory;
    QComboBox* CBexport;
    QRadioButton* RBnazvy;
    QRadioButton* RadioButton2;
    QPushButton *SBexport, *SBstorno;

    void SBexportClick();

private:
    TFdb& DbWindow;
};
