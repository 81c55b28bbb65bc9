#include "TFsfjz.h"
#include "CheckoutEntries.h"
#include "PaymentMethods.h"
#include "TFxykhjz.h"
#include "TFzkxz.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "dialogs/TFxttx.h"
#include "login/LoginState.h"
#include "slips/SlipJobs.h"
#include "tags/TagMerge.h"
#include "tags/TagSplit.h"
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString NoMethodText = QStringLiteral("付款方式名称未定,不能进行付款！");
const QString ChooseSplitTagText = QStringLiteral("请选择要拆分的手牌！");
constexpr QStringView CheckoutTagNotSplitText = u"正在结帐手牌，不允许被拆分出去！";
constexpr QStringView NoMergeRightText = u"您没有合并手牌的权限！";
const QString TagBoxRefused = QStringLiteral("*+,-./\\~`");

QString text(const QVariant& v) { return v.toString().trimmed(); }

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption = QString())
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

TFsfjz::TFsfjz(TFdm& fdm, LoginState& login, const QString& checkoutTag, CheckoutHost host, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login), m_host(std::move(host)), m_checkoutTag(checkoutTag.trimmed())
{
    setObjectName(QStringLiteral("Fsfjz"));
    setWindowTitle(QStringLiteral("收费结账"));
    BuildControls();
    labsp->setText(m_checkoutTag);
    FormCreate();
}

TFsfjz::~TFsfjz() = default;

