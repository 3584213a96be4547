/*
 * Checks how tool bar rows and window placements travel to and from ini files, and how the default
 * dock file replaces the user's. The dock tests build a Host, load or save a file in a temporary
 * folder and read the arrangement back from the geometry on screen as a short text. Where a round
 * trip matters, a second object opens the same file, so the result must come from the disk and not
 * from memory. The remaining tests cover a copy that fails part-way and the question asked before
 * defaults are used.
 */
#include "app/Layouts.h"
#include "platform/Ini.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <csignal>
#include <sys/resource.h>

namespace {
// A main window with a dock panel and three bars in their design layout, which Rows() gives as
// "TBhlavni|ATB1 ATBextra".
struct Host {
    QMainWindow window;
    TDockPanel* panel;
    QToolBar *a, *b, *c;
    explicit Host(const QString& ini) {
        window.resize(600, 300);
        panel = new TDockPanel("DPmain", &window, "dpmain");
        panel->IniFile = ini;
        panel->Persistent = true;
        a = Bar("TBhlavni");
        b = Bar("ATB1");
        c = Bar("ATBextra");
        panel->AddToolBar(a);
        // The true starts a new row, so ATB1 opens the second one and ATBextra follows it there.
        panel->AddToolBar(b, true);
        panel->AddToolBar(c);
    }
    QToolBar* Bar(const char* name) {
        auto* t = new QToolBar(&window);
        // The object name is also the start of the bar's keys in the ini file, as in ATB1_row, and
        // the text that Rows() puts out.
        t->setObjectName(name);
        t->addAction(name);
        return t;
    }
    // The bars of each row, left to right, as "a b|c".
    QString Rows() {
        // The geometry is settled only once the window is shown and its events are processed; read
        // earlier, it would not tell the rows apart.
        window.show();
        QCoreApplication::processEvents();
        QList<QToolBar*> bars = {a, b, c};
        // Bars of one row share the same top, so sorting by top and then left gives reading order.
        // With tops 0, 30 and 30 the second bar is preceded by "|" and the third by a space.
        std::sort(bars.begin(), bars.end(), [](QToolBar* x, QToolBar* y) {
            return x->geometry().top() != y->geometry().top() ? x->geometry().top() < y->geometry().top()
                                                              : x->geometry().left() < y->geometry().left();
        });
        QString out;
        int lastTop = -1;
        for (QToolBar* t : bars) {
            if (t->isHidden()) continue;
            if (!out.isEmpty()) out += t->geometry().top() == lastTop ? " " : "|";
            out += t->objectName();
            lastTop = t->geometry().top();
        }
        return out;
    }
};

// Replaces the whole file, and its folder must already exist. A failed QVERIFY here marks the test
// as failed but returns only from this function, so the caller runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void dockLayoutFromFile() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("dock.ini");
        Host h(ini);
        QCOMPARE(h.Rows(), QString("TBhlavni|ATB1 ATBextra"));
        // No file, no section: the design layout stays.
        QVERIFY(!h.panel->LoadLayout());
        QCOMPARE(h.Rows(), QString("TBhlavni|ATB1 ATBextra"));

        // The section is in upper case though the panel is called "dpmain", and it must be found
        // all the same. Both visible bars share row 0, where pos puts ATB1 before TBhlavni.
        WriteFile(ini, "[DPMAIN]\r\nATB1_row=0\r\nATB1_pos=0\r\nTBhlavni_row=0\r\nTBhlavni_pos=1\r\n"
                       "ATBextra_row=3\r\nATBextra_pos=0\r\nATBextra_visible=0\r\n");
        QVERIFY(h.panel->LoadLayout());
        QCOMPARE(h.Rows(), QString("ATB1 TBhlavni"));
        QVERIFY(h.c->isHidden());

