#include "reports/Edithtml.h"

#include "db/Dbhlavni.h"
#include "pictures/PicturesPart.h"
#include "pictures/TemplateEngine.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Tags, attribute names, quoted values, the program's TAVR tags and comments in their own colours.
class HtmlHighlighter : public QSyntaxHighlighter {
public:
    explicit HtmlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
        tag_.setForeground(QColor(0x00, 0x00, 0x80));
        tag_.setFontWeight(QFont::Bold);
        tavr_.setForeground(QColor(0xA0, 0x00, 0x00));
        tavr_.setFontWeight(QFont::Bold);
        attribute_.setForeground(QColor(0x80, 0x00, 0x80));
        value_.setForeground(QColor(0x00, 0x80, 0x00));
        comment_.setForeground(Qt::gray);
    }

protected:
    void highlightBlock(const QString& text) override {
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^>]*>?"));
        static const QRegularExpression attribute(QStringLiteral("\\b[A-Za-z_:-]+(?=\\s*=)"));
        static const QRegularExpression value(QStringLiteral("\"[^\"]*\"|'[^']*'"));
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const bool tavr = m.captured().startsWith(QLatin1String("<TAVR"));
            setFormat(int(m.capturedStart()), int(m.capturedLength()), tavr ? tavr_ : tag_);
            const QString inner = m.captured();
            for (auto a = attribute.globalMatch(inner); a.hasNext();) {
                const auto am = a.next();
                setFormat(int(m.capturedStart() + am.capturedStart()), int(am.capturedLength()), attribute_);
            }
            for (auto v = value.globalMatch(inner); v.hasNext();) {
                const auto vm = v.next();
                setFormat(int(m.capturedStart() + vm.capturedStart()), int(vm.capturedLength()), value_);
            }
        }
        // Comments may span lines.
        int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QLatin1String("<!--")));
        setCurrentBlockState(0);
        while (start >= 0) {
            const int end = int(text.indexOf(QLatin1String("-->"), start));
            const int length = end < 0 ? int(text.size()) - start : end - start + 3;
            setFormat(start, length, comment_);
            if (end < 0) {
                setCurrentBlockState(1);
                break;
            }
            start = int(text.indexOf(QLatin1String("<!--"), start + length));
        }
    }

private:
    QTextCharFormat tag_, tavr_, attribute_, value_, comment_;
};

} // namespace