void TFsfjz::BuildControls()
{
    // Header.
    labsp = makeLabel(this, "labsp");
    labbz = makeLabel(this, "labbz");
    labfpr = makeLabel(this, "labfpr");
    labsj = makeLabel(this, "labsj");
    labxgsp = makeLabel(this, "labxgsp");
    labxgsp->installEventFilter(this);
    labzk = makeLabel(this, "labzk", QStringLiteral("无"));
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("当前结账手牌"), labsp);
    header->addRow(QStringLiteral("发牌备注："), labbz);
    header->addRow(QStringLiteral("发牌人："), labfpr);
    header->addRow(QStringLiteral("发牌时间："), labsj);
    header->addRow(QStringLiteral("相关手牌："), labxgsp);
    header->addRow(QStringLiteral("折扣方案："), labzk);

    // Bill figures.
    auto* figures = new QFormLayout;
    const auto figure = [&](QLabel*& label, const char* name, const char* caption) {
        label = makeLabel(this, name, QStringLiteral("0.00"));
        figures->addRow(QString::fromUtf8(caption), label);
    };
    figure(labxf, "labxf", "消费总额：");
    figure(labyh, "labyh", "折扣优惠：");
    figure(labck, "labck", "次卡金额：");
    figure(labzs, "labzs", "赠送金额：");
    figure(labmd, "labmd", "免单金额：");
    figure(labys, "labys", "应收：");
    figure(labyj, "labyj", "押金：");
    figure(labye, "labye", "可收余额：");

    // Payment area.
    auto* pay = new QGridLayout;
    auto* amountValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    const auto amountEdit = [&](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0.00"), this);
        e->setObjectName(QLatin1String(name));
        e->setValidator(amountValidator);
        return e;
    };
    RzEdit8 = amountEdit("RzEdit8");
    pay->addWidget(new QLabel(QStringLiteral("现金："), this), 0, 0);
    pay->addWidget(RzEdit8, 0, 1);
    const char* edits[] = {"RzEdit2", "RzEdit3", "RzEdit4", "RzEdit5", "RzEdit6", "RzEdit7", "RzEdit9", "RzEdit10"};
    const char* buttons[] = {"RzBitBtn6", "RzBitBtn7", "RzBitBtn8", "RzBitBtn9",
                             "RzBitBtn10", "RzBitBtn11", "RzBitBtn12", "RzBitBtn13"};
    for (int i = 0; i < Tender::SlotCount; ++i) {
        SlotButtons[i] = makeButton(this, buttons[i], QString());
        SlotEdits[i] = amountEdit(edits[i]);
        auto* key = makeButton(this, QStringLiteral("RzBitBtn%1").arg(18 + i).toLatin1().constData(),
                               QStringLiteral("F%1").arg(i + 2));
        pay->addWidget(SlotButtons[i], i + 1, 0);
        pay->addWidget(SlotEdits[i], i + 1, 1);
        pay->addWidget(key, i + 1, 2);
        if (i == Tender::MemberCard) connect(key, &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
        connect(SlotEdits[i], &QLineEdit::textEdited, this, [this, i] { SlotEdited(i); });
    }
    RzBitBtn7 = SlotButtons[Tender::OnAccount];
    RzBitBtn7->setText(QStringLiteral("客户挂账"));
    SlotButtons[Tender::Other1]->setText(QStringLiteral("代金券"));
    connect(RzEdit8, &QLineEdit::textEdited, this, &TFsfjz::CashEdited);
    labjck = makeLabel(this, "labjck");
    RzSpinEdit1 = new QSpinBox(this);
    RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    RzSpinEdit1->setReadOnly(true);
    RzSpinEdit1->setRange(0, 1000000);
    pay->addWidget(labjck, Tender::SlotCount + 1, 0);
    pay->addWidget(RzSpinEdit1, Tender::SlotCount + 1, 1);
    labzje = makeLabel(this, "labzje", QStringLiteral("0.00"));
    labzl = makeLabel(this, "labzl", QStringLiteral("0.00"));
    pay->addWidget(new QLabel(QStringLiteral("总金额："), this), Tender::SlotCount + 2, 0);
    pay->addWidget(labzje, Tender::SlotCount + 2, 1);
    pay->addWidget(new QLabel(QStringLiteral("找零："), this), Tender::SlotCount + 3, 0);
    pay->addWidget(labzl, Tender::SlotCount + 3, 1);

    gdpanel = new QWidget(this);
    gdpanel->setObjectName(QStringLiteral("gdpanel"));
    labgdxm = makeLabel(gdpanel, "labgdxm");
    auto* gd = new QHBoxLayout(gdpanel);
    gd->addWidget(new QLabel(QStringLiteral("挂账客户："), gdpanel));
    gd->addWidget(labgdxm);
    gdpanel->hide();

    auto* member = new QFormLayout;
    const auto memberLabel = [&](QLabel*& label, const char* name, const char* caption) {
        label = makeLabel(this, name);
        member->addRow(QString::fromUtf8(caption), label);
    };
    memberLabel(labxm, "labxm", "会员姓名：");
    memberLabel(labklx, "labklx", "卡 类 型：");
    memberLabel(labkyje, "labkyje", "卡余额：");
    memberLabel(labkyjf, "labkyjf", "可用积分：");
    memberLabel(labyxq, "labyxq", "有效期至：");
    memberLabel(labcs, "labcs", "可用次数：");
    memberLabel(labjryc, "labjryc", "今日已用：");

    // Lines, tags, summary.
    DBGridEh1 = new QTableWidget(0, 15, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("手牌号"), QStringLiteral("项目名称"), QStringLiteral("手工单号"),
                                          QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("数量"),
                                          QStringLiteral("单位"), QStringLiteral("消费金额"), QStringLiteral("加单员"),
                                          QStringLiteral("加单时间"), QStringLiteral("加班"), QStringLiteral("点钟"),
                                          QStringLiteral("技师号"), QStringLiteral("赠送"), QStringLiteral("服务员")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setFocusPolicy(Qt::NoFocus);

    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setHeaderLabels({QStringLiteral("保留"), QStringLiteral("手牌号"), QStringLiteral("房间号"),
                                  QStringLiteral("开房时间"), QStringLiteral("备注"), QStringLiteral("时长")});
    RzListView1->setToolTip(QStringLiteral("F11键可定位到此;↑↓可选择，回车键可勾选或取消；End键或双击鼠标可拆分。"));
    connect(RzListView1, &QTreeWidget::itemDoubleClicked, this, &TFsfjz::SplitSelectedTag);

    RzListView2 = new QTreeWidget(this);
    RzListView2->setObjectName(QStringLiteral("RzListView2"));
    RzListView2->setRootIsDecorated(false);
    RzListView2->setHeaderLabels(
        {QStringLiteral("项目类别"), QStringLiteral("数量"), QStringLiteral("折扣额"), QStringLiteral("折后额")});

    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setPlaceholderText(QStringLiteral("输其它牌后回车可多牌结账"));

    // Commands.
    RzBitBtn1 = makeButton(this, "RzBitBtn1", QStringLiteral("关闭"));
    RzBitBtn2 = makeButton(this, "RzBitBtn2", QStringLiteral("结账[+]"));
    RzBitBtn3 = makeButton(this, "RzBitBtn3", QStringLiteral("会员刷卡"));
    RzBitBtn4 = makeButton(this, "RzBitBtn4", QStringLiteral("查看手牌"));
    RzBitBtn5 = makeButton(this, "RzBitBtn5", QStringLiteral("折扣方案"));
    RzBitBtn5->setToolTip(QStringLiteral("F10"));
    RzBitBtn14 = makeButton(this, "RzBitBtn14", QStringLiteral("预结单"));
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->tabBar()->hide();
    auto* first = new QWidget(RzPageControl1);
    RzBitBtn17 = makeButton(first, "RzBitBtn17", QStringLiteral("结账[+]"));
    RzBitBtn16 = makeButton(first, "RzBitBtn16", QStringLiteral("关闭[Esc]"));
    RzBitBtn15 = makeButton(first, "RzBitBtn15", QStringLiteral("开钱箱[Del]"));
    auto* firstLayout = new QHBoxLayout(first);
    for (QPushButton* b : {RzBitBtn17, RzBitBtn16, RzBitBtn15}) firstLayout->addWidget(b);
    RzPageControl1->addTab(first, QString());
    RzPageControl1->addTab(RzListView2, QString());

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn16, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFsfjz::RzBitBtn2Click);
    connect(RzBitBtn17, &QPushButton::clicked, this, [this] {
        if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
    });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
    connect(SlotButtons[Tender::MemberCard], &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFsfjz::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFsfjz::RzBitBtn5Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFsfjz::RzBitBtn7Click);
    connect(RzBitBtn14, &QPushButton::clicked, this, &TFsfjz::RzBitBtn14Click);
    connect(RzBitBtn15, &QPushButton::clicked, this, &TFsfjz::RzBitBtn15Click);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn3, RzBitBtn5, RzBitBtn4, RzBitBtn14, RzBitBtn2, RzBitBtn1}) commands->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addLayout(header);
    left->addWidget(RzEdit1);
    left->addWidget(RzListView1);
    left->addLayout(figures);
    auto* right = new QVBoxLayout;
    right->addLayout(pay);
    right->addWidget(gdpanel);
    right->addLayout(member);
    right->addWidget(RzPageControl1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(DBGridEh1, 3);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(commands);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFsfjz::Timer1Timer);
    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(500);
    connect(BlinkTimer, &QTimer::timeout, this, [this] { labcs->setVisible(!labcs->isVisible()); });

    // The window sees every key before the focused control.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TFsfjz::FormCreate()
{
    const PaymentMethodNames methods = ReadPaymentMethodNames(m_fdm);
    CountCardMethod = methods.countCard;
    labjck->setText(CountCardMethod.isEmpty() ? QString() : CountCardMethod + u':');
    SlotButtons[Tender::MemberCard]->setText(methods.memberCard);
    for (int i = 0; i < methods.others.size() && Tender::Other1 + i < Tender::SlotCount; ++i)
        SlotButtons[Tender::Other1 + i]->setText(methods.others[i]);
    Rounding = DueRounding::Read(m_fdm);
}

