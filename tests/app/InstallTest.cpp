// The install of the shipped files that ./run does before it starts the program, into a fresh account: every
// shipped file and folder arrives in the settings folder (and the build put it beside the program), and a
// second run keeps what the user changed.
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kSource = QStringLiteral(TAVRINO_SOURCE_DIR);

// Every file and folder below root, as paths relative to it.
QStringList Tree(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Source folder under resources/ and its place in the settings folder (and beside the program).
const QList<QPair<QString, QString>> kShippedFolders{
    {"detail", "detail"}, {"report", "report"}, {"filmhtml", "report/filmhtml"}, {"tag", "tag"}};

// A file of the source tree as the commit before the last change of it had it; empty when the history
// cannot tell (no git, a shallow clone, a file never changed).
QByteArray FormerVersion(const QString& path) {
    auto git = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("git"), QStringList{QStringLiteral("-C"), kSource} + args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                   ? p.readAllStandardOutput()
                   : QByteArray();
    };
    const QString last = QString::fromLatin1(git({"log", "-n1", "--format=%H", "--", path}).trimmed());
    return last.isEmpty() ? QByteArray() : git({"show", last + "^:" + path});
}

// The build folder: the program, what the build put beside it, and the staged files (shipped/).
QString BuildFolder() {
    return QCoreApplication::applicationDirPath();
}

struct Account {
    QTemporaryDir home;
    QTemporaryDir program; // stands for the build folder: its staged files, and the demo put beside it
    Account() {
        QFile::link(BuildFolder() + QStringLiteral("/shipped"), program.path() + QStringLiteral("/shipped"));
    }
    QString Settings() const { return home.path() + QStringLiteral("/.local/share/Tavrino 2011"); }

    // Runs the install as ./run does, for this account only.
    int Install(QString* output) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("TAVRINO_DATA_DIR"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(kSource + QStringLiteral("/tools/install-demo.sh"), {program.path()});
        if (!p.waitForFinished(120000)) return -1;
        *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};
} // namespace

class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void shippedFilesArriveInBothPlaces() {
        Account account;
        QString output;
        QCOMPARE(account.Install(&output), 0);
        QVERIFY2(output.isEmpty(), qPrintable(output));

