/*
 * Builds the dialogs that add and edit items and ticket packages. ItemFormBase creates the shared
 * fields, lays them out in BuildBasicTab and moves values with Show and Gather; Tfxfxmxx adds
 * stock, purchase price and a second tab of flags, TFtpxmsz the list of components, which TFtpxmxx
 * appends to. An empty code opens a dialog for adding, any other for editing. Saving goes through
 * ItemService, and its result decides whether the dialog closes, stays as it is or is made ready
 * for the next entry.
 */
#include "ItemForms.h"
#include "dialogs/CodeCombo.h"
#include "app/GridCells.h"
#include "app/TextLimits.h"
#include "CatalogueGrid.h"
#include "FormSupport.h"
#include "TFjldw.h"
#include "app/WaitCursor.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"
#include "text/ChineseToPinyin.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Lists categories that are nobody's parent. The IS NOT NULL test is needed because a single NULL
// inside NOT IN would make the condition true for no row, leaving the list empty.
const QString LeafCategories = QStringLiteral(
    "SELECT kinid, kindname FROM xmlb WHERE kinid NOT IN (SELECT Parent FROM xmlb WHERE Parent IS NOT NULL) ORDER BY id");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QComboBox* namedCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}
}  // namespace

// Creates the shared widgets without placing them. A derived constructor has to call BuildBasicTab
// afterwards, and must pass in RzComboBox2 and Rzedit12 itself, since the common rows don't
// include them.
ItemFormBase::ItemFormBase(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title,
                           QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(objectName);
    setWindowTitle(title);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzComboBox1 = namedCombo(this, "RzComboBox1");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "更多");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    Rzedit12 = MakeEdit(this, "Rzedit12");
    RzComboBox2 = namedCombo(this, "RzComboBox2");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzComboBox6 = namedCombo(this, "RzComboBox6");
    RzEdit10 = MakeEdit(this, "RzEdit10");
    RzComboBox7 = namedCombo(this, "RzComboBox7");
    RzEdit14 = MakeEdit(this, "RzEdit14");
    for (QLineEdit* number : {RzEdit4, Rzedit12, RzEdit10, RzEdit14}) NumbersOnly(number);
    LimitToColumn(RzEdit2, "Xfxm", "Xmbm");
    LimitToColumn(RzEdit1, "Xfxm", "xmmc");
    LimitToColumn(RzEdit3, "Xfxm", "Xmjp");
    // The position in this list is the commission mode: Show and Gather pass the index straight to
    // and from Mode, so the order of Captions must agree with the stored values.
    RzComboBox6->addItems(CommissionInput::Captions());
    RzComboBox7->addItems(CommissionInput::Captions());
    labtjr = new QLabel(this);
    labtjsj = new QLabel(this);
    labxgr = new QLabel(this);
    labxgsj = new QLabel(this);
    labtjr->setObjectName(QStringLiteral("labtjr"));
    labtjsj->setObjectName(QStringLiteral("labtjsj"));
    labxgr->setObjectName(QStringLiteral("labxgr"));
    labxgsj->setObjectName(QStringLiteral("labxgsj"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "取消");

    // Any change of the name rewrites the mnemonic code, including one typed by hand. Code that
    // sets both fields therefore has to set the name first.
    connect(RzEdit1, &QLineEdit::textChanged, this,
            [this](const QString& name) { RzEdit3->setText(ChineseToPinyin(name, PinyinUnknownAsQuestion, 255)); });
    // The units are reloaded however the dialog was closed, because units may have been changed in
    // it before it was cancelled.
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] {
                TFjldw units(m_fdm, m_login, this);
                units.exec();
                LoadUnits();
            }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Mode 2 turns the caption from an amount into a ratio. m_form is tested because it is set
    // only in BuildBasicTab, and labelForField gives null for a field that is not in the form.
    connect(RzComboBox6, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (auto* label = m_form ? qobject_cast<QLabel*>(m_form->labelForField(RzEdit10)) : nullptr)
            label->setText(mode == 2 ? QStringLiteral("技师提成比例") : QStringLiteral("技师提成金额"));
    });
    // The same switch for the waiter's commission, on the label of RzEdit14.
    connect(RzComboBox7, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (auto* label = m_form ? qobject_cast<QLabel*>(m_form->labelForField(RzEdit14)) : nullptr)
            label->setText(mode == 2 ? QStringLiteral("服务提成比例") : QStringLiteral("服务提成金额"));
    });
    LoadUnits();
}