void TFsfjz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // After the window is on screen: the notes tip is modal over it.
    QTimer::singleShot(0, this, &TFsfjz::FormShow);
}

void TFsfjz::FormShow()
{
    labzk->setText(QStringLiteral("无"));
    SchemeCode.clear();
    try {
        const QDate today = m_fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date();
        if (const auto scheme = ReadDefaultScheme(m_fdm, m_login.OperatorCode, today)) {
            SchemeCode = scheme->code;
            labzk->setText(scheme->name);
        }
        QSqlQuery q = m_fdm.Run(
            QStringLiteral("SELECT Deskstart, ktr, Deskzsp, Remark FROM Sph WHERE Deskcode = ? AND DeskDepart = ?"),
            {m_checkoutTag, m_login.AreaCode});
        if (q.next()) {
            labsj->setText(dateTimeFromSql(q.value(0)).toString(QStringLiteral("yyyy年MM月dd日hh点mm分")));
            labfpr->setText(text(q.value(1)));
            GroupMainTag = text(q.value(2));
            labbz->setText(text(q.value(3)));
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    if (GroupMainTag.isEmpty()) GroupMainTag = m_checkoutTag;
    ClearPayer();
    BuildBill();
    Timer1->start();
    if (!TagNotes.isEmpty()) {
        TFxttx tip(m_fdm, this);
        tip.ShowReminderReadOnly(TagNotes.join(u'\n'));
        tip.exec();
    }
    RzPageControl1->setCurrentIndex(m_login.StationFlags.Sy_Jz_lb ? 1 : 0);
    RzEdit8->setFocus();
    RzEdit8->selectAll();
}

void TFsfjz::ClearPayer()
{
    Payments.Reset(Bill.balance);
    m_login.ChosenMemberId.clear();
    MemberUsesLeft = MemberUsesToday = 0;
    AccountCustomerCode = AccountCustomerName = QStringLiteral("*");
    ShowTender();
}

void TFsfjz::ApplyScheme(const QString& code, const QString& name)
{
    SchemeCode = code.trimmed();
    labzk->setText(name.trimmed());
    BuildBill();
}

bool TFsfjz::BuildBill()
{
    BillRequest r;
    r.groupMainTag = GroupMainTag;
    r.schemeCode = SchemeCode;
    r.memberId = m_login.ChosenMemberId;
    r.areaCode = m_login.AreaCode;
    r.scratchTableName = m_login.ScratchTableName;
    r.cardUsesLeft = MemberUsesLeft;
    r.cardUsesToday = MemberUsesToday;
    r.previousCountCardUses = Bill.countCardUses;
    r.previousCountCardAmount = Bill.countCardAmount;
    r.rounding = Rounding;
    try {
        WaitCursor hourglass;
        Bill = ::BuildBill(m_fdm, r);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return false;
    }
    ShowBill();
    return true;
}

void TFsfjz::ShowBill()
{
    labyj->setText(Bill.deposit.toString());
    labxgsp->setText(Bill.tagCodes);
    TagNotes = Bill.notes;

    RzListView1->clear();
    for (const BillTag& tag : Bill.tags) {
        auto* item = new QTreeWidgetItem(RzListView1, {QString(), tag.code, QString(),
                                                       tag.start.toString(QStringLiteral("MM月dd日hh点mm分")), tag.remark,
                                                       QString()});
        item->setCheckState(0, Qt::Unchecked);
    }

    DBGridEh1->setRowCount(Bill.lines.size());
    Money listed;
    for (int row = 0; row < Bill.lines.size(); ++row) {
        const ConsumptionLine& l = Bill.lines[row];
        const QStringList cells{l.fth, l.xmmc, l.sjdh, l.xsdj.value_or(Money()).toString(), l.dzbl,
                                l.xssl.value_or(Quantity()).toString(), l.xsdw, l.xfje.value_or(Money()).toString(), l.Users,
                                l.xfsj.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), l.xfjb ? QStringLiteral("√") : QString(),
                                l.xfdz ? QStringLiteral("√") : QString(), l.jsgh, l.xmzs ? QStringLiteral("√") : QString(),
                                l.fwygh};
        const bool refund = l.xssl.value_or(Quantity()) < Quantity();
        const bool transferred = !l.zdsp.isEmpty() && l.zdsp != u"*";
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (transferred) item->setForeground(Qt::red);
            else if (refund) item->setForeground(QColor(0xDC, 0x65, 0x7B));  // $7B65DC
            DBGridEh1->setItem(row, col, item);
        }
        listed += l.xfje.value_or(Money());
    }
    DBGridEh1->setToolTip(QStringLiteral("消费金额合计：") + listed.toString());

    RzListView2->clear();
    for (const CategorySum& c : Bill.categories) {
        new QTreeWidgetItem(RzListView2, {c.name, Money::fromCents(decimal::roundDiv(c.quantity.thousandths(), 10))
                                                          .toString()
                                                          .chopped(1),
                                          c.discount.toString(), c.amount.toString()});
    }

    labxf->setText(Bill.total.toString());
    labyh->setText(Bill.discount.toString());
    labzs->setText(Bill.gifts.toString());
    labck->setText(Bill.countCardAmount.toString());
    labys->setText(Bill.receivable.toString());
    labye->setText(Bill.balance.toString());
    RzSpinEdit1->setValue(Bill.countCardUses);
    if (Bill.countCardShort) {
        BlinkTimer->start();
    } else {
        BlinkTimer->stop();
        labcs->setVisible(true);
    }
    Payments.SetBalance(Bill.balance);
    ShowTender();
}

