#include "app/About.h"
#include "app/Hlavni.h"
#include "platform/Launcher.h"
#include "platform/ui/IconSets.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QTest>

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Launcher::SetHandler({}); }

    void versionLineAndName_data() {
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("portable");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("version");
        QTest::newRow("release") << false << ""
                                 << "Tavrino 2011"
                                 << "Verze: 7.0.7.0";
        QTest::newRow("beta") << true << ""
                              << "Tavrino 2011"
                              << "Verze: 7.0 beta 7.0";
        QTest::newRow("portable") << false << "1"
                                  << "Tavrino 2011 Portable"
                                  << "Verze: 7.0.7.0";
    }
    void versionLineAndName() {
        QFETCH(bool, beta);
        QFETCH(QString, portable);
        QFETCH(QString, app);
        QFETCH(QString, version);
        TestEnv::TempFolders folders;
        if (!portable.isEmpty()) folders.SetPortable(portable);
        TFTAVR w(folders.Environment());
        w.AppInfo->Beta = beta;
        TFabout about(&w);
        about.show();
        QCOMPARE(about.STapp->text(), app);
        QCOMPARE(about.STver->text(), version);
        QCOMPARE(about.size(), QSize(373, 382));
        QCOMPARE(IconSets::ImageIndexOf(about.SBok), 4);
    }

    void addressesOpenOnClick() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& u) { opened << u; });
        TFabout about(&w);
        about.show();
        QTest::mouseClick(about.Label2, Qt::LeftButton);
        QTest::mouseClick(about.Label5, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].toString(), "mailto:" + w.AppInfo->SupportEmail);
        QCOMPARE(opened[1].toString(), "http://" + w.AppInfo->WebSite);
    }

    void escAndOkClose_data() {
        QTest::addColumn<bool>("esc");
        QTest::newRow("OK") << false;
        QTest::newRow("Esc") << true;
    }
    void escAndOkClose() {
        QFETCH(bool, esc);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        TFabout about(&w);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        if (esc)
            QTest::keyClick(&about, Qt::Key_Escape);
        else
            about.SBok->click();
        QVERIFY(!about.isVisible());
    }

    void commandShowsTheBoxModally() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        DialogScript script;
        QString shownVersion;
        script.ModalOf<TFabout>([&](TFabout& about) {
            about.FormShow();
            shownVersion = about.STver->text();
            return int(QDialog::Accepted);
        });
        w.AoprogramuExecute();
        QCOMPARE(script.Asked.size(), 1);
        QCOMPARE(shownVersion, QString("Verze: 7.0.7.0"));
    }
};

TAVRINO_TEST(AboutTest)
#include "AboutTest.moc"