// Call this once per dialog, from the derived constructor: it sets m_form and installs the
// dialog's own layout. afterPrices are extra rows placed under the sale price, flags the check
// boxes for this tab, and captions their texts by flag name.
QFormLayout* ItemFormBase::BuildBasicTab(const QList<std::pair<QString, QWidget*>>& afterPrices, const QStringList& flags,
                                         const QMap<QString, QString>& captions)
{
    auto* page = new QWidget(RzPageControl1);
    auto* form = m_form = new QFormLayout;
    form->addRow(QStringLiteral("编码"), RzEdit2);
    form->addRow(QStringLiteral("项目名称"), RzEdit1);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(RzComboBox1, 1);
    unitRow->addWidget(RzBitBtn3);
    form->addRow(QStringLiteral("计量单位"), unitRow);
    form->addRow(QStringLiteral("销售价格"), RzEdit4);
    for (const auto& [caption, field] : afterPrices) form->addRow(caption, field);
    form->addRow(QStringLiteral("助记码"), RzEdit3);
    form->addRow(QStringLiteral("技师提成方式"), RzComboBox6);
    form->addRow(QStringLiteral("技师提成金额"), RzEdit10);
    form->addRow(QStringLiteral("服务员提成方式"), RzComboBox7);
    form->addRow(QStringLiteral("服务提成金额"), RzEdit14);
    auto* boxes = new QGridLayout;
    int i = 0;
    for (const QString& flag : flags) {
        QCheckBox* box = NamedBox(page, flag, captions.value(flag));
        // Boxes is what Show and Gather walk through, so a check box that is not entered here
        // would be neither filled nor saved.
        Boxes.insert(flag, box);
        // Four boxes to a row: the sixth flag, with i = 5, lands in row 1, column 1.
        boxes->addWidget(box, i / 4, i % 4);
        ++i;
    }
    auto* footer = new QHBoxLayout;
    for (const auto& [caption, label] : {std::pair{"添加人", labtjr}, std::pair{"添加时间", labtjsj},
                                         std::pair{"最后修改人", labxgr}, std::pair{"最后修改时间", labxgsj}}) {
        // The captions in the list above are plain char literals, hence the conversion from UTF-8.
        footer->addWidget(new QLabel(QString::fromUtf8(caption), page));
        footer->addWidget(label);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(boxes);
    layout->addLayout(footer);
    RzPageControl1->addTab(page, QStringLiteral("项目基本信息"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(RzPageControl1);
    outer->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));
    // Enter walks the fields in order; the last presses 确认.
    QList<QWidget*> order{RzEdit2, RzEdit1, RzComboBox1, RzEdit4};
    // The extra rows come between the sale price and the commission fields, as they do on the
    // page. keyPressEvent moves along this chain with focusNextChild.
    for (const auto& entry : afterPrices) order << entry.second;
    order << RzComboBox6 << RzEdit10 << RzComboBox7 << RzEdit14;
    for (int k = 0; k + 1 < order.size(); ++k) setTabOrder(order[k], order[k + 1]);
    return form;
}

// The enabled state of the code field is the only record of the mode. The constructors disable it
// when editing, so disabling it for another reason would turn an insert into an update.
bool ItemFormBase::Adding() const { return RzEdit2->isEnabled(); }

void ItemFormBase::LoadUnits()
{
    // Remembered before the refill, which replaces the entries. If the unit has since been
    // removed, setCurrentText finds no match and the combo keeps the selection the refill left.
    const QString chosen = RzComboBox1->currentText();
    FillComboWithCodes(m_fdm, RzComboBox1, QStringLiteral("SELECT dwmc FROM jldw ORDER BY dwcode"), QString(),
                       QStringLiteral("dwmc"));
    if (!chosen.isEmpty()) RzComboBox1->setCurrentText(chosen);
}

void ItemFormBase::LoadCategories(const QString& chosen)
{
    // m_categoryCodes runs parallel to the combo's entries; Gather turns the selected index back
    // into a code through it, so the two must be filled together.
    m_categoryCodes = FillComboWithCodes(m_fdm, RzComboBox2, LeafCategories, QStringLiteral("kinid"),
                                         QStringLiteral("kindname"));
    const int index = int(m_categoryCodes.indexOf(chosen));
    // indexOf gives -1 for a code that is not among the leaf categories, and the first entry is
    // then selected. The upper test keeps the index within the combo.
    RzComboBox2->setCurrentIndex(index >= 0 && index < RzComboBox2->count() ? index : 0);
}

// Fills the shared fields only. The category has to be chosen through LoadCategories, and Tfxfxmxx
// sets purchase price and stock itself.
void ItemFormBase::Show(const ItemInput& item)
{
    RzEdit2->setText(item.Xmbm);
    RzEdit1->setText(item.xmmc);
    RzEdit3->setText(item.Xmjp);  // as stored, after the name filled it
    // A unit deleted from the unit list since the item was saved is added to the combo for this
    // dialog, so saving the item again doesn't change its unit.
    if (RzComboBox1->findText(item.Xmdw) < 0 && !item.Xmdw.isEmpty()) RzComboBox1->addItem(item.Xmdw);
    RzComboBox1->setCurrentText(item.Xmdw);
    RzEdit4->setText(item.SalePrice);
    Rzedit12->setText(item.Cost);
    // Setting the index also fires the caption switch. A new form stands at index 0 with the
    // amount caption, so a stored mode of 2 changes it to the ratio.
    RzComboBox6->setCurrentIndex(item.Technician.Mode);
    RzEdit10->setText(item.Technician.Amount);
    RzComboBox7->setCurrentIndex(item.Waiter.Mode);
    RzEdit14->setText(item.Waiter.Amount);
    // The order of the boxes doesn't matter: ticking 是技师项目 merely enables its dependent boxes, and
    // setChecked works on disabled ones as well.
    for (auto it = Boxes.begin(); it != Boxes.end(); ++it) it.value()->setChecked(item.Flag(it.key()));
}

// Returns the texts as typed, untrimmed and unchecked; checking them is left to ItemService.
// Purchase price and stock are not included and are added by Tfxfxmxx.
ItemInput ItemFormBase::Gather() const
{
    ItemInput item;
    item.Xmbm = RzEdit2->text();
    item.xmmc = RzEdit1->text();
    item.Xmdw = RzComboBox1->currentText();
    // With no category selected the index is -1, and value then gives an empty code instead of
    // failing.
    item.xmlb = m_categoryCodes.value(RzComboBox2->currentIndex());
    item.Xmjp = RzEdit3->text();
    item.SalePrice = RzEdit4->text();
    item.Cost = Rzedit12->text();
    item.Technician = {RzComboBox6->currentIndex(), RzEdit10->text()};
    item.Waiter = {RzComboBox7->currentIndex(), RzEdit14->text()};
    for (auto it = Boxes.begin(); it != Boxes.end(); ++it) item.Flags[it.key()] = it.value()->isChecked();
    return item;
}

// Shows the current operator and the server's time in the added pair or the last-changed pair,
// depending on the mode. The other pair is not touched.
void ItemFormBase::FillFooter(bool adding)
{
    const QString now = m_fdm.ServerNow().toString(TimeFormat);
    (adding ? labtjr : labxgr)->setText(m_login.OperatorCode);
    (adding ? labtjsj : labxgsj)->setText(now);
}

void ItemFormBase::ShowResult(const SettingsResult& result)
{
    // A result that names a field refers to the first tab, so that tab is brought forward before
    // the message; otherwise the field to correct would stay hidden behind the other page.
    if (!result.field.isEmpty()) RzPageControl1->setCurrentIndex(0);
    Inform(this, result);
}

// Enter acts like Tab until the last commission field, where it presses the confirm button. The
// event is not passed on to QDialog, which would press the default button and could save a
// half-filled form.
void ItemFormBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (RzEdit14->hasFocus()) return RzBitBtn1->click();
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Builds both tabs first and loads the values last, because Show can only fill check boxes that
// are already in Boxes. An empty code means a new item, placed in the given category; for an
// existing item the category parameter is not used.
Tfxfxmxx::Tfxfxmxx(TFdm& fdm, const LoginState& login, const QString& code, const QString& category, QWidget* parent)
    : ItemFormBase(fdm, login, QStringLiteral("fxfxmxx"), QStringLiteral("项目信息设置"), parent)
{
    Rzedit5 = MakeEdit(this, "Rzedit5");
    Rzedit13 = MakeEdit(this, "Rzedit13");
    NumbersOnly(Rzedit5);
    NumbersOnly(Rzedit13);
    // One table of captions serves both tabs; which tab a flag goes to is decided by the list
    // called basic below.
    const QMap<QString, QString> captions{
        {QStringLiteral("xmzdxf"), QStringLiteral("可记最低消费")}, {QStringLiteral("xmzs"), QStringLiteral("可以赠送")},
        {QStringLiteral("xmsjsp"), QStringLiteral("时价商品")},     {QStringLiteral("xmStop"), QStringLiteral("停止消费")},
        {QStringLiteral("xmxs"), QStringLiteral("前台销售")},       {QStringLiteral("xmkczt"), QStringLiteral("支持库存")},
        {QStringLiteral("xfjfxm"), QStringLiteral("计时项目")},     {QStringLiteral("xmLsc"), QStringLiteral("临时项目")},
        {QStringLiteral("xmjc"), QStringLiteral("计次项目")},       {QStringLiteral("xmdcj"), QStringLiteral("上传下单机")},
        {QStringLiteral("xmxyfw"), QStringLiteral("是技师项目")},   {QStringLiteral("xmhead"), QStringLiteral("是头钟项目")},
        {QStringLiteral("XmAdd"), QStringLiteral("是加钟项目")},    {QStringLiteral("Xmlz"), QStringLiteral("参与技师轮钟")},
        {QStringLiteral("xfFree"), QStringLiteral("消费免门票")},   {QStringLiteral("XfTp"), QStringLiteral("是套票")},
        {QStringLiteral("Xftpcj"), QStringLiteral("套票冲减项目")}, {QStringLiteral("Xfsctp"), QStringLiteral("可在结账时自动生成该套票")},
        {QStringLiteral("xfPlace"), QStringLiteral("需输入位置号")}, {QStringLiteral("xfmbmmp"), QStringLiteral("参与满百免门票")}};
    const QStringList basic{QStringLiteral("xmzdxf"), QStringLiteral("xmzs"),   QStringLiteral("xmsjsp"),
                            QStringLiteral("xmStop"), QStringLiteral("xmxs"),   QStringLiteral("xmkczt"),
                            QStringLiteral("xfjfxm"), QStringLiteral("xmLsc"),  QStringLiteral("xmjc"),
                            QStringLiteral("xmdcj")};
    auto* stockHint = new QLabel(QStringLiteral("无库存项目填写0即可"), this);
    BuildBasicTab({{QStringLiteral("进货价格"), Rzedit5},
                   {QStringLiteral("参考成本"), Rzedit12},
                   {QStringLiteral("项目类别"), RzComboBox2},
                   {QStringLiteral("当前库存"), Rzedit13},
                   {QString(), stockHint}},
                  basic, captions);
    // Tab 洗浴属性: the technician group follows 是技师项目.
    auto* bath = new QWidget(RzPageControl1);
    auto* bathLayout = new QVBoxLayout(bath);
    // Flags of ItemFlags that are not in basic get their box here. A new flag therefore appears on
    // this tab by itself, but needs an entry in captions or its box has no text.
    for (const QString& flag : ItemService::ItemFlags()) {
        if (basic.contains(flag)) continue;
        QCheckBox* box = NamedBox(bath, flag, captions.value(flag));
        Boxes.insert(flag, box);
        bathLayout->addWidget(box);
    }
    // These lookups must follow the loop above. For a flag without a box, operator[] would insert
    // a null pointer, and follow would then use it.
    const QList<QCheckBox*> group{Boxes[QStringLiteral("xmhead")], Boxes[QStringLiteral("XmAdd")],
                                  Boxes[QStringLiteral("Xmlz")]};
    // Unticking 是技师项目 clears the three dependent boxes as well as disabling them, because Gather
    // reads disabled boxes too and would save their ticks.
    const auto follow = [group](bool technician) {
        for (QCheckBox* box : group) {
            box->setEnabled(technician);
            if (!technician) box->setChecked(false);
        }
    };
    connect(Boxes[QStringLiteral("xmxyfw")], &QCheckBox::toggled, this, follow);
    // toggled fires only on a change, and the box starts unticked, so the starting state has to be
    // applied by hand.
    follow(false);
    RzPageControl1->addTab(bath, QStringLiteral("洗浴属性"));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));

    ItemService items(m_fdm, m_login);
    // A new item starts with front-desk sale ticked, zero prices and stock, and a proposed code
    // that can still be overwritten.
    if (code.isEmpty()) {
        LoadCategories(category);
        Boxes[QStringLiteral("xmxs")]->setChecked(true);
        Rzedit5->setText(QStringLiteral("0.00"));
        RzEdit4->setText(QStringLiteral("0.00"));
        Rzedit12->setText(QStringLiteral("0.00"));
        Rzedit13->setText(QStringLiteral("0"));
        RzEdit2->setText(items.ProposeItemCode());
        FillFooter(true);
        FocusByKey(RzEdit2);
        return;
    }
    ItemInput item;
    items.Load(code, item);
    // This has to come after Load, which supplies the category code, and before saving, since Show
    // doesn't select a category.
    LoadCategories(item.xmlb);
    Show(item);
    Rzedit5->setText(item.PurchasePrice);
    Rzedit13->setText(item.Stock);
    // Locking the code field also makes Adding() false, so the confirm button updates this item.
    // The stock can't be changed here either, though its text is still read when saving.
    RzEdit2->setEnabled(false);
    Rzedit13->setEnabled(false);
    FillFooter(false);
    RzEdit1->setFocus();
}

