/*
 * Shows the rooms of the station's area as coloured panels, with filter buttons that carry a count
 * per state and an entry for typing a room number. BuildRoomBoard reads the rooms and fills
 * parallel lists (code, tag, type, beds, status) whose shared index is also the panel index;
 * RefreshRooms and MarkBusyElsewhere then change single entries in place. A double-click acts on
 * the stored status and emits a signal for opening the room or showing its order, so the work
 * itself is left to whoever is connected.
 */
#include "RoomBoard.h"
#include "BoardEntry.h"
#include "BoardPanel.h"
#include "BoardStyle.h"
#include "StatusColours.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "messages/StationMessage.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <algorithm>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QString LineBreak = QStringLiteral("\r");

// Room states with a filter button of their own, and the caption the count follows.
struct StateButton {
    int state;
    const char16_t* caption;
};
// The order must match the stateButtons arrays in the constructor and in UpdateRoomCounters, since
// both pair a button with its state by position.
constexpr StateButton StateButtons[] = {
    {RoomState::Free, u"空闲"},   {RoomState::Occupied, u"占用"}, {RoomState::Repair, u"维修"},
    {RoomState::Booked, u"预订"}, {RoomState::Dirty, u"脏房"},    {RoomState::Special, u"特殊"},
};
}  // namespace

RoomBoard::RoomBoard(TFdm& fdm, QWidget* parent)
    : Board(fdm, {RoomPanelSize, true, ColourFromBgr(0x0000FF)}, tr("读取客房数据失败：%1"), parent)
{
    Butsyfj = FilterButton(QStringLiteral("Butsyfj"), QStringLiteral("所有(0)"));
    Butkxfj = FilterButton(QStringLiteral("Butkxfj"), QStringLiteral("空闲(0)"));
    Butzyfj = FilterButton(QStringLiteral("Butzyfj"), QStringLiteral("占用(0)"));
    Butwxfj = FilterButton(QStringLiteral("Butwxfj"), QStringLiteral("维修(0)"));
    Butydfj = FilterButton(QStringLiteral("Butydfj"), QStringLiteral("预订(0)"));
    Butzffj = FilterButton(QStringLiteral("Butzffj"), QStringLiteral("脏房(0)"));
    Buttsfj = FilterButton(QStringLiteral("Buttsfj"), QStringLiteral("特殊(0)"));
    QPushButton* stateButtons[] = {Butkxfj, Butzyfj, Butwxfj, Butydfj, Butzffj, Buttsfj};
    for (size_t i = 0; i < std::size(StateButtons); ++i) {
        QPushButton* b = stateButtons[i];
        PaintFilterButton(b, RoomStateColour(StateButtons[i].state));
        const int state = StateButtons[i].state;
        connect(b, &QPushButton::clicked, this, [this, state] { BuildRoomBoard(state); });
    }
    connect(Butsyfj, &QPushButton::clicked, this, [this] { BuildRoomBoard(-1); });

    RzEdit2 = new BoardEntry(RoomEntryCommandChars, this);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    RzEdit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    RzEdit2->setPlaceholderText(QStringLiteral("房号"));
    connect(RzEdit2, &BoardEntry::EnterPressed, this, &RoomBoard::RoomEntryEnter);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    m_canvas->setObjectName(QStringLiteral("RoomCanvas"));
    // The scroll area takes ownership of the canvas, which the base class created without a
    // parent.
    ScrollBox2->setWidget(m_canvas);
    ScrollBox2->setWidgetResizable(false);
    ScrollBox2->viewport()->installEventFilter(this);

    auto* filters = new QHBoxLayout;
    for (QPushButton* b : {Butsyfj, Butkxfj, Butzyfj, Butwxfj, Butydfj, Butzffj, Buttsfj}) filters->addWidget(b);
    filters->addStretch(1);
    filters->addWidget(RzEdit2);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(filters);
    all->addWidget(ScrollBox2, 1);
}

// Occupied: room, blanks, tag, then the type; otherwise room and type.
QString RoomBoard::Caption(int index, const QString& blanks) const
{
    // Everything comes from the parallel lists, so an entry's tag, type, beds and status must be
    // stored before its caption is asked for.
    QString caption = RoomCodes[index];
    if (RoomStatuses[index] == RoomState::Occupied) caption += blanks + RoomTags[index];
    caption += LineBreak + RoomTypeNames[index];
    if (m_bedsInCaption) caption += LineBreak + RoomBeds[index] + QStringLiteral("人间");
    return caption;
}

