/*
 * Fills the current test's data table: first the columns, as QTest requires, then the same six
 * cases for MySQL and PostgreSQL, twelve rows in all. Values are streamed in column order and must
 * have the column's type.
 */
#include "support/LostCommitCases.h"

#include <QTest>

namespace LostCommitCases {

void AddRows(const char* what) {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("others");
    QTest::addColumn<LostCommit::Found>("found");
    using LostCommit::Found;
    for (const char* p : {"MySQL", "PostgreSQL"}) {
        const QString provider = QString::fromLatin1(p);
        QTest::addRow("%s edited %s, stored", p, what)
            << provider << true << true << QString() << Found::Saved;
        QTest::addRow("%s new %s, stored", p, what) << provider << false << true << QString() << Found::Saved;
        QTest::addRow("%s edited %s, not stored", p, what)
            << provider << true << false << QString() << Found::NotSaved;
        QTest::addRow("%s new %s, not stored", p, what)
            << provider << false << false << QString() << Found::NotSaved;
        // A row with the id exists, but the lost save did not write it, so neither answer can be
        // given.
        QTest::addRow("%s new %s, not stored, its id taken", p, what)
            << provider << false << false << QStringLiteral("id") << Found::Unknown;
        // What every save writes looks the same here, so that alone must not count as Saved.
        QTest::addRow("%s edited %s, not stored, another save since", p, what)
            << provider << true << false << QStringLiteral("save") << Found::NotSaved;
    }
}

} // namespace LostCommitCases
