/*
 * Shows and edits the fee rules for hand tags in two dialogs. The larger one fills its fields from
 * TagBillingService when it is built, and its Save copies them back into a TagBillingRules that
 * the service checks and stores. The list of surcharge items follows another path: adding or
 * removing one writes to the database at once, so closing without saving does not undo it. The
 * smaller dialog asks for the tag kind of an item about to be added, and its accept tells the
 * larger one to reload that list.
 */
#include "TFspjfsz.h"
#include "app/TextLimits.h"
#include "TagBillingService.h"
#include "TagService.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The range is set before the value because a spin box clamps to its current range, which is 0 to
// 99 by default. With max 1000 a stored 120 hours can be shown later; under the default range it
// would turn into 99.
QSpinBox* namedSpin(QWidget* parent, const char* name, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, max);
    spin->setValue(value);
    return spin;
}
}  // namespace

// The item is fixed by the caller, so the user chooses nothing but the kind. Code and name are
// kept in members because Save needs them after the constructor has returned.
TFyzjssz::TFyzjssz(const BackOfficeDesk& desk, const QString& itemCode, const QString& itemName, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_code(itemCode), m_name(itemName)
{
    setObjectName(QStringLiteral("Fyzjssz"));
    setWindowTitle(QStringLiteral("浴资加收设置"));
    RzLabel2 = new QLabel(itemName, this);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // An editable box accepts a kind that is not in TagKinds(), and Save takes the typed text
    // through currentText(). The service refuses a blank one.
    RzComboBox1->setEditable(true);
    LimitToColumn(RzComboBox1, "spjfxm", "spjflx");
    RzComboBox1->addItems(TagKinds());
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "保存");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "关闭");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("加收项目："), RzLabel2);
    form->addRow(QStringLiteral("加收类型："), RzComboBox1);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Save(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// A refusal, such as a blank kind or an item already listed for that kind, leaves the dialog open
// with its input so another kind can be tried. Reaching accept() means the row was added, and
// AddItem relies on that to decide whether to reload.
void TFyzjssz::Save()
{
    const SettingsResult result =
        TagBillingService(m_desk.fdm, m_desk.login).AddSurchargeItem({m_code, m_name, RzComboBox1->currentText()});
    if (!result) return InformResult(this, result);
    accept();
}

TFspjfsz::TFspjfsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fspjfsz"));
    setWindowTitle(QStringLiteral("手牌计费设置"));
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));

    auto* surcharge = new QWidget(RzPageControl1);
    RzCheckBox1 = NamedBox(surcharge, QStringLiteral("RzCheckBox1"), QStringLiteral("手牌发放后"));
    RzSpinEdit1 = namedSpin(surcharge, "RzSpinEdit1", 1000, 24);
    RzSpinEdit2 = namedSpin(surcharge, "RzSpinEdit2", 59, 0);
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("编码"), QStringLiteral("Xmbm")}, {QStringLiteral("名称"), QStringLiteral("xmmc")}},
                                  QStringLiteral("Xmbm"), surcharge);
    // The key column alone does not identify a row here, since the same item may be listed under
    // several kinds. RemoveItem therefore passes spjflx along with the key.
    DBGridEh2 = new CatalogueGrid(QStringLiteral("DBGridEh2"),
                                  {{QStringLiteral("项目编码"), QStringLiteral("spjfbm")},
                                   {QStringLiteral("项目名称"), QStringLiteral("spjfmc")},
                                   {QStringLiteral("手牌类型"), QStringLiteral("spjflx")}},
                                  QStringLiteral("spjfbm"), surcharge);
    RzBitBtn3 = MakeButton(surcharge, "RzBitBtn3", "添加");
    RzBitBtn4 = MakeButton(surcharge, "RzBitBtn4", "移除");
    auto* delay = new QHBoxLayout;
    delay->addWidget(RzCheckBox1);
    delay->addWidget(RzSpinEdit1);
    delay->addWidget(new QLabel(QStringLiteral("小时"), surcharge));
    delay->addWidget(RzSpinEdit2);
    delay->addWidget(new QLabel(QStringLiteral("分后加收一个浴资"), surcharge));
    auto* grids = new QHBoxLayout;
    grids->addWidget(DBGridEh1);
    auto* moves = new QVBoxLayout;
    moves->addWidget(RzBitBtn3);
    moves->addWidget(RzBitBtn4);
    grids->addLayout(moves);
    grids->addWidget(DBGridEh2);
    auto* surchargeLayout = new QVBoxLayout(surcharge);
    surchargeLayout->addLayout(delay);
    surchargeLayout->addLayout(grids);

    auto* overnight = new QWidget(RzPageControl1);
    RzCheckBox2 = NamedBox(overnight, QStringLiteral("RzCheckBox2"), QStringLiteral("在每天的"));
    // The limits of 23 for hours and 59 for minutes match validTime in the service, so a time
    // entered here cannot fail that check. The order of start and end is still left to the
    // service.
    RzSpinEdit3 = namedSpin(overnight, "RzSpinEdit3", 23, 0);
    RzSpinEdit4 = namedSpin(overnight, "RzSpinEdit4", 59, 0);
    RzSpinEdit5 = namedSpin(overnight, "RzSpinEdit5", 23, 5);
    RzSpinEdit6 = namedSpin(overnight, "RzSpinEdit6", 59, 0);
    RzComboBox1 = new QComboBox(overnight);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzCheckBox3 = NamedBox(overnight, QStringLiteral("RzCheckBox3"), QStringLiteral("手牌开房后免过夜费"));
    auto* window = new QHBoxLayout;
    window->addWidget(RzCheckBox2);
    window->addWidget(RzSpinEdit3);
    window->addWidget(new QLabel(QStringLiteral("点"), overnight));
    window->addWidget(RzSpinEdit4);
    window->addWidget(new QLabel(QStringLiteral("分到"), overnight));
    window->addWidget(RzSpinEdit5);
    window->addWidget(new QLabel(QStringLiteral("点"), overnight));
    window->addWidget(RzSpinEdit6);
    window->addWidget(new QLabel(QStringLiteral("分中间加收过夜费。"), overnight));
    auto* overnightLayout = new QFormLayout(overnight);
    overnightLayout->addRow(window);
    overnightLayout->addRow(QStringLiteral("过夜费设定为"), RzComboBox1);
    overnightLayout->addRow(RzCheckBox3);

    RzPageControl1->addTab(surcharge, QStringLiteral("浴资加收设置"));
    RzPageControl1->addTab(overnight, QStringLiteral("过夜费设置"));
    // Index 1 is the overnight page, so the dialog opens there. The number depends on the order of
    // the two addTab calls above.
    RzPageControl1->setCurrentIndex(1);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "保存");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "关闭");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));

    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { AddItem(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { RemoveItem(); }));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Save(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // From here on the stored rules replace the starting values given to the spin boxes. Where the
    // database holds no row, the defaults of TagBillingRules are shown instead.
    TagBillingService service(m_fdm, m_desk.login);
    const TagBillingRules rules = service.Load();
    RzCheckBox1->setChecked(rules.SurchargeOn);
    RzSpinEdit1->setValue(rules.Hours);
    RzSpinEdit2->setValue(rules.Minutes);
    RzCheckBox2->setChecked(rules.OvernightOn);
    RzSpinEdit3->setValue(rules.FromHour);
    RzSpinEdit4->setValue(rules.FromMinute);
    RzSpinEdit5->setValue(rules.ToHour);
    RzSpinEdit6->setValue(rules.ToMinute);
    RzCheckBox3->setChecked(rules.RoomWaivesOvernight);
    // The condition and order are the same as in TagBillingService::OfferedItems, so this grid and
    // the overnight box below offer the same items. A change to one query has to be made in the
    // other as well.
    DBGridEh1->Load(m_fdm, QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE xmkczt = ? AND xfjfxm = ? ORDER BY Xmbm"),
                    {false, true});
    // m_itemCodes and the box grow in step: position n in the list is the code of the name at
    // position n. Sorting or filtering the box on its own would make Save store the wrong item.
    for (const OfferedItem& item : service.OfferedItems()) {
        m_itemCodes << item.Code;
        RzComboBox1->addItem(item.Name);
    }
    // indexOf gives -1 when the stored item is blank or no longer offered, and max turns that into
    // 0, the first entry. With no items at all the box stays at -1, which Save handles.
    RzComboBox1->setCurrentIndex(std::max(0, int(m_itemCodes.indexOf(rules.OvernightItem))));
    LoadSurchargeItems();
}

