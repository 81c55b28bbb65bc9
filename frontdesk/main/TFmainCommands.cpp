// The main window's commands: buttons, menus, keys and the three timers.
#include "app/RunModal.h"
#include "dialogs/AskOrTell.h"
#include "app/WaitCursor.h"
#include "TFmain.h"
#include "MainWindowReads.h"
#include "boards/RoomBoard.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include "billmod/TFwtd.h"
#include "checkout/TFsfjz.h"
#include "orders/LineTransfer.h"
#include "orders/TFzjxf.h"
#include "orders/TransferSlips.h"
#include "takeout/TFwmgl.h"
#include "commands/BoardRefreshRequest.h"
#include "commands/CommandGate.h"
#include "commands/EmptyGroupRelease.h"
#include "commands/MainKeyMap.h"
#include "commands/WarningPanel.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "handover/TFczyjb.h"
#include "members/TFhycz.h"
#include "queries/TFqtxfcx.h"
#include "members/TFhyfk.h"
#include "members/TFhygl.h"
#include "slips/PdmRep.h"
#include "rooms/RoomBuyOut.h"
#include "rooms/RoomCheckOut.h"
#include "rooms/TFfjyd.h"
#include "rooms/TFghkf.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "rooms/TFkfqr.h"
#include "rooms/TFyfkgl.h"
#include "rooms/TFkfzjsp.h"
#include "rooms/TFkfztgl.h"
#include "rooms/TFqxkf.h"
#include "tags/TFghsp.h"
#include "tags/TagForm.h"
#include "tags/TFhbsp.h"
#include "tags/TFlhfp.h"
#include "tags/TFspjs.h"
#include "tags/TFspxx.h"
#include "tags/TFtsp.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {
// Shown by both issuing commands, RzBitBtn1Click and RzBitBtn11Click, when the station lacks the
// sy_fp flag.
const QString NoIssueAtStationText = QStringLiteral("该收银点不能进行发牌！");
}  // namespace

