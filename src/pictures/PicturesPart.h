#pragma once
// The database window's pictures part: the handlers, actions, menus and state that pictures adds to the
// window. Created by the window assembly when the window is made; reaches the window through the reference it
// is given.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class FilmOutputReader;
class QAction;
class TDataOut;
class TFdb;

class PicturesPart : public QObject {
    Q_OBJECT
public:
    explicit PicturesPart(TFdb& db);
    ~PicturesPart() override;

    TFdb& db;

    // ---- the film output record and the templates ----
    std::unique_ptr<TDataOut> DataOut;
    // The template being rendered: RenderDetailTemplate loads its file here and leaves the rendered text;
    // the HTML export puts its template here for RenderDetailPart and RenderListTemplate.
    QString Mdecode;
    // What the renders refused (names leading out of their folder...); RenderDetailTemplate starts it
    // afresh, the parts of an export add to it until their caller clears it.
    QStringList TemplateProblems;
    void LoadFilmOutput(const QString& filmId);
    // A run over many films (the HTML export) reads their records ahead, a group at a time: LoadFilmOutput
    // then fills the record from what was read for these ids. An empty list ends it; the run ends it when it
    // ends, so that nothing read stays behind to go stale.
    void ReadFilmOutputAhead(const QStringList& filmIds);
    QString EvaluateDetailTag(const QString& tagText, bool templateInfo, bool convertLineBreaks,
                              bool resizeBooklet);
    QString RenderDetailTemplate(const QString& templatePath, const QString& outputPath,
                                 bool convertLineBreaks, bool resizeBooklet);
    QString RenderDetailPart(int part, const QString& navigationText);
    QString RenderListTemplate(int part, QStringList& uploadList);
    // "F11 Přehled" of the film list: the films as full-screen tiles; enabled while the list has rows.
    QAction* SBFmediacenter = nullptr;
    void SBFmediacenterClick();

    // ---- picture store ----
    // Gives the owner ("film", "medium", "kolekce") a default picture of the table ("obaly", "potisky")
    // when it has pictures but none is the default. False when a statement failed.
    bool EnsureDefaultImage(const QString& table, const QString& owner, const QString& ownerId);
    // The film list's "Uložit booklet,obaly, .." items: the current film's booklet, covers or gallery to
    // disk.
    QAction* PMFulozbooklet = nullptr;
    QAction* PMFulozobal = nullptr;
    QAction* PMFulozgalerii = nullptr;
    void PMFulozbookletClick(QAction* item);

private:
    friend void CreatePicturesPart(TFdb& db);
    friend void CreateMediaCentreCommand(TFdb& db);
    void CreatePictureParts();
    void CreateMediaCentreCommand();
    std::unique_ptr<FilmOutputReader> readAhead_;
};

// The pictures part's steps of a database window's assembly.
void CreatePicturesPart(TFdb& db);       // after the tool-bar settings
void CreateMediaCentreCommand(TFdb& db); // after the film list's tool bar
