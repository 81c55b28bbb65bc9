/*
 * Lists the hand tags and opens the dialogs that add, change and configure them. The tab, the
 * search text and the check box together form the filter, and RefreshTagList is the one place that
 * turns them into a query and fills the grid. The dialogs for a single tag and for a batch report
 * back through their Saved signal, which reloads the list while they are still open. Changing and
 * deleting work on the grid's current row and first look at its Deskstatus.
 */
#include "TFspsz.h"
#include "TFjbxmsz.h"
#include "TFpltjsp.h"
#include "TFspjfsz.h"
#include "TFsptj.h"
#include "TagFormParts.h"
#include "TagService.h"
#include "app/RunModal.h"
#include "catalogue/CatalogueGrid.h"
#include "catalogue/TFbmgl.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Both texts are shared by ChangeOne and DeleteOne, which refuse under similar but not equal
// conditions.
const QString NoTagText = QStringLiteral("没有可修改的手牌信息");
const QString InUseText = QStringLiteral("该手牌正在被使用，不能进行修改！");
}  // namespace

TFspsz::TFspsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fspsz"));
    setWindowTitle(QStringLiteral("手牌设置"));
    setWindowState(Qt::WindowMaximized);
    RzPageControl1 = new QTabBar(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(QStringLiteral("所有手牌"));
    // The tab captions double as filter values: RefreshTagList passes the caption of the chosen
    // tab as the kind. Giving a tab a friendlier caption would therefore change what it finds.
    for (const QString& kind : TagKinds()) RzPageControl1->addTab(kind);
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("不显示停止的手牌"));
    // The choice is remembered between openings, and stopped tags are hidden if nothing has been
    // stored yet.
    RzCheckBox1->setChecked(m_fdm.Ini().readBool(QStringLiteral("spStop"), true));
    using K = CatalogueGrid::Kind;
    // Deskstatus has to stay among the columns even though Deskusing already shows the state as
    // text. The cell colours, ChangeOne and DeleteOne read the number from it.
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("手牌"), QStringLiteral("Deskcode")},
                                   {QStringLiteral("状态"), QStringLiteral("Deskusing")},
                                   {QStringLiteral("内部编号"), QStringLiteral("DeskCard")},
                                   {QStringLiteral("类别"), QStringLiteral("Deskkind")},
                                   {QStringLiteral("取鞋打印机"), QStringLiteral("DeskPrint")},
                                   {QStringLiteral("最低消费"), QStringLiteral("DeskFee"), K::Flag},
                                   {QStringLiteral("押金不足提醒"), QStringLiteral("Deskyj"), K::Flag},
                                   {QStringLiteral("团队主牌"), QStringLiteral("Deskkey"), K::Flag},
                                   {QStringLiteral("人数"), QStringLiteral("Deskrs"), K::Flag},
                                   {QStringLiteral("status"), QStringLiteral("Deskstatus"), K::Number, true}},
                                  QStringLiteral("Deskcode"), this);
    // Maps the status number to the colour of the first cell. A status outside 0 to 4 has no
    // colour here, so a new one needs its own entry.
    DBGridEh1->PaintFirstCellBy(QStringLiteral("Deskstatus"), {{0, QColor(134, 170, 255)},
                                                               {1, QColor(240, 70, 142)},
                                                               {2, QColor(198, 210, 45)},
                                                               {3, QColor(255, 255, 128)},
                                                               {4, QColor(128, 128, 128)}});
    labhelp = new QLabel(TagListHelpText(), this);
    labhelp->setObjectName(QStringLiteral("labhelp"));
    labhelp->setWordWrap(true);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加单个手牌");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "批量添加手牌");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "手牌区域设置");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "修改单个手牌");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "基本项目设置");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "删除单个手牌");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "刷新");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "手牌计费设置");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "退出");

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("牌号检索："), this));
    search->addWidget(RzEdit1);
    search->addWidget(RzCheckBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(search);
    layout->addWidget(DBGridEh1);
    layout->addWidget(labhelp);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn6, RzBitBtn7, RzBitBtn8,
                                 RzBitBtn9}));

    // Connected after the tabs are in place on purpose: adding the first tab to a QTabBar already
    // emits currentChanged. At that moment the search field, the check box and the grid that
    // RefreshTagList uses do not exist yet.
    auto refresh = Guard(this, [this] { RefreshTagList(); });
    connect(RzPageControl1, &QTabBar::currentChanged, this, refresh);
    // textChanged fires on each edit of the text, so the list narrows while the user types, at the
    // price of one query per keystroke.
    connect(RzEdit1, &QLineEdit::textChanged, this, refresh);
    // The setting is stored before the reload. clicked is emitted for user actions and not for
    // setChecked, so restoring the stored state does not write it again.
    connect(RzCheckBox1, &QCheckBox::clicked, this, Guard(this, [this] {
                m_fdm.Ini().writeBool(QStringLiteral("spStop"), RzCheckBox1->isChecked());
                RefreshTagList();
            }));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { AddOne(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { AddBatch(); }));
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { RunModal<TFspqysz>(m_fdm, m_desk.login, this); });
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { ChangeOne(); }));
    // Activating a row takes the same path as the change button, including both refusals in
    // ChangeOne.
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { ChangeOne(); }));
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { RunModal<TFjbxmsz>(m_desk, this); });
    connect(RzBitBtn6, &QPushButton::clicked, this, Guard(this, [this] { DeleteOne(); }));
    connect(RzBitBtn7, &QPushButton::clicked, this, refresh);
    connect(RzBitBtn8, &QPushButton::clicked, this, [this] { RunModal<TFspjfsz>(m_desk, this); });
    connect(RzBitBtn9, &QPushButton::clicked, this, &QDialog::reject);

    m_desk.writeLog(QStringLiteral("打开手牌设置窗口"), QStringLiteral("DK"));
    // The first load comes last because it needs the finished widgets and the restored check box.
    RefreshTagList();
}

