/*
 * Runs the mass email dialog from the contact window against a local SMTP server and checks what
 * the user is asked, what the server receives and what is written back to the settings. Window
 * prepares the contacts and their query, FillSmtp points the dialog at the server, and Run answers
 * the questions that appear while the click on the send button is still running. Answers therefore
 * have to be queued before the click, in the order of the questions.
 */
#include "LendingFixture.h"
#include "db/Dbhlavni.h"
#include "lending/Hromadnyemail.h"
#include "lending/MMemail.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Inspector.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/SmtpTestServer.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The lending fixture's contacts with addresses: 1 Novák and 3 Svoboda have one, 2 Dvořák none; 4 Zlý has
// one with a second command after a line break, 5 Zavináč only "@".
struct Window : LendingFixture::Window {
    using LendingFixture::Window::Window;
    // Applies the address changes while the database is made, then opens the contact query that
    // the dialog walks through. It has to succeed before the dialog is built; the tests print
    // error on failure, so the query's own message is copied there.
    bool Open() {
        // Contact 3's address has blanks around it, while the expected question and recipient have
        // none, so the tests also cover trimming.
        const QStringList sql = {
            QStringLiteral("update zakaznik set email='novak@example.org' where id=1"),
            QStringLiteral("update zakaznik set email='' where id=2"),
            QStringLiteral("update zakaznik set email=' svoboda@example.org ' where id=3"),
            QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok,email) values "
                              "('Zdeněk','Zlý','Z',0,0,1,'zly@example.org\r\nRCPT TO:<eva@example.org>')"),
            QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok,email) values "
                              "('Zora','Zavináč','Z',0,0,1,'@')")};
        if (!Make(1, sql)) return false;
        if (!w.OpenContactQuery()) {
            error = w.UQzakaznik->LastError();
            return false;
        }
        // The tests compare questions and recipients as ordered lists, so the rows need a fixed
        // order; without the sort it would be left to the database.
        SortById({w.UQzakaznik});
        return true;
    }
};

// Script for one click on the send button. Message boxes are confirmed automatically, and each
// expected question needs one Answer call beforehand. The queued callbacks keep a pointer to this
// object, so it must stay in place, neither moved nor copied, until the click has returned.
struct Run {
    QStringList questions; // the informative texts of the questions asked
    DialogScript script;
    Run() { script.AutoOkMessages(); }
    void Answer(QMessageBox::StandardButton button, bool dontAskAgain = false) {
        script.Modal([this, button, dontAskAgain](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (!box || !box->checkBox()) return int(QDialog::Rejected);
            // Recorded before the caption is compared, so a question with another check box text
            // still appears in the list, although it then gets 0, which is no button.
            questions << box->informativeText();
            if (box->checkBox()->text() != QString::fromUtf8("Již se neptat a odeslat vše")) return 0;
            box->checkBox()->setChecked(dontAskAgain);
            return int(button);
        });
    }
};

// Puts the host, port and sender into the inspector rows; the password is left alone. Call it
// after FormShow, which puts the configured port into its row. The port is passed as text, so that
// unusable entries can be tried too.
void FillSmtp(TFhromadnyemail& f, const QString& host, const QString& port) {
    f.NIsmtp->SetValue(QStringLiteral("EShost"), host);
    f.NIsmtp->SetValue(QStringLiteral("NSESport"), port);
    f.NIsmtp->SetValue(QStringLiteral("ESemail"), QStringLiteral("pujcovna@example.org"));
    f.NIsmtp->SetValue(QStringLiteral("ESjemail"), QString::fromUtf8("Půjčovna"));
}

// Flattens the recipients of the mails in the order the server lists them. A mail with two
// recipients gives two entries, so an address that slipped in beside the right one would make the
// comparison fail.
QStringList Recipients(const QList<QJsonObject>& mails) {
    QStringList out;
    for (const QJsonObject& m : mails)
        for (const QJsonValue& v : m.value(QStringLiteral("rcpt_tos")).toArray())
            out << v.toString();
    return out;
}

QString Question(const char* address) {
    return QStringLiteral("Odeslat na email ") + QString::fromLatin1(address) + QLatin1Char('?');
}
QString Sent(const char* text) {
    return QString::fromUtf8(text);
}

// Counts contacts passed over because they have no usable address. Addresses the server refused
// and contacts answered with No are not part of it: with five contacts dontAskAgain expects 2, for
// contacts 2 and 4.
QString Summary(int count) {
    return QString::number(count) +
           QString::fromUtf8(" emailů nebylo odesláno z důvodu nevyplněného emailu.");
}
} // namespace

