/*
 * Shows a billing scheme on one of six pages, one for each fee kind, and hands the entries to
 * BillingSchemeService. FieldsOf is the table behind it: buildPage makes controls from it,
 * fillItems fills the item boxes, load writes stored values into the controls and gather reads
 * them back, finding widgets by the names in the table. The constructor depends on its order:
 * pages first, then the signal links, then the items, and last the stored scheme, whose items are
 * looked up in the filled boxes.
 */
#include "TFjffa.h"
#include "app/TextLimits.h"
#include "BillingSchemeService.h"
#include "app/WaitCursor.h"
#include "catalogue/FormSupport.h"
#include "data/Fdm.h"
#include "data/TimeOfDay.h"
#include "settings/BackOfficeDesk.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <array>
#include <climits>

// One row of a page: a control, its caption and the scheme column it edits. The tables fill it by
// position, so the order of members matters, and choice rows carry three zeros just to reach
// choices. A spin row that gives only a value gets the range 0 to 100.
struct TFjffa::Field {
    enum Type { Item, Spin, Check, Choice, TypedChoice, Index, Time };
    const char* name;
    const char* caption;
    const char* column;
    Type type;
    int value = 0;
    int min = 0;
    int max = 100;
    QStringList choices = {};
    const char* minuteName = nullptr;  // Time: the minute box beside the hour box
    int minute = 0;
};

namespace {
const QStringList AllStages{StageText::Basic, StageText::Middle, StageText::Buyout};

struct Page {
    const char* nameBox;
    const char* save;
    const char* saveCaption;
    const char* close;
    const char* closeCaption;
};
// The rows stand in the order of FeeKind's values, because buildPage and buildPageButtons index
// them with the kind cast to int. A new kind needs a row here as well as a case in FieldsOf.
const Page Pages[] = {
    {"RzEdit1", "RzBitBtn1", "确认[F2]", "RzBitBtn3", "退出[Esc]"},
    {"RzEdit2", "RzBitBtn2", "保存", "RzBitBtn4", "关闭"},
    {"RzEdit3", "RzBitBtn7", "保存", "RzBitBtn8", "关闭"},
    {"RzEdit4", "RzBitBtn5", "确认", "RzBitBtn6", "取消"},
    {"RzEdit5", "RzBitBtn9", "确认", "RzBitBtn10", "取消"},
    {"RzEdit6", "RzBitBtn11", "确认", "RzBitBtn12", "取消"},
};
// The controls (or columns) of a stage's two surcharges: minutes over and fee for the first, then
// for the second, whose minutes start above the first's.
struct Surcharge {
    const char* firstMinutes;
    const char* firstFee;
    const char* secondMinutes;
    const char* secondFee;
};
const Surcharge BasicBuyoutSurcharge{"RzSpinEdit1", "RzSpinEdit2", "RzSpinEdit3", "RzSpinEdit4"};
const Surcharge ByTimeBasicSurcharge{"RzSpinEdit20", "RzSpinEdit21", "RzSpinEdit23", "RzSpinEdit22"};
const Surcharge ByTimeMiddleSurcharge{"RzSpinEdit25", "RzSpinEdit26", "RzSpinEdit28", "RzSpinEdit27"};
const Surcharge ByFeeBasicSurcharge{"RzSpinEdit40", "RzSpinEdit41", "RzSpinEdit43", "RzSpinEdit42"};
const Surcharge ByFeeMiddleSurcharge{"RzSpinEdit35", "RzSpinEdit36", "RzSpinEdit38", "RzSpinEdit37"};
const Surcharge OvertimeCycleSurcharge{"RzSpinEdit51", "RzSpinEdit52", "RzSpinEdit54", "RzSpinEdit53"};
const Surcharge AllSurcharges[] = {BasicBuyoutSurcharge, ByTimeBasicSurcharge, ByTimeMiddleSurcharge,
                                   ByFeeBasicSurcharge,  ByFeeMiddleSurcharge, OvertimeCycleSurcharge};
// Columns in the same four roles as the control names above. The buyout kind has its own set; the
// stage kinds and the overtime cycle use the jb_ columns, and the middle stages the zj_ ones.
const Surcharge BasicBuyoutColumns{"fjbmin", "fJbfee", "Sjbmin", "SJbfee"};
const Surcharge BasicStageColumns{"jb_fcs", "jb_ffee", "jb_scs", "jb_sfee"};
const Surcharge MiddleStageColumns{"zj_fcs", "zj_ffee", "zj_scs", "zj_sfee"};

using T = TFjffa::Field;

QList<T> SurchargeFields(const char* firstCaption, const Surcharge& names, const Surcharge& columns)
{
    // Left as they are, the defaults mean: over 10 minutes adds 20 yuan, over 40 minutes adds
    // another 30. Minutes run to 60, the first from 0 and the second from 1; the fees take the
    // default limit of 100. The first minutes must stay ahead of the second, since load fills the
    // boxes in this order and the first box sets the second's minimum.
    return {{names.firstMinutes, firstCaption, columns.firstMinutes, T::Spin, 10, 0, 60},
            {names.firstFee, "元", columns.firstFee, T::Spin, 20},
            {names.secondMinutes, "含第一次的基础上超过(分钟再次加收)", columns.secondMinutes, T::Spin, 40, 1, 60},
            {names.secondFee, "元", columns.secondFee, T::Spin, 30}};
}

// The item and hours of the basic, middle and buyout stages, then the overtime item.
QList<T> StageFields(const std::array<const char*, 7>& names, int hoursMax)
{
    // The names alternate between item box and hours box for the three stages, with the overtime
    // item box last, so a caller must pass its seven names in that order.
    return {{names[0], "基本时长项目", "Jbbm", T::Item},
            {names[1], "基本时长(小时)", "jbtime", T::Spin, 0, 0, hoursMax},
            {names[2], "中间时长项目", "zj_bm", T::Item},
            {names[3], "中间时长(小时)", "zj_time", T::Spin, 0, 0, hoursMax},
            {names[4], "买断时长项目", "Mdbm", T::Item},
            {names[5], "买断时长(小时)", "Mdtime", T::Spin, 0, 0, hoursMax},
            {names[6], "超时项目设置为", "CSbm", T::Item}};
}

// A page of three stages: their items and hours, then the basic stage's surcharges and where it
// goes after them, the middle stage's likewise, then the rows that follow.
QList<T> StagesPage(const std::array<const char*, 7>& stageNames, int hoursMax, const Surcharge& basic,
                    const QList<T>& basicJump, const Surcharge& middle, const QList<T>& rest)
{
    return StageFields(stageNames, hoursMax)
           + SurchargeFields("基本时长超时设置：第一次加收：超过(分钟加收)", basic, BasicStageColumns) + basicJump
           + SurchargeFields("中间时长超时设置：第一次加收：超过(分钟加收)", middle, MiddleStageColumns) + rest;
}

T HighFeeField(const char* name)
{
    // As the caption tells the user, 0 turns the limit off, which is also the starting value.
    return {name, "计费费用最高不超过(元.0表示不启用该功能)", "HighFee", T::Spin, 0, 0, int(decimal::EntryLimitWhole - 1)};
}
}  // namespace