// Binds the buttons and menu items to their commands by objectName. The controls must exist before
// this runs: Button and MenuItem answer nullptr for an unknown name, and Qt then only logs a
// warning and leaves that command unconnected.
void TFmain::ConnectCommands()
{
    // Takes a member function or a lambda alike. With this window as the context object, Qt drops
    // the connection when the window is destroyed, so no lambda runs on a dead window.
    auto onClick = [this](const char* name, auto&& action) {
        connect(Button(QLatin1String(name)), &QPushButton::clicked, this, std::forward<decltype(action)>(action));
    };
    auto onMenu = [this](const char* name, auto&& action) {
        connect(MenuItem(QLatin1String(name)), &QAction::triggered, this, std::forward<decltype(action)>(action));
    };

    // Tag page.
    onClick("RzBitBtn1", &TFmain::RzBitBtn1Click);
    onClick("RzBitBtn11", &TFmain::RzBitBtn11Click);
    onClick("RzBitBtn3", &TFmain::RzBitBtn3Click);
    // The desk is built anew at each click, here and for the other dialogs, so nothing has to be
    // kept up to date between clicks.
    onClick("RzBitBtn4", [this] { RunModal<TFhbsp>(TagDialogDesk(), this); });
    onClick("RzBitBtn2", [this] { RunModal<TFspxx>(TagDialogDesk(), this); });
    onClick("RzBitBtn5", [this] { RunModal<TFghsp>(TagDialogDesk(), this); });
    onClick("RzBitBtn6", [this] { RunModal<TFtsp>(TagDialogDesk(), this); });
    onClick("RzBitBtn14", &TFmain::RzBitBtn14Click);
    onClick("RzBitBtn8", [this] { RunModal<TFqtxfcx>(m_fdm, this); });
    onClick("RzBitBtn9", &TFmain::OpenProblemBills);
    onClick("RzBitBtn10", &TFmain::RzBitBtn10Click);
    onClick("RzBitBtn7", [this] {
        RunModal<TFwmgl>(TakeoutDesk{m_fdm, static_cast<LoginState&>(*this), [this] { OpenCashDrawer(); }}, this);
    });
    onClick("RzBitBtn12", &TFmain::RzBitBtn12Click);
    onClick("RzBitBtn15", [this] { RunModal<TFhygl>(MemberWindowHost(), this); });
    onClick("RzBitBtn17", &TFmain::RzBitBtn17Click);
    onMenu("MenuItem1", &TFmain::MenuItem1Click);
    onMenu("MenuItem3", &TFmain::MenuItem3Click);
    onMenu("MenuItem4", &TFmain::MenuItem4Click);

    // Room page. The commands that take a room pick it first: the room, when its action is
    // granted; else empty.
    const auto pickedAndGranted = [this](bool dropUnoccupied = false) {
        // The gate is asked about the room finally picked, whether it was typed, selected or
        // confirmed in the prompt. A cancelled prompt and a refused action both come back as an
        // empty string, so callers need a single test.
        const QString room = PickRoom(false, dropUnoccupied);
        return !room.isEmpty() && GuestRoomBoard->RoomActionGate(room) ? room : QString();
    };
    onClick("RzBitBtn26", &TFmain::RzBitBtn26Click);
    onClick("RzBitBtn32", &TFmain::RzBitBtn32Click);
    onClick("RzBitBtn28", &TFmain::RzBitBtn28Click);
    // pickedAndGranted is captured by value because it is a local of ConnectCommands, which has
    // long returned when the click arrives.
    onClick("RzBitBtn29", [this, pickedAndGranted] {
        const QString oldRoom = pickedAndGranted();
        if (oldRoom.isEmpty()) return;
        const QString moved =
            RunModalFor<TFghkf>([](TFghkf& w) { return w.MovedTo; }, RoomDialogDesk(), oldRoom, this);
        // The next click command acts on the guest's new room, not on the room just freed.
        if (!moved.isEmpty()) GuestRoomBoard->FollowRoomChange(oldRoom, moved);
    });
    onClick("RzBitBtn27", [this, pickedAndGranted] {
        const QString room = pickedAndGranted();
        if (!room.isEmpty()) RunModal<TFqxkf>(RoomDialogDesk(), room, this);
    });
    onClick("RzBitBtn30", [this, pickedAndGranted] {
        // With true, a typed or selected room that is not occupied is dropped and the room prompt
        // opens instead of the command stopping.
        const QString room = pickedAndGranted(true);
        if (!room.isEmpty()) RunModal<TFkfzjsp>(RoomDialogDesk(), room, this);
    });
    onClick("RzBitBtn31", &TFmain::RzBitBtn31Click);
    onClick("RzBitBtn40", &TFmain::RzBitBtn40Click);
    onClick("RzBitBtn33", &TFmain::RzBitBtn33Click);
    onClick("RzBitBtn35", [this] {
        // Opens without a picked room too: with no panel selected the index is negative and the
        // window gets an empty room code. PickRoom is not used, so neither the typed number nor
        // the prompt plays a part.
        RunModal<TFkfztgl>(RoomDialogDesk(), GuestRoomBoard->SelectedRoomIndex() >= 0 ? GuestRoomBoard->SelectedRoomCode() : QString(), this);
    });
    onClick("RzBitBtn41", [this] { RunModal<TFfjyd>(RoomDialogDesk(), this); });
    const auto roomHistory = [this] {
        RunModal<TFkfkfls>(m_fdm, OperatorCode, RoomDialogDesk().printJob, RoomHistoryOrder::ByTime, this);
    };
    onClick("RzBitBtn36", roomHistory);
    onMenu("N15", roomHistory);
    onClick("RzBitBtn38", &TFmain::RzBitBtn38Click);

    // Main menu.
    onMenu("N22", &TFmain::OpenProblemBills);
    onMenu("N33", [this] { RzPageControl1->setCurrentWidget(TabSheet1); });
    onMenu("N34", [this] { RzPageControl1->setCurrentWidget(TabSheet2); });
}