        // A bar the file does not name keeps its visibility and goes after the named ones.
        WriteFile(ini, "[dpmain]\r\nATB1_row=0\r\nATB1_pos=0\r\nATB1_visible=1\r\n");
        QVERIFY(h.panel->LoadLayout());
        QVERIFY(h.c->isHidden());
        QCOMPARE(h.Rows(), QString("ATB1|TBhlavni"));
    }

    void dockLayoutRoundTrip() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("dock.ini");
        {
            Host h(ini);
            WriteFile(ini, "[other]\r\nx=1\r\n[dpmain]\r\nATBextra_row=0\r\nATBextra_pos=0\r\nATB1_row=1\r\n"
                           "ATB1_pos=0\r\nATB1_visible=0\r\nTBhlavni_row=1\r\nTBhlavni_pos=1\r\n");
            QVERIFY(h.panel->LoadLayout());
            QCOMPARE(h.Rows(), QString("ATBextra|TBhlavni"));
            // ATB1 is hidden at this point, yet its row and position must be saved too: the end of
            // the test shows it again and expects it before TBhlavni.
            h.panel->SaveLayout();
        }
        IniFile saved(ini);
        QCOMPARE(saved.ReadString("other", "x"), QString("1")); // other panels' sections stay
        QCOMPARE(saved.ReadBool("dpmain", "ATB1_visible", true), false);
        Host again(ini);
        QVERIFY(again.panel->LoadLayout());
        QCOMPARE(again.Rows(), QString("ATBextra|TBhlavni"));
        QVERIFY(again.b->isHidden());
        // Made visible again, the hidden bar is back in its row.
        again.b->show();
        QCOMPARE(again.Rows(), QString("ATBextra|ATB1 TBhlavni"));
    }

    void dockBack() {
        QTemporaryDir dir;
        Host h(dir.filePath("dock.ini"));
        // Moves the bar out of the panel's area, as a user could by dragging it.
        h.window.addToolBar(Qt::LeftToolBarArea, h.b);
        QCOMPARE(h.window.toolBarArea(h.b), Qt::LeftToolBarArea);
        h.panel->DockBack();
        QCOMPARE(h.window.toolBarArea(h.b), Qt::TopToolBarArea);
        QVERIFY(!h.b->isHidden());
    }

    void windowPlacement() {
        QTemporaryDir dir;
        const QString size = dir.filePath("size.ini");
        TAppIniStorage storage;
        storage.SetFileName(size);
        QWidget w;
        w.resize(700, 500);
        // Nothing is stored yet, so the restore reports false and must leave the size alone.
        QVERIFY(!storage.RestorePlacement("mainform\\", &w));
        QCOMPARE(w.size(), QSize(700, 500));
        w.setGeometry(40, 50, 640, 480);
        storage.StorePlacement("mainform\\", &w);
        QVERIFY(QFile::exists(size));

        TAppIniStorage other;
        other.SetFileName(size);
        QWidget w2;
        QVERIFY(other.RestorePlacement("mainform\\", &w2));
        QCOMPARE(w2.size(), QSize(640, 480));
        // The trailing backslash of the key is not part of the section name in the file.
        QCOMPARE(IniFile(size).ReadInteger("mainform", "Width", 0), 640);

        // "Pozice oken": the file goes, the store reloads and is empty.
        Layouts::DeleteLayoutFile(size);
        other.Reload();
        QVERIFY(!other.HasPlacement("mainform\\"));
        Layouts::DeleteLayoutFile(size); // no file: no error
    }

    void defaultDockCopy() {
        QTemporaryDir dir;
        const QString def = dir.filePath("default/dock.ini"), user = dir.filePath("dock.ini");
        WriteFile(user, "[dpmain]\r\nATB1_visible=0\r\n");
        QVERIFY(!Layouts::CopyDefaultDockIni(def, user)); // nothing shipped: the user file stays
        // The fallback is the opposite of the expected value, so a lost key fails the check as
        // well.
        QCOMPARE(IniFile(user).ReadBool("dpmain", "ATB1_visible", true), false);
        QDir().mkpath(dir.filePath("default"));
        WriteFile(def, "[dpmain]\r\nATB1_visible=1\r\n");
        QVERIFY(Layouts::CopyDefaultDockIni(def, user));
        QCOMPARE(IniFile(user).ReadBool("dpmain", "ATB1_visible", false), true);
        // The file shipped with the program arranges the main window's two bars.
        IniFile shipped(QStringLiteral(TAVRINO_SOURCE_DIR) + "/resources/default/dock.ini");
        QCOMPARE(shipped.ReadInteger("dpmain", "TBhlavni_row", -1), 0);
        QCOMPARE(shipped.ReadInteger("dpmain", "ATB1_row", -1), 1);
    }

    // A disk that fills up while the default is copied leaves the user's layout as it was. The full disk is
    // a file-size limit of the process, so the write fails part-way.
    void defaultDockCopyOnFullDisk() {
        QTemporaryDir dir;
        const QString def = dir.filePath("default.ini"), user = dir.filePath("dock.ini");
        const QByteArray old = "[dpmain]\r\nATB1_visible=0\r\n";
        WriteFile(user, old);
        // The padding makes the default file far longer than the 16 bytes allowed below, so the
        // copy cannot fit.
        WriteFile(def, "[dpmain]\r\nATB1_visible=1\r\n" + QByteArray(4096, ';') + "\r\n");
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the process may raise it again
        // afterwards.
        small.rlim_cur = 16;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The result is kept and checked only after the limit and the handler are restored. A
        // failing QVERIFY returns at once and would leave both in force for the tests that follow.
        const bool copied = Layouts::CopyDefaultDockIni(def, user);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!copied);
        QFile f(user);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // The two files are default.ini and dock.ini; hidden ones are counted so that a leftover
        // with a leading dot shows up too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
    }

    void confirmDefaults() {
        DialogScript script;
        // The answers are used in order: Cancel for the first question, which must give false, and
        // Ok for the second.
        script.Button(QMessageBox::Cancel).Button(QMessageBox::Ok);
        QVERIFY(!Layouts::ConfirmDefaults(nullptr));
        QVERIFY(Layouts::ConfirmDefaults(nullptr));
        QCOMPARE(script.Asked[0].text, QString::fromUtf8("Opravdu chcete použít defaultní nastavení?"));
        QCOMPARE(script.Asked[0].caption, QString("Opravdu provést?"));
        QCOMPARE(int(script.Asked[0].icon), int(Ui::Icon::Question));
    }
};

TAVRINO_TEST(LayoutTest)
#include "LayoutTest.moc"