// Gives the rows of one kind in display order. Within a kind a column appears once, so gather can
// key its values by column; across kinds the same column can hold different things, so a value
// makes sense only together with the scheme's kind. The list is built anew on each call.
static QList<TFjffa::Field> FieldsOf(FeeKind kind)
{
    switch (kind) {
    case FeeKind::fkBasicBuyout:
        return QList<T>{{"RzComboBox2", "基本时长项目设置为", "Jbbm", T::Item},
                        {"RzSpinEdit7", "基本时长设置为(小时)", "jbtime", T::Spin},
                        {"RzComboBox3", "买断时长项目设置为", "Mdbm", T::Item},
                        {"RzSpinEdit8", "买断时长设置为(小时)", "Mdtime", T::Spin},
                        {"RzComboBox4", "超时费计费项目设置为", "CSbm", T::Item}}
               + SurchargeFields("第一次加收：超过(分钟加收)", BasicBuyoutSurcharge, BasicBuyoutColumns)
               + QList<T>{{"RzSpinEdit5", "每隔(分钟加收)", "Pjmin", T::Spin},
                          {"RzSpinEdit6", "元", "Pjfee", T::Spin},
                          {"RzCheckBox1", "基本费用和超时费用之和等于买断费用时自动买断", "jbmd", T::Check},
                          {"RzSpinEdit13", "买断超时(分钟后电脑自动按)", "mdcs_min", T::Spin},
                          HighFeeField("RzSpinEdit45")};
    case FeeKind::fkDayRentCycle:
        // The two times start at 12:00 and 18:00. The range 0 to 23 is for the hour box; addField
        // gives the minute box its own range of 0 to 59.
        return {{"RzComboBox6", "半日租项目设置为", "Jbbm", T::Item},
                {"RzComboBox7", "全日租项目设置为", "Mdbm", T::Item},
                {"RzSpinEdit9", "加收半日租时间(点/分)", "Brzsj", T::Time, 12, 0, 23, {}, "RzSpinEdit10", 0},
                {"RzSpinEdit11", "加收全日租时间(点/分)", "Qrzsj", T::Time, 18, 0, 23, {}, "RzSpinEdit12", 0},
                {"RzCheckBox2", "不足一个全租日的按照一个全租日计费(该功能启用后半租日将不起作用。)", "QrzFee", T::Check}};
    case FeeKind::fkBasicThenDayRent:
        // Columns are reused with other contents here: fJbfee holds minutes past the basic hours,
        // though it is a fee in the basic and buyout kind, and CSbm holds the full-day item
        // instead of an overtime item.
        return {{"RzSpinEdit14", "开房(分后加收基本时长费用)", "fjbmin", T::Spin},
                {"RzSpinEdit15", "基本时长为(小时,基本时长费项目设置为)", "jbtime", T::Spin},
                {"RzComboBox8", "基本时长费项目", "Jbbm", T::Item},
                {"RzSpinEdit16", "超过基本时长(分后自动转入全日租，且全日租项目设置为)", "fJbfee", T::Spin},
                {"RzComboBox9", "全日租项目", "CSbm", T::Item}};
    case FeeKind::fkStagesByTime:
        // The jump limits on this page are minutes, with a minimum of 60. The boxes naming the
        // next stage are typed choices, so a text outside AllStages can be entered and is stored
        // as it stands.
        return StagesPage({"RzComboBox11", "RzSpinEdit17", "RzComboBox12", "RzSpinEdit18", "RzComboBox13", "RzSpinEdit19",
                           "RzComboBox17"},
                          100, ByTimeBasicSurcharge,
                          {{"RzSpinEdit24", "超过(分钟后跳转到)", "jb_tztime", T::Spin, 80, 60, 6000},
                           {"RzComboBox14", "", "jb_tzjf", T::TypedChoice, 0, 0, 0, AllStages}},
                          ByTimeMiddleSurcharge,
                          {{"RzSpinEdit29", "超过(分钟后跳转到)", "zj_tztime", T::Spin, 120, 60, 60000},
                           {"RzComboBox15", "", "zj_tzjf", T::TypedChoice, 0, 0, 0, AllStages},
                           {"RzSpinEdit34", "买断时长超时设置：超过(分钟后跳转到)", "cs_tztime", T::Spin, 180, 60, 60000},
                           {"RzComboBox16", "", "cs_tzjf", T::TypedChoice, 0, 0, 0, AllStages}});
    case FeeKind::fkStagesByFee:
        // Here jb_tztime and zj_tztime hold yuan, not minutes as in the page by time; cs_tztime
        // still holds minutes. A combo box selects the first entry it is given, so the order of
        // the choices sets the default: the basic stage goes on to Middle, the middle stage to
        // Basic.
        return StagesPage({"RzComboBox24", "RzSpinEdit32", "RzComboBox23", "RzSpinEdit31", "RzComboBox22", "RzSpinEdit30",
                           "RzComboBox21"},
                          10000, ByFeeBasicSurcharge,
                          {{"RzSpinEdit44", "基本和超时费超过(元后转到)", "jb_tztime", T::Spin, 80, 0, 6000},
                           {"RzComboBox20", "", "jb_tzjf", T::Choice, 0, 0, 0,
                            {StageText::Middle, StageText::Buyout, StageText::Basic}}},
                          ByFeeMiddleSurcharge,
                          {{"RzSpinEdit39", "中间和超时费超过(元后转到)", "zj_tztime", T::Spin, 120, 0, 60000},
                           {"RzComboBox19", "", "zj_tzjf", T::Choice, 0, 0, 0, {StageText::Basic, StageText::Buyout}},
                           {"RzSpinEdit33", "买断时长超时设置：超过(分钟后跳转到)", "cs_tztime", T::Spin, 0, 0, 60000000},
                           {"RzComboBox18", "", "cs_tzjf", T::Choice, 0, 0, 0, AllStages},
                           HighFeeField("RzSpinEdit46")});
    case FeeKind::fkOvertimeCycle:
        // This kind has no middle or buyout rows of its own; it shares the basic stage's surcharge
        // columns, and jb_tztime is again an amount in yuan, compared with the overtime fee alone.
        return QList<T>{{"RzComboBox28", "基本时长项目", "Jbbm", T::Item},
                        {"RzSpinEdit48", "基本时长(小时)", "jbtime", T::Spin, 0, 0, 10000},
                        {"RzComboBox29", "超时项目设置为", "CSbm", T::Item}}
               + SurchargeFields("第一次加收：超过(分钟加收)", OvertimeCycleSurcharge, BasicStageColumns)
               + QList<T>{{"RzSpinEdit55", "仅超时费超过(元后转为)", "jb_tztime", T::Spin, 80, 0, 6000},
                          {"RzComboBox25", "", "jb_tzjf", T::Choice, 0, 0, 0,
                           {StageText::Middle, StageText::Buyout, StageText::Basic}},
                          HighFeeField("RzSpinEdit47")};
    }
    // Reached only by a value outside the enum; such a kind has no rows.
    return {};
}