// The hooks are evaluated when a key arrives, not here, so they follow the page shown and the
// reader setting of that moment. The filter sits on qApp and therefore sees the events of the
// whole application, dialogs included, before their receivers do.
void TFmain::InstallKeyMap()
{
    MainKeyHooks hooks;
    hooks.tagPageShown = [this] { return TagPageShown(); };
    hooks.focusEntry = [this] { (TagPageShown() ? RzEdit1 : RzEdit2)->setFocus(); };
    hooks.switchPage = [this] { RzPageControl1->setCurrentWidget(TagPageShown() ? TabSheet2 : TabSheet1); };
    hooks.nextKindTab = [this] {
        // Wraps round: with three tabs, index 2 gives (2 + 1) % 3 = 0, the first tab again. The
        // count is tested first since a remainder by zero is undefined.
        if (tabc->count() > 0) tabc->setCurrentIndex((tabc->currentIndex() + 1) % tabc->count());
    };
    hooks.clearWristband = [this] {
        if (WristbandReaderOn) ClearWristbandCard();
    };
    hooks.closeWindow = [this] { close(); };
    qApp->installEventFilter(new MainKeyFilter(this, std::move(hooks)));
}

bool TFmain::TagPageShown() const
{
    return RzPageControl1->currentWidget() == TabSheet1;
}

void TFmain::Timer1Timer()
{
    const HeartbeatCheck check = m_watcher.Tick();
    pantip->ShowCheck(check);
    // Runs before the card reader pane is drawn, so the pane shows the settings just read. The
    // answer is kept in a variable so that the pane is updated first and the board, which may take
    // longer, afterwards.
    const bool refresh = TakeBoardRefreshRequest(m_fdm.Ini());  // re-reads System.ini
    ShowCardReaderPane();
    if (refresh) {
        // Rebuilding only the page in view is enough, since RzPageControl1Change rebuilds the
        // other one for all states when it is opened.
        if (TagPageShown())
            BuildTagBoard(-1);
        else
            BuildRoomBoard(-1);
    }
    // Last: the tip waits for the operator while the timer goes on ticking.
    if (!check.report.isEmpty()) TFWxts::ShowTip(check.report, this);
}

void TFmain::Timer2Timer()
{
    Timer2->stop();  // a slow query does not stack ticks
    const ReminderCheck check = m_reminders.Tick({RemindWakeups, RemindBookings});
    // A failed check says nothing about what is due, so the tray and the blink timer stay as the
    // last good check left them. A good check with nothing due stops the blinking.
    if (check.ok) {
        m_tray.Apply(check.due);
        if (check.due)
            Timer3->start();
        else
            Timer3->stop();
    }
    // Started again before the tip, which waits for the operator, so reminders go on while it is
    // open. The interval counts from here, after the query, and the restart also follows a failed
    // check, or one error would end the reminders.
    Timer2->start();
    if (!check.report.isEmpty()) TFWxts::ShowTip(check.report, this);
}

void TFmain::Timer3Timer()
{
    m_tray.Blink();
}

void TFmain::RzBitBtn1Click()
{
    if (!StationFlags.sy_fp) {
        TFWxts::ShowTip(NoIssueAtStationText, this);
        RzEdit1->setFocus();
        return;
    }
    const QString typed = RzEdit1->text().trimmed();
    if (typed.isEmpty()) {
        // With nothing typed the button acts on the selected panel. It goes through the board's
        // double-click, so button, key and mouse take the same path and the board decides what
        // opens.
        HandTagBoard->TagDoubleClick(HandTagBoard->SelectedTagIndex());
        return;
    }
    const int index = HandTagBoard->FindTag(typed);
    // A number not on the board opens nothing and stays in the entry, where the cashier can
    // correct it.
    if (index < 0) return;
    // Cleared before the double-click is passed on, so the number is gone from the entry while
    // whatever opens is in use and the next command does not pick it up again.
    RzEdit1->clear();
    HandTagBoard->TagDoubleClick(index);
}

void TFmain::RzBitBtn11Click()
{
    if (!StationFlags.sy_fp) {
        TFWxts::ShowTip(NoIssueAtStationText, this);
        RzEdit1->setFocus();
        return;
    }
    RunModal<TFlhfp>(TagDialogDesk(), this);
}

