// The main window's boards: rebuilds, refreshes, and what a double-click on a panel opens.
#include "TFmain.h"
#include "app/RunModal.h"
#include "boards/RoomBoard.h"
#include "boards/TagBoard.h"
#include "booking/TagIssue.h"
#include "dialogs/TFWxts.h"
#include "messages/StationMessage.h"
#include "rooms/TFkfdj.h"
#include "tags/TFspff.h"
#include <QTabWidget>

// The kind is taken from the board at each call, so a change of state filter keeps the selected
// kind. A call before the station is read is dropped, not queued.
void TFmain::BuildTagBoard(int status)
{
    if (m_stationRead) HandTagBoard->BuildTagBoard(HandTagBoard->CurrentKind(), status);
}

void TFmain::BuildRoomBoard(int status)
{
    if (m_stationRead) GuestRoomBoard->BuildRoomBoard(status);
}

void TFmain::RefreshTags(const QString& codes)
{
    if (m_stationRead) HandTagBoard->RefreshTags(codes);
}

void TFmain::RefreshRooms(const QString& codes)
{
    if (m_stationRead) GuestRoomBoard->RefreshRooms(codes);
}

// Not held back by m_stationRead as the refreshes are. Both boards get the whole list, whichever
// page is shown.
void TFmain::MarkBusyElsewhere(const QString& codes)
{
    HandTagBoard->MarkBusyElsewhere(codes);
    GuestRoomBoard->MarkBusyElsewhere(codes);
}

void TFmain::ReadTheRestoredSite()
{
    BuildTagBoard(-1);
    BuildRoomBoard(-1);
}

void TFmain::RzPageControl1Change(int index)
{
    // Compared by widget, not by number, so the order of the pages does not matter here. Whatever
    // is not TabSheet1 rebuilds the room board.
    if (RzPageControl1->widget(index) == TabSheet1)
        BuildTagBoard(-1);
    else
        BuildRoomBoard(-1);
}

void TFmain::DirectIssue(const QString& tag)
{
    // A tag issued from the tag page has no room; the "*" replaces a room that OpenRoomOrder may
    // have left in CurrentRoom.
    CurrentRoom = QStringLiteral("*");
    const BookingContext context{OperatorCode, AreaCode, StockKeeping};
    const BookingResult result = DirectIssueTag(m_fdm, context, tag);
    const QString codes = BarList(tag);
    if (!result) {
        if (!result.error.isEmpty()) qWarning("direct issue of %s: %s", qPrintable(tag), qPrintable(result.error));
        TFWxts::ShowTip(result.message, this);
        RefreshTags(codes);  // another station may have taken the tag meanwhile
        return;
    }
    // The tag is issued by now, so a failed send is only logged and nothing is taken back.
    RefreshTags(codes);
    if (!SendTagsChanged(codes)) qWarning("station messages: %s", qPrintable(m_messenger->ErrorText()));
}

void TFmain::OpenIssueDialog(const QString& tag)
{
    CurrentRoom = QStringLiteral("*");
    RunModal<TFspff>(TagDialogDesk(), tag, this);
}

void TFmain::OpenOrderWindow(const QString& tag)
{
    CurrentRoom = QStringLiteral("*");
    SelectedMainTag = tag;
    RunOrderWindow(tag);
}

void TFmain::OpenRoomOrder(const QString& room, const QString& stayTag)
{
    // Both selections are set before the window runs, because RunOrderWindow passes on the tag but
    // sets neither of them.
    CurrentRoom = room;
    SelectedMainTag = stayTag;
    RunOrderWindow(stayTag);
}

void TFmain::OpenRoomOpening(const QString& room, const QString& typeName)
{
    RunModal<TFkfdj>(RoomDialogDesk(), room, typeName, this);
}