TFjffa::TFjffa(const BackOfficeDesk& desk, const QString& scheme, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm), m_change(!scheme.isEmpty())
{
    setObjectName(QStringLiteral("Fjffa"));
    setWindowTitle(QStringLiteral("计费方案设置"));
    RzComboBox5 = new QComboBox(this);
    RzComboBox5->setObjectName(QStringLiteral("RzComboBox5"));
    RzComboBox5->addItems(FeeKindCaptions());
    RzPageControl1 = new QStackedWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("客房计费方案："), RzComboBox5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RzPageControl1);
    // The pages are added in the order of the kinds, so a page's index in RzPageControl1, the
    // index in RzComboBox5 and the kind are the same number. The links below need the controls
    // made here.
    for (int k = 0; k < 6; ++k) buildPage(static_cast<FeeKind>(k));
    for (const Surcharge& surcharge : AllSurcharges) {
        const QString first = QString::fromLatin1(surcharge.firstMinutes);
        const QString second = QString::fromLatin1(surcharge.secondMinutes);
        // The link is made after the defaults are set, so it runs for later changes, whether typed
        // by the user or set by load.
        connect(qobject_cast<QSpinBox*>(Control(first)), &QSpinBox::valueChanged, this,
                [this, first, second] { raiseSecondMinimum(first, second); });
    }
    // activated fires only when the user picks an entry, so the setCurrentIndex in ShowKind does
    // not call back into it.
    connect(RzComboBox5, &QComboBox::activated, this, [this](int index) { ShowKind(index); });
    connect(RzComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& method) { RzPageControl2->setCurrentIndex(method == OvertimeMethod::Average ? 1 : 0); });

    fillItems();
    if (!m_change) {
        // A new scheme starts on the first kind, with the kind box left open for choice.
        ShowKind(0);
        return;
    }
    const std::optional<BillingScheme> stored = BillingSchemeService(m_fdm, m_desk.login).Load(scheme);
    // In change mode the name and the kind stay fixed: gather sends the name as the scheme's code,
    // so an edited name would address a different scheme.
    for (QLineEdit* name : NameBoxes) name->setEnabled(false);
    RzComboBox5->setEnabled(false);
    if (stored) load(*stored);
}

