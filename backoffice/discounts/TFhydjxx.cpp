/*
 * Enters a new member level, or a new or existing discount scheme, on one of two stacked pages
 * chosen by the kind. The constructor creates the fields of both pages, then proposes a code for a
 * new head or loads the existing scheme. Save gathers the fields into one DiscountHead, hands it
 * to DiscountSchemeService and has the owning window reload its tree. After a successful save a
 * new-head dialog stays open for the next one, while an edit dialog closes.
 */
#include "TFhydjxx.h"
#include "app/TextLimits.h"
#include "DiscountSchemeService.h"
#include "TFhydj.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QDateEdit* Picker(QWidget* parent, const char* name, QDate date)
{
    auto* picker = new QDateEdit(date, parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}
}  // namespace

// An empty schemeCode means a new head, and m_new keeps that for the dialog's life. The owning
// window is also the QDialog parent, so the m_levels reference stays valid while the dialog is
// open.
TFhydjxx::TFhydjxx(const BackOfficeDesk& desk, TFhydj& levels, const QString& kind, const QString& schemeCode)
    : QDialog(&levels), m_desk(desk), m_levels(levels), m_kind(kind), m_new(schemeCode.isEmpty())
{
    setObjectName(QStringLiteral("Fhydjxx"));
    setWindowTitle(QStringLiteral("VIP等级信息设置"));
    TFdm& fdm = desk.fdm;
    // The starting date comes from TFdm, not from QDate::currentDate.
    const QDate today = fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date();
    RzEdit2 = MakeEdit(this, "RzEdit2");
    djmc_ed = MakeEdit(this, "djmc_ed");
    RzEdit1 = MakeEdit(this, "RzEdit1");
    // For a scheme this field lies on the page that is not shown, yet Save still reads it, so a
    // scheme is sent with the ratio text 1.
    RzEdit1->setText(QStringLiteral("1"));
    NumbersOnly(RzEdit1);
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    LimitToColumn(RzEdit2, "zkfs", "zkfsbm");
    LimitToColumn(RzEdit3, "zkfs", "zkfsbm");
    LimitToColumn(djmc_ed, "zkfs", "zkfsmc");
    LimitToColumn(RzEdit4, "zkfs", "zkfsmc");
    RzDateTimePicker1 = Picker(this, "RzDateTimePicker1", today);
    RzDateTimePicker2 = Picker(this, "RzDateTimePicker2", today);
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("该方案在结账时显示"));
    RzCheckBox2 = NamedBox(this, QStringLiteral("RzCheckBox2"), QStringLiteral("结账时默认为该方案"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "退出");

    auto* levelPage = new QWidget;
    auto* levelForm = new QFormLayout(levelPage);
    levelForm->addRow(QStringLiteral("编    码"), RzEdit2);
    levelForm->addRow(QStringLiteral("等级名称"), djmc_ed);
    levelForm->addRow(QStringLiteral("储值比率"), RzEdit1);
    levelForm->addRow(new QLabel(QStringLiteral("(编号不能为空且不能重复，可以取默认值)"), levelPage));
    auto* schemePage = new QWidget;
    auto* schemeForm = new QFormLayout(schemePage);
    schemeForm->addRow(QStringLiteral("折扣方案编码"), RzEdit3);
    schemeForm->addRow(QStringLiteral("折扣方案名称"), RzEdit4);
    auto* dates = new QHBoxLayout;
    dates->addWidget(RzDateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), schemePage));
    dates->addWidget(RzDateTimePicker2);
    schemeForm->addRow(QStringLiteral("有效日期"), dates);
    schemeForm->addRow(RzCheckBox1);
    schemeForm->addRow(RzCheckBox2);
    schemeForm->addRow(new QLabel(QStringLiteral("(如果该段日期内多个默认打折方案,系统默认会随机分配一个方案)"), schemePage));
    // The page order matters: index 0 is the level page and index 1 the scheme page, as chosen
    // below.
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addWidget(levelPage);
    Pages->addWidget(schemePage);
    Pages->setCurrentIndex(isLevel() ? 0 : 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn3}));

    // One chain for each page, both ending on the shared confirm button.
    EnterChain({RzEdit2, djmc_ed, RzEdit1, RzBitBtn1});
    EnterChain({RzEdit3, RzEdit4, RzBitBtn1});
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Save(); }));
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    DiscountSchemeService service(fdm, desk.login);
    if (m_new) {
        (isLevel() ? RzEdit2 : RzEdit3)->setText(service.ProposeCode());
        return;
    }
    // Only scheme fields are filled from here on, so a code may be passed for a scheme but not for
    // a level.
    const DiscountHead scheme = service.Head(schemeCode);
    RzEdit3->setText(scheme.Code);
    // Save reads the code back from this field. Locking it keeps the code the same as the one
    // loaded, so the change applies to that scheme.
    RzEdit3->setEnabled(false);
    RzEdit4->setText(scheme.Name);
    RzCheckBox1->setChecked(scheme.Shown);
    RzCheckBox2->setChecked(scheme.Default);
    // A scheme without a valid begin or end date leaves that picker on today's date, and Save then
    // sends today.
    if (scheme.Begin.isValid()) RzDateTimePicker1->setDate(scheme.Begin);
    if (scheme.End.isValid()) RzDateTimePicker2->setDate(scheme.End);
}