// Saves the item and then, depending on mode and result, stays with the input, closes, or clears
// the form for the next item.
void Tfxfxmxx::RzBitBtn1Click()
{
    // Taken once at the start, so the save and the steps after it work with the same mode.
    const bool adding = Adding();
    ItemInput item = Gather();
    item.PurchasePrice = Rzedit5->text();
    item.Stock = Rzedit13->text();
    SettingsResult result;
    {
        // The inner block ends the wait cursor before ShowResult opens its message.
        WaitCursor hourglass;
        result = ItemService(m_fdm, m_login).SaveItem(item, adding);
    }
    ShowResult(result);
    if (!result) {
        // The dialog keeps its input after a refusal, and after any failed edit. An add that
        // failed with a database error goes on to the reset below, like a successful one, but
        // without setting SavedCode.
        if (!result.field.isEmpty() || !adding || result.error.isEmpty()) return;
    } else {
        // While adding, the dialog stays open after a save and ends through cancel, so its exec
        // result doesn't tell whether anything was stored. SavedCode does, and holds the last code
        // saved.
        SavedCode = item.Xmbm.trimmed();
    }
    if (!adding) return accept();
    // The next item keeps category, unit, prices and ticks from the previous one; code, name and
    // stock are reset, and clearing the name also rebuilds the mnemonic.
    RzEdit2->setText(ItemService(m_fdm, m_login).ProposeItemCode());
    RzEdit1->clear();
    Rzedit13->setText(QStringLiteral("0"));
    RzPageControl1->setCurrentIndex(0);
    FocusByKey(RzEdit2);
}

