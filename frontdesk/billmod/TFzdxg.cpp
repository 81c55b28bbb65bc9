/*
 * Edits the lines of one settled bill in a scratch table and then settles the bill anew. FormShow
 * loads the bill; after that, adding, stepping or deleting a line or choosing a scheme ends in
 * RecalcEditedBill, which figures the bill again with the current scheme and member. Loaded gates
 * the work: it is empty until the load succeeds, and the methods that change lines or settle stop
 * without it. RzBitBtn2Click passes the payments and the figured bill to Resettle, and only its
 * success leads to the log, the print and the closing of the window.
 */
#include "TFzdxg.h"
#include "app/GridCells.h"
#include "Resettle.h"
#include "TFxghysk.h"
#include "TFxgxfsl.h"
#include "TFxgzkxz.h"
#include "app/WaitCursor.h"
#include "checkout/BillWindowParts.h"
#include "checkout/PaymentMethods.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "login/LoginState.h"
#include "login/SystemLog.h"
#include "orders/EntryKeys.h"
#include "slips/SlipJobs.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Characters the item search does not accept; the doubled backslash stands for a single one. Plus
// and minus are among them, and those keys step the quantity of the current line.
const QString SearchRefused = QStringLiteral("*+,-./\\`~");

QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

QString tick(bool on) { return on ? QStringLiteral("√") : QString(); }
}  // namespace

TFzdxg::TFzdxg(TFdm& fdm, LoginState& login, const QString& billNumber, CheckoutHost host, QWidget* parent)
    : BillWindow(fdm, login, std::move(host), parent)
{
    setObjectName(QStringLiteral("Fzdxg"));
    setWindowTitle(QStringLiteral("账单修改"));
    // The trimmed number is the one used for loading, for the count of card uses and in the log
    // text.
    EditedBillNumber = billNumber.trimmed();
    BuildControls();
    ReadTenderSetup();
    // The edit lives in the scratch table between the cashier's steps, and that table ends with
    // its connection: a link that came back gets it again, as last figured, before the change
    // that found the link lost runs again.
    connect(&m_fdm, &TFdm::ConnectionRestored, this, &TFzdxg::RestoreScratchLines);
}

// Writes the lines of the last figured bill back into the scratch table. Before the load there are
// none to write. A failure is only logged, because this runs as a slot and Qt does not support
// exceptions leaving one.
void TFzdxg::RestoreScratchLines()
{
    if (!Loaded) return;
    try {
        RestoreEditedLines(m_fdm, m_login.ScratchTableName, Bill.lines);
    } catch (const DbError& e) {
        qWarning("bill modification: the edited lines could not be written again: %s", qPrintable(e.detail()));
    }
}

TFzdxg::~TFzdxg() = default;

// The order matters: the controls are created first, then connected and laid out, and the keys
// come last. connectCommands, layOut and ConnectKeys use the pointers set by the builders, so a
// new control must be created before those three calls.
void TFzdxg::BuildControls()
{
    QFormLayout* header = buildHeader();
    buildPaymentPanel();
    QFormLayout* member = buildMemberFigures();
    BuildLineGrid();
    // Stepping and deleting work on the current row alone, so no more than one line may be marked.
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    QHBoxLayout* search = buildItemSearch();
    buildCommands();
    connectCommands();
    layOut(header, member, search);
    ConnectKeys();
}

QFormLayout* TFzdxg::buildHeader()
{
    labsp = MakeLabel(this, "labsp");
    labsj = MakeLabel(this, "labsj");
    labfpr = MakeLabel(this, "labfpr");
    labbz = MakeLabel(this, "labbz");
    labxgsp = MakeLabel(this, "labxgsp");
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("当前反结账手牌"), labsp);
    header->addRow(QStringLiteral("发牌时间："), labsj);
    header->addRow(QStringLiteral("发牌人："), labfpr);
    header->addRow(QStringLiteral("发牌备注："), labbz);
    header->addRow(QStringLiteral("相关手牌："), labxgsp);
    return header;
}

void TFzdxg::buildPaymentPanel()
{
    Pay = new TenderPanel({QStringLiteral("押金总额："), QStringLiteral("余额：")}, this);
    lablq = Pay->AddFigure("lablq", QStringLiteral("可发礼券："), QStringLiteral("0"));
    labysje = Pay->AddFigure("labysje", QStringLiteral("已收："), QStringLiteral("0.00"));
    // The card payment comes from the member dialog; no on-account payment here.
    for (int slot : {int(Tender::MemberCard), int(Tender::OnAccount)}) {
        Pay->SlotEdits[slot]->setEnabled(false);
        Pay->SlotEdits[slot]->setReadOnly(true);
    }
    Pay->RzSpinEdit1->setEnabled(false);
}

