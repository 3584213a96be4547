#include "platform/Launcher.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class LauncherTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Make(const QString& name, QFileDevice::Permissions extra = {}) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("data");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
        return path;
    }

private slots:
    void cleanup() {
        Launcher::SetHandler(nullptr);
        Launcher::SetFailureNotifier(nullptr);
    }

    // The desktop's opener is watched: its error status is told (once, with the target), a success is not;
    // addresses are shown without their query or user part.
    void openerFailureIsTold() {
        const QByteArray path = qgetenv("PATH");
        const QString bin = dir.path() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        qputenv("PATH", (bin + ":").toUtf8() + path);
        auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        QList<QUrl> failed;
        Launcher::SetFailureNotifier([&](const QUrl& url) { failed << url; });
        const QString opened = dir.path() + "/opened.txt";
        for (const int status : {3, 0}) {
            QFile opener(bin + "/xdg-open");
            QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
            opener.write(
                QString("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n").arg(opened).arg(status).toUtf8());
            opener.close();
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            failed.clear();
            QVERIFY(Launcher::Open("https://user:secret@example.cz/film?hash=abc"));
            if (status == 0) {
                QTRY_VERIFY(QFileInfo(opened).size() > 0);
                QTest::qWait(200);
                QVERIFY(failed.isEmpty());
            } else {
                QTRY_COMPARE(failed.size(), 1);
                QCOMPARE(Launcher::DisplayName(failed.first()), QString("https://example.cz/film"));
            }
            QFile::remove(opened);
        }
        const QString film = Make("film.txt");
        QCOMPARE(Launcher::DisplayName(QUrl::fromLocalFile(film)), film);
    }

    void opensOnlyPlainVideoFiles() {
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        const QString film = Make(QString::fromUtf8("Pelíšky.MKV"));
        const QString script = Make("run.sh", QFileDevice::ExeOwner);
        const QString exeVideo = Make("trap.avi", QFileDevice::ExeOwner);
        const QString desktop = Make("start.desktop");
        const QString text = Make("notes.txt");
        QVERIFY(QFile::link(script, dir.path() + "/alias.mp4"));
        QVERIFY(QFile::link(film, dir.path() + "/fine.mp4"));
        struct Case {
            QString path;
            bool opens;
        } cases[] = {
            {film, true},
            {script, false},
            {exeVideo, false},
            {desktop, false},
            {text, false},
            {dir.path() + "/missing.avi", false},
            {dir.path(), false},
            {"relative.avi", false},
            {dir.path() + "/alias.mp4", false},
            {dir.path() + "/fine.mp4", true},
            {"", false},
        };
        for (const Case& c : cases) {
            opened.clear();
            QCOMPARE(Launcher::OpenVideoFile(c.path), c.opens);
            QCOMPARE(opened.size(), c.opens ? 1 : 0);
        }
        QVERIFY(Launcher::OpenVideoFile(film));
        QCOMPARE(opened.last().toLocalFile(), film); // UTF-8 names pass through unchanged
    }

    void webAddressesOnlyWeb() {
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        QVERIFY(Launcher::OpenWebAddress("https://example.org/film?id=1"));
        QVERIFY(Launcher::OpenWebAddress("HTTP://example.org"));
        QVERIFY(Launcher::OpenWebAddress("ftp://example.org/a"));
        QVERIFY(!Launcher::OpenWebAddress("mailto:a@example.org"));
        QVERIFY(!Launcher::OpenWebAddress("file:///etc/passwd"));
        QVERIFY(!Launcher::OpenWebAddress(dir.path()));
        QVERIFY(!Launcher::OpenWebAddress("javascript:alert(1)"));
        QCOMPARE(opened.size(), 3);
    }
};

TAVRINO_TEST(LauncherTest)
#include "LauncherTest.moc"