bool RoomBoard::BuildRoomBoard(int status)
{
    {
        BusyBuild busy(ScrollBox2);
        QVector<RoomBoardRow> rows;
        // The read comes before anything is cleared, so after a failure the previous rooms and
        // selection are still there.
        if (!Guarded([&] { rows = ReadRoomBoardRows(m_fdm, m_areaCode, status); })) return false;
        // Has to precede the clearing of RoomCodes, because the selected panel is found only while
        // its index is within the current count.
        ClearSelection();
        RoomCodes.clear();
        RoomTags.clear();
        RoomTypeNames.clear();
        RoomBeds.clear();
        RoomStatuses.clear();
        for (int i = 0; i < rows.size(); ++i) {
            const RoomBoardRow& r = rows[i];
            RoomCodes << r.Code;
            RoomTags << r.Tag;
            RoomTypeNames << r.TypeName;
            RoomBeds << r.Beds;
            RoomStatuses << r.Status;
            BoardPanel* panel = PanelAt(i);
            panel->SetIndex(i);
            panel->SetCaption(Caption(i, QStringLiteral(" ")));
            panel->SetHint(r.Remark, true);
            panel->SetColour(RoomStateColour(r.Status));
            panel->SetSelected(false);
            panel->show();
        }
        HideFrom(rows.size());
        LayoutPanels();
    }
    // The block above has ended by now, so the scroll area is visible again and the cursor
    // released before the counts are read.
    return UpdateRoomCounters();
}

void RoomBoard::LayoutPanels()
{
    const int stepX = RoomPanelSize.width() + PanelGap;
    const int stepY = RoomPanelSize.height() + PanelGap;
    // A viewport 640 wide gives 640 / 100 - 1 = 5 columns. Giving up one column leaves room for
    // the gaps, and the minimum of 1 keeps a narrow viewport from causing a division by zero
    // below.
    const int columns = std::max(1, ScrollBox2->viewport()->width() / RoomPanelSize.width() - 1);
    const int n = PanelCount();
    for (int i = 0; i < n; ++i)
        m_panels[i]->move(PanelGap + (i % columns) * stepX, PanelGap + (i / columns) * stepY);
    // Rounds up: 11 panels in 5 columns need 3 rows, which makes the canvas 2 + 3 * 62 = 188 high.
    // Without panels it shrinks to 2 by 2.
    const int rows = (n + columns - 1) / columns;
    m_canvas->resize(PanelGap + std::min(n, columns) * stepX, PanelGap + rows * stepY);
}

bool RoomBoard::eventFilter(QObject* watched, QEvent* event)
{
    // The column count depends on the viewport's width, so each resize lays the panels out again;
    // the event is then passed on as usual.
    if (watched == ScrollBox2->viewport() && event->type() == QEvent::Resize) LayoutPanels();
    return QWidget::eventFilter(watched, event);
}

// Counts come from a query over the area rather than from the panels, so they stay complete while
// a filter is active. The total adds up all states returned, including any without a button, and a
// state missing from the result shows 0. A failed read leaves the old captions.
bool RoomBoard::UpdateRoomCounters()
{
    QMap<int, int> counts;
    if (!Guarded([&] { counts = ReadRoomStateCounts(m_fdm, m_areaCode); })) return false;
    int total = 0;
    for (int n : counts) total += n;
    Butsyfj->setText(QStringLiteral("所有(%1)").arg(total));
    QPushButton* stateButtons[] = {Butkxfj, Butzyfj, Butwxfj, Butydfj, Butzffj, Buttsfj};
    for (size_t i = 0; i < std::size(StateButtons); ++i)
        stateButtons[i]->setText(QStringLiteral("%1(%2)")
                                     .arg(QString::fromUtf16(StateButtons[i].caption))
                                     .arg(counts.value(StateButtons[i].state)));
    return true;
}

