#include "app/Hooks.h"

#include "db/Dbhlavni.h"

#include <QMutex>

namespace Hooks {
namespace {
QMutex& LogMutex() {
    static QMutex m;
    return m;
}
QString Arg(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QStringList& Log() {
    static QStringList log;
    return log;
}

void Reached(const QString& name) {
    QMutexLocker lock(&LogMutex()); // FetchSpyProgrammes reports from a worker thread
    Log() << name;
}

namespace DatabaseCore {
// The code-list commands work on the database window itself; the record stays so the command table of the
// main window can still be checked.
void EditCodeList(QWidget* dbWindow, const QString& table, bool abbreviations, bool colour) {
    Reached(
        QStringLiteral("DatabaseCore::EditCodeList(%1,%2,%3)").arg(table, Arg(abbreviations), Arg(colour)));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->EditCodeList(table, abbreviations, colour);
}
void EditCountryCodeList(QWidget* dbWindow) {
    Reached(QStringLiteral("DatabaseCore::EditCountryCodeList"));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->EditCountryCodeList();
}
void OpenAudioLanguageQuery(QWidget* dbWindow) {
    Reached(QStringLiteral("DatabaseCore::OpenAudioLanguageQuery"));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->OpenAudioLanguageQuery();
}
} // namespace DatabaseCore

} // namespace Hooks