void TFjffa::ShowKind(int kind)
{
    // Keeps the index within the six pages: -1 becomes 0 and 9 becomes 5.
    const int k = std::clamp(kind, 0, 5);
    RzComboBox5->setCurrentIndex(k);
    RzPageControl1->setCurrentIndex(k);
}

void TFjffa::buildPage(FeeKind kind)
{
    const int k = static_cast<int>(kind);
    auto* sheet = new QWidget(RzPageControl1);
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(k + 1));
    PageRows rows{new QFormLayout(sheet)};
    // Tight rows: the longest scheme page must fit a 1024x768 screen with its buttons.
    rows.form->setVerticalSpacing(2);
    QLineEdit* name = MakeEdit(sheet, Pages[k].nameBox);
    LimitToColumn(name, "Time_Fee", "Time_code");
    NameBoxes << name;
    m_controls.insert(name->objectName(), name);
    rows.form->addRow(k >= 3 ? QStringLiteral("计费方案名称(必填)") : QStringLiteral("计费方案名称"), name);
    // The nested forms must exist before the loop below, because addField puts the surcharge and
    // average rows into them.
    if (kind == FeeKind::fkBasicBuyout) buildOvertimeChoices(sheet, rows);
    QStringList names{name->objectName()};
    for (const Field& f : FieldsOf(kind)) names << addField(kind, f, sheet, rows);
    buildPageButtons(kind, sheet, rows.form);
    // Records for the page its name box and what addField returned, minute boxes included; the
    // buttons are registered in m_controls alone.
    m_pageControls.insert(k, names);
    RzPageControl1->addWidget(sheet);
}

