/*
 * Shows and saves the system parameters in a tabbed dialog. The constructor builds the two
 * settings pages, adds the maintenance and correction pages, fills the item combo and then calls
 * FormShow, which reads both parameter structs through ParameterService, puts them into the
 * widgets and hides the tabs the operator has no right to. Each save button goes the other way: it
 * gathers a new struct from the widgets of its own page, hands it to the service and shows the
 * returned message. The entries of RzComboBox3 and the codes in m_itemCodes run in parallel, so
 * whatever adds to one must add to the other in the same step.
 */
#include "TFxtcssz.h"
#include "login/OperatorRights.h"
#include "maintenance/MaintenancePage.h"
#include "catalogue/FormSupport.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Returns the widget with its concrete type, so creating, naming and assigning to a member fit in
// one expression; setObjectName itself returns nothing.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption)
{
    return named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

// The range has to be set before a value arrives: a QSpinBox starts with 0 to 99 and setValue
// clamps, so 120 minutes would show as 99. The same clamping applies to the limits given here.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(low, high);
    return s;
}

// A line of captions around one control.
QHBoxLayout* around(const char* before, QWidget* control, const char* after)
{
    // The labels take the control's parent, so the control must already have been created on its
    // page or group box. An empty text after the control adds no second label, and the closing
    // stretch keeps the line packed to the left.
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QString::fromUtf8(before), control->parentWidget()));
    line->addWidget(control);
    if (*after) line->addWidget(new QLabel(QString::fromUtf8(after), control->parentWidget()));
    line->addStretch();
    return line;
}

// Ticking one box of the group clears the others; unticking leaves them.
void exclusive(const QList<QCheckBox*>& boxes)
{
    // The handler captures the list by value, because the caller's list is a temporary that is
    // gone when this function returns. Clearing another box makes it emit toggled(false), which
    // ends at the early return, so the handlers do not set each other off. With "四舍五入" ticked,
    // ticking "直接舍去" clears the first; unticking that one as well leaves the group empty, which a
    // group of radio buttons would not allow.
    for (QCheckBox* box : boxes)
        QObject::connect(box, &QCheckBox::toggled, box, [box, boxes](bool on) {
            if (!on) return;
            for (QCheckBox* other : boxes)
                if (other != box) other->setChecked(false);
        });
}
}  // namespace

TFxtcssz::TFxtcssz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fxtcssz"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    // The tab widget must exist before the pages are built, since buildCommon and buildHardware
    // use it as the parent of their page.
    RzPageControl1 = named(new QTabWidget(this), "RzPageControl1");
    layout->addWidget(RzPageControl1);
    TabSheet1 = buildCommon();
    TabSheet2 = buildHardware();
    TabSheet3 = named(new MaintenancePage(desk, RzPageControl1), "TabSheet3");
    TabSheet4 = named(new CorrectionPage(desk, RzPageControl1), "TabSheet4");
    // The order of these calls gives the tabs the indexes 0 to 3, and FormShow sets visibility by
    // these numbers. A tab inserted in between shifts the rights of those after it.
    RzPageControl1->addTab(TabSheet1, QStringLiteral("系统常用参数设置"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("硬件参数设置"));
    RzPageControl1->addTab(TabSheet3, QStringLiteral("系统数据维护"));
    RzPageControl1->addTab(TabSheet4, QStringLiteral("系统数据校正"));

    // The item entries: an empty one first, then the timed items that keep no stock.
    ParameterService service(desk.fdm, desk.login);
    // Entry 0 stands for no item and has an empty code, so an empty stored code is found at index
    // 0 like any other one.
    RzComboBox3->addItem(QString());
    m_itemCodes << QString();
    for (const KeepRoomItem& item : service.KeepRoomItems()) {
        RzComboBox3->addItem(item.Name);
        m_itemCodes << item.Code;
    }
    // Comes last because it sets widgets of both pages and looks the stored item up in
    // m_itemCodes, which has to be filled by then.
    FormShow();
}

