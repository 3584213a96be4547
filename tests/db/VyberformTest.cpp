#include "db/Vyberform.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

class VyberformTest : public QObject {
    Q_OBJECT
private slots:
    // Rows carry the MDI index of their own window: the start page (Tag 0) and the excluded window are left
    // out, so the indexes skip numbers and the chosen row still selects exactly its window.
    void rowsKeepTheirWindowIndex() {
        std::vector<std::unique_ptr<QWidget>> children;
        const char* captions[] = {"/data/a.kvl7", "Úvodní stránka", "filmy@server", "/data/<b>.kvl7"};
        const int tags[] = {100, 0, 100, 100};
        QList<QWidget*> list;
        for (int i = 0; i < 4; ++i) {
            children.push_back(std::make_unique<QWidget>());
            children.back()->setWindowTitle(QString::fromUtf8(captions[i]));
            children.back()->setProperty("Tag", tags[i]);
            list << children.back().get();
        }
        TFvyberform picker;
        picker.AddDatabaseWindows(list, list[2]);
        QCOMPARE(picker.LB->count(), 2);
        QCOMPARE(picker.WindowIndexes, QStringList({"0", "3"}));
        QCOMPARE(picker.LB->item(0)->text(), QStringLiteral("<b>Databáze: </b>/data/a.kvl7"));
        QCOMPARE(picker.LB->item(1)->text(), QStringLiteral("<b>Databáze: </b>/data/&lt;b&gt;.kvl7"));
        QCOMPARE(picker.ChosenWindowIndex(), -1);

        // "Provést" without a chosen row warns and keeps the dialog open; with one it confirms.
        {
            DialogScript script;
            picker.SBsave->click();
            QCOMPARE(script.MessageTexts(), QStringList{"Musíte vybrat databázi ze seznamu"});
            QCOMPARE(script.Asked.first().caption, QStringLiteral("Upozornění"));
        }
        QVERIFY(!picker.Confirmed);
        picker.LB->setCurrentRow(1);
        picker.SBsave->click();
        QVERIFY(picker.Confirmed);
        QCOMPARE(picker.ChosenWindowIndex(), 3);
    }

    void stornoCancels() {
        TFvyberform picker;
        QWidget db;
        db.setProperty("Tag", 100);
        picker.AddDatabaseWindows({&db});
        picker.LB->setCurrentRow(0);
        picker.SBstorno->click();
        QVERIFY(!picker.Confirmed);
        QCOMPARE(picker.ChosenWindowIndex(), -1);
    }
};

TAVRINO_TEST(VyberformTest)
#include "VyberformTest.moc"