// Kind 0's overtime: the method (RzComboBox1) choosing the two-stage or the average page of
// RzPageControl2, and what follows a buyout (RzComboBox10).
void TFjffa::buildOvertimeChoices(QWidget* sheet, PageRows& rows)
{
    RzComboBox1 = new QComboBox(sheet);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems({OvertimeMethod::TwoStage, OvertimeMethod::Average});
    m_controls.insert(RzComboBox1->objectName(), RzComboBox1);
    RzPageControl2 = new QStackedWidget(sheet);
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    auto* twoPage = new QWidget(RzPageControl2);
    auto* avgPage = new QWidget(RzPageControl2);
    rows.twoStage = new QFormLayout(twoPage);
    rows.average = new QFormLayout(avgPage);
    for (QFormLayout* nested : {rows.twoStage, rows.average}) {
        nested->setContentsMargins(0, 0, 0, 0);
        nested->setVerticalSpacing(2);
    }
    RzPageControl2->addWidget(twoPage);
    RzPageControl2->addWidget(avgPage);
    RzComboBox10 = new QComboBox(sheet);
    RzComboBox10->setObjectName(QStringLiteral("RzComboBox10"));
    // The position in this list is what gets stored: gather writes the current index to mdcs_JF
    // and load selects by it. The captions must therefore keep the order of BuyoutOvertimeMode.
    RzComboBox10->addItems(BuyoutOvertimeModeCaptions());
    RzComboBox10->setCurrentIndex(static_cast<int>(BuyoutOvertimeMode::Overtime));
    m_controls.insert(RzComboBox10->objectName(), RzComboBox10);
}

// The field's control (with its minute box for a time) in its row; returns their names.
QStringList TFjffa::addField(FeeKind kind, const Field& f, QWidget* sheet, const PageRows& rows)
{
    const QString objectName = QString::fromLatin1(f.name);
    const QString caption = QString::fromUtf8(f.caption);
    const QString column = QString::fromLatin1(f.column);
    // The column tests below hold for this kind alone. fjbmin and fJbfee also occur in the
    // day-rent kind with basic hours, whose page has no nested forms, so without this flag its
    // rows would go to forms that do not exist.
    const bool basic = kind == FeeKind::fkBasicBuyout;
    QWidget* control = nullptr;
    if (f.type == Field::Item || f.type == Field::Choice || f.type == Field::TypedChoice) {
        auto* combo = new QComboBox(sheet);
        combo->setEditable(f.type == Field::TypedChoice);
        if (f.type == Field::TypedChoice) LimitToColumn(combo, "Time_Fee", f.column);
        combo->addItems(f.choices);
        control = combo;
    } else if (f.type == Field::Check) {
        // A check box shows its own caption, which is why its row is added further down without a
        // label.
        control = new QCheckBox(caption, sheet);
    } else {
        auto* spin = new QSpinBox(sheet);
        // The range comes before the value, since a spin box starts with 0 to 99 and would cut a
        // default of 120 down to 99.
        spin->setRange(f.min, f.max);
        spin->setValue(f.value);
        control = spin;
    }
    control->setObjectName(objectName);
    m_controls.insert(objectName, control);
    QStringList names{objectName};

    QFormLayout* target = rows.form;
    if (basic) {
        if (QStringList{"fjbmin", "fJbfee", "Sjbmin", "SJbfee"}.contains(column)) target = rows.twoStage;
        if (QStringList{"Pjmin", "Pjfee"}.contains(column)) target = rows.average;
        // The first surcharge column marks the place in the outer form where the method box and
        // the two-page stack go. The surcharge rows then land inside the stack, and the rows after
        // them continue below it.
        if (column == u"fjbmin") {
            rows.form->addRow(QStringLiteral("超时的计费方式"), RzComboBox1);
            rows.form->addRow(RzPageControl2);
        }
    }
    if (f.type == Field::Time) {
        auto* minute = new QSpinBox(sheet);
        minute->setObjectName(QString::fromLatin1(f.minuteName));
        minute->setRange(0, 59);
        minute->setValue(f.minute);
        m_controls.insert(minute->objectName(), minute);
        names << minute->objectName();
        auto* row = new QHBoxLayout;
        row->addWidget(control);
        row->addWidget(new QLabel(QStringLiteral("点"), sheet));
        row->addWidget(minute);
        row->addWidget(new QLabel(QStringLiteral("分"), sheet));
        target->addRow(caption, row);
    } else if (f.type == Field::Check) {
        target->addRow(control);
    } else {
        target->addRow(caption, control);
    }
    if (basic && column == u"SJbfee")
        rows.twoStage->addRow(new QLabel(QStringLiteral("提示：第二次加收时间不要超过60分钟且要大于第一次超时时间;\n"
                                                        "计费采用1小时计费单位进行。"),
                                         sheet));
    // The choice of what follows a buyout sits right under the minutes it belongs to.
    if (basic && column == u"mdcs_min") rows.form->addRow(RzComboBox10);
    return names;
}