// Asks for the quantity of one chosen item and appends it to the caller's list. m_list refers to
// that list, not to a copy, so the list has to outlive the dialog.
TFtpxmxx::TFtpxmxx(const QString& code, const QString& name, QList<PackageComponent>& list, QWidget* parent)
    : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("Ftpxmxx"));
    setWindowTitle(QStringLiteral("套票项目"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzEdit1->setText(code);
    RzEdit2->setText(name);
    // Code and name come from the selected row and can't be edited; the quantity, preset to 1, is
    // the one thing to enter.
    RzEdit1->setReadOnly(true);
    RzEdit2->setReadOnly(true);
    RzEdit3->setText(QStringLiteral("1"));
    NumbersOnly(RzEdit3);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确定");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "取消");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("项目编码"), RzEdit1);
    form->addRow(QStringLiteral("项目名称"), RzEdit2);
    form->addRow(QStringLiteral("项目数量"), RzEdit3);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFtpxmxx::RzBitBtn1Click);
    connect(RzEdit3, &QLineEdit::returnPressed, RzBitBtn1, &QPushButton::click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFtpxmxx::RzBitBtn1Click()
{
    // The check sees the list as it stands before the append, together with the code and quantity
    // from the fields.
    const SettingsResult pick = ItemService::CheckPick(m_list, RzEdit1->text(), RzEdit3->text());
    if (!pick) {
        Inform(this, pick);
        if (!pick.field.isEmpty()) return;  // a bad quantity: the picker stays
        // A refusal that names no field can't be cured by another quantity, so the picker closes
        // without touching the list.
        return reject();
    }
    // The values are given by position: code, name, quantity, the order in which ShowComponents
    // shows them.
    m_list.append({RzEdit1->text().trimmed(), RzEdit2->text().trimmed(), RzEdit3->text().trimmed()});
    accept();
}

// Builds the basic tab and the combination tab, then fills them for a new or an existing package.
// The components live in the member Components; ListView1 only displays them and is rebuilt after
// a change.
TFtpxmsz::TFtpxmsz(TFdm& fdm, const LoginState& login, const QString& code, const QString& category, QWidget* parent)
    : ItemFormBase(fdm, login, QStringLiteral("Ftpxmsz"), QStringLiteral("套票项目设置"), parent)
{
    const QMap<QString, QString> captions{
        {QStringLiteral("xmzdxf"), QStringLiteral("可记最低消费")}, {QStringLiteral("xmzs"), QStringLiteral("可以赠送")},
        {QStringLiteral("xmsjsp"), QStringLiteral("时价商品")},     {QStringLiteral("xmStop"), QStringLiteral("停止消费")},
        {QStringLiteral("xmxs"), QStringLiteral("前台可销售")},     {QStringLiteral("xfjfxm"), QStringLiteral("计时项目")},
        {QStringLiteral("xmLsc"), QStringLiteral("是临时项目")},    {QStringLiteral("xmjc"), QStringLiteral("计次项目")}};
    // Unlike the item dialog, this one has no rows for purchase price and stock, and its check
    // boxes come from PackageFlags.
    BuildBasicTab({{QStringLiteral("参考成本"), Rzedit12}, {QStringLiteral("项目类别"), RzComboBox2}},
                  ItemService::PackageFlags(), captions);

    auto* combine = new QWidget(RzPageControl1);
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("编码"), QStringLiteral("Xmbm")},
                                   {QStringLiteral("项目名称"), QStringLiteral("xmmc")},
                                   {QStringLiteral("计量单位"), QStringLiteral("Xmdw")},
                                   {QStringLiteral("销售价"), QStringLiteral("xmxsj"), CatalogueGrid::Kind::Money}},
                                  QStringLiteral("Xmbm"), combine);
    RzEdit5 = MakeEdit(combine, "RzEdit5");
    RzBitBtn4 = MakeButton(combine, "RzBitBtn4", "确定");
    ListView1 = new QTableWidget(0, 3, combine);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("数量")});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->verticalHeader()->hide();
    RzBitBtn5 = MakeButton(combine, "RzBitBtn5", "单个删除");
    RzBitBtn6 = MakeButton(combine, "RzBitBtn6", "全部清除");
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("项目信息检索："), combine));
    search->addWidget(RzEdit5);
    search->addWidget(RzBitBtn4);
    auto* layout = new QVBoxLayout(combine);
    layout->addWidget(new QLabel(QStringLiteral("可供选择的项目"), combine));
    layout->addWidget(DBGridEh1);
    layout->addLayout(search);
    layout->addWidget(new QLabel(QStringLiteral("已组合的项目"), combine));
    layout->addWidget(ListView1);
    layout->addLayout(ButtonRow({RzBitBtn5, RzBitBtn6}));
    RzPageControl1->addTab(combine, QStringLiteral("组合设置"));

    // The choices are queried again on every change of the search text, without waiting for a
    // button.
    connect(RzEdit5, &QLineEdit::textChanged, this, Guard(this, [this] { LoadChoices(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn4Click(); }));
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { RzBitBtn4Click(); }));
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] {
        // A row of ListView1 has the same index as its entry in Components. currentRow is -1 when
        // nothing is selected, and the click then removes nothing.
        const int row = ListView1->currentRow();
        if (row >= 0 && row < Components.size()) Components.removeAt(row);
        ShowComponents();
    });
    connect(RzBitBtn6, &QPushButton::clicked, this, [this] {
        Components.clear();
        ShowComponents();
    });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));

    // Needed in both modes, so it runs before the add branch returns.
    LoadChoices();
    ItemService items(m_fdm, m_login);
    if (code.isEmpty()) {
        LoadCategories(category);
        Boxes[QStringLiteral("xmxs")]->setChecked(true);
        RzEdit4->setText(QStringLiteral("0.00"));
        Rzedit12->setText(QStringLiteral("0.00"));
        RzEdit2->setText(items.ProposePackageCode());
        FillFooter(true);
        return;
    }
    ItemInput package;
    items.Load(code, package);
    LoadCategories(package.xmlb);
    Show(package);
    // The components are loaded separately, as ItemInput is handled by Show and the list is not
    // part of it.
    Components = items.LoadPackageComponents(code);
    ShowComponents();
    // As in the item dialog, the locked code field is what makes the confirm button update instead
    // of insert.
    RzEdit2->setEnabled(false);
    FillFooter(false);
}

