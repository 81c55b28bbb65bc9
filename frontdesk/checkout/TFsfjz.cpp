/*
 * Runs the checkout window, from loading the tag and its group to the settle. GroupMainTag, the
 * scheme, the member's uses and Bill are the shared state: a command changes its part of it and
 * calls BuildBill, which figures a new bill, and ShowBill fills the lists from the result. Request
 * gathers the same state for the settle. The window filters the keys of its own controls, so the
 * shortcuts work whichever of them has the focus. Every normal close ends in done, which stops the
 * timers and sends the closing message.
 */
#include "TFsfjz.h"
#include "dialogs/AskOrTell.h"
#include "app/GridCells.h"
#include "TenderPanel.h"
#include "BillWindowParts.h"
#include "CheckoutEntries.h"
#include "CheckoutTag.h"
#include "Settle.h"
#include "PaymentMethods.h"
#include "TFxykhjz.h"
#include "TFzkxz.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "dialogs/TFxttx.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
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
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString ChooseSplitTagText = QStringLiteral("请选择要拆分的手牌！");
constexpr QStringView CheckoutTagNotSplitText = u"正在结帐手牌，不允许被拆分出去！";
constexpr QStringView NoMergeRightText = u"您没有合并手牌的权限！";
const QString TagBoxRefused = QStringLiteral("*+,-./\\~`");
// The tag list and the tag box: the tick and the tag's code show, the rest is scrolled to.
constexpr int TagColumnWidth = 200;
}  // namespace

// Trimmed once here, because the tag is later compared with the codes in the list and may serve as
// the group's main tag.
TFsfjz::TFsfjz(TFdm& fdm, LoginState& login, const QString& checkoutTag, CheckoutHost host, QWidget* parent)
    : BillWindow(fdm, login, std::move(host), parent), m_checkoutTag(checkoutTag.trimmed())
{
    setObjectName(QStringLiteral("Fsfjz"));
    setWindowTitle(QStringLiteral("收费结账"));
    BuildControls();
    labsp->setText(m_checkoutTag);
    ReadTenderSetup();
}

TFsfjz::~TFsfjz() = default;