TFedithtml::TFedithtml(QWidget* parent, TMyAppConfig& cfg, const QString& templateFile,
                       const QString& previewFile, TFdb* db)
    : QDialog(parent), TemplateFile(templateFile), PreviewFile(previewFile), config(cfg), DbWindow(db) {
    setObjectName(QStringLiteral("Fedithtml"));
    setWindowTitle(QStringLiteral("Editace html"));
    auto* main = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    main->setMenuBar(menuBar);
    // The tool bar lives in a dock panel of an inner main window, so that its arrangement is kept in
    // dock.ini.
    auto* host = new QMainWindow(this);
    host->setWindowFlags(Qt::Widget);
    auto* toolBar = new QToolBar(QStringLiteral("Editace HTML"), host);
    toolBar->setObjectName(QStringLiteral("ATBedithtml"));
    DPedithtml = new TDockPanel(QStringLiteral("DPedithtml"), host, QStringLiteral("edithtml"));
    DPedithtml->AddToolBar(toolBar);
    PC = new QTabWidget(host);
    PC->setObjectName(QStringLiteral("PC"));
    TSeditace = new QWidget;
    TSnahled = new QWidget;
    PC->addTab(TSeditace, QStringLiteral("Editace"));
    PC->addTab(TSnahled, QStringLiteral("Náhled"));
    host->setCentralWidget(PC);
    main->addWidget(host, 1);
    auto* editLayout = new QHBoxLayout(TSeditace);
    Editor = new QPlainTextEdit(TSeditace);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setTabStopDistance(3 * Editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    new HtmlHighlighter(Editor->document());
    editLayout->addWidget(Editor, 3);
    auto* side = new QVBoxLayout;
    const char* const lists[] = {"Tagy programu", "Tagy html", "Speciální tagy programu"};
    const int order[] = {0, 1, 2};
    for (int i : order) {
        auto* b = new QPushButton(QString::fromUtf8(lists[i]), TSeditace);
        connect(b, &QPushButton::clicked, this, [this, i] { LoadTagList(i); });
        side->addWidget(b);
    }
    LB = new QListWidget(TSeditace);
    LB->setObjectName(QStringLiteral("LB"));
    connect(LB, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LBItemClick(LB->row(item)); });
    side->addWidget(LB, 1);
    editLayout->addLayout(side, 1);
    auto* previewLayout = new QVBoxLayout(TSnahled);
    WBnahled = EmbeddedBrowser::Create(TSnahled);
    previewLayout->addWidget(WBnahled);

    auto* statusBar = new QStatusBar(this);
    for (int i = 0; i < 8; ++i) {
        auto* panel = new QLabel(statusBar);
        Status << panel;
        statusBar->addWidget(panel, i == 4 ? 1 : 0);
    }
    main->addWidget(statusBar);

    auto action = [this](const QString& name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
        return a;
    };
    Anova = action(QStringLiteral("Anova"), QStringLiteral("Nová"), QKeySequence(QStringLiteral("Ctrl+N")));
    Aotevrit =
        action(QStringLiteral("Aotevrit"), QStringLiteral("Otevřít"), QKeySequence(QStringLiteral("Ctrl+O")));
    Aulozit =
        action(QStringLiteral("Aulozit"), QStringLiteral("Uložit"), QKeySequence(QStringLiteral("Ctrl+S")));
    Aulozitkjako = action(QStringLiteral("Aulozitkjako"), QStringLiteral("Uložit jako"), {});
    Akonec = action(QStringLiteral("Akonec"), QStringLiteral("Konec"), {});
    Akonec->setToolTip(QStringLiteral("Ukončit program"));
    Azpet = action(QStringLiteral("Azpet"), QStringLiteral("Zpět"), QKeySequence(QStringLiteral("Ctrl+Z")));
    Avpred =
        action(QStringLiteral("Avpred"), QStringLiteral("Vpřed"), QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
    Avyjmout =
        action(QStringLiteral("Avyjmout"), QStringLiteral("Výjmout"), QKeySequence(QStringLiteral("Ctrl+X")));
    Akopirovat = action(QStringLiteral("Akopirovat"), QStringLiteral("Kopírovat"),
                        QKeySequence(QStringLiteral("Ctrl+C")));
    Avlozit =
        action(QStringLiteral("Avlozit"), QStringLiteral("Vložit"), QKeySequence(QStringLiteral("Ctrl+V")));
    Asmazat =
        action(QStringLiteral("Asmazat"), QStringLiteral("Smazat"), QKeySequence(QStringLiteral("Ctrl+D")));
    Avse =
        action(QStringLiteral("Avse"), QStringLiteral("Označit vše"), QKeySequence(QStringLiteral("Ctrl+A")));
    Anajit =
        action(QStringLiteral("Anajit"), QStringLiteral("Najít"), QKeySequence(QStringLiteral("Ctrl+F")));
    Anahradit = action(QStringLiteral("Anahradit"), QStringLiteral("Nahradit"),
                       QKeySequence(QStringLiteral("Ctrl+R")));

    QMenu* file = menuBar->addMenu(QStringLiteral("Soubor"));
    file->addActions({Anova, Aotevrit, Aulozit, Aulozitkjako, Akonec});
    MenuEdit = menuBar->addMenu(QStringLiteral("Editovat"));
    MenuEdit->addActions({Azpet, Avpred});
    MenuEdit->addSeparator();
    MenuEdit->addActions({Avyjmout, Akopirovat, Avlozit, Asmazat, Avse});
    MenuFind = menuBar->addMenu(QStringLiteral("Najít"));
    MenuFind->addActions({Anajit, Anahradit});
    toolBar->addActions({Akonec, Aotevrit, Aulozit, Aulozitkjako, Anova, Azpet, Avpred, Avyjmout});
    toolBar->addSeparator();
    toolBar->addActions({Akopirovat, Avlozit, Asmazat, Avse, Anajit});
    toolBar->addSeparator();
    toolBar->addAction(Anahradit);

    connect(Anova, &QAction::triggered, this, [this] { AnovaExecute(); });
    connect(Aotevrit, &QAction::triggered, this, [this] { AotevritExecute(); });
    connect(Aulozit, &QAction::triggered, this, [this] { AulozitExecute(); });
    connect(Aulozitkjako, &QAction::triggered, this, [this] { AulozitkjakoExecute(); });
    connect(Akonec, &QAction::triggered, this, [this] { AkonecExecute(); });
    connect(Azpet, &QAction::triggered, Editor, &QPlainTextEdit::undo);
    connect(Avpred, &QAction::triggered, Editor, &QPlainTextEdit::redo);
    connect(Avyjmout, &QAction::triggered, Editor, &QPlainTextEdit::cut);
    connect(Akopirovat, &QAction::triggered, Editor, &QPlainTextEdit::copy);
    connect(Avlozit, &QAction::triggered, Editor, &QPlainTextEdit::paste);
    connect(Asmazat, &QAction::triggered, this, [this] { Editor->textCursor().removeSelectedText(); });
    connect(Avse, &QAction::triggered, this, [this] {
        Editor->selectAll();
        UpdateCommands();
    });
    connect(Anajit, &QAction::triggered, this, [this] { AnajitExecute(); });
    connect(Anahradit, &QAction::triggered, this, [this] { AnahraditExecute(); });
    connect(Editor, &QPlainTextEdit::textChanged, this, [this] {
        Modified = true;
        UpdateCommands();
    });
    for (auto signal :
         {&QPlainTextEdit::undoAvailable, &QPlainTextEdit::redoAvailable, &QPlainTextEdit::copyAvailable})
        connect(Editor, signal, this, [this] { UpdateCommands(); });
    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateStatusBar(); });
    connect(PC, &QTabWidget::currentChanged, this, [this](int page) { PCChange(page); });

    DPedithtml->IniFile = config.DockIniFile;
    DPedithtml->Persistent = !config.DockIniFile.isEmpty();
    DPedithtml->LoadLayout();

    if (!TemplateFile.isEmpty()) LoadFile(TemplateFile);
    Modified = false;
    UpdateCommands();
    LoadTagList(0);
}

