#pragma once
// The eight flags of a film, medium, collection or contact: character k (1 to 8) of the row's `vlajecky`
// text is flag k, "1" meaning set. A text shorter than eight characters counts as no flag set; characters
// after the eighth are no flags and are kept as they are by the single-flag changes.
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

namespace RowFlags {

inline constexpr int Count = 8;
// The text of a row with no flag set, and the text the clear-all command writes.
QString NoFlags();

// Fewer than eight characters: "00000000"; otherwise the text as it is.
QString Normalised(const QString& flags);
bool IsSet(const QString& flags, int k); // k = 0..7
// The normalised text with flag k set or cleared; other characters stay.
QString WithFlag(const QString& flags, int k, bool on);
QString Toggled(const QString& flags, int k);
// The captions of the eight toggle items: "Odebrat" for a set flag, "Přidat" otherwise.
QStringList ToggleCaptions(const QString& flags);

// "update <table> set vlajecky='<flags>' where id='<id>'", the texts escaped for the provider and otherwise
// unchanged (characters after the eighth may come from another program and are written back as they came).
QString UpdateStatement(const QString& provider, const QString& table, const QString& flags,
                        const QString& id);

struct RowChange {
    QString id;
    QString flags; // the new text
};
// Writes the rows in one transaction; the first failure rolls everything back (false, *error says why).
bool Write(Connection& conn, const QString& table, const QList<RowChange>& rows, QString* error);

// The questions of the bulk commands; `word` is the list's genitive plural ("filmů", "médií", ...).
enum class Bulk { Set, Clear, ClearAll };
QString BulkQuestion(Bulk bulk, const QString& word, int count);

} // namespace RowFlags