class MassEmailTest : public QObject {
    Q_OBJECT
private slots:
    // The filtered list of three contacts, one without an address: two questions, a mail to each of the two
    // over one connection with the chosen file once, the summary with 1, the settings written back and the
    // list on its last row.
    void filteredListAsked_data() { TestEnv::AddProviderRows(); }
    void filteredListAsked() {
        QFETCH(QString, provider);
        TAVRINO_REQUIRE_SMTP();
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        // Leaves contacts 1 to 3, so the address with the line break and "@" play no part here.
        QVERIFY(o.w.UQzakaznik->SetFilter(QStringLiteral("id < 4")));
        QVERIFY(o.w.UQzakaznik->SetFiltered(true));
        QCOMPARE(o.w.UQzakaznik->RecordCount(), 3);
        SmtpTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("filmy.xls"));
        {
            // The surrounding block ends the QFile's life, which flushes and closes it; otherwise
            // the dialog could find an empty file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("xls bytes");
        }

        TMyAppConfig config;
        config.SmtpPort = QStringLiteral("25");
        TFhromadnyemail f(nullptr, o.w, config);
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Hromadný email"));
        QCOMPARE(f.Epredmet->text(), QString::fromUtf8("Aktuální seznam mých filmů"));
        QCOMPARE(f.Mtext->toPlainText(),
                 QString::fromUtf8("Posílám aktualizovaný seznam mých filmů, viz příloha"));
        f.FormShow();
        QCOMPARE(f.NIsmtp->Value(QStringLiteral("NSESport")).toString(), QStringLiteral("25"));
        FillSmtp(f, QStringLiteral("127.0.0.1"), QString::number(server.Port()));
        f.NIsmtp->SetValue(QStringLiteral("ESheslo"), QStringLiteral("tajne"));
        f.Esoubor->setText(file);
        Run run;
        // Two answers serve three contacts, since contact 2 has no address and is passed over
        // without a question.
        run.Answer(QMessageBox::Yes);
        run.Answer(QMessageBox::Yes);
        // The click returns only when the run is over, because the questions are modal and the
        // script answers them inside it. The checks can follow without waiting.
        f.SBvse->click();

