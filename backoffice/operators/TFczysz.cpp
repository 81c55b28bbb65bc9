/*
 * Shows the operators on the left and, for the current one, his rights as disabled check boxes and
 * his discount grants. Reload() reads all operators with their rights into m_operators, whose
 * index is the row number in the left grid; moving to another row then fills the boxes from
 * memory, while the grants are queried anew each time. The buttons open the editor or the grant
 * picker, or call OperatorService directly, and afterwards refresh the list or just the grants.
 * The check box map is keyed by right column, the key that the rights record is asked with.
 */
#include "TFczysz.h"
#include "login/OperatorRights.h"
#include "dialogs/AskOrTell.h"
#include "catalogue/FormSupport.h"
#include "TFczyxx.h"
#include "TFtjzkqx.h"
#include "app/RunModal.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A grid for looking only: no cell can be edited and one whole row is selected at a time, so the
// current row stands for one record.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    return table;
}

}  // namespace

TFczysz::TFczysz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fczysz"));
    setWindowTitle(QStringLiteral("操作员设置"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QHBoxLayout(this);
    DBGridEh1 = grid(this, "DBGridEh1", {QStringLiteral("操作员编号"), QStringLiteral("操作员姓名")});
    layout->addWidget(DBGridEh1, 1);

    auto* right = new QVBoxLayout;
    RzLabel2 = new QLabel(this);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    right->addWidget(RzLabel2);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    auto* rightsPage = new QWidget(RzPageControl1);
    auto* rightsLayout = new QGridLayout(rightsPage);
    int g = 0;
    for (const QString& group : OperatorRights::Groups()) {
        auto* box = new QGroupBox(group, rightsPage);
        auto* boxGrid = new QGridLayout(box);
        int n = 0;
        for (const RightInfo& info : OperatorRights::Catalog()) {
            // Rights the editor doesn't write, such as the report right, get no box here. The
            // catalogue is gone through once per group, so boxes keep catalogue order within their
            // group.
            if (!info.EditorWrites || info.Group != group) continue;
            auto* check = new QCheckBox(info.ListCaption, box);
            check->setObjectName(info.Column);
            check->setEnabled(false);
            // Four boxes to a row: n = 5 lands in row 1, column 1. The groups below go two to a
            // row, so g = 3 is also row 1, column 1.
            boxGrid->addWidget(check, n / 4, n % 4);
            m_boxes.insert(info.Column, check);
            ++n;
        }
        rightsLayout->addWidget(box, g / 2, g % 2);
        ++g;
    }
    RzPageControl1->addTab(rightsPage, QStringLiteral("操作员权限"));
    DBGridEh2 = grid(RzPageControl1, "DBGridEh2",
                     {QStringLiteral("操作员工号"), QStringLiteral("折扣方案编码"), QStringLiteral("折扣方案名称")});
    RzPageControl1->addTab(DBGridEh2, QStringLiteral("折扣方案分配"));
    right->addWidget(RzPageControl1, 1);

    auto* buttons = new QHBoxLayout;
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "添加操作员");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "修改操作员信息");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除操作员");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "添加折扣权限");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "删除折扣权限");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "退出");
    for (QPushButton* b : {RzBitBtn3, RzBitBtn6, RzBitBtn9, RzBitBtn7, RzBitBtn1, RzBitBtn4}) {
        buttons->addWidget(b);
        // Without the right yhsz only the exit button works. The service checks the same right
        // again at each change.
        b->setEnabled(b == RzBitBtn4 || desk.login.OperatorRights.yhsz);
    }
    right->addLayout(buttons);
    layout->addLayout(right, 3);

    connect(RzBitBtn3, &QPushButton::clicked, this, &TFczysz::RzBitBtn3Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFczysz::RzBitBtn6Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &TFczysz::RzBitBtn9Click);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFczysz::RzBitBtn7Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFczysz::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    // Goes through the button, so a double click can do no more than the button allows at that
    // moment.
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (RzBitBtn6->isEnabled()) RzBitBtn6->click();
    });
    // Has to come last, as it fills the grids, the boxes and the label made above. A DbError from
    // its queries is not caught here and leaves the constructor.
    Reload();
}

