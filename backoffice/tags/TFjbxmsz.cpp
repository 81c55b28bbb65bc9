/*
 * Maintains the default items of the tag kinds with a list dialog and an edit dialog for one row
 * of Jbxmsz. The list opens the edit dialog with an empty id to add or with the current key to
 * change, and reloads when it emits Saved. In the edit dialog, typing a name searches Xfxm in a
 * panel, TakeItem copies the chosen code and name back, and Confirm hands the fields to
 * TagKindItemService. Writes go through that service, while both dialogs read through m_fdm, a
 * reference whose TFdm must outlive them.
 */
#include "TFjbxmsz.h"
#include "app/TextLimits.h"
#include "TagKindItemService.h"
#include "TagFormParts.h"
#include "TagService.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Money.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "data/LikePattern.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString NoRowText = QStringLiteral("没有可操作的信息！");
}

TFjbxmxx::TFjbxmxx(const BackOfficeDesk& desk, const QString& id, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm), m_id(id)
{
    setObjectName(QStringLiteral("Fjbxmxx"));
    setWindowTitle(QStringLiteral("基本项目信息"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems(TagKinds());
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit2 = MakeEdit(this, "RzEdit2");
    LimitToColumn(RzEdit2, "Jbxmsz", "jbxmmc");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "浏览");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    // The pattern limits the characters, not the form of the number: 1-2 passes too, and Confirm
    // hands the text on unparsed.
    RzEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), RzEdit3));
    RzEdit3->setText(QStringLiteral("1"));
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("是门票项目"));
    RzCheckBox2 = NamedBox(this, QStringLiteral("RzCheckBox2"), QStringLiteral("是自动产生的最低消费项目"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认[F2]");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "取消[Esc]");
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("项目编码"), QStringLiteral("Xmbm")},
                                   {QStringLiteral("项目名称"), QStringLiteral("xmmc")}},
                                  QStringLiteral("Xmbm"), Panel1);
    RzBitBtn4 = MakeButton(Panel1, "RzBitBtn4", "确认");
    RzBitBtn5 = MakeButton(Panel1, "RzBitBtn5", "取消");
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(DBGridEh1);
    panelLayout->addLayout(ButtonRow({RzBitBtn4, RzBitBtn5}));
    Panel1->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("手牌类型："), RzComboBox1);
    form->addRow(QStringLiteral("项目编码："), RzEdit1);
    auto* name = new QHBoxLayout;
    name->addWidget(RzEdit2);
    name->addWidget(RzBitBtn3);
    form->addRow(QStringLiteral("项目名称："), name);
    form->addRow(Panel1);
    form->addRow(QStringLiteral("项目数量："), RzEdit3);
    form->addRow(QStringLiteral("是否门票："), RzCheckBox1);
    form->addRow(QStringLiteral("最低消费："), RzCheckBox2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));

    // textEdited fires for typing but not for setText, so filling the name from TakeItem or the
    // stored row does not open the search panel again.
    connect(RzEdit2, &QLineEdit::textEdited, this, Guard(this, [this] { Search(); }));
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { Search(); }));
    EnterChain({RzComboBox1, RzEdit2});
    connect(RzEdit2, &QLineEdit::returnPressed, this, Guard(this, [this] { NameEnter(); }));
    OnEnter(DBGridEh1, [this] { TakeItem(); });
    connect(RzEdit3, &QLineEdit::returnPressed, RzBitBtn1, &QPushButton::click);
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, [this] { TakeItem(); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { TakeItem(); });
    // Cancelling the search drops the code and the name together, so no code is left beside an
    // empty name.
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] {
        RzEdit1->clear();
        RzEdit2->clear();
        Panel1->hide();
    });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Confirm(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Adding stops here with the defaults: empty code and name, quantity 1, both boxes off.
    if (m_id.isEmpty()) return;
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT splx, jbxmbm, jbxmmc, xmsl, xmmp, xmzdxf FROM Jbxmsz WHERE xmid = ?"), {m_id});
    if (!q.next()) return;
    RzComboBox1->setCurrentText(q.value(0).toString().trimmed());
    RzEdit1->setText(q.value(1).toString().trimmed());
    RzEdit2->setText(q.value(2).toString().trimmed());
    RzEdit3->setText(Quantity::fromVariant(q.value(3)).toString());
    RzCheckBox1->setChecked(q.value(4).toInt() != 0);
    RzCheckBox2->setChecked(q.value(5).toInt() != 0);
}

void TFjbxmxx::Search()
{
    const QString p = ContainsPattern(RzEdit2->text());
    // arg() puts the same operator into all three %1 places, and p is bound once for each question
    // mark, so one typed text is tried against Xmjp, the code and the name. The doubled backslash
    // reaches the database as a single one.
    DBGridEh1->Load(m_fdm,
                    QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE Xmjp %1 ? ESCAPE '\\' OR Xmbm %1 ? ESCAPE '\\' "
                                   "OR xmmc %1 ? ESCAPE '\\' ORDER BY Xmbm").arg(m_fdm.Dialect().likeInsensitive()),
                    {p, p, p});
    Panel1->show();
}