void TFsfjz::ShowTender()
{
    RzEdit8->setText(Payments.Cash().toString());
    for (int i = 0; i < Tender::SlotCount; ++i)
        if (Money::fromString(SlotEdits[i]->text()) != Payments.SlotAmount(i))
            SlotEdits[i]->setText(Payments.SlotAmount(i).toString());
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
}

void TFsfjz::SlotEdited(int slot)
{
    QLineEdit* edit = SlotEdits[slot];
    const QString typed = edit->text().trimmed();
    bool isNumber = false;
    const Money amount = Money::fromString(typed, &isNumber);
    const bool alwaysNamed = slot == Tender::MemberCard || slot == Tender::OnAccount;
    if (SlotButtons[slot]->text().trimmed().isEmpty() && (alwaysNamed || !amount.isZero())) {
        edit->setText(QStringLiteral("0.00"));
        Payments.SetSlot(slot, Money());
        TFWxts::ShowTip(NoMethodText, this);
        return;
    }
    if (typed.isEmpty()) return;  // an emptied edit keeps the amount
    if (!isNumber) edit->setText(QStringLiteral("0"));
    Payments.SetSlot(slot, isNumber ? amount : Money());
    RzEdit8->setText(Payments.Cash().toString());
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
}

void TFsfjz::CashEdited()
{
    const QString typed = RzEdit8->text().trimmed();
    if (typed.isEmpty()) return;
    bool isNumber = false;
    Money cash = Money::fromString(typed, &isNumber);
    if (!isNumber) {
        RzEdit8->setText(QStringLiteral("0.00"));
        RzEdit8->selectAll();
        cash = Money();
    }
    if (Payments.SetCash(cash)) {
        for (QLineEdit* e : SlotEdits) e->setText(QStringLiteral("0.00"));
        RzEdit8->setFocus();
    }
    labzje->setText(Payments.NonCashTotal().toString());
    labzl->setText(Payments.Change().toString());
}