// Picks the row to return to, reads the operators again, refills the grid and shows the chosen
// one.
void TFczysz::Reload(const QString& code)
{
    // Must be taken before m_operators is replaced: CurrentCode() looks the grid's row up in the
    // old list, and against the new one the same row could be somebody else.
    const QString keep = code.isEmpty() ? CurrentCode() : code;
    m_operators = OperatorService(m_desk.fdm, m_desk.login).Operators();
    // Without the block, changing the row count or the current cell could run showCurrent() on a
    // half-filled grid and query the grants more than once. It lasts to the end of the method,
    // hence the direct call there.
    const QSignalBlocker block(DBGridEh1);
    DBGridEh1->setRowCount(int(m_operators.size()));
    // Falls back to the first row when the wanted code is gone, as after a delete, and to -1, no
    // row, when the list is empty.
    int current = m_operators.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_operators.size(); ++i) {
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(m_operators[i].Code));
        DBGridEh1->setItem(i, 1, new QTableWidgetItem(m_operators[i].Name));
        if (m_operators[i].Code == keep) current = i;
    }
    DBGridEh1->setCurrentCell(current, 0);
    showCurrent();
}

QString TFczysz::CurrentCode() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < m_operators.size() ? m_operators[row].Code : QString();
}

// With no valid row it works on an empty record, whose blank code empties the label and the grants
// grid.
void TFczysz::showCurrent()
{
    const int row = DBGridEh1->currentRow();
    const OperatorRecord current = row >= 0 && row < m_operators.size() ? m_operators[row] : OperatorRecord{};
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) it.value()->setChecked(current.Rights.Has(it.key()));
    RzLabel2->setText(current.Code.isEmpty() ? QString()
                                             : QStringLiteral("操作员") + current.Name + QStringLiteral("拥有的折扣方案列表"));
    ShowOperatorGrants(current.Code);
}

// An empty code gives an empty grid without a query.
void TFczysz::ShowOperatorGrants(const QString& code)
{
    const QList<GrantedScheme> grants =
        code.isEmpty() ? QList<GrantedScheme>{} : OperatorService(m_desk.fdm, m_desk.login).Grants(code);
    DBGridEh2->setRowCount(int(grants.size()));
    for (int i = 0; i < grants.size(); ++i) {
        // setItem() hands the item to the grid, which deletes the one it held in that cell before.
        DBGridEh2->setItem(i, 0, new QTableWidgetItem(code));
        DBGridEh2->setItem(i, 1, new QTableWidgetItem(grants[i].Code));
        DBGridEh2->setItem(i, 2, new QTableWidgetItem(grants[i].Name));
    }
}

void TFczysz::RzBitBtn3Click()
{
    TFczyxx editor(m_desk, QString(), this);
    // The editor accepts only after a successful save, so its code now exists and Reload() can
    // move to it. It is trimmed because the list holds trimmed codes.
    if (editor.exec() == QDialog::Accepted) Reload(editor.RzEdit1->text().trimmed());
}

void TFczysz::RzBitBtn6Click()
{
    const QString code = CurrentCode();
    if (code.isEmpty()) return;
    // Stops before the editor opens; Save() refuses this operator as well.
    if (code == BuiltinOperator) {
        TFWxts::ShowTip(QStringLiteral("系统默认不能进行修改！"), this);
        return;
    }
    TFczyxx editor(m_desk, code, this);
    if (editor.exec() == QDialog::Accepted) Reload(code);
}

void TFczysz::RzBitBtn9Click()
{
    const QString code = CurrentCode();
    if (code.isEmpty()) return;
    if (code == BuiltinOperator) {
        AskOrTell(QStringLiteral("系统默认不能进行删除！"), 0);
        return;
    }
    // With 1 as its second argument AskOrTell asks, and false ends the action; with 0 its answer
    // is not used.
    if (!AskOrTell(QStringLiteral("真的要删除吗？"), 1)) return;
    const SettingsResult result = OperatorService(m_desk.fdm, m_desk.login).Delete(code);
    if (!result) TFWxts::ShowTip(result.message, this);
    // Runs after a failure too, so the list shows what the database holds now.
    Reload();
}

void TFczysz::RzBitBtn7Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_operators.size()) return;
    TFtjzkqx picker(m_desk, m_operators[row].Code, m_operators[row].Name, this);
    picker.exec();
    // Refreshes whether the picker was confirmed or closed. The operator list needs no new read,
    // since the picker changes grants only.
    ShowOperatorGrants(m_operators[row].Code);
}

// Unlike edit and delete, this makes no exception for the built-in operator. Only the grants are
// read again, so the current row stays where it is.
void TFczysz::RzBitBtn1Click()
{
    const QString code = CurrentCode();
    if (code.isEmpty()) return;
    if (!AskOrTell(QStringLiteral("真的要删除吗？"), 1)) return;
    const SettingsResult result = OperatorService(m_desk.fdm, m_desk.login).DeleteGrants(code);
    if (!result) TFWxts::ShowTip(result.message, this);
    ShowOperatorGrants(code);
}