QList<QPair<QString, QString>> TFedithtml::ParseSnippets(const QString& text) {
    QList<QPair<QString, QString>> out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const int at = int(line.indexOf(QLatin1String("$$")));
        if (at < 0) continue;
        out.append({line.left(at), line.mid(at + 2)});
    }
    return out;
}

void TFedithtml::LoadTagList(int which) {
    const QString file = which == 1   ? config.HtmlTagFile
                         : which == 2 ? config.SpecTagFile
                                      : config.TavrTagFile;
    LB->clear();
    InsertTexts.clear();
    bool ok = false;
    const QString text = TemplateEngine::ReadTemplateFile(file, &ok);
    if (!ok) {
        Status[0]->setText(QStringLiteral("Soubor %1 nelze přečíst").arg(QFileInfo(file).fileName()));
        return;
    }
    for (const auto& [caption, insert] : ParseSnippets(text)) {
        LB->addItem(caption);
        InsertTexts << insert;
    }
}

void TFedithtml::LBItemClick(int row) {
    if (row < 0 || row >= InsertTexts.size()) return;
    // Straight into the text: the user's clipboard stays as it was.
    Editor->textCursor().insertText(InsertTexts[row]);
    Editor->setFocus();
}

bool TFedithtml::LoadFile(const QString& file) {
    bool ok = false;
    const QString text = TemplateEngine::ReadTemplateFile(file, &ok);
    if (!ok) {
        Ui::Message(this, QStringLiteral("Soubor %1 nelze přečíst.").arg(file), MessageText(1),
                    Ui::Icon::Critical);
        return false;
    }
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Editor->setPlainText(plain);
    TemplateFile = file;
    Modified = false;
    UpdateCommands();
    return true;
}

bool TFedithtml::SaveTo(const QString& file) {
    QString text = Editor->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!TemplateEngine::WriteUtf8WithBom(file, text)) {
        Ui::Message(this, QStringLiteral("Soubor %1 nelze uložit.").arg(file), MessageText(1),
                    Ui::Icon::Critical);
        return false;
    }
    TemplateFile = file;
    Modified = false;
    UpdateCommands();
    return true;
}

bool TFedithtml::AskSaveChanges() {
    if (!Modified) return true;
    const auto answer = Ui::AskYesNo(this, MessageText(43), MessageText(1), true);
    if (answer == QMessageBox::Yes) return AulozitExecute();
    return answer == QMessageBox::No;
}

bool TFedithtml::AnovaExecute() {
    if (!AskSaveChanges()) return false;
    Editor->clear();
    TemplateFile.clear();
    Modified = false;
    UpdateCommands();
    return true;
}

bool TFedithtml::AotevritExecute() {
    if (!AskSaveChanges()) return false;
    const QString file = Ui::OpenFile(this, QStringLiteral("Otevřít"), config.LastHtmlOpenFolder,
                                      QStringLiteral("html (*.html);;htm (*.htm)"));
    if (file.isEmpty()) return false;
    config.LastHtmlOpenFolder = QFileInfo(file).absolutePath() + QLatin1Char('/');
    return LoadFile(file);
}

