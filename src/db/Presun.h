#pragma once
// "Přesunutí dat": copies or moves one film field into another for every film of the database window's
// film list under its current filter.
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class Connection;
class QListWidget;
class QPushButton;
class TFdb;

namespace FilmFieldMove {

constexpr int FieldCount = 11;
constexpr int Edition = 9;   // written through c_edice
constexpr int Location = 10; // written to the film's medium through c_lokace

// The film-list column a field is read from.
QString SourceColumn(int field);

struct Film {
    QString id;
    QString mediumId;
    QString value; // the source field's text as loaded
};

// The statement that writes value into the target field of one film (targets 0 to 8), keeping the folded
// name and the index letters in step with the names.
QString TargetStatement(const Connection& conn, int target, const QString& value, const QString& filmId);
// The statement that empties a source field of one film (sources 0 to 8); empty for 9 and 10.
QString ClearStatement(int source, const QString& filmId);

// Writes every film's source value into the target and, when moving, then empties the source, all in one
// transaction. findCodeListId(target, name) finds or adds the edition or location row. The first statement
// that fails rolls everything back and gives false with the database's answer in *error.
bool Run(Connection& conn, const std::vector<Film>& films, int source, int target, bool move,
         const std::function<QString(int target, const QString& name)>& findCodeListId, QString* error);

} // namespace FilmFieldMove

class TFpresun : public QDialog {
    Q_OBJECT
public:
    // db: the database window whose film list the fields are moved in.
    explicit TFpresun(QWidget* parent = nullptr, TFdb* db = nullptr);

    TFdb* Db = nullptr;
    QListWidget* LBin = nullptr;
    QListWidget* LBout = nullptr;
    QPushButton* SBkopiruj = nullptr;
    QPushButton* SBpresun = nullptr;
    QPushButton* SBzpet = nullptr;

    void FormShow();
    void SBkopirujClick(QObject* sender);
    void SBpresunClick();
    void SBzpetClick();

    // The eleven list texts: grid captions of the film list and the user field names.
    QStringList FieldCaptions() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateMoveButton();
};
