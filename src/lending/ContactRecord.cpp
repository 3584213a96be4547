#include "lending/ContactRecord.h"

#include "db/DataAccess.h"
#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"

#include <QRandomGenerator>

namespace ContactRecords {

namespace {

// The same blanks the escaping trims.
using TextTrim::Trimmed;

// Characters as the database counts them (a letter outside the basic plane is one, not two).
int Characters(const QString& text) {
    return int(text.toUcs4().size());
}

// The first n characters, never splitting a pair of surrogates.
QString LeftCharacters(const QString& text, int n) {
    qsizetype units = 0;
    for (int c = 0; c < n && units < text.size(); ++c)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

struct Field {
    const QString ContactRecord::*member;
    const char* caption;
    int width;
};

const Field kFields[] = {
    {&ContactRecord::carovyKod, "Čár. kód", 20},
    {&ContactRecord::jmeno, "Jméno", 30},
    {&ContactRecord::prijmeni, "Příjmení", 20},
    {&ContactRecord::email, "Email", 50},
    {&ContactRecord::web, "WWW", 255},
    {&ContactRecord::ulice, "Ulice", 30},
    {&ContactRecord::obec, "Obec", 30},
    {&ContactRecord::psc, "PSČ", 6},
    {&ContactRecord::telefon, "Telefon", 20},
    {&ContactRecord::icq, "ICQ", 20},
    {&ContactRecord::nick, "Přihlaš. jméno", 20},
    {&ContactRecord::heslo, "Heslo", 20},
};

struct Values {
    QString carovyKod, jmeno, prijmeni, n, ulice, obec, psc, telefon, email, icq, info, infoTxt, ok, novinky,
        sleva, nick, heslo, web, today;
};

Values Escaped(const QString& provider, const ContactRecord& c, const QDate& today) {
    auto e = [&provider](const QString& t) { return DataAccess::EscapeSqlText(provider, t); };
    Values v;
    v.carovyKod = e(c.carovyKod);
    v.jmeno = e(c.jmeno);
    v.prijmeni = e(c.prijmeni);
    // The index letter goes through the same escaping as every other text (a surname may begin with a
    // backslash) and is taken from the surname as it is stored, without its leading blanks.
    v.n = e(DataAccess::IndexLetter(Trimmed(c.prijmeni)));
    v.ulice = e(c.ulice);
    v.obec = e(c.obec);
    v.psc = e(c.psc);
    v.telefon = e(c.telefon);
    v.email = e(c.email);
    v.icq = e(c.icq);
    v.info = e(c.info);
    v.infoTxt = e(LeftCharacters(c.info, InfoTxtLength));
    v.ok = c.ok ? QStringLiteral("1") : QStringLiteral("0");
    v.novinky = c.novinky ? QStringLiteral("1") : QStringLiteral("0");
    v.sleva = QString::number(c.sleva);
    v.nick = e(c.nick);
    v.heslo = e(c.heslo);
    v.web = e(c.web);
    v.today = DataAccess::DateToSql(today);
    return v;
}

} // namespace

QList<TooLong> CheckWidths(const ContactRecord& contact) {
    QList<TooLong> tooLong;
    for (const Field& f : kFields)
        if (Characters(Trimmed(contact.*(f.member))) > f.width)
            tooLong.append({QString::fromUtf8(f.caption), f.width});
    return tooLong;
}

QString InsertStatement(const QString& provider, const ContactRecord& contact, const QDate& today) {
    const Values v = Escaped(provider, contact, today);
    const QStringList values = {v.jmeno,
                                v.prijmeni,
                                v.n,
                                v.carovyKod,
                                v.ulice,
                                v.obec,
                                v.psc,
                                v.telefon,
                                v.email,
                                v.web,
                                v.icq,
                                QStringLiteral("0"),
                                QStringLiteral("0"),
                                v.info,
                                v.infoTxt,
                                v.today,
                                v.today,
                                v.ok,
                                v.novinky,
                                v.sleva,
                                v.nick,
                                v.heslo};
    return QStringLiteral(
               "INSERT INTO zakaznik ( jmeno , prijmeni ,n, carovy_kod ,  ulice , obec , psc, telefon , "
               "email, web, icq , stat , cstat , info,info_txt, datum,datum_editace,ok,novinky, "
               "sleva,nick, heslo  ) VALUES ( '") +
           values.join(QStringLiteral("','")) + QStringLiteral("')");
}

namespace {
// The columns the update writes, with their values as they stand between the statement's apostrophes.
QList<std::pair<QString, QString>> Updated(const QString& provider, const ContactRecord& contact,
                                           const QDate& today) {
    const Values v = Escaped(provider, contact, today);
    return {{"carovy_kod", v.carovyKod},
            {"jmeno", v.jmeno},
            {"prijmeni", v.prijmeni},
            {"n", v.n},
            {"ulice", v.ulice},
            {"obec", v.obec},
            {"psc", v.psc},
            {"telefon", v.telefon},
            {"email", v.email},
            {"icq", v.icq},
            {"info", v.info},
            {"info_txt", v.infoTxt},
            {"datum_editace", v.today},
            {"ok", v.ok},
            {"novinky", v.novinky},
            {"sleva", v.sleva},
            {"nick", v.nick},
            {"heslo", v.heslo},
            {"web", v.web}};
}

// The columns the editor's save makes itself, the same whoever saves: the edit date, the index letter of the
// surname and the note's list copy. They tell nothing of whose save the row holds.
QStringList NotTheUsers() {
    return {QStringLiteral("datum_editace"), QStringLiteral("n"), QStringLiteral("info_txt")};
}
} // namespace

QString UpdateStatement(const QString& provider, const ContactRecord& contact, qint64 id,
                        const QDate& today) {
    QStringList assignments;
    for (const auto& [column, value] : Updated(provider, contact, today))
        assignments << column + QStringLiteral("='") + value + QLatin1Char('\'');
    return QStringLiteral("UPDATE zakaznik SET ") + assignments.join(QStringLiteral(" , ")) +
           QStringLiteral(" WHERE id=") + QString::number(id);
}

QStringList EditedColumns() {
    static const QStringList columns = {"carovy_kod", "jmeno",   "prijmeni", "n",    "ulice", "obec",
                                        "psc",        "telefon", "email",    "icq",  "info",  "info_txt",
                                        "ok",         "novinky", "sleva",    "nick", "heslo", "web"};
    return columns;
}

UpdateOutcome Update(Connection& conn, const ContactRecord& contact, qint64 id, const QDate& today,
                     const QVariantMap& read, bool overwrite) {
    UpdateOutcome out;
    auto stop = [&](const QString& error) {
        out.error = error;
        if (conn.InTransaction()) conn.Rollback();
        return out;
    };
    if (!conn.Begin()) return stop(conn.LastError());
    // Without a row read nothing is compared, but a contact that is gone is still told.
    QString error;
    QVariantMap now;
    switch (RowCheck::Check(conn, QStringLiteral("zakaznik"), QString::number(id), read, EditedColumns(),
                            &error, &now)) {
    case RowCheck::Result::Failed:
        return stop(error);
    case RowCheck::Result::Deleted:
        out.deleted = true;
        return stop(RowCheck::DeletedText(QStringLiteral("Kontakt")));
    case RowCheck::Result::Changed:
        if (overwrite) break;
        out.changed = true;
        return stop(RowCheck::ChangedQuestion(QStringLiteral("Kontakt")));
    case RowCheck::Result::Unchanged:
        break;
    }
    if (!conn.Exec(UpdateStatement(conn.ProviderName(), contact, id, today))) return stop(conn.LastError());
    if (!conn.Commit()) {
        // What the update changed, for the next save to find out whether the server holds it.
        QList<LostCommit::Row> written;
        LostCommit::AddChanged(conn, &written, QStringLiteral("zakaznik"), QString::number(id),
                               Updated(conn.ProviderName(), contact, today), now, read, NotTheUsers());
        out.lost = LostCommit::Keep(conn, written);
        return stop(conn.LastError());
    }
    out.ok = true;
    return out;
}

InsertOutcome Insert(Connection& conn, const ContactRecord& contact, const QDate& today) {
    InsertOutcome out;
    auto stop = [&] {
        out.error = conn.LastError();
        if (conn.InTransaction()) conn.Rollback();
        return out;
    };
    if (!conn.Begin() || !conn.Exec(InsertStatement(conn.ProviderName(), contact, today))) return stop();
    out.id = conn.LastInsertId();
    if (!conn.Commit()) {
        if (out.id >= 0) {
            // The row made, with what it holds, for the next save to find out whether the server holds it.
            QList<LostCommit::Row> written{
                LostCommit::Made(QStringLiteral("zakaznik"), QString::number(out.id))};
            LostCommit::AddChanged(conn, &written, QStringLiteral("zakaznik"), QString::number(out.id),
                                   Updated(conn.ProviderName(), contact, today), {}, {}, NotTheUsers());
            out.lost = LostCommit::Keep(conn, written);
        }
        return stop();
    }
    out.ok = true;
    return out;
}

QString GeneratePassword() {
    QString password;
    for (int i = 0; i < 8; ++i)
        password += QChar(48 + int(QRandomGenerator::system()->bounded(42)));
    return password;
}

} // namespace ContactRecords
