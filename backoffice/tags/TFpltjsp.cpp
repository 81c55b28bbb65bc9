/*
 * Collects the settings for a whole range of tags and hands them to TagService in one AddBatch
 * call. The constructor builds the boxes and fills the areas; Confirm first lets the shoe slip
 * group object, then packs the numbering rules and a template record into a TagBatch. The dialog
 * stays open after a success so that the next range can be entered, and Saved announces the
 * change.
 */
#include "TFpltjsp.h"
#include "app/TextLimits.h"
#include "TagService.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFpltjsp::TFpltjsp(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fpltjsp"));
    setWindowTitle(QStringLiteral("手牌信息设置"));
    RzComboBox3 = new QComboBox(this);
    RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    LimitToColumn(RzEdit1, "Sph", "Deskcode");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    for (QLineEdit* edit : {RzEdit2, RzEdit3})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems(TagKinds());
    ShoeSlip = std::make_unique<ShoeSlipGroup>(this);
    RzCheckBox9 = NamedBox(this, QStringLiteral("RzCheckBox9"), QStringLiteral("不生成含4的牌号"));
    RzCheckBox10 = NamedBox(this, QStringLiteral("RzCheckBox10"), QStringLiteral("不生成含7的牌号"));
    RzCheckBox11 = NamedBox(this, QStringLiteral("RzCheckBox11"), QStringLiteral("牌号字母放牌号前面"));
    RzCheckBox12 = NamedBox(this, QStringLiteral("RzCheckBox12"), QStringLiteral("牌号字母放牌号后面"));
    RzCheckBox11->setChecked(true);
    RzCheckBox13 = NamedBox(this, QStringLiteral("RzCheckBox13"), QStringLiteral("删除以前的牌号"));
    Flags = std::make_unique<TagFlagBoxes>(this);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("所属区域："), RzComboBox3);
    form->addRow(QStringLiteral("牌号字母："), RzEdit1);
    form->addRow(QStringLiteral("起始牌号："), RzEdit2);
    form->addRow(QStringLiteral("终至牌号："), RzEdit3);
    form->addRow(QStringLiteral("牌号类型："), RzComboBox1);
    auto* rules = new QGroupBox(QStringLiteral("手牌规则及属性"), this);
    auto* ruleLayout = new QVBoxLayout(rules);
    for (QCheckBox* box : QList<QCheckBox*>{RzCheckBox9, RzCheckBox10, RzCheckBox11, RzCheckBox12, RzCheckBox13} + Flags->Boxes())
        ruleLayout->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ShoeSlip->Group);
    layout->addWidget(rules);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));

    // The two boxes mirror each other, and since RzCheckBox11 starts ticked, exactly one of them
    // is on. Ticking 12 unticks 11, whose signal ticks 12 again; that changes nothing, so toggled
    // stays silent and the exchange ends.
    connect(RzCheckBox11, &QCheckBox::toggled, this, [this](bool on) { RzCheckBox12->setChecked(!on); });
    connect(RzCheckBox12, &QCheckBox::toggled, this, [this](bool on) { RzCheckBox11->setChecked(!on); });
    EnterChain({RzEdit1, RzEdit2, RzEdit3, RzComboBox1});
    for (QWidget* combo : {static_cast<QWidget*>(RzComboBox1), static_cast<QWidget*>(RzComboBox3),
                           static_cast<QWidget*>(ShoeSlip->Printer)})
        OnEnter(combo, [this] { RzBitBtn1->click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Confirm(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // m_areas has to stay in step with the combo's entries, because Confirm looks the area up by
    // the current index.
    m_areas = FillAreas(m_fdm, RzComboBox3);
}

// Defined here, where the full types behind ShoeSlip and Flags are known: unique_ptr cannot delete
// an incomplete type.
TFpltjsp::~TFpltjsp() = default;

void TFpltjsp::Confirm()
{
    if (const QString refusal = ShoeSlip->Refusal(); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    TagBatch batch;
    batch.Letters = RzEdit1->text();
    // Reading this box is enough, as RzCheckBox11 is its opposite.
    batch.LettersAfter = RzCheckBox12->isChecked();
    batch.From = RzEdit2->text();
    batch.To = RzEdit3->text();
    batch.SkipFour = RzCheckBox9->isChecked();
    batch.SkipSeven = RzCheckBox10->isChecked();
    batch.DeleteOld = RzCheckBox13->isChecked();
    // A reference, so the values below and those of WriteTo land in the batch itself; a copy would
    // lose them.
    TagRecord& t = batch.Template;
    t.Kind = RzComboBox1->currentText();
    t.Area = m_areas.value(RzComboBox3->currentIndex());
    t.Printer = ShoeSlip->ChosenPrinter();
    Flags->WriteTo(t);
    SettingsResult result;
    {
        // The block destroys the WaitCursor before InformResult runs, so the message does not
        // appear under it.
        WaitCursor hourglass;
        result = TagService(m_fdm, m_desk.login).AddBatch(batch);
    }
    InformResult(this, result);
    if (!result) return;
    // Only the range is cleared; letters, area, kind and rules stay for the next one. A refusal
    // returns earlier and leaves the input to be corrected.
    RzEdit2->clear();
    RzEdit3->clear();
    emit Saved();
}