// The order matters: the commands put RzListView2 on a page, the connections use the payment
// panel's slot buttons, and the layout places controls from all the steps before it.
void TFsfjz::BuildControls()
{
    QGridLayout* header = buildHeader();
    buildPaymentPanel();
    buildAccountPanel();
    QFormLayout* member = buildMemberFigures();
    buildBillLists();
    buildCommands();
    connectCommands();
    layOut(header, member);
    buildTimer();

    // The window sees every key before the focused control.
    installEventFilter(this);
    // Has to stay last, since findChildren sees only the controls that exist by now; one added
    // later would miss the shortcuts.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

QGridLayout* TFsfjz::buildHeader()
{
    labsp = MakeLabel(this, "labsp");
    labbz = MakeLabel(this, "labbz");
    labfpr = MakeLabel(this, "labfpr");
    labsj = MakeLabel(this, "labsj");
    labxgsp = MakeLabel(this, "labxgsp");
    // The loop in BuildControls installs this filter again; Qt keeps a filter object only once per
    // watched object, so a click is still handled once.
    labxgsp->installEventFilter(this);
    labzk = MakeLabel(this, "labzk", QStringLiteral("无"));
    // The header runs across the window, three captions a row: the columns below keep their width
    // for the lines.
    auto* header = new QGridLayout;
    const std::pair<const char*, QLabel*> headerRows[] = {{"当前结账手牌", labsp}, {"发牌人：", labfpr},
                                                          {"发牌时间：", labsj},   {"相关手牌：", labxgsp},
                                                          {"折扣方案：", labzk},   {"发牌备注：", labbz}};
    // Each entry takes a caption column and a value column, and only the value columns stretch.
    // Entry 4, the scheme, lands in row 1 with its caption in column 2 and its value in column 3.
    for (int i = 0; i < int(std::size(headerRows)); ++i) {
        header->addWidget(new QLabel(QString::fromUtf8(headerRows[i].first), this), i / 3, 2 * (i % 3));
        header->addWidget(headerRows[i].second, i / 3, 2 * (i % 3) + 1);
        header->setColumnStretch(2 * (i % 3) + 1, 1);
    }
    return header;
}

void TFsfjz::buildPaymentPanel()
{
    // Bill figures and payment area; the small keys F2 to F9 beside the slots.
    Pay = new TenderPanel({QStringLiteral("押金："), QStringLiteral("可收余额：")}, this);
    for (int i = 0; i < Tender::SlotCount; ++i) {
        // The first slot gives RzBitBtn18 with the caption F2. The name points into a temporary
        // that lives only until this call ends.
        auto* key = MakeUnfocusedButton(Pay, QStringLiteral("RzBitBtn%1").arg(18 + i).toLatin1().constData(),
                               QStringLiteral("F%1").arg(i + 2));
        key->setMaximumWidth(key->fontMetrics().horizontalAdvance(QStringLiteral("F99")) + 16);
        Pay->PaymentRows->addWidget(key, i + 1, 2);
        if (i == Tender::MemberCard) connect(key, &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
    }
    // A second name for the slot's own button, not a new one; connectCommands attaches the choice
    // of customer to it.
    RzBitBtn7 = Pay->SlotButtons[Tender::OnAccount];
    Pay->RzSpinEdit1->setReadOnly(true);
}

void TFsfjz::buildAccountPanel()
{
    gdpanel = new QWidget(this);
    gdpanel->setObjectName(QStringLiteral("gdpanel"));
    labgdxm = MakeLabel(gdpanel, "labgdxm");
    auto* gd = new QHBoxLayout(gdpanel);
    gd->addWidget(new QLabel(QStringLiteral("挂账客户："), gdpanel));
    gd->addWidget(labgdxm);
    // Stays hidden until RzBitBtn7Click has a customer to show.
    gdpanel->hide();
}

QFormLayout* TFsfjz::buildMemberFigures()
{
    QFormLayout* member = BuildMemberPanel({"卡 类 型：", "卡余额："}, QString());
    labjryc = MakeLabel(this, "labjryc");
    member->addRow(QStringLiteral("今日已用："), labjryc);
    return member;
}

void TFsfjz::buildBillLists()
{
    BuildLineGrid();
    // A click into the lines leaves the focus where the cashier was typing.
    DBGridEh1->setFocusPolicy(Qt::NoFocus);
    DBGridEh1->verticalHeader()->hide();

    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setHeaderLabels({QStringLiteral("保留"), QStringLiteral("手牌号"), QStringLiteral("房间号"),
                                  QStringLiteral("开房时间"), QStringLiteral("备注"), QStringLiteral("时长")});
    RzListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
}

void TFsfjz::buildCommands()
{
    RzBitBtn1 = MakeUnfocusedButton(this, "RzBitBtn1", QStringLiteral("关闭"));
    RzBitBtn2 = MakeUnfocusedButton(this, "RzBitBtn2", QStringLiteral("结账[+]"));
    RzBitBtn3 = MakeUnfocusedButton(this, "RzBitBtn3", QStringLiteral("会员刷卡"));
    RzBitBtn4 = MakeUnfocusedButton(this, "RzBitBtn4", QStringLiteral("查看手牌"));
    RzBitBtn5 = MakeUnfocusedButton(this, "RzBitBtn5", QStringLiteral("折扣方案"));
    RzBitBtn5->setToolTip(QStringLiteral("F10"));
    RzBitBtn14 = MakeUnfocusedButton(this, "RzBitBtn14", QStringLiteral("预结单"));
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The cashier cannot change the page; FormShow picks it from the station's setting.
    RzPageControl1->tabBar()->hide();
    auto* first = new QWidget(RzPageControl1);
    RzBitBtn17 = MakeUnfocusedButton(first, "RzBitBtn17", QStringLiteral("结账[+]"));
    RzBitBtn16 = MakeUnfocusedButton(first, "RzBitBtn16", QStringLiteral("关闭[Esc]"));
    RzBitBtn15 = MakeUnfocusedButton(first, "RzBitBtn15", QStringLiteral("开钱箱[Del]"));
    auto* firstLayout = new QHBoxLayout(first);
    for (QPushButton* b : {RzBitBtn17, RzBitBtn16, RzBitBtn15}) firstLayout->addWidget(b);
    RzPageControl1->addTab(first, QString());
    RzPageControl1->addTab(RzListView2, QString());
}

void TFsfjz::connectCommands()
{
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn16, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFsfjz::RzBitBtn2Click);
    // This button repeats RzBitBtn2 and goes by its enabled state, so one button decides for both,
    // and for the plus key, whether a settle may start.
    connect(RzBitBtn17, &QPushButton::clicked, this, [this] {
        if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
    });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
    connect(Pay->SlotButtons[Tender::MemberCard], &QPushButton::clicked, this, &TFsfjz::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFsfjz::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFsfjz::RzBitBtn5Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFsfjz::RzBitBtn7Click);
    connect(RzBitBtn14, &QPushButton::clicked, this, &TFsfjz::RzBitBtn14Click);
    connect(RzBitBtn15, &QPushButton::clicked, this, &TFsfjz::RzBitBtn15Click);
}

void TFsfjz::layOut(QGridLayout* header, QFormLayout* member)
{
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn3, RzBitBtn5, RzBitBtn4, RzBitBtn14, RzBitBtn2, RzBitBtn1}) commands->addWidget(b);

    // The member's figures sit under the tags, not under the payments: the window stays within a
    // 1024x768 screen.
    auto* left = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(RzEdit1), static_cast<QWidget*>(RzListView1)})
        w->setMaximumWidth(TagColumnWidth);
    left->addWidget(RzEdit1);
    left->addWidget(RzListView1);
    left->addLayout(member);
    auto* right = new QVBoxLayout;
    right->addWidget(Pay);
    right->addWidget(gdpanel);
    right->addWidget(RzPageControl1);
    auto* top = new QHBoxLayout;
    // The lines take whatever width the tags and the payments leave.
    top->addLayout(left);
    top->addWidget(DBGridEh1, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(top);
    layout->addLayout(commands);
    SpanScreenWidth(this);
}