void TFjffa::buildPageButtons(FeeKind kind, QWidget* sheet, QFormLayout* form)
{
    const Page& page = Pages[static_cast<int>(kind)];
    QPushButton* save = MakeButton(sheet, page.save, page.saveCaption);
    QPushButton* close = MakeButton(sheet, page.close, page.closeCaption);
    m_controls.insert(save->objectName(), save);
    m_controls.insert(close->objectName(), close);
    form->addRow(ButtonRow({save, close}));
    // The button keeps its page's kind, so it saves that page whatever RzComboBox5 shows.
    connect(save, &QPushButton::clicked, this, Guard(this, [this, kind] { Save(kind); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFjffa::raiseSecondMinimum(const QString& first, const QString& second)
{
    auto* a = qobject_cast<QSpinBox*>(Control(first));
    auto* b = qobject_cast<QSpinBox*>(Control(second));
    // Keeps the second limit above the first: 10 in the first box makes 11 the least for the
    // second, and a smaller value there is raised by the spin box. At 60 the minimum would be 61,
    // beyond the box's range, so it stops at 60 and the two may be equal.
    if (a && b) b->setMinimum(std::min(a->value() + 1, b->maximum()));
}

// Every item box offers the timed items without stock; each entry keeps its code.
void TFjffa::fillItems()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE xmkczt = ? AND xfjfxm = ? ORDER BY Xmbm"),
                            {0, 1});
    QList<QPair<QString, QString>> items;
    while (q.next()) items.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    for (int k = 0; k < 6; ++k)
        for (const Field& f : FieldsOf(static_cast<FeeKind>(k))) {
            if (f.type != Field::Item) continue;
            auto* combo = qobject_cast<QComboBox*>(Control(QString::fromLatin1(f.name)));
            combo->clear();
            for (const auto& [code, name] : items) combo->addItem(name, code);
            // Adding entries selects the first one, so the choice is cleared again. A new scheme
            // thus starts without items, and gather sends an empty code and name for a box left
            // that way.
            combo->setCurrentIndex(-1);
        }
}

void TFjffa::load(const BillingScheme& scheme)
{
    const int k = static_cast<int>(scheme.Kind);
    ShowKind(k);
    NameBoxes[k]->setText(scheme.Code);
    const QVariantMap& v = scheme.Values;
    for (const Field& f : FieldsOf(scheme.Kind)) {
        const QString column = QString::fromLatin1(f.column);
        QWidget* control = Control(QString::fromLatin1(f.name));
        // The hour box of a time is a spin box too, so the type is tested as well; otherwise a
        // time would be read as a plain number. Values outside the field's range are cut to it by
        // the spin box.
        if (auto* spin = qobject_cast<QSpinBox*>(control); spin && f.type == Field::Spin) {
            spin->setValue(v.value(column).toInt());
        } else if (f.type == Field::Time) {
            const QTime t = TimeOfDayOf(v.value(column));
            qobject_cast<QSpinBox*>(control)->setValue(t.hour());
            qobject_cast<QSpinBox*>(Control(QString::fromLatin1(f.minuteName)))->setValue(t.minute());
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            box->setChecked(v.value(column).toInt() != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && f.type == Field::Item) {
            // A stored item no longer offered stays, shown under its stored name.
            const QString code = v.value(column).toString().trimmed();
            int at = combo->findData(code);
            // With an empty code nothing is added and the index stays -1, which leaves the box
            // blank. The name comes from the companion column that gather fills beside the code.
            if (at < 0 && !code.isEmpty()) {
                combo->addItem(v.value(ItemNameColumn(column)).toString().trimmed(), code);
                at = combo->count() - 1;
            }
            combo->setCurrentIndex(at);
        } else if (combo) {
            const QString text = v.value(column).toString().trimmed();
            // An editable box can show whatever text was stored. A fixed one shows only its own
            // choices; findText gives -1 for another text and the box goes blank.
            if (combo->isEditable()) combo->setEditText(text);
            else combo->setCurrentIndex(combo->findText(text));
        }
    }
    if (scheme.Kind == FeeKind::fkBasicBuyout) {
        const QString method = v.value(QStringLiteral("Jbjsfs")).toString().trimmed();
        RzComboBox1->setCurrentIndex(method == OvertimeMethod::Average ? 1 : 0);
        // The page is set directly as well, because the signal of RzComboBox1 does not fire when
        // the method is already the selected one.
        RzPageControl2->setCurrentIndex(method == OvertimeMethod::Average ? 1 : 0);
        // The stored number is held to 0 to 2, the positions in the box; a missing value counts as
        // 0.
        RzComboBox10->setCurrentIndex(std::clamp(v.value(QStringLiteral("mdcs_JF")).toInt(), 0, 2));
    }
}

// The counterpart of load: it turns one page's controls into a scheme whose values are keyed by
// column. Rows of other pages are left out, so the values belong to the given kind alone.
BillingScheme TFjffa::gather(FeeKind kind) const
{
    BillingScheme scheme;
    scheme.Kind = kind;
    scheme.Code = NameBoxes[static_cast<int>(kind)]->text().trimmed();
    for (const Field& f : FieldsOf(kind)) {
        const QString column = QString::fromLatin1(f.column);
        QWidget* control = Control(QString::fromLatin1(f.name));
        // Time is tested first because its hour box would also pass the spin box test below, and
        // the minutes would then be lost.
        if (f.type == Field::Time) {
            const int hour = qobject_cast<QSpinBox*>(control)->value();
            const int minute = qobject_cast<QSpinBox*>(Control(QString::fromLatin1(f.minuteName)))->value();
            scheme.Values.insert(column, TimeOfDayValue(hour, minute));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            scheme.Values.insert(column, spin->value());
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            scheme.Values.insert(column, box->isChecked() ? 1 : 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && f.type == Field::Item) {
            // The code is kept as the entry's data and the name as its text; both are stored, so
            // load can still show an item that has left the list.
            const bool chosen = combo->currentIndex() >= 0;
            scheme.Values.insert(column, chosen ? combo->currentData().toString() : QString());
            scheme.Values.insert(ItemNameColumn(column), chosen ? combo->currentText().trimmed() : QString());
        } else if (combo) {
            scheme.Values.insert(column, combo->currentText().trimmed());
        }
    }
    if (kind == FeeKind::fkBasicBuyout) {
        // These two boxes have no row in FieldsOf, so they are added by hand here, just as load
        // sets them by hand.
        scheme.Values.insert(QStringLiteral("Jbjsfs"), RzComboBox1->currentText().trimmed());
        scheme.Values.insert(QStringLiteral("mdcs_JF"), RzComboBox10->currentIndex());
    }
    return scheme;
}

void TFjffa::Save(FeeKind kind)
{
    const BillingScheme scheme = gather(kind);
    QLineEdit* name = NameBoxes[static_cast<int>(kind)];
    SettingsResult result;
    {
        // The inner block ends the wait cursor before a message can appear.
        WaitCursor hourglass;
        BillingSchemeService service(m_fdm, m_desk.login);
        result = m_change ? service.Change(scheme) : service.Add(scheme);
    }
    if (!result) {
        // A message that starts with one of these words is taken to be about the name, and the
        // name box is passed along with it. The test depends on the wording of the service's
        // messages, so a change there must be matched here. The dialog stays open with the entries
        // kept.
        const bool aboutName = result.message.startsWith(QStringLiteral("计费方案"))
                               || result.message.startsWith(QStringLiteral("该计费方案"));
        return InformResult(this, result, aboutName ? name->objectName() : QString());
    }
    // The signal goes out before the dialog closes, and carries the trimmed code.
    emit Saved(scheme.Code);
    accept();
}