// Reads the filter afresh from the widgets on each call, so callers need not pass it. The key, if
// given, goes on to the grid along with the rows; the callers pass the code of the tag just saved.
void TFspsz::RefreshTagList(const QString& key)
{
    TagListFilter filter;
    // Tab 0 stands for all tags and leaves Kind at its default. Tab 2, for example, filters by the
    // second entry of TagKinds().
    if (RzPageControl1->currentIndex() > 0) filter.Kind = RzPageControl1->tabText(RzPageControl1->currentIndex());
    filter.HideStopped = RzCheckBox1->isChecked();
    filter.Text = RzEdit1->text();
    DBGridEh1->Load(TagService(m_fdm, m_desk.login).List(filter), key);
}

// The empty code puts the dialog in add mode, where it stays open after a successful save. The
// list is therefore refreshed from the Saved signal and not after exec(), so new tags appear one
// by one.
void TFspsz::AddOne()
{
    TFsptj dialog(m_desk, QString(), this);
    connect(&dialog, &TFsptj::Saved, this, Guard(this, [this](const QString& code) { RefreshTagList(code); }));
    dialog.exec();
}

void TFspsz::AddBatch()
{
    TFpltjsp dialog(m_desk, this);
    // The batch dialog's Saved carries no code, so the list is reloaded without a key.
    connect(&dialog, &TFpltjsp::Saved, this, Guard(this, [this] { RefreshTagList(); }));
    dialog.exec();
}

void TFspsz::ChangeOne()
{
    if (DBGridEh1->IsEmpty()) return InformResult(this, SettingsResult::Refused(NoTagText));
    // Status 1 alone blocks a change, while DeleteOne refuses whatever is above 0. A tag with
    // status 4 can thus be opened here, for instance to clear its stopped mark, but cannot be
    // deleted from this window.
    if (DBGridEh1->CurrentValue(QStringLiteral("Deskstatus")) == u"1")
        return InformResult(this, SettingsResult::Refused(InUseText));
    // The code is copied out before the dialog opens, because Saved reloads the grid underneath it
    // and the current row may then be another one.
    const QString code = DBGridEh1->CurrentKey();
    TFsptj dialog(m_desk, code, this);
    connect(&dialog, &TFsptj::Saved, this, Guard(this, [this](const QString& saved) { RefreshTagList(saved); }));
    dialog.exec();
}

// The checks run before the question, so the user is not asked to confirm something that would be
// refused anyway. Declining leaves the list as it is.
void TFspsz::DeleteOne()
{
    if (DBGridEh1->IsEmpty()) return InformResult(this, SettingsResult::Refused(NoTagText));
    // toInt() gives 0 for an empty or non-numeric status, so such a row counts as free.
    if (DBGridEh1->CurrentValue(QStringLiteral("Deskstatus")).toInt() > 0)
        return InformResult(this, SettingsResult::Refused(InUseText));
    if (!Ask(QStringLiteral("真的要删除吗？"))) return;
    const SettingsResult deleted = TagService(m_fdm, m_desk.login).Delete(DBGridEh1->CurrentKey());
    if (!deleted) InformResult(this, deleted);
    // Reloads after a failed delete as well, and without a key because the row is normally gone.
    RefreshTagList();
}