// Collects what the room windows may ask of this window. The callbacks capture the window itself,
// not the desk, so they remain valid in a copy of the desk for as long as the main window lives.
RoomDesk TFmain::RoomDialogDesk()
{
    RoomDesk desk{m_fdm, *this};
    desk.refreshRooms = [this](const QString& codes) { RefreshRooms(codes); };
    desk.sendTagsChanged = [this](const QString& codes) { return SendTagsChanged(codes); };
    desk.printRoomSlip = [this](const QString& room) {
        if (FDMRep) ShowSlipResult(FDMRep->PrintRoomOpenSlip(room));
    };
    // The result is shown here and also returned, so the caller can act on it without showing it a
    // second time. With no FDMRep nothing is printed or shown and a default SlipResult comes back.
    desk.printJob = [this](const SlipJob& job) {
        if (!FDMRep) return SlipResult{};
        const SlipResult result = FDMRep->PrintJob(job);
        ShowSlipResult(result);
        return result;
    };
    desk.wristband = m_wristband;
    return desk;
}

TagDesk TFmain::TagDialogDesk()
{
    TagDesk desk{m_fdm, *this};
    desk.refreshTags = [this](const QString& codes) { RefreshTags(codes); };
    desk.sendTagsChanged = [this](const QString& codes) { return SendTagsChanged(codes); };
    // Always rebuilds for all states, so a state filter the cashier had set is lifted when a
    // dialog asks for this.
    desk.rebuildTagBoard = [this] { BuildTagBoard(-1); };
    desk.openOrderWindow = [this](const QString& tag) { OpenOrderWindow(tag); };
    return desk;
}

void TFmain::OpenCheckout(const QString& tag)
{
    // Set here so that every way into the checkout, from the tag page, the room page or the order
    // window, leaves the same tag selected.
    SelectedMainTag = tag;
    CheckoutHost host;
    host.sendTagsInCheckout = [this](const QString& codes) { return SendTagsInCheckout(codes); };
    // Refreshes this station's own board before telling the others, unlike the callback of the
    // same name in the tag and room desks, which only sends. The refresh happens whether or not
    // the send succeeds; the return value speaks of the send alone.
    host.sendTagsChanged = [this](const QString& codes) {
        RefreshTags(codes);
        return SendTagsChanged(codes);
    };
    host.openCashDrawer = [this] { OpenCashDrawer(); };
    host.printBill = [this](const CheckoutBillSlip& slip) {
        if (FDMRep) ShowSlipResult(FDMRep->PrintCheckoutBill(slip));
    };
    host.printShoeSlips = [this](const QString& billNo, const QString& time) {
        if (FDMRep) ShowSlipResult(FDMRep->PrintShoeSlipsByGroup(billNo, time));
    };
    host.refreshRooms = [this](const QString& codes) { RefreshRooms(codes); };
    host.readMemberCard = [this] { return ReadMemberCard(); };
    RunModal<TFsfjz>(m_fdm, static_cast<LoginState&>(*this), tag, std::move(host), this);
}

void TFmain::OpenProblemBills()
{
    // Only the drawer and the two print callbacks are given here; the tag, room and member card
    // callbacks that OpenCheckout fills in are left unset.
    CheckoutHost host;
    host.openCashDrawer = [this] { OpenCashDrawer(); };
    host.printBill = [this](const CheckoutBillSlip& slip) {
        if (FDMRep) ShowSlipResult(FDMRep->PrintCheckoutBill(slip));
    };
    host.printShoeSlips = [this](const QString& billNo, const QString& time) {
        if (FDMRep) ShowSlipResult(FDMRep->PrintShoeSlipsByGroup(billNo, time));
    };
    RunModal<TFwtd>(m_fdm, static_cast<LoginState&>(*this), std::move(host), this);
}