void TFjbxmxx::TakeItem()
{
    // A double choice of ways leads here, by row or by button, also after a search that found
    // nothing; the panel then stays open and the name box gets the focus for another try.
    if (DBGridEh1->IsEmpty()) {
        InformResult(this, SettingsResult::Refused(QStringLiteral("没有可选择的项目")));
        RzEdit2->setFocus();
        return;
    }
    RzEdit1->setText(DBGridEh1->CurrentKey());
    RzEdit2->setText(DBGridEh1->CurrentValue(QStringLiteral("xmmc")));
    Panel1->hide();
    RzEdit3->setFocus();
}

// Enter in the name box has three outcomes: with the panel closed it goes on to the quantity, with
// exactly one hit it takes that item, and with none or several it moves into the grid.
void TFjbxmxx::NameEnter()
{
    if (Panel1->isHidden()) return RzEdit3->setFocus();
    if (DBGridEh1->rowCount() == 1) return TakeItem();
    DBGridEh1->setFocus();
}

void TFjbxmxx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) return RzBitBtn1->click();
    // A single-line edit leaves Up and Down unhandled, so they arrive here. This press only moves
    // the focus; the next one is the grid's own.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && Panel1->isVisible() && RzEdit2->hasFocus())
        return DBGridEh1->setFocus();
    QDialog::keyPressEvent(event);
}

void TFjbxmxx::Confirm()
{
    TagKindBasicItem item;
    item.Id = m_id;
    item.Kind = RzComboBox1->currentText();
    item.ItemCode = RzEdit1->text();
    item.ItemName = RzEdit2->text();
    item.Quantity = RzEdit3->text();
    item.Ticket = RzCheckBox1->isChecked();
    item.MinimumCharge = RzCheckBox2->isChecked();
    QString saved;
    const SettingsResult result = TagKindItemService(m_fdm, m_desk.login).Save(item, &saved);
    if (!result) {
        // A refusal starting with 数量 sends the focus to the quantity and any other to the name, so
        // the wording of the service's messages matters here.
        const bool quantity = result.message.startsWith(QStringLiteral("数量"));
        TFWxts::ShowTip(result.message, this);
        (quantity ? RzEdit3 : RzEdit2)->setFocus();
        return;
    }
    // Emitted before accept(), so the list has already reloaded with the saved id when exec()
    // returns.
    emit Saved(saved);
    accept();
}

TFjbxmsz::TFjbxmsz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fjbxmsz"));
    setWindowTitle(QStringLiteral("基本项目设置"));
    using K = CatalogueGrid::Kind;
    // The key column is xmid, so CurrentKey() gives the id that Change and Delete pass on.
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("xmid"), QStringLiteral("xmid"), K::Text, true},
                                   {QStringLiteral("手牌类型"), QStringLiteral("splx")},
                                   {QStringLiteral("项目名称"), QStringLiteral("jbxmmc")},
                                   {QStringLiteral("数量"), QStringLiteral("xmsl"), K::Number},
                                   {QStringLiteral("是门票"), QStringLiteral("xmmp"), K::Flag},
                                   {QStringLiteral("最低消费"), QStringLiteral("xmzdxf"), K::Flag},
                                   {QStringLiteral("添加人"), QStringLiteral("tjr")},
                                   {QStringLiteral("添加时间"), QStringLiteral("tjsj")},
                                   {QStringLiteral("项目编码"), QStringLiteral("jbxmbm"), K::Text, true}},
                                  QStringLiteral("xmid"), this);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "修改");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "删除");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "退出");
    labhelp = new QLabel(TagListHelpText(), this);
    labhelp->setObjectName(QStringLiteral("labhelp"));
    labhelp->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addWidget(labhelp);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Add(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { Change(); }));
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { Change(); }));
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { Delete(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    LoadList();
}

void TFjbxmsz::LoadList(const QString& id)
{
    // Rereads the whole table. The id handed to the grid is that of the row just saved; on opening
    // and after a delete it is empty.
    DBGridEh1->Load(m_fdm, QStringLiteral("SELECT * FROM Jbxmsz ORDER BY xmid"), {}, id);
}

void TFjbxmsz::Add()
{
    TFjbxmxx dialog(m_desk, QString(), this);
    // Connected before exec(), which returns only once the dialog has closed and Saved has already
    // been emitted.
    connect(&dialog, &TFjbxmxx::Saved, this, Guard(this, [this](const QString& id) { LoadList(id); }));
    dialog.exec();
}

void TFjbxmsz::Change()
{
    // An empty id would open the dialog for adding, so a list without rows is turned away first.
    if (DBGridEh1->IsEmpty()) return TFWxts::ShowTip(NoRowText, this);
    TFjbxmxx dialog(m_desk, DBGridEh1->CurrentKey(), this);
    connect(&dialog, &TFjbxmxx::Saved, this, Guard(this, [this](const QString& id) { LoadList(id); }));
    dialog.exec();
}

void TFjbxmsz::Delete()
{
    if (DBGridEh1->IsEmpty()) return TFWxts::ShowTip(NoRowText, this);
    if (!Ask(QStringLiteral("真的要删除吗？"))) return;
    const SettingsResult deleted = TagKindItemService(m_fdm, m_desk.login).Delete(DBGridEh1->CurrentKey());
    if (!deleted) InformResult(this, deleted);
    // Reloaded after a refusal as well, so the list shows what the table holds now.
    LoadList();
}