// Creates the page of the common parameters and sets the member pointers that FormShow and
// RzBitBtn2Click use. No values are loaded here, and RzComboBox3 stays empty until the constructor
// fills it.
QWidget* TFxtcssz::buildCommon()
{
    auto* page = named(new QWidget(RzPageControl1), "TabSheet1");
    auto* v = new QVBoxLayout(page);
    RzSpinEdit1 = spin(page, "RzSpinEdit1", 0, 100000000);
    v->addLayout(around("手牌发出后在", RzSpinEdit1, "分钟后不能退牌。"));
    RzCheckBox37 = check(page, "RzCheckBox37", "结帐窗口快捷拆分手牌时进行提示");
    RzCheckBox39 = check(page, "RzCheckBox39", "锁定手牌不打印到对鞋单上");
    RzCheckBox40 = check(page, "RzCheckBox40", "同组手牌离开后取鞋单一起打印");
    RzCheckBox1 = check(page, "RzCheckBox1", "会员卡号以暗码形式显示");
    for (QCheckBox* b : {RzCheckBox37, RzCheckBox39, RzCheckBox40, RzCheckBox1}) v->addWidget(b);
    RzSpinEdit3 = spin(page, "RzSpinEdit3", 0, 100000000);
    v->addLayout(around("结账后转为脏房", RzSpinEdit3, "分钟后转为空闲。"));
    v->addWidget(new QLabel(QStringLiteral("提示：设置为0，将不启用该功能。"), page));
    RzSpinEdit6 = spin(page, "RzSpinEdit6", 0, 1000);
    v->addLayout(around("浴资卡每天只能使用", RzSpinEdit6, "次。"));
    v->addWidget(new QLabel(QStringLiteral("提示:0表示不启用该功能"), page));
    RzCheckBox5 = check(page, "RzCheckBox5", "不同类的客房不允许互转");
    v->addWidget(RzCheckBox5);

    auto* rounding = new QGroupBox(QStringLiteral("结账收费"), page);
    auto* r = new QGridLayout(rounding);
    RzCheckBox27 = check(rounding, "RzCheckBox27", "四舍五入");
    RzCheckBox28 = check(rounding, "RzCheckBox28", "直接舍去");
    RzCheckBox29 = check(rounding, "RzCheckBox29", "进一法");
    RzCheckBox6 = check(rounding, "RzCheckBox6", "应收金额保留到元");
    RzCheckBox7 = check(rounding, "RzCheckBox7", "应收金额保留到角");
    r->addWidget(RzCheckBox27, 0, 0);
    r->addWidget(RzCheckBox28, 0, 1);
    r->addWidget(RzCheckBox29, 0, 2);
    r->addWidget(RzCheckBox6, 1, 0);
    r->addWidget(RzCheckBox7, 1, 1);
    // Mode and digits are two separate groups, so one box of each may be ticked together: "四舍五入"
    // with "应收金额保留到角" is a valid pair. Putting the five boxes in one group would make the mode and
    // the digits exclude each other.
    exclusive({RzCheckBox27, RzCheckBox28, RzCheckBox29});
    exclusive({RzCheckBox6, RzCheckBox7});
    v->addWidget(rounding);

    RzSpinEdit4 = spin(page, "RzSpinEdit4", 0, 100000000);
    v->addLayout(around("开房后在", RzSpinEdit4, "分钟后不能退房。"));
    RzCheckBox35 = check(page, "RzCheckBox35", "前台客房状态图显示床位数");
    v->addWidget(RzCheckBox35);
    RzCheckBox36 = check(page, "RzCheckBox36", "启用会员积分,且消费");
    // Starts at 1, unlike the other number fields of this page, so an amount of zero money per
    // point cannot be entered.
    RzSpinEdit5 = spin(page, "RzSpinEdit5", 1, 10000000);
    auto* points = new QHBoxLayout;
    points->addWidget(RzCheckBox36);
    points->addWidget(RzSpinEdit5);
    points->addWidget(new QLabel(QStringLiteral("元积一分。"), page));
    points->addStretch();
    v->addLayout(points);

    auto* other = new QGroupBox(QStringLiteral("其它参数设置"), page);
    auto* o = new QVBoxLayout(other);
    o->addWidget(new QLabel(QStringLiteral("提示：该功能暂未被启用。"), other));
    RzCheckBox38 = check(other, "RzCheckBox38", "结帐允许留房，且加收的项目为");
    RzComboBox3 = named(new QComboBox(other), "RzComboBox3");
    auto* keep = new QHBoxLayout;
    keep->addWidget(RzCheckBox38);
    keep->addWidget(RzComboBox3);
    keep->addStretch();
    o->addLayout(keep);
    RzCheckBox32 = check(other, "RzCheckBox32", "启用区域价管理");
    RzCheckBox43 = check(other, "RzCheckBox43", "结账时自动进行套票优惠");
    RzCheckBox49 = check(other, "RzCheckBox49", "开启库存管理");
    for (QCheckBox* b : {RzCheckBox32, RzCheckBox43, RzCheckBox49}) o->addWidget(b);
    v->addWidget(other);

    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = MakeButton(page, "RzBitBtn2", "保存以上配置信息");
    RzBitBtn3 = MakeButton(page, "RzBitBtn3", "退出");
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    v->addLayout(buttons);
    v->addStretch();
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFxtcssz::RzBitBtn2Click);
    // Leaving through reject drops unsaved entries without asking; only the save button writes.
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Creates the hardware page in the same way as buildCommon: widgets and connections only, with the
// values left to FormShow.
QWidget* TFxtcssz::buildHardware()
{
    auto* page = named(new QWidget(RzPageControl1), "TabSheet2");
    auto* v = new QVBoxLayout(page);
    auto* reader = new QGroupBox(QStringLiteral("手牌感应卡"), page);
    auto* r = new QHBoxLayout(reader);
    RzCheckBox3 = check(reader, "RzCheckBox3", "发手牌时用感应卡读手牌,感应卡读卡器选择为");
    // Offers a single kind of reader. RzBitBtn5Click does not read this combo, so a second entry
    // would need a field of its own in HardwareParameters to be kept.
    RzComboBox1 = named(new QComboBox(reader), "RzComboBox1");
    RzComboBox1->addItem(QStringLiteral("RF003"));
    RzComboBox2 = named(new QComboBox(reader), "RzComboBox2");
    // The entries run from "COM1" to "COM10" in order, so a port's number is its index plus one.
    // FormShow and RzBitBtn5Click both convert on that basis.
    RzComboBox2->addItems(ComPortNames());
    RzCheckBox4 = check(reader, "RzCheckBox4", "感应锁可控制柜锁开或关,否则只是可读");
    r->addWidget(RzCheckBox3);
    r->addWidget(RzComboBox1);
    r->addWidget(new QLabel(QStringLiteral("同时COM口设置为"), reader));
    r->addWidget(RzComboBox2);
    r->addWidget(RzCheckBox4);
    v->addWidget(reader);

    RzCheckBox2 = check(page, "RzCheckBox2", "PROUSB门锁接口");
    // Both radio buttons have the page as parent, and Qt makes radio buttons of one parent exclude
    // each other. That is why the save reads just RzRadioButton1. Another radio button placed
    // directly on this page would join the same choice.
    RzRadioButton2 = named(new QRadioButton(QStringLiteral("可以开反锁"), page), "RzRadioButton2");
    RzRadioButton1 = named(new QRadioButton(QStringLiteral("不能开反锁"), page), "RzRadioButton1");
    RzSpinEdit2 = spin(page, "RzSpinEdit2", 0, 15);
    auto* lock = new QHBoxLayout;
    lock->addWidget(RzCheckBox2);
    lock->addWidget(RzRadioButton2);
    lock->addWidget(RzRadioButton1);
    lock->addWidget(new QLabel(QStringLiteral("本店标示："), page));
    lock->addWidget(RzSpinEdit2);
    lock->addStretch();
    v->addLayout(lock);
    RzCheckBox44 = check(page, "RzCheckBox44", "计费监控退出后前台进行提示警告。");
    RzCheckBox45 = check(page, "RzCheckBox45", "点单机退出后前台进行提示警告。");
    v->addWidget(RzCheckBox44);
    v->addWidget(RzCheckBox45);

    auto* buttons = new QHBoxLayout;
    RzBitBtn5 = MakeButton(page, "RzBitBtn5", "保存以上配置信息");
    RzBitBtn6 = MakeButton(page, "RzBitBtn6", "退出");
    buttons->addStretch();
    buttons->addWidget(RzBitBtn5);
    buttons->addWidget(RzBitBtn6);
    v->addLayout(buttons);
    v->addStretch();
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFxtcssz::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Loads the stored values over whatever the widgets hold. The reads may throw DbError, which is
// not caught here and so also leaves the constructor.
void TFxtcssz::FormShow()
{
    ParameterService service(m_desk.fdm, m_desk.login);
    const CommonParameters p = service.Common();
    RzSpinEdit1->setValue(p.SPTD);
    RzCheckBox37->setChecked(p.SPCFTS);
    RzCheckBox39->setChecked(p.SP_DXD_SD);
    RzCheckBox40->setChecked(p.SP_DXD_TZ);
    RzCheckBox1->setChecked(p.HYKH);
    RzSpinEdit3->setValue(p.SYZF);
    RzSpinEdit6->setValue(p.USEYZK);
    RzCheckBox5->setChecked(p.KFHZ);
    // Each setChecked(true) runs the handler of exclusive and clears the rest of its group. The
    // stored value ticks at most one box per group, so nothing is lost; if HalfUp and Up were both
    // true, the later call would win and only Up would stay ticked.
    RzCheckBox27->setChecked(p.JZYSJE.HalfUp);
    RzCheckBox28->setChecked(p.JZYSJE.Cut);
    RzCheckBox29->setChecked(p.JZYSJE.Up);
    RzCheckBox6->setChecked(p.JZYSJE.Yuan);
    RzCheckBox7->setChecked(p.JZYSJE.Jiao);
    RzSpinEdit4->setValue(p.KFTF);
    RzCheckBox35->setChecked(p.KFBED);
    RzCheckBox36->setChecked(p.PointsOn);
    RzSpinEdit5->setValue(p.MoneyPerPoint);
    RzCheckBox38->setChecked(p.KeepRoom);
    // Gives -1 when the stored code is not among the entries the constructor loaded.
    int item = int(m_itemCodes.indexOf(p.KeepRoomItem));
    if (item < 0) {
        // An item that is no longer a timed one still shows by its name; a deleted one shows empty.
        const QString name = service.ItemName(p.KeepRoomItem);
        if (!name.isEmpty()) {
            // Name and code are appended together to keep the two lists parallel: with 5 entries
            // the new one gets index 5 in both. Calling FormShow again then finds the code and
            // adds no second entry.
            RzComboBox3->addItem(name);
            m_itemCodes << p.KeepRoomItem;
            item = int(m_itemCodes.size()) - 1;
        }
    }
    // An item that could not be found leaves -1, which becomes entry 0, the empty one. Saving the
    // page in that state stores no item.
    RzComboBox3->setCurrentIndex(std::max(item, 0));
    RzCheckBox32->setChecked(p.ZJXFQYDJ);
    RzCheckBox43->setChecked(p.SFJZTPYH);
    RzCheckBox49->setChecked(p.QT_KFGL);

    const HardwareParameters h = service.Hardware();
    RzCheckBox3->setChecked(h.WristbandReader);
    RzComboBox1->setCurrentIndex(0);
    // Port 3 selects index 2. A stored number outside 1 to 10 has no entry and falls back to index
    // 0, "COM1".
    RzComboBox2->setCurrentIndex(h.ComPort >= 1 && h.ComPort <= 10 ? h.ComPort - 1 : 0);
    RzCheckBox4->setChecked(h.ReaderLocks);
    RzCheckBox2->setChecked(h.DoorLock);
    (h.NoDeadlockOpening ? RzRadioButton1 : RzRadioButton2)->setChecked(true);
    RzSpinEdit2->setValue(h.StoreMark);
    RzCheckBox44->setChecked(h.WarnMonitor);
    RzCheckBox45->setChecked(h.WarnTerminal);

    // Hiding a tab only removes it from view: its page is still built and its widgets are filled.
    // The right to save is checked separately in ParameterService.
    const bool settings = m_desk.login.OperatorRights.xtcssz;
    RzPageControl1->setTabVisible(0, settings);
    RzPageControl1->setTabVisible(1, settings);
    RzPageControl1->setTabVisible(2, m_desk.login.OperatorRights.xtcsh);
    RzPageControl1->setTabVisible(3, settings);
}

// Starts from the struct's defaults, and SaveCommon writes every code of the tab. A parameter left
// out here would therefore be overwritten with its default at each save, for example HYKH with
// true.
void TFxtcssz::RzBitBtn2Click()
{
    CommonParameters p;
    p.SPTD = RzSpinEdit1->value();
    p.SPCFTS = RzCheckBox37->isChecked();
    p.SP_DXD_SD = RzCheckBox39->isChecked();
    p.SP_DXD_TZ = RzCheckBox40->isChecked();
    p.HYKH = RzCheckBox1->isChecked();
    p.SYZF = RzSpinEdit3->value();
    p.USEYZK = RzSpinEdit6->value();
    p.KFHZ = RzCheckBox5->isChecked();
    // The order must follow the fields of RoundingBoxes: HalfUp, Cut, Up, Yuan, Jiao. They are all
    // bool, so the compiler would accept two swapped boxes.
    p.JZYSJE = {RzCheckBox27->isChecked(), RzCheckBox28->isChecked(), RzCheckBox29->isChecked(),
                RzCheckBox6->isChecked(), RzCheckBox7->isChecked()};
    p.KFTF = RzSpinEdit4->value();
    p.KFBED = RzCheckBox35->isChecked();
    p.PointsOn = RzCheckBox36->isChecked();
    p.MoneyPerPoint = RzSpinEdit5->value();
    p.KeepRoom = RzCheckBox38->isChecked();
    // Goes by position and not by name, so two items with the same name keep their own codes. An
    // index of -1 yields an empty code.
    p.KeepRoomItem = m_itemCodes.value(RzComboBox3->currentIndex());
    p.ZJXFQYDJ = RzCheckBox32->isChecked();
    p.SFJZTPYH = RzCheckBox43->isChecked();
    p.QT_KFGL = RzCheckBox49->isChecked();
    // The message is shown for success and refusal alike, and the dialog stays open with the
    // entries as they are.
    TFWxts::ShowTip(ParameterService(m_desk.fdm, m_desk.login).SaveCommon(p).message, this);
}

// Reads the hardware page. The port, the lock flag and the store mark are handed on even when the
// switch they belong to is off, so they are still there when it is turned on again.
void TFxtcssz::RzBitBtn5Click()
{
    HardwareParameters h;
    h.WristbandReader = RzCheckBox3->isChecked();
    // Reverses the conversion in FormShow: index 2 is port 3. FormShow selects an entry before the
    // dialog can be used, so the result stays within 1 to 10.
    h.ComPort = RzComboBox2->currentIndex() + 1;
    h.ReaderLocks = RzCheckBox4->isChecked();
    h.DoorLock = RzCheckBox2->isChecked();
    h.NoDeadlockOpening = RzRadioButton1->isChecked();
    h.StoreMark = RzSpinEdit2->value();
    h.WarnMonitor = RzCheckBox44->isChecked();
    h.WarnTerminal = RzCheckBox45->isChecked();
    TFWxts::ShowTip(ParameterService(m_desk.fdm, m_desk.login).SaveHardware(h).message, this);
}