QFormLayout* TFzdxg::buildMemberFigures()
{
    QFormLayout* member = BuildMemberPanel({"卡类型：", "可用金额："}, QStringLiteral("无"));
    labzk = MakeLabel(this, "labzk", QStringLiteral("无"));
    // Row 4 is counted among the rows BuildMemberPanel has made, so adding or removing rows there
    // moves the discount line. A position past the end would append it.
    member->insertRow(4, QStringLiteral("会员折扣："), labzk);
    return member;
}

// Builds the search edit and the item panel under it. The list and its two buttons are children of
// Panelxm, so hiding the panel hides them together.
QHBoxLayout* TFzdxg::buildItemSearch()
{
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setPlaceholderText(QStringLiteral("可在此输入更多的消费项目"));
    RzBitBtn4 = MakeUnfocusedButton(this, "RzBitBtn4", QStringLiteral("浏览"));
    Panelxm = new QWidget(this);
    Panelxm->setObjectName(QStringLiteral("Panelxm"));
    // These seven headings must keep the order in which SearchItems fills the cells, with the
    // price in column 1.
    DBGridEh2 = makeGrid(Panelxm, "DBGridEh2",
                         {QStringLiteral("项目名称"), QStringLiteral("价格"), QStringLiteral("单位"), QStringLiteral("服务"),
                          QStringLiteral("头钟"), QStringLiteral("加钟"), QStringLiteral("轮钟")});
    RzBitBtn14 = MakeUnfocusedButton(Panelxm, "RzBitBtn14", QStringLiteral("确定[F3]"));
    RzBitBtn15 = MakeUnfocusedButton(Panelxm, "RzBitBtn15", QStringLiteral("关闭[F4]"));
    auto* itemButtons = new QHBoxLayout;
    itemButtons->addStretch();
    itemButtons->addWidget(RzBitBtn14);
    itemButtons->addWidget(RzBitBtn15);
    auto* itemLayout = new QVBoxLayout(Panelxm);
    itemLayout->addWidget(DBGridEh2);
    itemLayout->addLayout(itemButtons);
    Panelxm->hide();
    auto* search = new QHBoxLayout;
    search->addWidget(RzEdit1);
    search->addWidget(RzBitBtn4);
    return search;
}

void TFzdxg::buildCommands()
{
    RzBitBtn1 = MakeUnfocusedButton(this, "RzBitBtn1", QStringLiteral("关闭"));
    RzBitBtn2 = MakeUnfocusedButton(this, "RzBitBtn2", QStringLiteral("结账"));
    RzBitBtn3 = MakeUnfocusedButton(this, "RzBitBtn3", QStringLiteral("会员刷卡"));
    RzBitBtn5 = MakeUnfocusedButton(this, "RzBitBtn5", QStringLiteral("删除"));
    RzBitBtn27 = MakeUnfocusedButton(this, "RzBitBtn27", QStringLiteral("折扣方案"));
    RzBitBtn27->setToolTip(QStringLiteral("F10"));
    RzBitBtn26 = MakeUnfocusedButton(this, "RzBitBtn26", QStringLiteral("结账"));
    RzBitBtn16 = MakeUnfocusedButton(this, "RzBitBtn16", QStringLiteral("开钱箱[Del]"));
    RzBitBtn17 = MakeUnfocusedButton(this, "RzBitBtn17", QStringLiteral("关闭[Esc]"));
}

void TFzdxg::connectCommands()
{
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn17, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFzdxg::RzBitBtn2Click);
    // This second settle button follows the state of RzBitBtn2: when no bill was loaded, or while
    // a re-settle is running, it does nothing.
    connect(RzBitBtn26, &QPushButton::clicked, this, [this] {
        if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
    });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFzdxg::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFzdxg::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFzdxg::RzBitBtn5Click);
    connect(RzBitBtn14, &QPushButton::clicked, this, &TFzdxg::RzBitBtn14Click);
    connect(RzBitBtn15, &QPushButton::clicked, this, &TFzdxg::RzBitBtn15Click);
    connect(RzBitBtn16, &QPushButton::clicked, this, &TFzdxg::RzBitBtn16Click);
    connect(RzBitBtn27, &QPushButton::clicked, this, &TFzdxg::RzBitBtn27Click);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TFzdxg::RzBitBtn14Click);
    // Cleans what the user types or pastes: "12+" becomes "12". setText does not emit textEdited,
    // so the handler does not call itself, and SearchItems reads the edit's own text, so it
    // searches for the cleaned one.
    connect(RzEdit1, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString kept = typed;
        kept.removeIf([](QChar c) { return SearchRefused.contains(c); });
        // Written back only when something was dropped, because setText moves the cursor to the
        // end and would disturb typing in the middle of the text.
        if (kept != typed) RzEdit1->setText(kept);
    });
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFzdxg::SearchItems);
}

