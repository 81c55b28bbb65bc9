/*
 * Runs a maximized dialog with three tabs, each a grid over one list: rooms, room types and
 * billing schemes. Buttons and row activation lead to the same handlers. Adding or changing opens
 * a modal editor, whose Saved signal reloads the tab in front, while deleting goes through a
 * service once the row has passed an in-use check and the user has confirmed. RefreshRoomTab loads
 * just the tab in front, so the other grids are filled when the user switches to them. Rows and
 * statuses used by the handlers come from the grid as last loaded.
 */
#include "TFkfsz.h"
#include "BillingSchemeService.h"
#include "RoomDialogs.h"
#include "RoomService.h"
#include "RoomTypeService.h"
#include "TFjffa.h"
#include "app/WaitCursor.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shared by ChangeRoom and DeleteRoom, which refuse for different sets of statuses but show the
// same text.
const QString RoomInUseText = QStringLiteral("该客房正在被使用，不能进行修改！");

// Wraps a grid and its button row in a page and appends it to the tabs. The position of a tab
// follows from the order of the calls, and RefreshRoomTab depends on that order.
QWidget* Tab(QTabWidget* tabs, const char* name, const QString& caption, CatalogueGrid* grid, QList<QPushButton*> buttons)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    // The grid was created as a child of the dialog; from here the page is its parent and so
    // deletes it.
    grid->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addLayout(ButtonRow(buttons));
    tabs->addTab(page, caption);
    return page;
}
}  // namespace