bool TFhydjxx::isLevel() const { return m_kind == VipKind; }

// Puts the cursor in the code field, or in the name field when the code is locked, because a
// disabled widget cannot take the focus.
void TFhydjxx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QLineEdit* code = isLevel() ? RzEdit2 : RzEdit3;
    (code->isEnabled() ? code : (isLevel() ? djmc_ed : RzEdit4))->setFocus();
}

// Reads the fields of the active page, saves by kind and mode, and either reports a failure at the
// matching field or prepares the next entry. Dates and check boxes are read for a level as well,
// although its page does not show them.
void TFhydjxx::Save()
{
    WaitCursor hourglass;
    DiscountSchemeService service(m_desk.fdm, m_desk.login);
    DiscountHead head;
    head.Kind = m_kind;
    QLineEdit *code = isLevel() ? RzEdit2 : RzEdit3, *name = isLevel() ? djmc_ed : RzEdit4;
    head.Code = code->text();
    head.Name = name->text();
    head.Ratio = RzEdit1->text();
    head.Begin = RzDateTimePicker1->date();
    head.End = RzDateTimePicker2->date();
    head.Shown = RzCheckBox1->isChecked();
    head.Default = RzCheckBox2->isChecked();
    const SettingsResult saved =
        isLevel() ? service.AddLevel(head) : (m_new ? service.AddScheme(head) : service.ChangeScheme(head));
    // The tree is reloaded whether or not the save succeeded, and before a message appears, so the
    // window behind already shows the stored state.
    isLevel() ? m_levels.LoadLevelTree() : m_levels.LoadSchemeTree();
    // Ends the wait cursor early, since the message box below waits for the user.
    hourglass.release();
    if (!saved) {
        const QString& m = saved.message;
        // The field to focus is found by the text of the message, and the first match wins. A
        // message starting with 编码 leads to the code, 不是合法的有效期！ to the begin date, and one that
        // matches nothing to the name. Rewording a message in the service therefore changes where
        // the cursor lands.
        QWidget* field = m.startsWith(QStringLiteral("编码")) || m.contains(QStringLiteral("编码不能")) ? code
                         : m == QStringLiteral("储值折扣有误！") || m == StoredValueRatioRangeText ? static_cast<QWidget*>(RzEdit1)
                         : m == QStringLiteral("不是合法的有效期！") ? static_cast<QWidget*>(RzDateTimePicker1)
                                                                   : name;
        InformResult(this, saved);
        // A failed insert still moves a new-row dialog on to the next code.
        if (m_new && !saved.error.isEmpty()) code->setText(service.ProposeCode());
        field->setFocus();
        return;
    }
    if (!m_new) return accept();
    // Only code and name are renewed. The ratio, dates and check boxes keep their values for the
    // next head, and the dialog is left by its exit button.
    code->setText(service.ProposeCode());
    name->clear();
    name->setFocus();
}