void TFzdxg::layOut(QFormLayout* header, QFormLayout* member, QHBoxLayout* search)
{
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn3, RzBitBtn27, RzBitBtn5, RzBitBtn2, RzBitBtn1}) commands->addWidget(b);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn26, RzBitBtn17, RzBitBtn16}) bottom->addWidget(b);

    // The member's figures sit under the tags, not under the payments: the window stays within a
    // 1024x768 screen.
    auto* left = new QVBoxLayout;
    left->addLayout(header);
    left->addLayout(member);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addLayout(search);
    middle->addWidget(Panelxm);
    middle->addWidget(DBGridEh1);
    middle->addLayout(commands);
    auto* right = new QVBoxLayout;
    right->addWidget(Pay);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    // The lines take whatever width the header and the payments leave.
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(right);
    SpanScreenWidth(this);
}

void TFzdxg::ConnectKeys()
{
    // The window sees every key before the focused control.
    auto* keys = new EntryKeys(this);
    // Makes a handler that jumps to an edit and selects its content, so the next digits replace
    // the old amount instead of extending it.
    const auto focus = [](QLineEdit* edit) {
        return [edit] {
            edit->setFocus();
            edit->selectAll();
            return true;
        };
    };
    // Wraps a command method as a key handler, so a key and its button run the same code with the
    // same checks.
    const auto run = [this](void (TFzdxg::*command)()) {
        return [this, command] {
            (this->*command)();
            return true;
        };
    };
    keys->OnKey(Qt::Key_Escape, [this] {
        reject();
        return true;
    });
    keys->OnKey(Qt::Key_F12, focus(RzEdit1));
    keys->OnKey(Qt::Key_F1, focus(Pay->RzEdit8));
    keys->OnKey(Qt::Key_F3, run(&TFzdxg::RzBitBtn14Click));
    const Tender::Slot others[] = {Tender::Other1, Tender::Other2, Tender::Other3,
                                   Tender::Other4, Tender::Other5, Tender::Other6};
    // Relies on the function key codes being consecutive: i = 0 binds F4 to Other1 and i = 5 binds
    // F9 to Other6, which leaves F10 for the schemes.
    for (int i = 0; i < 6; ++i) keys->OnKey(Qt::Key_F4 + i, focus(Pay->SlotEdits[others[i]]));
    keys->OnKey(Qt::Key_F10, run(&TFzdxg::RzBitBtn27Click));
    keys->OnKey(Qt::Key_Delete, run(&TFzdxg::RzBitBtn16Click));
    // On common keyboards plus and equals share a key, so the step up also works without Shift.
    for (int up : {Qt::Key_Plus, Qt::Key_Equal}) {
        keys->OnKey(up, [this] {
            StepCurrentLine(1);
            return true;
        });
    }
    keys->OnKey(Qt::Key_Minus, [this] {
        StepCurrentLine(-1);
        return true;
    });
    // Search edit → item list → 确定.
    keys->OnEnter(RzEdit1, [this] { SearchEnter(); });
    keys->OnKey(RzEdit1, Qt::Key_Left, [this] { SearchArrow(); });
    keys->OnKey(RzEdit1, Qt::Key_Right, [this] { SearchArrow(); });
    keys->OnEnter(DBGridEh2, [this] { RzBitBtn14Click(); });
}

// isVisibleTo(this) asks whether the panel is hidden within the window, not whether it is on
// screen, so the answer also holds while the window itself is not shown.
void TFzdxg::SearchEnter()
{
    // One item listed: the list is read again; else the list takes the focus.
    if (m_items.size() == 1 && Panelxm->isVisibleTo(this)) RzBitBtn4Click();
    else DBGridEh2->setFocus();
}

