#pragma once
#include "login/LoginHost.h"
#include "members/MemberHost.h"
#include "commands/HeartbeatWatcher.h"
#include "commands/Reminders.h"
#include "commands/TrayReminder.h"
#include "messages/StationMessenger.h"
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QTableView;
class QTimer;
class RawPrinterPort;
class RoomBoard;
class TagBoard;
class TFdm;
class WarningPanel;
class WristbandLibrary;
struct SlipResult;
struct RoomDesk;
struct TagDesk;

// The cashier's main window: the login state every front-desk form reads and sets (through
// LoginState), the station messages, the status panes, the hand-tag board (TabSheet1) and
// the room board (TabSheet2) with the commands beside them, and the device services the
// other front-desk windows call.
class TFmain : public QMainWindow, public LoginHost {
    Q_OBJECT
public:
    // endpoints: where the station messages go; the defaults are the site's.
    explicit TFmain(TFdm& fdm, StationEndpoints endpoints = {}, QWidget* parent = nullptr);
    ~TFmain() override;

    TFdm& Data() { return m_fdm; }
    StationMessenger& Messenger() { return *m_messenger; }

    // The kind of the tag board's selected tab (an entry of TagKindTabs).
    QString CurrentTagKind() const;

    QString LocalIp;
    QString NetAddress;  // the second address text of the station messages

    // After a successful login: status panes, station, area, tab captions, rights, first board.
    void FormShow();
    // Asks "真的要退出系统吗？"; true lets the window close.
    bool FormCloseQuery();

    QString ProgramFileName() const override { return QStringLiteral("Quillon"); }
    // Parameters and rights of the operator; a missing rights row ends the program.
    bool LoadOperatorRights(const QString& code) override;
    // One xtrz row for OperatorCode at the server's time. Throws DbError.
    void WriteSystemLog(const QString& text, const QString& category) override;
    // The login's probe of the other stations through the station messages.
    bool OperatorInUseElsewhere(const QString& code, int waitMs) override;
    void DropOperatorClaim() override;
    void KeepOperatorClaim(const QString& code) override;

    // Station messages; false when the send failed.
    bool SendTagsChanged(const QString& codes);
    bool SendTagsInCheckout(const QString& codes);
    bool SendLoginProbe(const QString& text);

    // The boards: the tag board for the kind of the current tab, the room board, panel
    // refreshes (codes in bar form, "|A01|A02|") and the marking of groups in checkout
    // elsewhere. status -1: all. Nothing happens before FormShow has read the station.
    virtual void BuildTagBoard(int status);
    virtual void BuildRoomBoard(int status);
    virtual void RefreshTags(const QString& codes);
    virtual void RefreshRooms(const QString& codes);
    virtual void MarkBusyElsewhere(const QString& codes);
    // The back office restored the site: both boards are read again, for all states.
    void ReadTheRestoredSite();

    // What a double-click (or Enter on a typed number) on a board asks for.
    void DirectIssue(const QString& tag);  // a free tag on a station that issues without asking
    void OpenIssueDialog(const QString& tag);
    void OpenOrderWindow(const QString& tag);
    void OpenRoomOrder(const QString& room, const QString& stayTag);
    // The order window on the tag; a tag of no number is refused, no line is booked on it.
    void RunOrderWindow(const QString& tag);
    void OpenRoomOpening(const QString& room, const QString& typeName);
    // Page change: the page shown is rebuilt for all states.
    void RzPageControl1Change(int index);

    // Devices. A member card on the station's reader: the kind given, or System.ini ICLX
    // read right now; answers a CardReadResult.
    QString ReadMemberCard(int kind);
    QString ReadMemberCard();
    // What the member windows opened here are handed: this operator, station, reader and slips.
    MemberHost MemberWindowHost();
    // Kicks the drawer on the station's receipt printer (Syd.sy_dyjmc); a station without
    // its row opens nothing and says nothing, a failure is shown.
    void OpenCashDrawer();
    // Reads the wristband on the reader into LastWristbandId and erases it unless its tag is
    // in use; false after showing why.
    bool ClearWristbandCard();
    // Where the drawer's bytes and the wristband calls go (the machine's own by default).
    void SetRawPrinterPort(std::shared_ptr<RawPrinterPort> port);
    void SetWristbandLibrary(std::shared_ptr<WristbandLibrary> library);

    // Any button or menu item by its objectName (nullptr when there is none).
    QPushButton* Button(const QString& name) const;
    QAction* MenuItem(const QString& name) const;

    // Window commands of the station settings (menu 系统设置, 前台管理).
    void N30Click();  // 系统锁屏
    void N3Click();   // 修改操作员密码
    void N6Click();   // 服务器配置参数
    void N10Click();  // 系统输入法设置
    void N12Click();  // 本机所在区域
    void N13Click();  // 本机所在收银点
    void IC1Click();  // 前台IC卡设置
    void N32Click();  // 本机打印机设置

