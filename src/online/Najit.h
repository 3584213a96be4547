#pragma once
// "Najít": finds a film on the online service by a part of its name and fetches the chosen film's record.
// The search answer is "NOFILM", a list of hits, or something else; the hits go to the pick list
// "Vyberte ...", and the chosen one is fetched by its online id. KvlUpdate fetches a film by a known online
// id without the dialog being shown.
#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TKvlData;
class TMyAppConfig;

namespace NajitRules {

// One hit of a search answer.
struct Hit {
    QString name;
    QString originalName; // the name when the service gave none
    QString id;
    int year = 2000; // 2000 when the service's year is no number
    int rating = 80; // a percentage: above 100 divided by 10, 800 (so 80) when it is no number
    bool operator==(const Hit&) const = default;
};

enum class Answer { VersionDown, NoFilm, HitList, Other };
// versiondown, then NOFILM, then a hit list (it holds "%#%"), else anything other.
Answer Classify(const QString& answer);

// The hits in the answer's order, names decoded. A hit cut short (no "###" behind it, or a field
// missing) ends the list; the hits before it are kept. Time in proportion to the answer's length.
QVector<Hit> ParseHits(const QString& answer);
// The same for the search dialog: an answer of LongHitList characters or more is read beside the
// user-interface thread, which goes on painting meanwhile.
inline constexpr qsizetype LongHitList = 256 * 1024;
QVector<Hit> ParseHitsBeside(const QString& answer);

// A film record answer names the film; anything else (an error page, an empty body) is not a film.
bool IsFilmRecord(const QString& answer);

} // namespace NajitRules

// The pick list: five columns, the rating drawn as a bar; Enter or a double click chooses.
class TFvyberkvl : public QDialog {
    Q_OBJECT
public:
    explicit TFvyberkvl(QWidget* parent);

    QTableWidget* Ngrid = nullptr;
    QPushButton *SBok = nullptr, *SBstorno = nullptr;
    bool Chosen = false;

    void AddHits(const QVector<NajitRules::Hit>& hits);
    // The online id of the selected row; empty when none is.
    QString SelectedId() const;
    void SBokClick();
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHit(int row, const NajitRules::Hit& hit);
};

class TFnajit : public QDialog {
    Q_OBJECT
public:
    TFnajit(QWidget* parent, const TMyAppConfig& config);

    const TMyAppConfig& Config;
    TKvlData* FilmData = nullptr; // filled by the search; created, owned and deleted by the caller
    bool Found = false;

    QWidget* Preg = nullptr; // the search panel; hidden until the caller shows it
    QLineEdit* Etext = nullptr;
    QLabel* Ldown = nullptr;
    QProgressBar* PB = nullptr;
    QPushButton *SBhledej = nullptr, *SBstorno = nullptr;

    // The online id of the film listed or fetched last, for the program's run.
    static QString CurrentOnlineId;

    void SBhledejClick();
    void SBstornoClick();
    // Fetches the film with this online id into FilmData; false when the request failed, the service
    // refused this version or the answer is no film record.
    bool KvlUpdate(const QString& onlineId);
    // Makes the search panel visible and sizes the dialog to it.
    void ShowSearchPanel();

signals:
    // The service accepted the user: it listed hits, or gave a film without refusing this version.
    void signedIn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A fresh login hash into *hash; false (after the connection-error dialog unless the user stopped the
    // wait) when the token request got no answer, so that the signed request is not sent at all.
    bool Sign(QString* hash);
    // One GET with the progress shown; false (after the connection-error dialog) when it failed.
    bool Get(const QString& address, QString* answer);
    // Stores a film answer fetched for id into FilmData; false (with "Nenalezeno") when it names no film.
    bool TakeFilm(const QString& answer, const QString& id);
    void Finish(bool found);
    bool cancelled_ = false;
};