// Left and Right enter the list when it offers a choice of two or more items. Otherwise they open
// it as the browse button does, also with an empty search text.
void TFzdxg::SearchArrow()
{
    if (m_items.size() > 1 && Panelxm->isVisibleTo(this)) DBGridEh2->setFocus();
    else RzBitBtn4Click();
}

void TFzdxg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The load waits for the event loop, so the window is up before the reading starts and before
    // any tip needs it as a parent.
    QTimer::singleShot(0, this, &TFzdxg::FormShow);
}

// Loads the bill and shows it for the first time. Member and scheme start out empty, so the first
// figures are worked out without either until a card is read or a scheme chosen.
void TFzdxg::FormShow()
{
    // Set here as well, so that a direct call before the window is shown is not followed by a
    // second load from showEvent.
    m_shown = true;
    MemberId.clear();
    MemberName.clear();
    MemberUsesLeft = 0;
    SchemeCode.clear();
    SchemeName.clear();
    try {
        WaitCursor hourglass;
        Loaded = LoadBillForEdit(m_fdm, EditedBillNumber, m_login.ScratchTableName);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    // Reached after a DbError as well as when the load returned no bill. The window stays open,
    // but settling is switched off.
    if (!Loaded) {
        RzBitBtn2->setEnabled(false);
        return;
    }
    GroupMainTag = Loaded->groupMainTag;
    BillCheckoutTime = Loaded->checkoutTime;
    labsp->setText(Loaded->tag);
    if (Loaded->openTime.isValid()) labsj->setText(Loaded->openTime.toString(QStringLiteral("yyyy年MM月dd日hh点mm分")));
    labfpr->setText(Loaded->opener);
    labbz->setText(Loaded->openRemark);
    labxgsp->setText(Loaded->relatedTags);
    // The panel is reset twice: first to a blank amount, so that no earlier payment enters the
    // recalculation, then to the balance, which is known only once the recalculation has set Bill.
    Pay->Reset(Money());
    RecalcEditedBill();
    Pay->Reset(Bill.balance);
    Pay->FocusCash();
}

// Collects what the figures depend on besides the scratch lines: scheme, member, card uses left,
// deposit and rounding. A change to any of these needs a new call before it shows in Bill. Returns
// false without a loaded bill.
bool TFzdxg::RecalcEditedBill()
{
    if (!Loaded) return false;
    EditFigureRequest r;
    r.scratchTableName = m_login.ScratchTableName;
    r.schemeCode = SchemeCode;
    r.memberId = MemberId;
    r.cardUsesLeft = MemberUsesLeft;
    r.deposit = Loaded->deposit;
    r.rounding = Rounding;
    // The leading :: picks the free function; without it the name would resolve to this method.
    return RefigureBill([&] { return ::RecalcEditedBill(m_fdm, r); });
}

// Redraws the lines and figures. The current line is remembered by its id, not its row, since rows
// can shift when lines are added or deleted.
void TFzdxg::ShowBill()
{
    const QString current = currentLineId();
    ShowLines(false);
    selectLine(current);
    ShowFigures();
}

// The id of a line is stored under UserRole in the item of column 0, so whatever fills the grid
// must put it there. Empty when no line is current.
QString TFzdxg::currentLineId() const
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || !DBGridEh1->item(row, 0)) return QString();
    return DBGridEh1->item(row, 0)->data(Qt::UserRole).toString();
}

// Falls back to the first row when the id is not listed. With the lines a, b and c, the id c
// selects row 2 and a deleted id selects row 0; in an empty grid row stays -1 and nothing is
// selected.
void TFzdxg::selectLine(const QString& pkid)
{
    int row = DBGridEh1->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        if (DBGridEh1->item(r, 0)->data(Qt::UserRole).toString() == pkid) row = r;
    if (row >= 0) DBGridEh1->selectRow(row);
}

// Raises or lowers the quantity of the current line by one step, 1 or -1 from the keys. The id is
// taken first because the recalculation redraws the grid, and the same line must be current
// afterwards for the next key press.
void TFzdxg::StepCurrentLine(int step)
{
    const QString pkid = currentLineId();
    if (pkid.isEmpty() || !Loaded) return;
    EditedLineChange change;
    try {
        change = StepEditedLine(m_fdm, *Loaded, m_login.ScratchTableName, pkid, step);
    } catch (const DbError& e) {
        change.refusal = e.message();
    }
    // The message and the outcome are tested separately: a message is shown whenever there is one,
    // but the bill is figured again only if the line was changed.
    if (!change.refusal.isEmpty()) TFWxts::ShowTip(change.refusal, this);
    if (!change) return;
    RecalcEditedBill();
    selectLine(pkid);
}