bool TFedithtml::AulozitExecute() {
    if (TemplateFile.isEmpty()) return AulozitkjakoExecute();
    return SaveTo(TemplateFile);
}

bool TFedithtml::AulozitkjakoExecute() {
    // A new text is offered where templates are opened from, never in the program's working folder.
    const QString folder =
        config.LastHtmlOpenFolder.isEmpty() ? config.DocumentsFolder : config.LastHtmlOpenFolder;
    const QString start =
        TemplateFile.isEmpty() ? QDir(folder).filePath(QStringLiteral("sablona.html")) : TemplateFile;
    const QString file = Ui::SaveFile(this, QStringLiteral("Uložit jako"), start,
                                      QStringLiteral("html (*.html);;htm (*.htm)"));
    if (file.isEmpty()) return false;
    return SaveTo(file);
}

void TFedithtml::AkonecExecute() {
    if (!AskSaveChanges()) return;
    closing_ = true;
    QDialog::reject();
}

void TFedithtml::reject() {
    AkonecExecute();
}

void TFedithtml::closeEvent(QCloseEvent* event) {
    if (!closing_ && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event);
}

void TFedithtml::AnajitExecute() {
    const QString text =
        Ui::InputText(this, QStringLiteral("Najít"), QStringLiteral("Hledaný text:"), lastFind_);
    if (text.isEmpty()) return;
    lastFind_ = text;
    if (!Editor->find(text))
        Ui::Message(this, MessageText(52), QStringLiteral("Najít"), Ui::Icon::Information);
}

void TFedithtml::AnahraditExecute() {
    const QString text =
        Ui::InputText(this, QStringLiteral("Nahradit"), QStringLiteral("Hledaný text:"), lastFind_);
    if (text.isEmpty()) return;
    const QString with =
        Ui::InputText(this, QStringLiteral("Nahradit"), QStringLiteral("Nahradit textem:"), QString());
    if (with.isNull()) return;
    lastFind_ = text;
    int count = 0;
    while (Editor->find(text)) {
        Editor->textCursor().insertText(with);
        ++count;
    }
    if (count == 0) Ui::Message(this, MessageText(52), QStringLiteral("Nahradit"), Ui::Icon::Information);
}

void TFedithtml::PCChange(int page) {
    if (page != PC->indexOf(TSnahled)) {
        MenuEdit->setEnabled(true);
        MenuFind->setEnabled(true);
        return;
    }
    if (TemplateFile.isEmpty()) {
        Ui::Message(this, MessageText(44), MessageText(1), Ui::Icon::Warning);
        return;
    }
    if (Modified && Ui::AskYesNo(this, MessageText(123), MessageText(1)) == QMessageBox::Yes)
        AulozitExecute();
    MenuEdit->setEnabled(false);
    MenuFind->setEnabled(false);
    config.HtmlExportFolder = config.TempFolder;
    config.PictureExportFolder = config.TempFolder;
    if (DbWindow && DbWindow->Pictures && DbWindow->UQfilm) {
        const QString id =
            DbWindow->UQfilm->RecNo() >= 0 ? DbWindow->UQfilm->Text(QStringLiteral("id")) : QString();
        DbWindow->Pictures->LoadFilmOutput(id);
        DbWindow->Pictures->RenderDetailTemplate(TemplateFile, PreviewFile, false, false);
    }
    WBnahled->Navigate(QUrl::fromLocalFile(PreviewFile));
}

void TFedithtml::UpdateCommands() {
    const bool selection = Editor->textCursor().hasSelection();
    Azpet->setEnabled(Editor->document()->isUndoAvailable());
    Avpred->setEnabled(Editor->document()->isRedoAvailable());
    Avyjmout->setEnabled(selection);
    Akopirovat->setEnabled(selection);
    Avlozit->setEnabled(Editor->canPaste());
    Avse->setEnabled(!Editor->document()->isEmpty());
    Aulozit->setEnabled(Modified);
    UpdateStatusBar();
}

void TFedithtml::UpdateStatusBar() {
    const QTextCursor c = Editor->textCursor();
    Status[1]->setText(QStringLiteral("%1: %2").arg(c.positionInBlock()).arg(c.blockNumber()));
    Status[2]->setText(MessageText(Editor->overwriteMode() ? 46 : 45));
    Status[3]->setText(Modified ? MessageText(47) : QString());
    Status[4]->setText(TemplateFile);
    Status[5]->setText(QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
}
