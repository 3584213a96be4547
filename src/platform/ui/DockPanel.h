#pragma once
// A dock panel: the tool bars of one tool-bar area of a main window, whose arrangement (which bar is shown,
// in which row and at which place in the row) is kept in a section of dock.ini. Our own keys, per tool bar:
//   <bar>_visible=1|0, <bar>_row=<row from 0>, <bar>_pos=<place in the row from 0>
// A bar that the section does not name keeps its place after the named ones and its visibility.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QMainWindow;
class QToolBar;

class TDockPanel : public QObject {
    Q_OBJECT
public:
    // The panel is a child of its host; its object name is the panel's name (DPmain, DPfilm ...).
    TDockPanel(const QString& name, QMainWindow* host, const QString& section,
               Qt::ToolBarArea area = Qt::TopToolBarArea);

    // The bars of the panel, in design order; each is put into the panel.
    void AddToolBar(QToolBar* bar, bool breakBefore = false);
    const QList<QToolBar*>& ToolBars() const { return bars_; }
    QMainWindow* Host() const { return host_; }
    QString Section;
    QString IniFile;
    bool Persistent = false;

    // Writes the arrangement into the panel's section of IniFile (when persistent).
    void SaveLayout() const;
    // Arranges the bars by the section of IniFile; false (nothing changed) when the file has no such section.
    bool LoadLayout();
    // Brings floating bars and bars dragged elsewhere back into the panel.
    void DockBack();

protected:
    // A persistent panel keeps its layout when its window closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* host_;
    Qt::ToolBarArea area_;
    QList<QToolBar*> bars_;
    // The last known row and place of each bar: a hidden bar has no geometry to read them from.
    mutable QHash<const QToolBar*, QPair<int, int>> known_;
};