void TFzdxg::RzBitBtn5Click()
{
    const int row = DBGridEh1->currentRow();
    const QString pkid = currentLineId();
    if (pkid.isEmpty() || !Loaded) return;
    // Columns 1 and 5 supply the name and the quantity for the question, so these numbers must
    // follow the column order of the lines grid.
    const QString question = QStringLiteral("要删除[") + DBGridEh1->item(row, 1)->text().trimmed() +
                             QStringLiteral("]且数量为") + DBGridEh1->item(row, 5)->text().trimmed() +
                             QStringLiteral("吗？");
    if (!TFtip::Ask(question, this)) return;
    EditedLineChange change;
    try {
        change = DeleteEditedLine(m_fdm, *Loaded, m_login.ScratchTableName, pkid);
    } catch (const DbError&) {
        // The user sees this fixed text in place of the database message; the change stays unset
        // and the method ends below without a recalculation.
        change.refusal = QStringLiteral("删除失败！");
    }
    if (!change.refusal.isEmpty()) TFWxts::ShowTip(change.refusal, this);
    if (!change) return;
    RecalcEditedBill();
}

// Runs on each change of the search text and from the browse button. Row n of the list belongs to
// m_items[n], and RzBitBtn14Click depends on that, so the two may only be refilled together. A
// failed read empties both.
void TFzdxg::SearchItems()
{
    const QString text = RzEdit1->text();
    try {
        m_items = SearchEditItems(m_fdm, text);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        m_items.clear();
    }
    DBGridEh2->setRowCount(int(m_items.size()));
    for (int row = 0; row < m_items.size(); ++row) {
        const EditItemChoice& i = m_items[row];
        const QStringList cells{i.name, QString(), i.unit, tick(i.technicianItem), tick(i.head), tick(i.add),
                                tick(i.rotation)};
        for (int col = 0; col < cells.size(); ++col) DBGridEh2->setItem(row, col, new QTableWidgetItem(cells[col]));
        // Replaces the empty placeholder of column 1 with a price cell; setItem deletes the item
        // that was there.
        DBGridEh2->setItem(row, 1, MakeCell(i.price));
    }
    if (!m_items.isEmpty()) DBGridEh2->selectRow(0);
    // A blank search text keeps the panel hidden even when items were found; only the browse
    // button shows them then.
    if (!m_items.isEmpty() && !text.trimmed().isEmpty()) {
        Panelxm->show();
    } else {
        Panelxm->hide();
        RzEdit1->setFocus();
    }
}

void TFzdxg::RzBitBtn4Click()
{
    SearchItems();
    // Must come after SearchItems, which hides the panel when the text is blank or nothing
    // matches.
    Panelxm->show();
}

void TFzdxg::RzBitBtn14Click()
{
    const int row = DBGridEh2->currentRow();
    // F3 arrives here with the panel closed too, and the list may have no current row. Each part
    // of the test protects something used below: the bill behind Loaded or the index into m_items.
    if (!Loaded || Panelxm->isHidden() || row < 0 || row >= m_items.size()) {
        TFWxts::ShowTip(QStringLiteral("没有要添加的项目！"), this);
        return;
    }
    QString added;
    {
        TFxgxfsl dialog(m_fdm, m_login, *Loaded, m_items[row], this);
        dialog.exec();
        // The id is copied out while the dialog still exists; the block then destroys the dialog
        // before the bill is figured again.
        added = dialog.AddedLineId();
    }
    RecalcEditedBill();
    if (!added.isEmpty()) selectLine(added);
    // Clearing a text that was not empty runs SearchItems through textChanged, which closes the
    // panel. After browsing with an empty text nothing changes, so the list stays open for the
    // next item.
    RzEdit1->clear();
    RzEdit1->setFocus();
}

void TFzdxg::RzBitBtn15Click()
{
    RzEdit1->clear();
    // Hidden explicitly, since clearing an edit that is already empty emits no textChanged and so
    // would leave a browsed list open.
    Panelxm->hide();
    RzEdit1->setFocus();
}

void TFzdxg::RzBitBtn16Click()
{
    OpenCashDrawer();
}

void TFzdxg::RzBitBtn3Click()
{
    {
        // The window passes itself twice: as the target that the card dialog works on, and as the
        // parent widget.
        TFxghysk dialog(*this, this);
        dialog.exec();
    }
    Pay->FocusCash();
}