void TFtpxmsz::LoadChoices()
{
    // "ab" becomes "%ab%" and matches anywhere in code, name or mnemonic; an empty search becomes
    // "%%" and lists everything that may be chosen. A % or _ typed by the operator acts as a
    // wildcard.
    const QString pattern = u'%' + RzEdit5->text().trimmed() + u'%';
    const QString like = m_fdm.Dialect().likeInsensitive();
    // XfTp = 0 leaves packages out, so a package can't be picked as a component of another. Only
    // the LIKE operator, which depends on the database, is put into the text; the pattern is bound
    // once for each of the three columns.
    DBGridEh1->Load(m_fdm,
                    QStringLiteral("SELECT Xmbm, xmmc, Xmdw, xmxsj, xmcbj FROM Xfxm WHERE XfTp = 0 AND "
                                   "(Xmbm %1 ? OR xmmc %1 ? OR Xmjp %1 ?) ORDER BY Xmbm")
                        .arg(like),
                    {pattern, pattern, pattern});
}

void TFtpxmsz::ShowComponents()
{
    // Rebuilding from the start keeps the row numbers equal to the positions in Components, which
    // the delete button relies on.
    ListView1->setRowCount(0);
    for (const PackageComponent& c : Components) {
        const int row = ListView1->rowCount();
        ListView1->insertRow(row);
        ListView1->setItem(row, 0, new QTableWidgetItem(c.tpxmbm));
        ListView1->setItem(row, 1, new QTableWidgetItem(c.tpxmmc));
        ListView1->setItem(row, 2, MakeCell(CellKind::Quantity, c.tpxmsl));
    }
}

