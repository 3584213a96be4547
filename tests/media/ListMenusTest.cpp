/*
 * Checks, for each provider row, that three popup menus of the database window hold their
 * commands, and that the add and edit commands of two of them open the right editor. The editors
 * are modal, so their handlers are queued in a DialogScript before a command is triggered. Each
 * handler notes what its editor was opened on and rejects it, and the notes are then compared in
 * the order of the triggers.
 */
#include "MediumFixture.h"
#include "db/Dbhlavni.h"
#include "media/Addkolekce.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {
// Looks only at the menu's own actions, not into submenus, and gives null when none has that
// object name.
QAction* Item(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}
} // namespace

class ListMenusTest : public QObject {
    Q_OBJECT
private slots:
    // The popup menus of the medium list, the collection list and a collection's media carry the lists'
    // commands; add and edit open the editor new or on the current row, as the tool-bar commands do.
    void mediumAndCollectionMenus_data() { TestEnv::AddProviderRows(); }
    void mediumAndCollectionMenus() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        MediumFixture::Window win;
        QVERIFY(win.Open(db));
        TFdb& w = *win.w;
        const std::pair<QMenu*, const char*> items[] = {{w.PMmedium, "MenuItem9"},
                                                        {w.PMmedium, "EditujMediumPM"},
                                                        {w.PMmedium, "SmazMediumPM"},
                                                        {w.PMmedium, "TiskMediumPM"},
                                                        {w.PMkolekce, "F5Pidej1"},
                                                        {w.PMkolekce, "EditujKolekcePM"},
                                                        {w.PMkolekce, "SmazKolekcePM"},
                                                        {w.PMkolekce, "TiskKolekcePM"},
                                                        {w.PMkolekce, "DoKolekcePM"},
                                                        {w.PMkolekce, "OdeberKolekcePM"},
                                                        {w.PMkolekce, "SBKpridatmediumPM"},
                                                        {w.PMkolekcemedium, "PMpridejkolekcemedium"},
                                                        {w.PMkolekcemedium, "PModeberkolekcemedium"}};
        // The name doubles as the failure message. The four commands triggered below are in this
        // list too, so Item cannot give null there.
        for (auto [menu, name] : items)
            QVERIFY2(Item(menu, name), name);

        // The edit commands take the current row, so these two ids are the ones expected as
        // "medium 2" and "collection 1".
        QVERIFY(w.UQmedium->Locate("id", 2));
        QVERIFY(w.UQkolekce->Locate("id", 1));
        DialogScript script;
        script.AutoOkMessages();
        QStringList opened;
        auto medium = [&](TFaddmedium& e) {
            opened << (e.ExistingMedium ? "medium " + e.MediumId : QStringLiteral("new medium"));
            return int(QDialog::Rejected);
        };
        auto collection = [&](TFaddkolekce& e) {
            opened << (e.ExistingCollection ? "collection " + e.CollectionId
                                            : QStringLiteral("new collection"));
            return int(QDialog::Rejected);
        };
        // One handler for each opening: both editor types open twice, once to edit and once new.
        script.ModalOf<TFaddmedium>(medium).ModalOf<TFaddmedium>(medium);
        script.ModalOf<TFaddkolekce>(collection).ModalOf<TFaddkolekce>(collection);
        for (auto [menu, name] :
             {std::pair{w.PMmedium, "EditujMediumPM"}, std::pair{w.PMmedium, "MenuItem9"},
              std::pair{w.PMkolekce, "EditujKolekcePM"}, std::pair{w.PMkolekce, "F5Pidej1"}})
            Item(menu, name)->trigger();
        // The add commands must give new editors although both lists have a current row.
        QCOMPARE(opened, (QStringList{"medium 2", "new medium", "collection 1", "new collection"}));
        QCOMPARE(script.Unexpected.size(), 0);
    }
};

TAVRINO_TEST(ListMenusTest)
#include "ListMenusTest.moc"