void TFspjfsz::LoadSurchargeItems()
{
    DBGridEh2->Load(m_fdm, QStringLiteral("SELECT spjfbm, spjfmc, spjflx FROM spjfxm ORDER BY spjflx, spjfbm"));
}

// An empty grid has no current row to take a code from, so the click is ignored without a message.
// The lower list is queried again after an accepted dialog; cancelling changed nothing.
void TFspjfsz::AddItem()
{
    if (DBGridEh1->IsEmpty()) return;
    TFyzjssz dialog(m_desk, DBGridEh1->CurrentKey(), DBGridEh1->CurrentValue(QStringLiteral("xmmc")), this);
    if (dialog.exec() == QDialog::Accepted) LoadSurchargeItems();
}

// The list is reloaded after a failure too, so it shows what the database really holds and not
// what the click was meant to do.
void TFspjfsz::RemoveItem()
{
    if (DBGridEh2->IsEmpty()) return;
    const SettingsResult removed = TagBillingService(m_fdm, m_desk.login)
                                       .RemoveSurchargeItem(DBGridEh2->CurrentKey(), DBGridEh2->CurrentValue(QStringLiteral("spjflx")));
    if (!removed) InformResult(this, removed);
    LoadSurchargeItems();
}

// Gathers the fields without checking them, since the service holds the rules on valid values.
// Success closes the dialog; after a refusal it stays open with the input kept.
void TFspjfsz::Save()
{
    TagBillingRules r;
    r.SurchargeOn = RzCheckBox1->isChecked();
    r.Hours = RzSpinEdit1->value();
    r.Minutes = RzSpinEdit2->value();
    r.OvernightOn = RzCheckBox2->isChecked();
    r.FromHour = RzSpinEdit3->value();
    r.FromMinute = RzSpinEdit4->value();
    r.ToHour = RzSpinEdit5->value();
    r.ToMinute = RzSpinEdit6->value();
    // value() returns an empty string for an index outside the list, such as -1 from an empty box.
    // The service then refuses the save if the overnight fee is switched on.
    r.OvernightItem = m_itemCodes.value(RzComboBox1->currentIndex());
    r.RoomWaivesOvernight = RzCheckBox3->isChecked();
    const SettingsResult result = TagBillingService(m_fdm, m_desk.login).Save(r);
    if (result) {
        TFWxts::ShowTip(result.message, this);
        return accept();
    }
    // The refusal is recognised by its text, so these two strings must match the ones in
    // TagBillingService::Save letter for letter. If one is reworded there, the focus no longer
    // moves to the matching hour field.
    if (result.message == u"请设定浴资加收时间！") RzSpinEdit1->setFocus();
    if (result.message == u"请正确设定过夜费加收时间段！") RzSpinEdit3->setFocus();
    if (!result.error.isEmpty()) return TFWxts::ShowTip(result.message, this);
    InformResult(this, result);
}