    // Commands of the tag page (the key map clicks the same buttons).
    void RzBitBtn1Click();   // 发牌/加单[+]
    void RzBitBtn11Click();  // 联合发牌[.]
    void RzBitBtn3Click();   // 结账[*]
    void RzBitBtn14Click();  // 锁定/解锁F7
    void RzBitBtn10Click();  // 交班管理
    void RzBitBtn12Click();  // 未结打印[F10]
    void RzBitBtn17Click();  // 开钱箱[Del]
    void MenuItem1Click();   // 打印对鞋单
    void MenuItem3Click();   // 会员充值
    void MenuItem4Click();   // 会员发卡
    // Commands of the room page.
    void RzBitBtn26Click();  // 登记/加单[+]
    void RzBitBtn28Click();  // 客房买断[~ ]
    void RzBitBtn31Click();  // 客房退房[.]
    void RzBitBtn32Click();  // 客房结账[*]
    void RzBitBtn33Click();  // 打印开房单
    void RzBitBtn40Click();  // 押金管理
    void RzBitBtn38Click();  // 未结单打印

    // The timers' ticks: heartbeat watcher, reminders, tray blink.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    TrayReminder& Tray() { return m_tray; }

    TagBoard* HandTagBoard;     // on TabSheet1
    RoomBoard* GuestRoomBoard;  // on TabSheet2

    // Controls, named as the designers named them. Those of the boards point at the boards'
    // own controls.
    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;  // 手牌管理[F4]
    QWidget* TabSheet2;  // 客房管理
    QTabBar* tabc;
    QScrollArea* ScrollBox1;  // the tag panels
    QScrollArea* ScrollBox2;  // the room panels
    QWidget* RzSizePanel1;    // the tag page's side panel: commands and the list of tags in use
    QTableView* DBGridEh1;
    QLabel* labkf;
    QLineEdit* RzEdit1;  // tag number
    QLineEdit* RzEdit2;  // room number
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn6;
    QPushButton* RzBitBtn8;
    QPushButton* RzBitBtn9;
    QPushButton* RzBitBtn10;
    QPushButton* RzBitBtn11;
    QPushButton* RzBitBtn13;
    QPushButton* RzBitBtn16;  // 锁定 filter
    QPushButton* RzBitBtn19;  // 占用 filter
    QPushButton* RzBitBtn24;  // 空闲 filter
    QPushButton* RzBitBtn25;  // 所有/刷新
    QPushButton* RzMenuButton2;
    QMenu* PopupMenu2;
    QPushButton* Butsyfj;
    QPushButton* Butkxfj;
    QPushButton* Butzyfj;
    QPushButton* Butwxfj;
    QPushButton* Butydfj;
    QPushButton* Butzffj;
    QPushButton* Buttsfj;
    WarningPanel* pantip;  // the heartbeat warning
    QLabel* labtip;        // the warning panel's label and menu
    QMenu* PopupMenu3;
    QLabel* RzStatusPane1;
    QLabel* RzStatusPane2;
    QLabel* RzStatusPane3;
    QLabel* RzStatusPane4;
    QLabel* RzStatusPane5;
    QAction* N4;   // 公司主页
    QAction* N5;   // 关于我们
    QAction* IC1;  // 前台IC卡设置
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(StationEndpoints endpoints);
    void BuildMenus();
    QWidget* BuildTagPage();
    QWidget* BuildRoomPage();
    void BuildStatusPanes();
    void ShowServerPane();
    // RzStatusPane3: the simulated card reader, whenever it is on (System.ini may change).
    void ShowCardReaderPane();
    // RzStatusPane5: the station messages cannot be received.
    void ShowStationMessageFailure(quint16 port);
    void ReadStation();
    void ApplyRights();
    void ConnectBoards();
    QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption);
    void ConnectCommands();
    void InstallKeyMap();
    bool TagPageShown() const;
    // The checkout window of a tag's group.
    void OpenCheckout(const QString& tag);
    void OpenProblemBills();  // 账单处理
    // What the tag dialogs use of this window.
    TagDesk TagDialogDesk();
    // What the room windows use of this window.
    RoomDesk RoomDialogDesk();
    // The room of a room command: typed, else the selected panel (only an occupied one when
    // occupiedOnly), else the room prompt. Empty when none.
    // dropUnoccupied: a typed or selected room that is not occupied is dropped as well.
    QString PickRoom(bool occupiedOnly, bool dropUnoccupied = false);
    // Shows a failed print; a print never undoes what was committed before it.
    void ShowSlipResult(const SlipResult& result);
    QString OperatorName();

    TFdm& m_fdm;
    StationMessenger* m_messenger = nullptr;
    bool m_shown = false;
    bool m_stationRead = false;  // FormShow has given the boards the station's area
    std::shared_ptr<RawPrinterPort> m_printerPort;
    std::shared_ptr<WristbandLibrary> m_wristband;
    HeartbeatWatcher m_watcher{m_fdm};
    Reminders m_reminders{m_fdm};
    TrayReminder m_tray;
};

// The program's main window (set by the start-up).
extern TFmain* Fmain;