        QCOMPARE(run.questions,
                 QStringList({Question("novak@example.org"), Question("svoboda@example.org")}));
        QCOMPARE(run.script.MessageTexts(), QStringList({Sent("2 odesláno."), Summary(1)}));
        const QList<QJsonObject> mails = server.Mails();
        QCOMPARE(Recipients(mails), QStringList({"novak@example.org", "svoboda@example.org"}));
        QCOMPARE(server.Connections(), 1);
        for (const QJsonObject& m : mails) {
            const QJsonArray parts = m.value(QStringLiteral("parts")).toArray();
            // Part 0 is the text and part 1 the chosen file; when the file is missing only the
            // text remains, as dontAskAgain checks.
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts[1].toObject().value("filename").toString(), QStringLiteral("filmy.xls"));
            QCOMPARE(parts[1].toObject().value("content_type").toString(),
                     QStringLiteral("application/vnd.ms-excel"));
            QCOMPARE(m.value("subject").toString(), QString::fromUtf8("Aktuální seznam mých filmů"));
        }
        QCOMPARE(config.SmtpHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(config.SmtpPort, QString::number(server.Port()));
        QCOMPARE(config.SmtpPassword, QStringLiteral("tajne"));
        QCOMPARE(config.SmtpEmail, QStringLiteral("pujcovna@example.org"));
        QCOMPARE(config.SmtpSenderName, QString::fromUtf8("Půjčovna"));
        // RecNo counts from 0, so 2 is the last of the three rows: the run moves the window's own
        // query and leaves it at the end.
        QCOMPARE(o.w.UQzakaznik->RecNo(), 2);
    }

    // "Již se neptat a odeslat vše" fixes the answer given with it for the rest of the run; an address with a
    // line break counts as no address, and "@" is tried (and refused by the server).
    void dontAskAgain_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void dontAskAgain() {
        QFETCH(bool, yes);
        TAVRINO_REQUIRE_SMTP();
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        SmtpTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        TMyAppConfig config;
        TFhromadnyemail f(nullptr, o.w, config);
        f.FormShow();
        FillSmtp(f, QStringLiteral("127.0.0.1"), QString::number(server.Port()));
        f.Esoubor->setText(QStringLiteral("/nonexistent/seznam.xls")); // missing: mails without attachment
        Run run;
        // Only one answer is queued for five contacts. With the box ticked it has to cover the
        // rest, and a second question would turn up as unexpected.
        run.Answer(yes ? QMessageBox::Yes : QMessageBox::No, true);
        f.SBvse->click();
        QCOMPARE(run.questions, QStringList{Question("novak@example.org")});
        QCOMPARE(run.script.Unexpected.size(), 0);
        const QList<QJsonObject> mails = server.Mails();
        if (yes) {
            // Contact 3 gets a mail without being asked. Contact 4's address is skipped whole, so
            // neither half of it receives one.
            QCOMPARE(Recipients(mails), QStringList({"novak@example.org", "svoboda@example.org"}));
            for (const QJsonObject& m : mails)
                QCOMPARE(m.value("parts").toArray().size(), 1);
            // The five contacts add up: 2 sent (1 and 3), 1 refused ("@"), 2 without an address (2
            // and 4). The refusal is reported when it happens, ahead of the closing counts.
            QCOMPARE(run.script.MessageTexts(),
                     QStringList({QString::fromUtf8("Nepodařilo se odeslat email."),
                                  Sent("2 odesláno, 1 se nepodařilo odeslat."), Summary(2)}));
        } else {
            // No is remembered too, so nothing is sent. Contacts turned down this way are not
            // counted as failures, yet the summary still reports the 2 without an address.
            QCOMPARE(mails.size(), 0);
            QCOMPARE(run.script.MessageTexts(), QStringList({Sent("0 odesláno."), Summary(2)}));
        }
    }

    // Enter in a field neither attaches (no file dialog) nor sends: the dialog has no default button.
    void enterInFieldsDoesNothing() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TMyAppConfig config;
        TFhromadnyemail f(nullptr, o.w, config);
        f.FormShow();
        f.show();
        f.activateWindow();
        // setFocus takes effect only in an active window, so wait for that before pressing keys.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        DialogScript script;
        // QDialog passes an unhandled Enter to its default button, and push buttons in a dialog
        // are autoDefault unless told otherwise, so a new button can break this. Return and the
        // keypad's Enter are different keys and both are tried.
        for (QWidget* field : std::initializer_list<QWidget*>{f.Epredmet, f.Esoubor}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClick(field, Qt::Key_Enter);
        }
        QVERIFY(script.Asked.isEmpty());
        QVERIFY(f.isVisible());
    }

    // Cancel at the second question: the first mail has gone, nothing else, and no summary.
    void cancelAtSecondQuestion() {
        TAVRINO_REQUIRE_SMTP();
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        SmtpTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        TMyAppConfig config;
        TFhromadnyemail f(nullptr, o.w, config);
        f.FormShow();
        FillSmtp(f, QStringLiteral("127.0.0.1"), QString::number(server.Port()));
        Run run;
        run.Answer(QMessageBox::Yes);
        // Each mail goes out right after its own question, so by the time of this answer contact
        // 1's mail can no longer be held back.
        run.Answer(QMessageBox::Cancel);
        f.SBvse->click();
        QCOMPARE(run.questions.size(), 2);
        QCOMPARE(Recipients(server.Mails()), QStringList{"novak@example.org"});
        QCOMPARE(run.script.MessageTexts(), QStringList());
    }

    // An empty host or a port that is no port: "Vyplňte prosím SMTP údaje", nothing else; the settings are
    // written back all the same. A refused connection shows the sender's message and asks nothing.
    void unusableSettings_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        const QString fill = QString::fromUtf8("Vyplňte prosím SMTP údaje");
        QTest::newRow("empty host") << ""
                                    << "25" << fill;
        QTest::newRow("blank host") << "  "
                                    << "25" << fill;
        QTest::newRow("port text") << "127.0.0.1"
                                   << "abc" << fill;
        QTest::newRow("port 0") << "127.0.0.1"
                                << "0" << fill;
        QTest::newRow("port too big") << "127.0.0.1"
                                      << "70000" << fill;
        QTest::newRow("port empty") << "127.0.0.1"
                                    << "" << fill;
        QTest::newRow("refused") << "127.0.0.1"
                                 << "closed"
                                 << QString::fromUtf8(
                                        "Nepodařilo se připojit na SMTP server pro odeslání emailů.");
    }
    void unusableSettings() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, message);
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        // Listening without a port number lets the system pick a free one; the server is destroyed
        // at the end of the block, so a connection to that number is refused.
        if (port == QLatin1String("closed")) {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            port = QString::number(gone.serverPort());
        }
        TMyAppConfig config;
        TFhromadnyemail f(nullptr, o.w, config);
        f.FormShow();
        FillSmtp(f, host, port);
        Run run;
        f.SBvse->click();
        QCOMPARE(run.script.MessageTexts(), QStringList{message});
        QCOMPARE(run.questions.size(), 0);
        // Written back as typed, even when unusable: the blank host keeps its two spaces and the
        // port stays "abc".
        QCOMPARE(config.SmtpHost, host);
        QCOMPARE(config.SmtpPort, port);
    }

    // The attachment chooser starts in the last folder and remembers the chosen file's folder.
    void chooseAttachment() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TMyAppConfig config;
        config.LastEmailFolder = QStringLiteral("/tmp/posledni/");
        TFhromadnyemail f(nullptr, o.w, config);
        DialogScript script;
        script.File(QStringLiteral("/data/exporty/filmy.pdf"));
        f.SBpriloz->click();
        // value(0) gives an empty entry when no dialog was opened, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(script.Asked.value(0).directory, QStringLiteral("/tmp/posledni/"));
        QCOMPARE(f.Esoubor->text(), QStringLiteral("/data/exporty/filmy.pdf"));
        QCOMPARE(config.LastEmailFolder, QStringLiteral("/data/exporty/"));
    }
};

TAVRINO_TEST(MassEmailTest)
#include "MassEmailTest.moc"