// Updates the named rooms where they stand and ignores codes that are not on the board. Panels are
// neither added, moved nor removed, so a room whose state no longer fits the chosen filter stays
// until the next build.
bool RoomBoard::RefreshRooms(const QString& codes)
{
    const QHash<QString, int> named = PanelsListedIn(codes);
    QStringList wanted;
    QList<int> listed = named.values();
    // The hash returns its values in no fixed order; sorting makes the query ask for the rooms in
    // board order.
    std::sort(listed.begin(), listed.end());
    for (int i : listed) wanted << RoomCodes[i];
    if (!wanted.isEmpty()) {
        QVector<RoomBoardRow> rows;
        if (!Guarded([&] { rows = ReadRoomRowsByCode(m_fdm, wanted); })) return false;
        for (const RoomBoardRow& r : rows) {
            // The keys of the hash are lower-case, so the row's code has to be lowered as well to
            // be found.
            const int i = named.value(r.Code.toLower(), -1);
            if (i < 0) continue;
            RoomTags[i] = r.Tag;
            RoomBeds[i] = r.Beds;
            // Values outside 1 to 7 count as free: 0 or 8 becomes Free, 7 is kept.
            RoomStatuses[i] = r.Status >= 1 && r.Status <= 7 ? r.Status : RoomState::Free;
            BoardPanel* panel = m_panels[i];
            panel->SetHint(r.Remark, true);
            panel->SetColour(RoomStateColour(RoomStatuses[i]));
            // Set last, because the caption is composed from the tag, beds and status just stored.
            panel->SetCaption(Caption(i, QStringLiteral("  ")));
        }
    }
    return UpdateRoomCounters();
}

// Changes only this board's copy of the status and the colour; nothing is written to the database,
// and the next build or refresh of the room replaces the mark.
void RoomBoard::MarkBusyElsewhere(const QString& codes)
{
    const QList<int> busy = PanelsNamedIn(codes);
    for (int i : busy) RoomStatuses[i] = RoomState::BusyElsewhere;
    ColourBusyElsewhere(busy);
}

bool RoomBoard::RoomActionGate(const QString& /*roomCode*/) const
{
    return true;
}

int RoomBoard::FindRoom(const QString& code) const
{
    const QString typed = code.trimmed();
    if (typed.isEmpty()) return -1;
    // Ignores case and returns the first match, or -1 when there is none.
    for (int i = 0; i < PanelCount(); ++i)
        if (RoomCodes[i].compare(typed, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void RoomBoard::SelectRoom(int index)
{
    Select(index);
}

// Carries the typed number and the selection over to the new room. Call it once RoomCodes holds
// the new code: if FindRoom does not find it, Select ignores the -1 and no room remains selected.
void RoomBoard::FollowRoomChange(const QString& oldRoom, const QString& newRoom)
{
    if (RzEdit2->text().trimmed() == oldRoom.trimmed()) RzEdit2->setText(newRoom.trimmed());
    if (m_selected < 0 || SelectedRoomCode() != oldRoom.trimmed()) return;
    ClearSelection();
    SelectRoom(FindRoom(newRoom));
}

void RoomBoard::RoomDoubleClick(int index)
{
    if (index < 0 || index >= PanelCount()) return;
    SelectRoom(index);
    const QString room = RoomCodes[index];
    // The status is the one stored by the last build or refresh and is not read again here.
    switch (RoomStatuses[index]) {
    case RoomState::Occupied: {
        QString stayTag;
        // The tag is read afresh instead of taken from RoomTags, and a failed read shows its tip
        // and emits nothing.
        if (Guarded([&] { stayTag = ReadRoomStayTag(m_fdm, room); })) emit RoomOrderRequested(room, stayTag);
        return;
    }
    case RoomState::Repair:
        TFWxts::ShowTip(QStringLiteral("该手牌号正在被维修！"), this);
        RzEdit2->setFocus();
        return;
    // These rooms are selected but open nothing.
    case RoomState::Booked:
    case RoomState::Special:
        return;
    // Free and dirty rooms both arrive here, along with any status not listed above.
    default:
        emit RoomOpeningRequested(room, RoomTypeNames[index]);
    }
}

void RoomBoard::RoomEntryEnter()
{
    EntryEnter(RzEdit2, QStringLiteral("请输入正确的房号！"));
}