void TFsfjz::buildTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFsfjz::Timer1Timer);
}

void TFsfjz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again when the window is hidden and shown anew; the flag keeps the
    // loading to the first time.
    if (m_shown) return;
    m_shown = true;
    // After the window is on screen: the notes tip is modal over it.
    QTimer::singleShot(0, this, &TFsfjz::FormShow);
}

void TFsfjz::FormShow()
{
    // The defaults are set before any reading, so a failed read leaves a window without a scheme
    // instead of a half-filled one.
    SchemeName = QStringLiteral("无");
    labzk->setText(SchemeName);
    SchemeCode.clear();
    // The two reads share one try: if the tag cannot be read after the scheme was, the scheme
    // stays, the operator is told, and the window goes on.
    try {
        const QDate today = m_fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date();
        if (const auto scheme = ReadDefaultScheme(m_fdm, m_login.OperatorCode, today)) {
            SchemeCode = scheme->code;
            SchemeName = scheme->name;
            labzk->setText(SchemeName);
        }
        if (const auto tag = LoadCheckoutTag(m_fdm, m_checkoutTag, m_login.AreaCode)) {
            labsj->setText(tag->openTime.toString(QStringLiteral("yyyy年MM月dd日hh点mm分")));
            labfpr->setText(tag->opener);
            GroupMainTag = tag->groupMainTag;
            labbz->setText(tag->remark);
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    // A tag without a group, or one that could not be read, is billed as its own main tag. The
    // bill needs this value, so it is settled first.
    if (GroupMainTag.isEmpty()) GroupMainTag = m_checkoutTag;
    ClearPayer();
    BuildBill();
    // Started after the first bill, since each tick sends Bill.tagCodes. The tip below runs its
    // own event loop, so the ticks go on while it is open.
    Timer1->start();
    // ShowBill sets TagNotes, so this test has to follow BuildBill.
    if (!TagNotes.isEmpty()) {
        TFxttx tip(m_fdm, this);
        tip.ShowReminderReadOnly(TagNotes.join(u'\n'));
        tip.exec();
    }
    // Page 1 holds the sums by category, page 0 the large buttons. With page 1 showing, settle,
    // close and drawer are still reached by their keys.
    RzPageControl1->setCurrentIndex(m_login.StationFlags.Sy_Jz_lb ? 1 : 0);
    Pay->FocusCash();
}

void TFsfjz::ClearPayer()
{
    MemberId.clear();
    MemberName.clear();
    MemberUsesLeft = MemberUsesToday = 0;
    // "*" stands for no customer chosen, here and in RzBitBtn7Click.
    AccountCustomerCode = AccountCustomerName = QStringLiteral("*");
    Pay->Reset(Bill.balance);
}

// Callers set the member's fields before this call, because the bill is figured at once and not
// again afterwards.
void TFsfjz::ApplyScheme(const QString& code, const QString& name)
{
    SchemeCode = code.trimmed();
    SchemeName = name.trimmed();
    labzk->setText(SchemeName);
    BuildBill();
}

// Only stores and shows the card; the bill does not change until the scheme is applied.
void TFsfjz::ShowCardMember(const MemberCard& card)
{
    MemberUsesLeft = card.usesLeft;
    MemberUsesToday = card.usesToday;
    ShowMemberLabels(card);
    labjryc->setText(QString::number(card.usesToday));
}

// Takes a copy of the window's state at the moment of the call, ticks included, so later changes
// on screen do not reach a request already made.
SettleRequest TFsfjz::Request() const
{
    SettleRequest r{Payments()};
    r.bill = Bill;
    r.groupMainTag = GroupMainTag;
    r.checkoutTag = m_checkoutTag;
    r.scratchTableName = m_login.ScratchTableName;
    // A blank scheme name is sent as the same word the header shows when there is no scheme.
    r.schemeName = SchemeName.trimmed().isEmpty() ? QStringLiteral("无") : SchemeName.trimmed();
    r.accountCustomerCode = AccountCustomerCode;
    r.accountCustomerName = AccountCustomerName;
    r.heldTags = HeldTags();
    r.dirtyRooms = m_login.DirtyRoomSetting != 0;
    return r;
}

// The member's figures are cleared first, because ApplyScheme refigures the bill with them. The
// scheme becomes none, not the operator's default that FormShow read.
void TFsfjz::ClearCardMember()
{
    ClearMemberLabels();
    MemberUsesToday = 0;
    ApplyScheme(QString(), QStringLiteral("无"));
}

bool TFsfjz::BuildBill()
{
    BillRequest r;
    r.groupMainTag = GroupMainTag;
    r.schemeCode = SchemeCode;
    r.memberId = MemberId;
    r.areaCode = m_login.AreaCode;
    r.cardUsesLeft = MemberUsesLeft;
    r.cardUsesToday = MemberUsesToday;
    // The count-card figures of the bill on screen feed the next one, so Bill must still hold the
    // old result while the request is filled.
    r.previousCountCardUses = Bill.countCardUses;
    r.previousCountCardAmount = Bill.countCardAmount;
    r.rounding = Rounding;
    // The leading colons reach the free function, which this method's name hides. The lambda
    // refers to the local request, so it must run before this call returns.
    return RefigureBill([&] { return ::BuildBill(m_fdm, r); });
}

void TFsfjz::ShowBill()
{
    labxgsp->setText(Bill.tagCodes);
    TagNotes = Bill.notes;

    // Clearing deletes the items, so no pointer to one may be kept across a rebuild.
    RzListView1->clear();
    for (const BillTag& tag : Bill.tags) {
        auto* item = new QTreeWidgetItem(RzListView1, {QString(), tag.code, QString(),
                                                       tag.start.toString(QStringLiteral("MM月dd日hh点mm分")), tag.remark,
                                                       QString()});
        // Each fill starts with all tags unticked; ticks set before it are gone.
        item->setCheckState(0, Qt::Unchecked);
    }

    ShowLines(true);

    RzListView2->clear();
    for (const CategorySum& c : Bill.categories) {
        // The quantity is in thousandths and borrows the money format: 2.5 is 2500, divided by 10
        // gives 250 cents, and where that prints as 2.50 the cut last character leaves 2.5.
        auto* item = new QTreeWidgetItem(RzListView2, {c.name, Money::fromCents(decimal::roundDiv(c.quantity.thousandths(), 10))
                                                                   .toString()
                                                                   .chopped(1)});
        item->setTextAlignment(1, CellAlignment(CellKind::Quantity));
        SetCell(item, 2, CellKind::Money, c.discount.toVariant());
        SetCell(item, 3, CellKind::Money, c.amount.toVariant());
    }

    ShowFigures();
}

// Reads the ticks straight from the list, so the list is the one place where a held tag is
// recorded.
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
    // The request is built before the settle starts; a rebuild through the lambda changes the
    // window's bill, not that request. When the settle does not go through, the window stays open
    // with the payer as entered.
    if (!SettleCheckout(*this, Request(), RzBitBtn2, [this] { return BuildBill(); })) return;
    ClearPayer();
    accept();
}

void TFsfjz::RzBitBtn3Click()
{
    ChooseMemberCard(*this);
    Pay->FocusCash();
}

void TFsfjz::RzBitBtn4Click()
{
    // No value means the group is unchanged and the bill still holds; otherwise the returned main
    // tag replaces the old one before the rebuild.
    const std::optional<QString> regrouped = ViewCheckoutGroup(*this, GroupMainTag, m_checkoutTag);
    if (!regrouped) return;
    GroupMainTag = *regrouped;
    BuildBill();
}

std::optional<DiscountScheme> TFsfjz::PickScheme()
{
    return OpenSchemePicker<TFzkxz>(m_fdm, m_login.OperatorCode, this);
}

void TFsfjz::RzBitBtn5Click()
{
    // Without a choice the scheme and the bill stay as they are; the focus returns to the cash box
    // either way.
    if (const auto chosen = ChooseScheme([this] { return PickScheme(); }, this)) ApplyScheme(chosen->code, chosen->name);
    Pay->FocusCash();
}

std::optional<AgreementCustomer> TFsfjz::PickCustomer()
{
    TFxykhjz picker(m_fdm, this);
    // The picker's result code is not looked at: whether a customer was taken is told by Chosen
    // alone.
    picker.exec();
    return picker.Chosen;
}

void TFsfjz::RzBitBtn7Click()
{
    // The former customer is dropped before the picker opens, so leaving it without a choice means
    // no customer, not the previous one.
    AccountCustomerCode = AccountCustomerName = QStringLiteral("*");
    const std::optional<AgreementCustomer> chosen = PickCustomer();
    if (!chosen) {
        gdpanel->hide();
        Pay->FocusCash();
        return;
    }
    AccountCustomerCode = chosen->code;
    AccountCustomerName = chosen->name;
    labgdxm->setText(chosen->name);
    gdpanel->show();
    // Proposes the balance as it stands before this slot is set; the text is then selected so that
    // typing replaces it.
    Pay->SetSlot(Tender::OnAccount, Pay->Payments.Balance());
    QLineEdit* edit = Pay->SlotEdits[Tender::OnAccount];
    edit->setFocus();
    edit->selectAll();
}

void TFsfjz::RzBitBtn14Click()
{
    // Without a print hook nothing is read or written.
    if (!m_host.printBill) return;
    CheckoutBillSlip slip;
    try {
        WaitCursor hourglass;
        // The lines are written to the scratch table only while they still match the bill on
        // screen. If they have changed, the cashier is told, the bill is rebuilt and nothing is
        // printed, so he sees the new figures first.
        if (!WriteBillScratchIfCurrent(m_fdm, m_login.ScratchTableName, GroupMainTag, Bill)) {
            TFWxts::ShowTip(LinesChangedText.toString(), this);
            BuildBill();
            return;
        }
        // A tag that is no longer found leaves the opening time and remark blank, and the slip is
        // still printed.
        if (const auto tag = LoadCheckoutTag(m_fdm, m_checkoutTag)) {
            slip.openTime = tag->openTime.toString(QStringLiteral("MM-dd hh:mm"));
            slip.openRemark = tag->remark;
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
    // Payments already typed are left out: this slip comes before the settle, so paid and change
    // are fixed at 0.
    slip.paid = QStringLiteral("0");
    slip.change = QStringLiteral("0");
    slip.schemeName = SchemeName;
    slip.title = QStringLiteral("预结单");
    slip.gift = Bill.gifts.toString();
    slip.discount = Bill.discount.toString();
    slip.memberId = MemberId;
    m_host.printBill(slip);
}

void TFsfjz::RzBitBtn15Click()
{
    OpenCashDrawer();
}

void TFsfjz::MergeTypedTag()
{
    // Used where the typed tag itself cannot be taken: the box is emptied for the next one. A
    // failed read keeps the text for another try.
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
    // Checked before the right to merge, so a mistyped tag is reported as such even to an operator
    // without that right.
    if (found.kind == TagToMerge::NotFound || found.kind == TagToMerge::AlreadyInGroup) {
        refuse(found.message());
        return;
    }
    if (!m_login.OperatorRights.hbsp) {
        refuse(NoMergeRightText.toString());
        return;
    }
    // A tag that belongs to another group asks first; on a no, the typed text stays and nothing
    // changes.
    if (found.kind == TagToMerge::OfGroup && !TFtip::Ask(MergeGroupQuestion.toString(), this))
        return;
    const TagChange merged = MergeIntoGroup(m_fdm, m_login.AreaCode, GroupMainTag, found);
    if (!merged) {
        if (!merged.error.isEmpty()) qWarning("merging tag %s: %s", qPrintable(found.tag), qPrintable(merged.error));
        TFWxts::ShowTip(merged.message, this);
    }
    RzEdit1->clear();
    // Runs after a failed merge too, so the window shows the group as it now is in the database.
    BuildBill();
}

void TFsfjz::SplitSelectedTag()
{
    // Without the right, or with a single tag in the list, nothing happens and no message comes.
    if (!m_login.OperatorRights.cfsp || RzListView1->topLevelItemCount() < 2) return;
    const QTreeWidgetItem* selected = RzListView1->currentItem();
    if (!selected) return;
    // The code is copied out of the item, because the rebuild at the end deletes it.
    const QString tag = selected->text(1);
    if (tag == m_checkoutTag) {
        TFWxts::ShowTip(CheckoutTagNotSplitText.toString(), this);
        return;
    }
    try {
        // The question comes only with the setting at 1; no value or another one splits without
        // asking.
        if (m_fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("SPCFTS")}).toInt() == 1 &&
            !AskOrTell(QStringLiteral("是否要把手牌") + tag + QStringLiteral("拆分出去吗？"), 1))
            return;
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // SplitOutMainTag carries the main tag joined by the last split into this one, so splits made
    // one after another in this window are linked.
    const TagChange split = SplitOutOfGroup(m_fdm, GroupMainTag, tag, SplitOutMainTag);
    if (split) {
        SplitOutMainTag = split.joinedMainTag;
        // The group's main tag may differ after the split, and the rebuild below bills by it.
        GroupMainTag = split.mainTag;
    } else {
        if (!split.error.isEmpty()) qWarning("splitting tag %s: %s", qPrintable(tag), qPrintable(split.error));
        TFWxts::ShowTip(split.message, this);
    }
    BuildBill();
}

void TFsfjz::Timer1Timer()
{
    // The hook is optional, and a failed send is only logged; the next tick sends the tags again.
    if (m_host.sendTagsInCheckout && !m_host.sendTagsInCheckout(Bill.tagCodes))
        qWarning("station message: tags in checkout not sent");
}

void TFsfjz::done(int result)
{
    // In Qt both accept and reject end here. The flag lets the closing message go out once, and
    // the timer is stopped first so that no tags-in-checkout message follows it.
    if (!m_closed) {
        m_closed = true;
        Timer1->stop();
        BlinkTimer->stop();
        if (m_host.sendTagsChanged && !m_host.sendTagsChanged(Bill.tagCodes))
            qWarning("station message: tags changed not sent");
    }
    QDialog::done(result);
}

// True means the key is used up and the focused control never sees it; false lets it go on to that
// control.
bool TFsfjz::HandleKey(QKeyEvent* key)
{
    const int k = key->key();
    const auto focusEdit = [](QLineEdit* e) {
        e->setFocus();
        e->selectAll();
    };
    if (k >= Qt::Key_F4 && k <= Qt::Key_F9) {
        // F4 to F9 map onto six slots in a row: F6 is 2 past F4 and selects Other1 + 2. The slots
        // must therefore stay adjacent in the enum.
        focusEdit(Pay->SlotEdits[Tender::Other1 + (k - Qt::Key_F4)]);
        return true;
    }
    switch (k) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F1: focusEdit(Pay->RzEdit8); return true;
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
        // Only the keypad's plus settles; the one on the main keys goes on to the focused control.
        // The equals key settles from either place.
        if (k == Qt::Key_Plus && !(key->modifiers() & Qt::KeypadModifier)) return false;
        if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
        return true;
    // Taken by the drawer in every control, so Delete does not erase text in this window's edit
    // boxes.
    case Qt::Key_Delete: RzBitBtn15Click(); return true;
    case Qt::Key_Backslash: FocusByKey(RzEdit1); return true;
    case Qt::Key_End:
        // With no tag selected the cashier is told to choose one, whereas SplitSelectedTag would
        // return silently.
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
        // The shortcuts come first, so the handling of single controls below sees only keys that
        // HandleKey left alone.
        if (HandleKey(key)) return true;
        if (watched == RzEdit1) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                MergeTypedTag();
                return true;
            }
            // Keys without text, such as the arrows, have no first character to test and pass
            // through.
            if (!key->text().isEmpty() && TagBoxRefused.contains(key->text().at(0))) return true;
        }
        // Enter turns the tick of the current tag and is used up even when no tag is current.
        if (watched == RzListView1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (QTreeWidgetItem* item = RzListView1->currentItem())
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    // A label has no click signal, so the release of the mouse button stands in for one.
    if (watched == labxgsp && event->type() == QEvent::MouseButtonRelease) {
        RzBitBtn4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