QStringList TFsfjz::HeldTags() const
{
    QStringList held;
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = RzListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) held << item->text(1);
    }
    return held;
}

void TFsfjz::RzBitBtn2Click()
{
    SettleCheckout(*this);
}

void TFsfjz::RzBitBtn3Click()
{
    ChooseMemberCard(*this);
    RzEdit8->setFocus();
    RzEdit8->selectAll();
}

void TFsfjz::RzBitBtn4Click()
{
    ViewCheckoutGroup(*this);
}

std::optional<DiscountScheme> TFsfjz::PickScheme()
{
    WaitCursor hourglass;
    TFzkxz picker(m_fdm, m_login.OperatorCode, m_fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date(), this);
    hourglass.release();
    picker.exec();
    return picker.Chosen;
}

void TFsfjz::RzBitBtn5Click()
{
    std::optional<DiscountScheme> chosen;
    try {
        chosen = PickScheme();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    if (chosen) ApplyScheme(chosen->code, chosen->name);
    RzEdit8->setFocus();
    RzEdit8->selectAll();
}

std::optional<AgreementCustomer> TFsfjz::PickCustomer()
{
    TFxykhjz picker(m_fdm, this);
    picker.exec();
    return picker.Chosen;
}

void TFsfjz::RzBitBtn7Click()
{
    AccountCustomerCode = AccountCustomerName = QStringLiteral("*");
    const std::optional<AgreementCustomer> chosen = PickCustomer();
    if (!chosen) {
        gdpanel->hide();
        RzEdit8->setFocus();
        RzEdit8->selectAll();
        return;
    }
    AccountCustomerCode = chosen->code;
    AccountCustomerName = chosen->name;
    labgdxm->setText(chosen->name);
    gdpanel->show();
    QLineEdit* edit = SlotEdits[Tender::OnAccount];
    edit->setText(Payments.Balance().toString());
    SlotEdited(Tender::OnAccount);
    edit->setFocus();
    edit->selectAll();
}

void TFsfjz::RzBitBtn14Click()
{
    if (!m_host.printBill) return;
    CheckoutBillSlip slip;
    try {
        WaitCursor hourglass;
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Deskstart, Remark FROM Sph WHERE Deskcode = ?"), {m_checkoutTag});
        if (q.next()) {
            slip.openTime = dateTimeFromSql(q.value(0)).toString(QStringLiteral("MM-dd hh:mm"));
            slip.openRemark = text(q.value(1));
        }
        slip.time = m_fdm.ServerNow().toString(QStringLiteral("MM-dd hh:mm"));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    slip.billNo = QStringLiteral("未结");
    slip.tag = m_checkoutTag;
    slip.amountDue = Bill.balance.toString();
    slip.deposit = Bill.deposit.toString();
    slip.paid = QStringLiteral("0");
    slip.change = QStringLiteral("0");
    slip.schemeName = labzk->text();
    slip.title = QStringLiteral("预结单");
    slip.gift = Bill.gifts.toString();
    slip.discount = Bill.discount.toString();
    m_host.printBill(slip);
}

void TFsfjz::RzBitBtn15Click()
{
    if (m_host.openCashDrawer) m_host.openCashDrawer();
}

void TFsfjz::MergeTypedTag()
{
    const auto refuse = [this](const QString& message) {
        TFWxts::ShowTip(message, this);
        RzEdit1->clear();
        RzEdit1->setFocus();
    };
    TagToMerge found;
    try {
        found = FindTagToMerge(m_fdm, m_login.AreaCode, GroupMainTag, RzEdit1->text());
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (found.kind == TagToMerge::NotFound || found.kind == TagToMerge::AlreadyInGroup) {
        refuse(found.message());
        return;
    }
    if (!m_login.OperatorRights.hbsp) {
        refuse(NoMergeRightText.toString());
        return;
    }
    if (found.kind == TagToMerge::OfGroup && !TFtip::Ask(MergeGroupQuestion.toString(), m_login.AnswerFlag, this))
        return;
    const TagChange merged = MergeIntoGroup(m_fdm, m_login.AreaCode, GroupMainTag, found);
    if (!merged) {
        if (!merged.error.isEmpty()) qWarning("merging tag %s: %s", qPrintable(found.tag), qPrintable(merged.error));
        TFWxts::ShowTip(merged.message, this);
    }
    RzEdit1->clear();
    BuildBill();
}

void TFsfjz::SplitSelectedTag()
{
    if (!m_login.OperatorRights.cfsp || RzListView1->topLevelItemCount() < 2) return;
    const QTreeWidgetItem* selected = RzListView1->currentItem();
    if (!selected) return;
    const QString tag = selected->text(1);
    if (tag == m_checkoutTag) {
        TFWxts::ShowTip(CheckoutTagNotSplitText.toString(), this);
        return;
    }
    try {
        if (m_fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("SPCFTS")}).toInt() == 1 &&
            !TFdm::AskOrTell(QStringLiteral("是否要把手牌") + tag + QStringLiteral("拆分出去吗？"), 1))
            return;
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    const TagChange split = SplitOutOfGroup(m_fdm, GroupMainTag, tag, SplitOutMainTag);
    if (split) {
        if (SplitOutMainTag.isEmpty()) SplitOutMainTag = tag;
        GroupMainTag = split.mainTag;
    } else {
        if (!split.error.isEmpty()) qWarning("splitting tag %s: %s", qPrintable(tag), qPrintable(split.error));
        TFWxts::ShowTip(split.message, this);
    }
    BuildBill();
}

void TFsfjz::Timer1Timer()
{
    if (m_host.sendTagsInCheckout && !m_host.sendTagsInCheckout(Bill.tagCodes))
        qWarning("station message: tags in checkout not sent");
}

void TFsfjz::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        Timer1->stop();
        BlinkTimer->stop();
        if (m_host.sendTagsChanged && !m_host.sendTagsChanged(Bill.tagCodes))
            qWarning("station message: tags changed not sent");
    }
    QDialog::done(result);
}