std::optional<DiscountScheme> TFzdxg::PickScheme()
{
    return OpenSchemePicker<TFxgzkxz>(m_fdm, m_login.OperatorCode, this);
}

void TFzdxg::RzBitBtn27Click()
{
    // A cancelled choice leaves the current scheme in force. A chosen one goes through
    // ApplyCardScheme, so it replaces whatever scheme was set before.
    if (const auto chosen = ChooseScheme([this] { return PickScheme(); }, this)) ApplyCardScheme(chosen->code, chosen->name);
}

// Works out how many uses the card has for this bill. A card with 3 uses left, of which this bill
// had already taken 2, counts as 5. If the count cannot be read, only the 3 are offered. The new
// number enters the figures with the next recalculation, which is not started here.
void TFzdxg::ShowCardMember(const MemberCard& card)
{
    int ownUses = 0;
    try {
        ownUses = OwnCountCardUses(m_fdm, EditedBillNumber, card.id);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    // The uses this bill took come back at the re-settle, so they count as left.
    MemberUsesLeft = card.usesLeft + ownUses;
    ShowMemberLabels(card);
}

// Sets or removes the discount scheme and figures the bill again. The code decides: a blank code
// means no scheme, the name passed with it is dropped and the label shows 无.
void TFzdxg::ApplyCardScheme(const QString& code, const QString& name)
{
    SchemeCode = code.trimmed();
    SchemeName = SchemeCode.isEmpty() ? QString() : name.trimmed();
    labzk->setText(SchemeName.isEmpty() ? QStringLiteral("无") : SchemeName);
    RecalcEditedBill();
}

// The scheme goes last because ApplyCardScheme recalculates, and by then the member labels and the
// card payment must already be cleared.
void TFzdxg::ClearCardMember()
{
    ClearMemberLabels();
    SetCardPayment(Money());
    ApplyCardScheme(QString(), QString());
}

void TFzdxg::RzBitBtn2Click()
{
    if (!Loaded) return;
    // The request starts from the payments and takes copies of the loaded bill and the current
    // figures. The slip below is built from these copies, so it prints the figures that were sent
    // to Resettle.
    ResettleRequest r{Payments()};
    r.loaded = *Loaded;
    r.bill = Bill;
    r.scratchTableName = m_login.ScratchTableName;
    r.schemeName = SchemeName;
    r.stockKeeping = m_login.StockKeeping;

    ResettleResult result;
    {
        WaitCursor hourglass;
        // Disabled for the duration of the call, which also blocks the second settle button, so
        // one re-settle cannot start inside another. The inner block ends the wait cursor before
        // any tip appears.
        RzBitBtn2->setEnabled(false);
        result = Resettle(m_fdm, r);
        RzBitBtn2->setEnabled(true);
    }
    // On failure the window stays open with the edited lines and payments as they are, ready for
    // another attempt.
    if (!result.ok) {
        TFWxts::ShowTip(result.message, this);
        Pay->FocusCash();
        return;
    }
    // Committed: the log and the print follow, and neither undoes the re-settle.
    try {
        WriteSystemLog(m_fdm, m_login.OperatorCode,
                       m_login.OperatorCode + QStringLiteral("对帐单") + EditedBillNumber + QStringLiteral("进行修改"),
                       QStringLiteral("XGSC"));
    } catch (const DbError& e) {
        // A log entry that cannot be written produces only a warning; the slip is still printed
        // and the window still closes.
        qWarning("bill modification log: %s", qPrintable(e.message()));
    }
    if (m_host.printBill) {
        CheckoutBillSlip slip =
            BillSlipFigures(r.bill, Pay->Payments, r.schemeName.isEmpty() ? QStringLiteral("无") : r.schemeName);
        slip.billNo = r.loaded.billNumber;
        slip.tag = r.loaded.tag.trimmed();
        // The slip carries the original checkout time of the bill, not the time of the
        // modification.
        slip.time = r.loaded.checkoutTime.toString(QStringLiteral("MM-dd hh:mm"));
        slip.title = QStringLiteral("改账单");
        // Without a valid opening time the field keeps its default.
        if (r.loaded.openTime.isValid()) slip.openTime = r.loaded.openTime.toString(QStringLiteral("MM-dd hh:mm"));
        slip.openRemark = r.loaded.openRemark;
        slip.memberId = r.memberId;
        m_host.printBill(slip);
    }
    accept();
}