// A typed tag goes straight to the checkout, without the reading of its group that follows for a
// selected one. Only a selected tag can therefore reach the offer to free an empty group and print
// its shoe slips.
void TFmain::RzBitBtn3Click()
{
    const QString typed = RzEdit1->text().trimmed();
    if (!typed.isEmpty()) {
        const int index = HandTagBoard->FindTag(typed);
        // An unknown or locked tag ends the command and leaves the number in the entry.
        if (index < 0 || HandTagBoard->TagStatuses.value(index) == TagStatus::Locked) return;
        // The code is taken from the board by index rather than from the typed text, so the
        // checkout gets the tag exactly as the board holds it.
        OpenCheckout(HandTagBoard->TagCodes[index]);
        RzEdit1->clear();
        return;
    }
    const int index = HandTagBoard->SelectedTagIndex();
    if (index < 0) {
        AskOrTell(ChooseCheckoutTagText.toString(), 0);
        return;
    }
    if (HandTagBoard->TagStatuses.value(index) == TagStatus::Locked) return;
    const QString tag = HandTagBoard->SelectedTagCode();

    TagGroupInfo group;
    try {
        // Read from the database at this moment, as the panel may be behind what other stations
        // have booked on the group.
        group = ReadTagGroup(m_fdm, tag);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!group.found) return;
    // A room's stay and deposits not handed back are settled at the checkout, never dropped.
    if (group.hasOpenLines || group.holdsARoom || group.holdsDeposits) {
        OpenCheckout(tag);
        return;
    }

    // Only a group with no open lines, no room and no deposits gets this far. The two questions
    // that follow are independent: declining to free the group, or failing to, still leads to the
    // offer of shoe slips.
    bool listed = false;  // the scratch table holds the group for the shoe slips
    if (TFtip::Ask(FreeEmptyGroupQuestion.toString(), this)) {
        const GroupReleaseResult freed = FreeEmptyTagGroup(m_fdm, ScratchTableName, group.mainTag);
        if (freed) {
            listed = true;
            // The codes come from the release itself, so each tag it reports as freed is redrawn
            // and announced, not just the one selected.
            RefreshTags(freed.codes);
            if (!SendTagsChanged(freed.codes)) qWarning("station messages: %s", qPrintable(Messenger().ErrorText()));
        } else {
            if (!freed.error.isEmpty()) qWarning("freeing tag group %s: %s", qPrintable(group.mainTag),
                                                 qPrintable(freed.error));
            TFWxts::ShowTip(freed.message, this);
        }
    }
    if (!TFtip::Ask(ShoeSlipQuestion.toString(), this)) return;
    // A successful release has already listed the group. After a refusal or a failed release it is
    // listed here, since the slips are printed from that table.
    if (!listed) {
        try {
            ListGroupForShoeSlips(m_fdm, ScratchTableName, group.mainTag);
        } catch (const DbError& e) {
            TFWxts::ShowTip(e.message(), this);
            return;
        }
    }
    if (!FDMRep) return;
    QString now;
    try {
        // The server's clock is used so that slips from different stations agree, whatever the
        // local clocks say.
        now = m_fdm.ServerNow(QStringLiteral("yyyy-MM-dd hh:mm")).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // group.remark goes in the place where the checkout callbacks pass the bill number.
    ShowSlipResult(FDMRep->PrintShoeSlipsByGroup(group.remark, now));
}

void TFmain::RzBitBtn14Click()
{
    const QString typed = RzEdit1->text().trimmed();
    // The typed text goes to the dialog as it is, without a lookup on the board, and wins over the
    // selected tag. It is not cleared afterwards.
    RunModal<TFspjs>(TagDialogDesk(), typed.isEmpty() ? HandTagBoard->SelectedTagCode() : typed, this);
}

// The name is not essential: if it cannot be read, the failure is logged and an empty name
// returned, so the handover window still opens.
QString TFmain::OperatorName()
{
    try {
        return ReadOperatorName(m_fdm, OperatorCode);
    } catch (const DbError& e) {
        qWarning("operator name: %s", qPrintable(e.message()));
        return QString();
    }
}

void TFmain::RzBitBtn10Click()
{
    // The button is enabled by the same two flags; checked again since the key and the
    // menu reach this too.
    if (!StationFlags.sy_jb || !OperatorRights.czy_jb || !FDMRep) return;
    const HandoverSession session{OperatorCode, OperatorName(), StationCode, AreaCode, StationFlags.sy_jb,
                                  OperatorRights.czy_jb};
    RunModal<TFczyjb>(m_fdm, *FDMRep, session, this);
}

void TFmain::ShowSlipResult(const SlipResult& result)
{
    TFDMRep::ShowResult(result, this);
}

void TFmain::RzBitBtn12Click()
{
    if (FDMRep) ShowSlipResult(FDMRep->PrintUnsettledBill(AreaCode));
}

void TFmain::RzBitBtn38Click()
{
    // The room page's button prints the same slip as the tag page's: it covers the station's area,
    // not the selected room.
    RzBitBtn12Click();
}

void TFmain::RzBitBtn17Click()
{
    OpenCashDrawer();
}

void TFmain::MenuItem1Click()
{
    if (FDMRep) ShowSlipResult(FDMRep->PrintShoeMatchList());
}

void TFmain::MenuItem3Click()
{
    // The right is tested in the command itself; without it the menu item does nothing and shows
    // no message.
    if (OperatorRights.hy_cz) RunModal<TFhycz>(MemberWindowHost(), this);
}

void TFmain::MenuItem4Click()
{
    if (OperatorRights.hy_fk) RunModal<TFhyfk>(MemberWindowHost(), std::nullopt, this);
}

void TFmain::RzBitBtn26Click()
{
    const QString typed = RzEdit2->text().trimmed();
    if (typed.isEmpty()) {
        GuestRoomBoard->RoomDoubleClick(GuestRoomBoard->SelectedRoomIndex());
        return;
    }
    const int index = GuestRoomBoard->FindRoom(typed);
    if (index < 0) return;
    RzEdit2->clear();
    GuestRoomBoard->RoomDoubleClick(index);
}

// Looks for the room in a fixed order: the typed number, the selected panel, then the prompt. For
// example, with 301 typed and dropUnoccupied set, a 301 that is not occupied is cleared and the
// prompt opens; the selected panel is not tried as a second choice.
QString TFmain::PickRoom(bool occupiedSelectionOnly, bool dropUnoccupied)
{
    QString room;
    const QString typed = RzEdit2->text().trimmed();
    const int selected = GuestRoomBoard->SelectedRoomIndex();
    // With occupiedSelectionOnly a typed number is ignored altogether, and only an occupied
    // selected panel counts.
    if (!occupiedSelectionOnly && !typed.isEmpty())
        room = typed;
    else if (selected >= 0 &&
             (!occupiedSelectionOnly || GuestRoomBoard->RoomStatuses.value(selected) == RoomState::Occupied))
        room = GuestRoomBoard->SelectedRoomCode();
    if (dropUnoccupied && !room.isEmpty()) {
        try {
            // The state is read from the database, not from the board's panel, which may be out of
            // date.
            if (ReadRoomState(m_fdm, room) != RoomState::Occupied)
                room.clear();
        } catch (const DbError& e) {
            // An unreadable state counts as not occupied: the error goes to the log and the
            // cashier is asked through the prompt instead.
            qWarning("room pick: %s", qPrintable(e.message()));
            room.clear();
        }
    }
    // Otherwise the room prompt asks for an occupied room.
    if (room.isEmpty()) room = RunModalFor<TFkfqr>(&TFkfqr::ConfirmedRoom, RoomDialogDesk(), this);
    // Still empty when the prompt gave no room, so every caller has to test for it before acting.
    return room;
}

void TFmain::RzBitBtn33Click()
{
    const QString room = PickRoom(true);
    if (!room.isEmpty() && FDMRep) ShowSlipResult(FDMRep->PrintRoomOpenSlip(room));
}

void TFmain::RzBitBtn32Click()
{
    // Tested before PickRoom, so an operator without the right is not asked for a room in vain.
    if (!OperatorRights.sfjz) return;
    const QString room = PickRoom(false);
    if (room.isEmpty() || !GuestRoomBoard->RoomActionGate(room)) return;
    QString tag;
    if (!ShowDbError([&] {
            // A room without a stay and a stay without a tag both end as an empty string here,
            // because the checkout needs a tag either way.
            tag = ReadRoomStay(m_fdm, room).value_or(QString());
        }, this))
        return;
    if (tag.isEmpty()) {
        TFWxts::ShowTip(BuyOutNotOpenText.toString(), this);
        return;
    }
    OpenCheckout(tag);
}

void TFmain::RzBitBtn28Click()
{
    const QString room = PickRoom(false);
    if (room.isEmpty()) return;
    QString refusal;
    // The refusal is looked up before the question is put, so the operator never confirms
    // something that is then turned down. A failed read ends the command with nothing changed.
    if (!ShowDbError([&] { refusal = BuyOutRefusal(m_fdm, room); }, this)) return;
    if (!refusal.isEmpty()) {
        AskOrTell(refusal, 0);
        return;
    }
    // AskOrTell with 1 puts a question whose answer decides; with 0, as below, it only tells.
    if (!AskOrTell(room + QStringLiteral("设置为买断状态吗？"), 1)) return;
    const RoomCommandResult result = BuyOutRoom(m_fdm, OperatorCode, room);
    if (!result.error.isEmpty()) qWarning("buy-out of room %s: %s", qPrintable(room), qPrintable(result.error));
    // The message is shown for success and failure alike; the technical error text goes only to
    // the log.
    AskOrTell(result.message, 0);
}

void TFmain::RzBitBtn31Click()
{
    const QString room = PickRoom(false);
    if (room.isEmpty() || !GuestRoomBoard->RoomActionGate(room)) return;
    QString refusal;
    if (!ShowDbError([&] { refusal = CheckOutRefusal(m_fdm, room); }, this)) return;
    if (!refusal.isEmpty()) {
        TFWxts::ShowTip(refusal, this);
        return;
    }
    if (!AskOrTell(QStringLiteral("确认要退") + room + QStringLiteral("吗？"), 1)) return;
    // The second question warns that the ordered items and the tags are not cancelled by this
    // check-out. A no to either question leaves the room as it was.
    if (!AskOrTell(QStringLiteral("该操作将不会退掉消费项目及手牌,是否继续？"), 1)) return;
    RoomCommandResult result;
    {
        // The block ends the wait cursor before any message box opens.
        WaitCursor wait;
        result = CheckOutRoomWithoutSettling(m_fdm, OperatorCode, room, DirtyRoomSetting);
    }
    if (!result.ok) {
        if (!result.error.isEmpty()) qWarning("check-out of room %s: %s", qPrintable(room), qPrintable(result.error));
        AskOrTell(result.message, 0);
        return;
    }
    // Reached only after a successful check-out. The boards take codes in bar form, so room 301 is
    // announced as |301|.
    RoomDialogDesk().announce(u'|' + room + u'|');
}

void TFmain::RzBitBtn40Click()
{
    const QString room = PickRoom(true);
    if (room.isEmpty()) return;
    QString tag;
    bool hasStay = false;
    if (!ShowDbError([&] {
            const std::optional<QString> stayTag = ReadRoomStay(m_fdm, room);
            // Kept apart from the tag because a stay may exist with an empty one: such a room
            // still opens the deposit window, and only a room with no stay at all is refused.
            hasStay = stayTag.has_value();
            tag = stayTag.value_or(QString());
        }, this))
        return;
    if (!hasStay) {
        TFWxts::ShowTip(QStringLiteral("该手牌号还没有发放！"), this);
        return;
    }
    RunModal<TFyfkgl>(RoomDialogDesk(), tag, room, this);
}

void TFmain::RunOrderWindow(const QString& tag)
{
    // The one guard for every way into the order window, since the tag and room boards both open
    // it through here. A tag of blanks counts as empty.
    if (tag.trimmed().isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("请输入正确的手牌号！"), this);
        return;
    }
    OrderDesk desk{m_fdm, static_cast<LoginState&>(*this), {}, {}, {}};
    desk.openCheckout = [this](const QString& checkoutTag) { OpenCheckout(checkoutTag); };
    desk.openProblemBills = [this] { OpenProblemBills(); };
    desk.announce = [this](const QString& codes) {
        RefreshTags(codes);
        // The order is already booked when this runs, so a failed send is logged and does not
        // interrupt the cashier.
        if (!SendTagsChanged(codes)) qWarning("station messages: not sent for %s", qPrintable(codes));
    };
    desk.printTransfer = [this](const TransferResult& result, const QString& transferNumber, bool printBill) {
        if (!FDMRep) return;
        // One transfer can give several slips. Each has its own result shown in turn, so a failure
        // of one does not hide the outcome of the others.
        for (const SlipResult& printed : PrintTransferSlips(m_fdm, *FDMRep, ScratchTableName, result, transferNumber, printBill))
            ShowSlipResult(printed);
    };
    RunModal<TFzjxf>(desk, tag, this);
}
