#pragma once
// One film as the online service delivers it (the answer to a film request), parsed into its fields, with
// the choices of the review step that the applying step reads. Besides parsing it offers the text operations
// of the online subsystem: numeric character references, HTML tags, the text between two delimiters.
#include <QString>
#include <array>
#include <functional>

class TKvlData {
public:
    // Tells the user something (caption, text); Parse uses it for the service's "too old a version" answer.
    using Notifier = std::function<void(const QString& caption, const QString& text)>;

    // site: the address of the service's public pages, for the film's page and comments page.
    explicit TKvlData(QString site = QString(), Notifier notify = Notifier());
    virtual ~TKvlData() = default;

    QString Answer;
    QString AnswerId;
    QString OnlineId;
    QString Name;
    bool TakeName = false;
    QString OriginalName;
    bool TakeOriginalName = false;
    QString Rating; // decimal comma
    bool TakeRating = false;
    QString FilmPageUrl;
    bool TakeUrl = false;
    QString CommentsPageUrl;
    bool TakeDirector = false;
    bool TakeGenres = false;
    QString Year;
    bool TakeYear = false;
    QString Length;
    bool TakeLength = false;
    std::array<QString, 5> Descriptions;
    bool TakeDescription = false;
    int ChosenDescription = 0;
    bool TakeCover = false;
    QString Distributor;
    bool TakeDistributor = false;
    std::array<QString, 100> CastIds;
    std::array<QString, 100> CastNames;
    std::array<QString, 100> CastRoles;
    bool TakeCast = false;
    std::array<QString, 10> Countries;
    bool TakeCountries = false;
    std::array<QString, 30> CrewIds;
    std::array<QString, 30> CrewNames;
    std::array<bool, 5> TakeCrew{}; // index: profession 0 idea, 1 screenplay, 2 camera, 3 music, 4 sound
    std::array<int, 30> CrewProfessions{};
    int CastCount = 0;
    int CrewCount = 0;
    int CountryCount = 0;
    std::array<QString, 40> PictureUrls;
    int ChosenPicture = 0;
    int PictureCount = 0;
    std::array<QString, 6> Genres;
    int GenreCount = 0;

    static constexpr int MaxCast = 48;
    static constexpr int MaxCrewBeyondFirst = 13;

    // The text after the first start and before the first end behind it, without tags and entity words; empty
    // when either is missing.
    virtual QString TextBetween(const QString& text, const QString& start, const QString& end);
    // Drops HTML tags and leftover ">"; with removeEntityWords also "&nbsp;", "&quot;", "&hellip;", tabs and
    // blanks beyond two in a row. The argument is replaced by the result, which is also returned.
    virtual QString StripHtml(QString& text, bool removeEntityWords);
    // Fills the fields from Answer; once per record (the cast and crew counts run on).
    virtual void Parse();
    // Stores the answer with its numeric references decoded, and the online id it was fetched for.
    virtual void SetAnswer(const QString& answer, const QString& id);
    // Replaces the first occurrence of oldText, searching from the start each time, at most count times.
    virtual QString ReplaceCount(const QString& text, const QString& oldText, const QString& newText,
                                 int count);
    // Decimal and hexadecimal character references replaced by their characters; named ones and those that
    // name no character (zero, surrogates, beyond U+10FFFF, malformed) stay as written.
    virtual QString DecodeNumericEntities(const QString& text);

private:
    void ReadCrewList(const QString& key, int profession);

    QString site_;
    Notifier notify_;
};

// Copies source to destination (source null: decodes destination in place), replacing numeric character
// references by their UTF-8 bytes, and ends the result with a zero byte; returns its length. The result is
// never longer than the source.
int DecodeHtmlEntitiesInPlace(char* destination, const char* source);
