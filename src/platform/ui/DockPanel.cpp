/*
 * Arranges the tool bars of one main window area and keeps the arrangement in an ini section.
 * AddToolBar registers the bars, and their order serves as the tie-break between equal places.
 * SaveLayout reads rows from the bars' geometry, LoadLayout rebuilds the area from the file, and
 * both leave the result in known_, from which a hidden bar's place is taken. The bars and IniFile
 * have to be set before either call can do its work.
 */
#include "platform/ui/DockPanel.h"

#include "platform/Ini.h"

#include <QEvent>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>

TDockPanel::TDockPanel(const QString& name, QMainWindow* host, const QString& section, Qt::ToolBarArea area)
    : QObject(host), Section(section), host_(host), area_(area) {
    setObjectName(name);
    host->installEventFilter(this);
}

// Runs before the host handles the event itself; returning false lets the close go on to the host.
bool TDockPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Close && Persistent) SaveLayout();
    return false;
}

// The place follows from the bar added before: after one at row 0, place 1, the new bar gets row
// 0, place 2, or row 1, place 0 with a break.
void TDockPanel::AddToolBar(QToolBar* bar, bool breakBefore) {
    int row = 0, pos = 0;
    if (!bars_.isEmpty()) {
        const auto last = known_.value(bars_.last());
        row = last.first + (breakBefore ? 1 : 0);
        pos = breakBefore ? 0 : last.second + 1;
    }
    // The break has to go in before the bar, since it makes the next bar added start a new row.
    if (breakBefore && !bars_.isEmpty()) host_->addToolBarBreak(area_);
    host_->addToolBar(area_, bar);
    bars_.append(bar);
    known_[bar] = qMakePair(row, pos);
}

namespace {
struct Place {
    QToolBar* bar;
    int row;
    int pos;
    int design; // index in design order, the tie-break
};

// Rows and places as the host lays the bars out now: bars of one row share a top edge (left to right), rows
// go top to bottom. Bars outside the panel's area are left out.
QList<Place> CurrentPlaces(QMainWindow* host, Qt::ToolBarArea area, const QList<QToolBar*>& bars) {
    QList<Place> places;
    for (int i = 0; i < bars.size(); ++i)
        if (host->toolBarArea(bars[i]) == area && !bars[i]->isFloating() && !bars[i]->isHidden())
            places.append({bars[i], 0, 0, i});
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        const QRect ga = a.bar->geometry(), gb = b.bar->geometry();
        if (ga.top() != gb.top()) return ga.top() < gb.top();
        return ga.left() < gb.left();
    });
    int row = -1, pos = 0, lastTop = INT_MIN;
    for (Place& p : places) {
        const int top = p.bar->geometry().top();
        // Tops of 0, 0 and 30 give the places (0,0), (0,1) and (1,0). Asking for the break as well
        // keeps rows apart even when their tops are equal.
        if (row < 0 || top != lastTop || host->toolBarBreak(p.bar)) {
            ++row;
            pos = 0;
            lastTop = top;
        }
        p.row = row;
        p.pos = pos++;
    }
    return places;
}
} // namespace

void TDockPanel::SaveLayout() const {
    if (!Persistent || IniFile.isEmpty()) return;
    ::IniFile ini(IniFile);
    // Drops the keys of bars that are not written below, such as a floating one; the next load
    // places those after the named bars.
    ini.EraseSection(Section);
    // Shown bars are where the host lays them out; a hidden one goes back to the row and place it had.
    const QList<Place> shown = CurrentPlaces(host_, area_, bars_);
    QList<QList<Place>> rows;
    for (const Place& p : shown) {
        while (rows.size() <= p.row)
            rows.append(QList<Place>());
        rows[p.row].append(p);
    }
    for (int i = 0; i < bars_.size(); ++i) {
        if (!bars_[i]->isHidden() || host_->toolBarArea(bars_[i]) != area_) continue;
        const auto k = known_.value(bars_[i]);
        while (rows.size() <= k.first)
            rows.append(QList<Place>());
        QList<Place>& row = rows[k.first];
        // The place is cut to the row's present length: place 3 in a row of two bars becomes 2,
        // the end of the row.
        row.insert(qBound(0, k.second, int(row.size())), Place{bars_[i], k.first, 0, i});
    }
    QList<Place> places;
    for (int r = 0, out = 0; r < rows.size(); ++r) {
        // Rows without bars are dropped and the rest closed up, so rows 0 and 2 are written as 0
        // and 1.
        if (rows[r].isEmpty()) continue;
        for (int pos = 0; pos < rows[r].size(); ++pos) {
            Place p = rows[r][pos];
            p.row = out;
            p.pos = pos;
            known_[p.bar] = qMakePair(p.row, p.pos);
            places.append(p);
        }
        ++out;
    }
    for (const Place& p : places) {
        const QString name = p.bar->objectName();
        // A hidden bar is "visible" to the host only when the host itself is shown; ask the bar's own flag.
        ini.WriteBool(Section, name + QStringLiteral("_visible"), !p.bar->isHidden());
        ini.WriteInteger(Section, name + QStringLiteral("_row"), p.row);
        ini.WriteInteger(Section, name + QStringLiteral("_pos"), p.pos);
    }
    ini.UpdateFile();
}

bool TDockPanel::LoadLayout() {
    ::IniFile ini(IniFile);
    if (IniFile.isEmpty() || !ini.SectionExists(Section)) return false;
    QList<Place> places;
    for (int i = 0; i < bars_.size(); ++i) {
        const QString name = bars_[i]->objectName();
        const bool known = ini.ValueExists(Section, name + QStringLiteral("_row"));
        // Without a saved row a bar gets the largest one and so sorts behind the named bars.
        places.append({bars_[i], known ? ini.ReadInteger(Section, name + QStringLiteral("_row"), 0) : INT_MAX,
                       ini.ReadInteger(Section, name + QStringLiteral("_pos"), i), i});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.pos != b.pos) return a.pos < b.pos;
        return a.design < b.design;
    });
    // Has to be read before the bars are removed below; indexed in design order, as Place::design
    // is.
    QList<bool> wasShown;
    for (QToolBar* bar : bars_)
        wasShown.append(!bar->isHidden());
    for (QToolBar* bar : bars_) {
        host_->removeToolBarBreak(bar);
        host_->removeToolBar(bar);
    }
    int lastRow = INT_MIN, row = -1, pos = 0;
    for (const Place& p : places) {
        // No break goes before the first bar, which INT_MIN marks. Saved rows 0 and 3 become 0 and
        // 1 in known_.
        if (lastRow != INT_MIN && p.row != lastRow) host_->addToolBarBreak(area_);
        if (p.row != lastRow) {
            ++row;
            pos = 0;
        }
        lastRow = p.row;
        known_[p.bar] = qMakePair(row, pos++);
        host_->addToolBar(area_, p.bar);
        const QString key = p.bar->objectName() + QStringLiteral("_visible");
        // removeToolBar hides the bar; it comes back as the file says, or as it was.
        p.bar->setVisible(ini.ValueExists(Section, key) ? ini.ReadBool(Section, key, true)
                                                        : wasShown[p.design]);
    }
    return true;
}

// A bar brought back is added anew to the area, not put at its place in known_. Its visibility is
// read before and set again after, so docking does not change it.
void TDockPanel::DockBack() {
    for (QToolBar* bar : bars_) {
        if (host_->toolBarArea(bar) == area_ && !bar->isFloating()) continue;
        const bool visible = !bar->isHidden();
        host_->addToolBar(area_, bar);
        bar->setVisible(visible);
    }
}
