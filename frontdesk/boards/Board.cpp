/*
 * Common machinery of a board of status panels: a pool of reusable panels, one selection, lookup
 * of panels by code, and database reads that end in a tip instead of an exception. The derived
 * board supplies the codes, and a position in that list is also the position in the panel pool. A
 * click selects a panel, while a double-click or a typed number leads to the derived board's
 * OpenPanel.
 */
#include "Board.h"
#include "BoardEntry.h"
#include "BoardPanel.h"
#include "StatusColours.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "messages/StationMessage.h"
#include <QPushButton>

Board::Board(TFdm& fdm, PanelLook look, QString failedRead, QWidget* parent)
    : QWidget(parent), m_fdm(fdm), m_canvas(new QWidget), m_look(look), m_failedRead(std::move(failedRead))
{
}

BoardPanel* Board::Panel(int index) const
{
    // The limit is the number of codes, not the pool size, because the pool may still hold hidden
    // panels from a larger build.
    return index >= 0 && index < PanelCount() ? m_panels[index] : nullptr;
}

bool Board::Guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        TFWxts::ShowTip(m_failedRead.arg(e.message()), this);
        return false;
    }
}

BoardPanel* Board::PanelAt(int index)
{
    // Signals are connected once, at creation, so a reused panel does not report a click twice.
    // The caller still has to set the panel's index, which is what the signals carry.
    while (m_panels.size() <= index) {
        auto* panel = new BoardPanel(m_look.size, m_look.raisedMarker, m_canvas);
        if (m_look.border.isValid()) panel->SetBorderColour(m_look.border);
        connect(panel, &BoardPanel::Clicked, this, &Board::Select);
        connect(panel, &BoardPanel::DoubleClicked, this, &Board::OpenPanel);
        m_panels.append(panel);
    }
    return m_panels[index];
}

void Board::HideFrom(qsizetype count)
{
    for (qsizetype i = count; i < m_panels.size(); ++i) m_panels[i]->hide();
}

QList<int> Board::PanelsNamedIn(const QString& codes) const
{
    QList<int> named;
    const QStringList& own = Codes();
    for (int i = 0; i < PanelCount(); ++i)
        if (!own[i].isEmpty() && BarListHas(codes, own[i])) named << i;
    return named;
}

QHash<QString, int> Board::PanelsListedIn(const QString& codes) const
{
    QHash<QString, int> listed;
    for (int i : PanelsNamedIn(codes)) listed.insert(Codes()[i].toLower(), i);
    return listed;
}

void Board::ColourBusyElsewhere(const QList<int>& panels)
{
    for (int i : panels) m_panels[i]->SetColour(StatusColours.BusyElsewhere);
}

QPushButton* Board::FilterButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Call this before the codes are replaced: the selected panel is looked up against the current
// count, so with a shorter list it might not be found and would keep its mark.
void Board::ClearSelection()
{
    if (BoardPanel* p = SelectedPanel()) p->SetSelected(false);
    m_selected = -1;
}

void Board::Select(int index)
{
    if (index < 0 || index >= PanelCount()) return;
    ClearSelection();
    m_selected = index;
    m_panels[index]->SetSelected(true);
}

QString Board::SelectedCode() const
{
    return m_selected >= 0 && m_selected < PanelCount() ? Codes()[m_selected] : QString();
}

void Board::EntryEnter(BoardEntry* entry, const QString& emptyText)
{
    const QString typed = entry->text().trimmed();
    if (typed.isEmpty()) {
        TFWxts::ShowTip(emptyText, this);
        entry->clear();
        entry->setFocus();
        return;
    }
    const int index = FindTyped(typed);
    // The text was copied above, so the entry is emptied for the next number whether or not this
    // one is found.
    entry->clear();
    if (index >= 0) OpenPanel(index);
}