// The order matters: grids and buttons first, since the tabs take them over, then the signals,
// then one explicit load. QTabWidget emits currentChanged when its first tab is added, so
// connecting earlier would start a load while the dialog is still half built.
TFkfsz::TFkfsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fkfsz"));
    setWindowTitle(QStringLiteral("客房设置"));
    setWindowState(Qt::WindowMaximized);
    using K = CatalogueGrid::Kind;
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // BF_bm is both the first column and the key field named after the column list. CurrentKey is
    // what the handlers pass on to the room editor and to RoomService.
    DBGridEh2 = new CatalogueGrid(QStringLiteral("DBGridEh2"),
                                  {{QStringLiteral("客房号"), QStringLiteral("BF_bm")},
                                   {QStringLiteral("客房类别"), QStringLiteral("BFLB_mc")},
                                   {QStringLiteral("所在区域"), QStringLiteral("qymc")},
                                   {QStringLiteral("客房电话"), QStringLiteral("BF_Tel")},
                                   {QStringLiteral("房间锁号"), QStringLiteral("BF_Key")},
                                   {QStringLiteral("楼栋号码"), QStringLiteral("BF_LD")},
                                   {QStringLiteral("楼层"), QStringLiteral("BF_LC")},
                                   {QStringLiteral("床位"), QStringLiteral("BF_Bed")},
                                   {QStringLiteral("钟房打印机"), QStringLiteral("BF_ZF")},
                                   {QStringLiteral("包房打印机"), QStringLiteral("BF_Bf")},
                                   {QStringLiteral("门卡"), QStringLiteral("Bf_Mk"), K::Flag},
                                   {QStringLiteral("备注"), QStringLiteral("Bf_Remark")},
                                   {QStringLiteral("创建时间"), QStringLiteral("BF_CJ")},
                                   {QStringLiteral("最后修改"), QStringLiteral("BF_xg")},
                                   {QStringLiteral("操作员"), QStringLiteral("BF_Czy")}},
                                  QStringLiteral("BF_bm"), this);
    // BF_Status is not a column of its own; it shows through the colour of the first cell. The
    // same field decides what may be done: ChangeRoom refuses status 1, DeleteRoom refuses
    // anything above 0.
    DBGridEh2->PaintFirstCellBy(QStringLiteral("BF_Status"), {{0, QColor(134, 170, 255)},
                                                              {1, QColor(240, 70, 142)},
                                                              {2, QColor(198, 210, 45)},
                                                              {3, QColor(255, 255, 128)},
                                                              {4, QColor(128, 128, 128)}});
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("编码"), QStringLiteral("BFLb_id"), K::Text, true},
                                   {QStringLiteral("客房类别"), QStringLiteral("BFLB_mc")},
                                   {QStringLiteral("创建时间"), QStringLiteral("BFLB_Cj")},
                                   {QStringLiteral("修改时间"), QStringLiteral("BFLB_xg")},
                                   {QStringLiteral("操作员"), QStringLiteral("BFLB_Czy")},
                                   {QStringLiteral("计费方案"), QStringLiteral("BFLB_Jf")}},
                                  QStringLiteral("BFLb_id"), this);
    // Time_code serves as the key here, so a scheme is known by its name. That name is what TFjffa
    // takes to open an existing scheme.
    DBGridEh3 = new CatalogueGrid(QStringLiteral("DBGridEh3"),
                                  {{QStringLiteral("计费方案"), QStringLiteral("Time_code")},
                                   {QStringLiteral("基本时长项目编码"), QStringLiteral("Jbbm")},
                                   {QStringLiteral("基本时长项目名称"), QStringLiteral("Jbmc")},
                                   {QStringLiteral("买断时段计费编码"), QStringLiteral("Mdbm")},
                                   {QStringLiteral("买断时段计费项目"), QStringLiteral("Mdmc")}},
                                  QStringLiteral("Time_code"), this);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "增加客房");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "批量添加");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "修改客房信息");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "删除客房信息");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "刷新");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "退出");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "添加客房类型");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "修改客房类型");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除客房类型");
    RzBitBtn10 = MakeButton(this, "RzBitBtn10", "刷新");
    RzBitBtn11 = MakeButton(this, "RzBitBtn11", "退出");
    RzBitBtn12 = MakeButton(this, "RzBitBtn12", "添加计费方式");
    RzBitBtn13 = MakeButton(this, "RzBitBtn13", "修改计费方式");
    RzBitBtn14 = MakeButton(this, "RzBitBtn14", "删除计费方式");
    RzBitBtn15 = MakeButton(this, "RzBitBtn15", "退出");
    // These three calls fix the indexes: rooms 0, room types 1, billing schemes 2. Reordering them
    // means changing the switch in RefreshRoomTab as well.
    Tab(RzPageControl1, "Tab1", QStringLiteral("客房设置[F10]"), DBGridEh2,
        {RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn6});
    Tab(RzPageControl1, "Tab2", QStringLiteral("客房类型设置[F10]"), DBGridEh1,
        {RzBitBtn7, RzBitBtn8, RzBitBtn9, RzBitBtn10, RzBitBtn11});
    Tab(RzPageControl1, "Tab3", QStringLiteral("计费方案[F10]"), DBGridEh3, {RzBitBtn12, RzBitBtn13, RzBitBtn14, RzBitBtn15});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);

    // Connects a button to a member function through Guard. The inner lambda copies the action
    // pointer, because the parameter is gone by the time the button is clicked.
    auto on = [this](QPushButton* button, void (TFkfsz::*action)()) {
        connect(button, &QPushButton::clicked, this, Guard(this, [this, action] { (this->*action)(); }));
    };
    auto refresh = [this] { RefreshRoomTab(); };
    on(RzBitBtn1, &TFkfsz::AddRoom);
    on(RzBitBtn2, &TFkfsz::AddRooms);
    on(RzBitBtn3, &TFkfsz::ChangeRoom);
    on(RzBitBtn4, &TFkfsz::DeleteRoom);
    on(RzBitBtn7, &TFkfsz::AddType);
    on(RzBitBtn8, &TFkfsz::ChangeType);
    on(RzBitBtn9, &TFkfsz::DeleteType);
    on(RzBitBtn12, &TFkfsz::AddScheme);
    on(RzBitBtn13, &TFkfsz::ChangeScheme);
    on(RzBitBtn14, &TFkfsz::DeleteScheme);
    // The scheme tab has no refresh button; its grid reloads on a tab change, after a save and
    // after a delete.
    for (QPushButton* b : {RzBitBtn5, RzBitBtn10}) connect(b, &QPushButton::clicked, this, Guard(this, refresh));
    for (QPushButton* b : {RzBitBtn6, RzBitBtn11, RzBitBtn15}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row calls the same method as the change button, so the empty-grid and in-use
    // checks apply to both ways in.
    connect(DBGridEh2, &CatalogueGrid::RowActivated, this, Guard(this, [this] { ChangeRoom(); }));
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { ChangeType(); }));
    connect(DBGridEh3, &CatalogueGrid::RowActivated, this, Guard(this, [this] { ChangeScheme(); }));
    // A tab's rows are read again on every switch to it, so room types changed on one tab show up
    // when the user returns to the rooms.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, Guard(this, refresh));
    // The first tab is already current, so no currentChanged will come for it; without this call
    // the room grid would start empty.
    RefreshRoomTab();
}