void TFtpxmsz::RzBitBtn4Click()
{
    // Without rows there is no current key, and the picker would open with an empty code.
    if (DBGridEh1->IsEmpty()) return;
    TFtpxmxx picker(DBGridEh1->CurrentKey(), DBGridEh1->CurrentValue(QStringLiteral("xmmc")), Components, this);
    // The exec result isn't needed: the picker has appended to Components itself or left it alone,
    // and the list is redrawn either way.
    picker.exec();
    ShowComponents();
}

void TFtpxmsz::RzBitBtn1Click()
{
    const bool adding = Adding();
    SettingsResult result;
    {
        WaitCursor hourglass;
        // The components go in beside the gathered fields because ItemInput is filled from the
        // basic tab alone.
        result = ItemService(m_fdm, m_login).SavePackage(Gather(), Components, adding);
    }
    ShowResult(result);
    if (!result) {
        // The same rule as for items: refusals and failed edits keep the input, while an add that
        // ended in a database error carries on with the reset.
        if (!result.field.isEmpty() || !adding || result.error.isEmpty()) return;
    } else {
        // Has to be read before the code field is given the next proposal further down.
        SavedCode = RzEdit2->text().trimmed();
    }
    if (!adding) return accept();
    // The next package starts without components and without a name, but keeps the prices,
    // category and ticks still in the form.
    Components.clear();
    ShowComponents();
    RzPageControl1->setCurrentIndex(0);
    RzEdit2->setText(ItemService(m_fdm, m_login).ProposePackageCode());
    RzEdit1->clear();
    FocusByKey(RzEdit2);
}