        for (const QString& place : {account.Settings(), BuildFolder()}) {
            for (const auto& [source, target] : kShippedFolders) {
                const QStringList shipped = Tree(kSource + "/resources/" + source);
                QVERIFY(!shipped.isEmpty());
                const QStringList installed = Tree(place + "/" + target);
                for (const QString& entry : shipped) {
                    QVERIFY2(installed.contains(entry), qPrintable(place + "/" + target + "/" + entry));
                    if (QFileInfo(kSource + "/resources/" + source + "/" + entry).isFile())
                        QCOMPARE(Bytes(place + "/" + target + "/" + entry),
                                 Bytes(kSource + "/resources/" + source + "/" + entry));
                }
            }
        }
        // The nested report folders, by name: a copy that skips folders would miss them.
        QVERIFY(QFileInfo(account.Settings() + "/report/film/vse/seznam.fr3").isFile());
        QCOMPARE(Tree(BuildFolder() + "/default"), Tree(kSource + "/resources/default"));
        // The demo catalogue, in the settings folder and beside the program.
        QVERIFY(QFileInfo(account.Settings() + "/demo/demo.kvl7").size() > 0);
        QCOMPARE(Bytes(account.program.path() + "/demo/demo.kvl7"),
                 Bytes(account.Settings() + "/demo/demo.kvl7"));
    }

    // A second run (every ./run does one) succeeds and leaves the user's own changes and files alone.
    void secondRunKeepsTheUsersFiles() {
        Account account;
        QString output;
        QCOMPARE(account.Install(&output), 0);
        const QString changed = account.Settings() + "/report/film/vse/seznam.fr3";
        const QString demo = account.Settings() + "/demo/demo.kvl7";
        for (const QString& path : {changed, demo})
            QVERIFY(Write(path, "the user's own"));
        QVERIFY(QFile::remove(account.Settings() + "/tag/html.tag"));
        QCOMPARE(account.Install(&output), 0);
        QVERIFY2(output.isEmpty(), qPrintable(output));
        QCOMPARE(Bytes(changed), QByteArray("the user's own"));
        QCOMPARE(Bytes(demo), QByteArray("the user's own"));
        // What the user lacks arrives again.
        QCOMPARE(Bytes(account.Settings() + "/tag/html.tag"), Bytes(kSource + "/resources/tag/html.tag"));
    }

    // A settings folder of an earlier install holds the list templates as that version shipped them: the
    // install brings them up to date, and the one the user changed stays as it was.
    void earlierShippedVersionsAreRenewed() {
        Account account;
        QString output;
        QCOMPARE(account.Install(&output), 0);
        const QStringList templates{"report/film/vse/seznam.fr3",    "report/medium/vse/seznam.fr3",
                                    "report/kolekce/vse/seznam.fr3", "report/zakaznik/seznam.fr3",
                                    "report/ppf/seznam.fr3",         "report/ppz/seznam.fr3"};
        const QString changed = account.Settings() + "/report/ppz/seznam.fr3";
        for (const QString& name : templates) {
            const QByteArray former = FormerVersion("resources/" + name);
            if (former.isEmpty()) QSKIP("the former templates come from the repository's history");
            QVERIFY2(former != Bytes(kSource + "/resources/" + name), qPrintable(name));
            const QString path = account.Settings() + "/" + name;
            QVERIFY(Write(path, path == changed ? former + "<!-- the user's own -->" : former));
        }
        const QByteArray mine = Bytes(changed);

        QCOMPARE(account.Install(&output), 0);
        QVERIFY2(output.isEmpty(), qPrintable(output));
        for (const QString& name : templates) {
            const QString path = account.Settings() + "/" + name;
            QCOMPARE(Bytes(path), path == changed ? mine : Bytes(kSource + "/resources/" + name));
        }
    }

    // Every shipped file as it is now is among the shipped versions: when a later version changes it, a copy
    // of this one is brought up to date (tools/list-shipped-versions.sh writes the list).
    void shippedVersionsHoldEveryShippedFile() {
        QSet<QByteArray> listed;
        for (const QByteArray& line : Bytes(kSource + "/resources/shipped-versions.txt").split('\n'))
            if (!line.isEmpty() && !line.startsWith('#')) listed.insert(line);
        QStringList missing;
        for (const auto& [source, target] : kShippedFolders) {
            const QString folder = kSource + "/resources/" + source;
            for (const QString& entry : Tree(folder)) {
                if (!QFileInfo(folder + "/" + entry).isFile()) continue;
                const QByteArray line =
                    Sha256(Bytes(folder + "/" + entry)) + "  " + (target + "/" + entry).toUtf8();
                if (!listed.contains(line)) missing << target + "/" + entry;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable("run tools/list-shipped-versions.sh: " + missing.join(", ")));
    }

    // A shipped file since renamed leaves a folder while it is as shipped; the files of a template the user
    // changed stay together, and what the list does not name stays. The script reads the list beside it.
    void retiredFilesLeaveWhileAsShipped() {
        QTemporaryDir tree, folder;
        QVERIFY(QDir().mkpath(tree.filePath("tools")) && QDir().mkpath(tree.filePath("resources")) &&
                QDir().mkpath(folder.filePath("report/filmxls")));
        QVERIFY(QFile::copy(kSource + "/tools/retire-shipped.sh", tree.filePath("tools/retire-shipped.sh")));
        // name -> (bytes shipped, bytes in the folder)
        const QList<std::tuple<QString, QByteArray, QByteArray>> files{
            {"report/filmxls/Stary seznam.xls", "old xls", "old xls"},
            {"report/filmxls/Stary seznam.ini", "old ini", "old ini"},
            {"report/filmxls/Muj seznam.xls", "shipped xls", "the user's own"},
            {"report/filmxls/Muj seznam.ini", "shipped ini", "shipped ini"},
        };
        QByteArray list = "# comment\n\n";
        for (const auto& [name, shipped, present] : files) {
            list += Sha256(shipped) + "  " + name.toUtf8() + "\n";
            QVERIFY(Write(folder.filePath(name), present));
        }
        list += Sha256("gone") + "  report/filmxls/Nikdy.xls\n";
        QVERIFY(Write(tree.filePath("resources/retired.txt"), list));
        QVERIFY(Write(folder.filePath("report/filmxls/Seznam filmu.xls"), "old xls"));

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tree.filePath("tools/retire-shipped.sh"), {folder.path(), folder.filePath("missing")});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
        QCOMPARE(Tree(folder.filePath("report/filmxls")),
                 (QStringList{"Muj seznam.ini", "Muj seznam.xls", "Seznam filmu.xls"}));
    }
};

TAVRINO_TEST(InstallTest)
#include "InstallTest.moc"