// Reads the full list for the tab in front through a short-lived service and hands it to that
// grid. The Saved handlers that receive a name pass it as the key, to go with the new rows; other
// callers leave it out.
void TFkfsz::RefreshRoomTab(const QString& key)
{
    switch (RzPageControl1->currentIndex()) {
    case 0: return DBGridEh2->Load(RoomService(m_fdm, m_desk.login).All(), key);
    case 1: return DBGridEh1->Load(RoomTypeService(m_fdm, m_desk.login).All(), key);
    // Index 2, the billing schemes, lands here. A fourth tab would need its own case above, or it
    // would reload this grid instead.
    default: return DBGridEh3->Load(BillingSchemeService(m_fdm, m_desk.login).All(), key);
    }
}

// F10 moves to the next tab and wraps round: from index 1 to 2, then (2 + 1) % 3 = 0. The index
// change triggers currentChanged, which loads the new tab. Other keys go on to QDialog, which
// among other things closes on Escape.
void TFkfsz::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10)
        return RzPageControl1->setCurrentIndex((RzPageControl1->currentIndex() + 1) % RzPageControl1->count());
    QDialog::keyPressEvent(event);
}

// The empty room number opens the editor for a new room; ChangeRoom passes the current key
// instead.
void TFkfsz::AddRoom()
{
    WaitCursor hourglass;
    TFkfxxsz dialog(m_desk, QString(), this);
    // Released before exec, which blocks until the editor closes; otherwise the wait cursor would
    // stay on while the user is typing.
    hourglass.release();
    // Connected before exec, so a save reloads the grid behind the editor while the editor may
    // still be open.
    connect(&dialog, &TFkfxxsz::Saved, this, Guard(this, [this](const QString& room) { RefreshRoomTab(room); }));
    dialog.exec();
}

void TFkfsz::AddRooms()
{
    WaitCursor hourglass;
    TFpltjkf dialog(m_desk, this);
    hourglass.release();
    // Several rooms can come out of this dialog, so the reload names no single key.
    connect(&dialog, &TFpltjkf::Saved, this, Guard(this, [this] { RefreshRoomTab(); }));
    dialog.exec();
}

