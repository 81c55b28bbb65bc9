/*
 * Edits one operator: the constructor builds the check boxes from the rights catalogue and, for an
 * existing operator, fills the fields from the database. Saving collects fields and boxes into an
 * OperatorRecord for OperatorService::Save(), and the dialog closes as accepted only when that
 * succeeds. The caller relies on this to know when to refresh its list.
 */
#include "TFczyxx.h"
#include "login/OperatorRights.h"
#include "app/TextLimits.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A code of nothing but blanks counts as new. The choice is fixed here and later decides whether
// Save() inserts or updates.
TFczyxx::TFczyxx(const BackOfficeDesk& desk, const QString& code, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_new(code.trimmed().isEmpty())
{
    setObjectName(QStringLiteral("Fczyxx"));
    setWindowTitle(QStringLiteral("操作员信息"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit2 = new QLineEdit(this);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    LimitToColumn(RzEdit1, "Users", "user_bh");
    LimitToColumn(RzEdit2, "Users", "user_mc");
    head->addWidget(new QLabel(QStringLiteral("操作员工号："), this));
    head->addWidget(RzEdit1);
    head->addWidget(new QLabel(QStringLiteral("操作员姓名："), this));
    head->addWidget(RzEdit2);
    layout->addLayout(head);
    connect(RzEdit1, &QLineEdit::returnPressed, RzEdit2, qOverload<>(&QWidget::setFocus));

    auto* groups = new QGridLayout;
    int g = 0;
    for (const QString& group : OperatorRights::Groups()) {
        auto* box = new QGroupBox(group, this);
        auto* grid = new QGridLayout(box);
        int n = 0;
        for (const RightInfo& right : OperatorRights::Catalog()) {
            if (!right.EditorWrites || right.Group != group) continue;
            auto* check = new QCheckBox(right.Caption, box);
            check->setObjectName(right.EditorBox);
            grid->addWidget(check, n / 4, n % 4);
            // Keyed by the right's column, not by the box's object name, since Has() and Flag()
            // are asked by column.
            m_boxes.insert(right.Column, check);
            ++n;
        }
        groups->addWidget(box, g / 2, g % 2);
        ++g;
    }
    layout->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn1);
    layout->addLayout(buttons);
    // Otherwise Enter in a line edit could press one of the buttons; in the code field it is meant
    // to move on to the name.
    for (QPushButton* b : {RzBitBtn2, RzBitBtn1}) b->setAutoDefault(false);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFczyxx::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    RzBitBtn2->setEnabled(desk.login.OperatorRights.yhsz);

    if (!m_new) {
        OperatorService service(desk.fdm, desk.login);
        const OperatorRecord record = service.Operator(code);
        // If the operator has vanished in the meantime, the code asked for stays in the field, so
        // a save reports him missing instead of complaining about an empty code.
        RzEdit1->setText(record.Code.isEmpty() ? code.trimmed() : record.Code);
        RzEdit2->setText(record.Name);
        for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) it.value()->setChecked(record.Rights.Has(it.key()));
        // The code is the key the update looks for, so it can't be changed for an existing
        // operator.
        RzEdit1->setEnabled(false);
    }
}

void TFczyxx::RzBitBtn2Click()
{
    // The texts go in as typed, since Save() trims them. The state stays blank because Save()
    // writes its own.
    OperatorRecord record{RzEdit1->text(), RzEdit2->text(), {}, {}};
    // Flag() is dereferenced unchecked, so each key has to be a column it knows; the keys come
    // from the catalogue.
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) *record.Rights.Flag(it.key()) = it.value()->isChecked();
    SettingsResult result;
    {
        // The inner block ends the hourglass before the tip below can open.
        WaitCursor hourglass;
        result = OperatorService(m_desk.fdm, m_desk.login).Save(record, m_new);
    }
    if (result) {
        accept();
        return;
    }
    TFWxts::ShowTip(result.message, this);
    // After other refusals, such as an empty or taken code, the cursor returns to the code field.
    // For an existing operator that field is disabled and takes no focus.
    if (result.message != u"操作失败！") RzEdit1->setFocus();
}