bool TFsfjz::HandleKey(QKeyEvent* key)
{
    const int k = key->key();
    const auto focusEdit = [](QLineEdit* e) {
        e->setFocus();
        e->selectAll();
    };
    if (k >= Qt::Key_F4 && k <= Qt::Key_F9) {
        focusEdit(SlotEdits[Tender::Other1 + (k - Qt::Key_F4)]);
        return true;
    }
    switch (k) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F1: focusEdit(RzEdit8); return true;
    case Qt::Key_F2: RzBitBtn3Click(); return true;
    case Qt::Key_F3: RzBitBtn7Click(); return true;
    case Qt::Key_F10:
        if (RzBitBtn5->isEnabled()) RzBitBtn5Click();
        return true;
    case Qt::Key_F11:
        if (RzListView1->topLevelItemCount() > 0) {
            RzListView1->setFocus();
            RzListView1->setCurrentItem(RzListView1->topLevelItem(0));
        }
        return true;
    case Qt::Key_F12: RzBitBtn4Click(); return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        if (k == Qt::Key_Plus && !(key->modifiers() & Qt::KeypadModifier)) return false;
        if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
        return true;
    case Qt::Key_Delete: RzBitBtn15Click(); return true;
    case Qt::Key_Backslash: RzEdit1->setFocus(); return true;
    case Qt::Key_End:
        if (!RzListView1->currentItem()) {
            TFWxts::ShowTip(ChooseSplitTagText, this);
            return true;
        }
        SplitSelectedTag();
        return true;
    default: return false;
    }
}

bool TFsfjz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(key)) return true;
        if (watched == RzEdit1) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                MergeTypedTag();
                return true;
            }
            if (!key->text().isEmpty() && TagBoxRefused.contains(key->text().at(0))) return true;
        }
        if (watched == RzListView1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (QTreeWidgetItem* item = RzListView1->currentItem())
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    if (watched == labxgsp && event->type() == QEvent::MouseButtonRelease) {
        RzBitBtn4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