void TFkfsz::ChangeRoom()
{
    if (DBGridEh2->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可修改的客房信息")));
    // Only status 1 blocks a change. A room with status 2 can still be edited here, though
    // DeleteRoom would refuse it.
    if (DBGridEh2->CurrentValue(QStringLiteral("BF_Status")) == u"1")
        return InformResult(this, SettingsResult::Refused(RoomInUseText));
    WaitCursor hourglass;
    TFkfxxsz dialog(m_desk, DBGridEh2->CurrentKey(), this);
    hourglass.release();
    connect(&dialog, &TFkfxxsz::Saved, this, Guard(this, [this](const QString& room) { RefreshRoomTab(room); }));
    dialog.exec();
}

void TFkfsz::DeleteRoom()
{
    if (DBGridEh2->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可删除的客房信息")));
    // Stricter than ChangeRoom: the status is read as a number and every value above 0 refuses, so
    // 1, 2, 3 and 4 all keep the room.
    if (DBGridEh2->CurrentValue(QStringLiteral("BF_Status")).toInt() > 0)
        return InformResult(this, SettingsResult::Refused(RoomInUseText));
    if (!Ask(QStringLiteral("真的要删除吗？"))) return;
    const SettingsResult deleted = RoomService(m_fdm, m_desk.login).Delete(DBGridEh2->CurrentKey());
    // Only a failure is reported; a success shows by the row leaving the grid. The reload follows
    // in both cases.
    if (!deleted) InformResult(this, deleted);
    RefreshRoomTab();
}

void TFkfsz::AddType()
{
    TFkflxxx dialog(m_desk, QString(), this);
    connect(&dialog, &TFkflxxx::Saved, this, Guard(this, [this](const QString& type) { RefreshRoomTab(type); }));
    dialog.exec();
}

void TFkfsz::ChangeType()
{
    if (DBGridEh1->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可修改的客房信息")));
    // Read once, so the in-use check and the editor work on the same type.
    const QString type = DBGridEh1->CurrentKey();
    // InUse returns the text of the refusal, and an empty string means the change may go ahead.
    // The flag is false for a change and true for a delete.
    if (const QString refusal = RoomTypeService(m_fdm, m_desk.login).InUse(type, false); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    TFkflxxx dialog(m_desk, type, this);
    connect(&dialog, &TFkflxxx::Saved, this, Guard(this, [this](const QString& saved) { RefreshRoomTab(saved); }));
    dialog.exec();
}

void TFkfsz::DeleteType()
{
    if (DBGridEh1->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可删除的客房类型！")));
    RoomTypeService service(m_fdm, m_desk.login);
    const QString type = DBGridEh1->CurrentKey();
    // Checked before the question, so the user is not asked to confirm a delete that would be
    // refused anyway.
    if (const QString refusal = service.InUse(type, true); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    if (!Ask(QStringLiteral("真的要删除吗？"))) return;
    const SettingsResult deleted = service.Delete(type);
    if (!deleted) InformResult(this, deleted);
    RefreshRoomTab();
}

void TFkfsz::AddScheme()
{
    TFjffa editor(m_desk, QString(), this);
    connect(&editor, &TFjffa::Saved, this, Guard(this, [this](const QString& name) { RefreshRoomTab(name); }));
    editor.exec();
}

// Follows ChangeType: empty grid, then InUse, then the editor. The check has to come before the
// editor is built, since nothing after that point in this method asks again.
void TFkfsz::ChangeScheme()
{
    if (DBGridEh3->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可修改的信息")));
    const QString name = DBGridEh3->CurrentKey();
    if (const QString refusal = BillingSchemeService(m_fdm, m_desk.login).InUse(name, false); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    TFjffa editor(m_desk, name, this);
    connect(&editor, &TFjffa::Saved, this, Guard(this, [this](const QString& saved) { RefreshRoomTab(saved); }));
    editor.exec();
}

void TFkfsz::DeleteScheme()
{
    if (DBGridEh3->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可删除的信息")));
    // One service does both the in-use check and the delete, for the name read from the grid
    // before the question is asked.
    BillingSchemeService service(m_fdm, m_desk.login);
    const QString name = DBGridEh3->CurrentKey();
    if (const QString refusal = service.InUse(name, true); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    if (!Ask(QStringLiteral("真的要删除吗？"))) return;
    const SettingsResult deleted = service.Delete(name);
    if (!deleted) InformResult(this, deleted);
    RefreshRoomTab();
}
