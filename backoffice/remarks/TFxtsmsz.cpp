/*
 * Manages the remark texts with two dialogs: TFxtsmsz lists the remarks of the category selected
 * in a tree, and TFbzsm enters or edits one of them. ShowRemarks fills m_remarks and the grid in
 * the same order, and the buttons find their remark through the current row. TFbzsm saves through
 * RemarkService itself and emits Saved with the category, upon which the list is read again. Its
 * hidden label smbm decides what a save does: empty adds a remark, an id changes that one.
 */
#include "TFxtsmsz.h"
#include "login/OperatorRights.h"
#include "app/TextLimits.h"
#include "catalogue/FormSupport.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "settings/BackOfficeDesk.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
}  // namespace

TFxtsmsz::TFxtsmsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fxtsmsz"));
    setWindowTitle(QStringLiteral("系统说明设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("常用备注设置"), this));
    auto* body = new QHBoxLayout;
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const RemarkCategory& c : RemarkService(desk.fdm, desk.login).Categories()) {
        auto* node = new QTreeWidgetItem(RzTreeView1, {c.Name});
        // The node shows just the name; the code travels in the user role, where SelectedCategory
        // reads it back.
        node->setData(0, Qt::UserRole, c.Code);
    }
    body->addWidget(RzTreeView1, 1);
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumnCount(1);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("说明内容")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    body->addWidget(DBGridEh1, 2);
    layout->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "修改");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "删除");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "关闭");
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}) buttons->addWidget(b);
    // Only closing stays possible without the right smsz; the service checks the right again at
    // each change.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3}) b->setEnabled(desk.login.OperatorRights.smsz);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxtsmsz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFxtsmsz::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFxtsmsz::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tree is filled, so building the nodes does not trigger a query. The
    // lambda drops the signal's tree items, which ShowRemarks has no use for.
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [this] { ShowRemarks(); });
    // A double click on a category acts as "修改" on the grid's current remark, and does nothing
    // when that button is disabled.
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (RzBitBtn2->isEnabled()) RzBitBtn2->click();
    });
}

QString TFxtsmsz::SelectedCategory() const
{
    const QTreeWidgetItem* node = RzTreeView1->currentItem();
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

// An empty category means the one selected in the tree. A given one, as sent by Saved, fills the
// grid but does not move the tree's selection.
void TFxtsmsz::ShowRemarks(const QString& category)
{
    const QString c = category.isEmpty() ? SelectedCategory() : category;
    m_remarks = c.isEmpty() ? QList<Remark>{} : RemarkService(m_desk.fdm, m_desk.login).Remarks(c);
    DBGridEh1->setRowCount(int(m_remarks.size()));
    // Row i must stay m_remarks[i], since changing and deleting take the id from there; sorting
    // the grid by itself would make them hit another remark.
    for (int i = 0; i < m_remarks.size(); ++i) DBGridEh1->setItem(i, 0, new QTableWidgetItem(m_remarks[i].Text));
    // Selects the first row, so that "修改" and "删除" have a remark to work on at once.
    if (!m_remarks.isEmpty()) DBGridEh1->setCurrentCell(0, 0);
}

void TFxtsmsz::RzBitBtn1Click()
{
    TFbzsm dialog(m_desk, this);
    dialog.SetCategory(SelectedCategory());
    // Saved can arrive several times during one exec, because the editor stays open after each
    // added remark; the list behind it is renewed every time.
    connect(&dialog, &TFbzsm::Saved, this, [this](const QString& c) { ShowRemarks(c); });
    dialog.exec();
}

void TFxtsmsz::RzBitBtn2Click()
{
    const int row = DBGridEh1->currentRow();
    // currentRow is -1 when no row is selected, as with an empty category.
    if (row < 0 || row >= m_remarks.size()) return;
    TFbzsm dialog(m_desk, this);
    dialog.SetCategory(SelectedCategory());
    dialog.RzMemo1->setPlainText(m_remarks[row].Text);
    // Handing over the id is what turns the editor's save into a change; without it the text would
    // be added as a new remark.
    dialog.smbm->setText(m_remarks[row].Id);
    connect(&dialog, &TFbzsm::Saved, this, [this](const QString& c) { ShowRemarks(c); });
    dialog.exec();
}

void TFxtsmsz::RzBitBtn3Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_remarks.size()) return;
    if (!TFtip::Ask(QStringLiteral("真的要删除吗？"), this)) return;
    RemarkService(m_desk.fdm, m_desk.login).Delete(m_remarks[row].Id);  // a failure shows in the list
    ShowRemarks();
}

TFbzsm::TFbzsm(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fbzsm"));
    setWindowTitle(QStringLiteral("备注说明"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    for (const RemarkCategory& c : RemarkService(desk.fdm, desk.login).Categories()) {
        RzComboBox1->addItem(c.Name);
        m_categoryCodes << c.Code;
    }
    // A QComboBox selects its first entry as soon as it is filled. Resetting to -1 makes a missing
    // category visible and lets RzBitBtn1Click refuse it.
    RzComboBox1->setCurrentIndex(-1);
    RzMemo1 = new QPlainTextEdit(this);
    LimitToColumn(RzMemo1, "bzsm", "mc");
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    form->addRow(QStringLiteral("说明类别："), RzComboBox1);
    form->addRow(QStringLiteral("说明内容："), RzMemo1);
    layout->addLayout(form);
    smbm = new QLabel(this);
    smbm->setObjectName(QStringLiteral("smbm"));
    smbm->hide();
    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认[F2]");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "关闭");
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    RzBitBtn1->setEnabled(desk.login.OperatorRights.smsz);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFbzsm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty or unknown code is not found, so indexOf gives -1 and the combo shows no selection.
void TFbzsm::SetCategory(const QString& code)
{
    RzComboBox1->setCurrentIndex(int(m_categoryCodes.indexOf(code)));
}

QString TFbzsm::CategoryCode() const
{
    // Without a selection the index is -1, for which value returns an empty string instead of
    // failing.
    return m_categoryCodes.value(RzComboBox1->currentIndex());
}

void TFbzsm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        if (RzBitBtn1->isEnabled()) RzBitBtn1->click();
        return;
    }
    // Enter in the category combo moves on to the text. Returning here keeps the key from QDialog,
    // which would take it as a press of the default button. In the memo, Enter is handled by the
    // text field and starts a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && RzComboBox1->hasFocus()) {
        RzMemo1->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Saves the remark. The category is required for a change too: Change does not take it, but Saved
// passes it on to the list.
void TFbzsm::RzBitBtn1Click()
{
    const QString category = CategoryCode();
    if (category.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("请选择说明类别！"), this);
        RzComboBox1->setFocus();
        return;
    }
    RemarkService service(m_desk.fdm, m_desk.login);
    const bool changing = !smbm->text().isEmpty();
    const SettingsResult result =
        changing ? service.Change(smbm->text(), RzMemo1->toPlainText()) : service.Add(category, RzMemo1->toPlainText());
    // After a refusal, such as an empty or taken text, the dialog stays open with the input intact
    // so it can be corrected.
    if (!result) {
        TFWxts::ShowTip(result.message, this);
        RzMemo1->setFocus();
        return;
    }
    // Emitted before the dialog closes or clears, so the list is already up to date by then. A
    // change ends the dialog; after an addition only the text is emptied and the category stays,
    // so several remarks can be typed and confirmed with F2 one after another.
    emit Saved(category);
    if (changing) {
        accept();
        return;
    }
    RzMemo1->clear();
    RzMemo1->setFocus();
}
