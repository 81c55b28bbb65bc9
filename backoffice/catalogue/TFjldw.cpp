/*
 * Manages the units of measure: a list window with add and delete, and a small dialog that adds
 * one unit after another. The dialog saves through UnitService and announces each new unit by a
 * signal, on which the list reloads and moves to it while the dialog stays open. There is no
 * editing; a unit is added or deleted.
 */
#include "TFjldw.h"
#include "app/TextLimits.h"
#include "CatalogueGrid.h"
#include "CatalogueText.h"
#include "FormSupport.h"
#include "UnitService.h"
#include "app/WaitCursor.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFjldwxx::TFjldwxx(TFdm& fdm, const LoginState& login, QWidget* parent) : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(QStringLiteral("Fjldwxx"));
    setWindowTitle(QStringLiteral("计量单位"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    LimitToColumn(RzEdit1, "jldw", "dwmc");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "确认");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "退出");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral(" 计量名称："), RzEdit1);
    form->addRow(ButtonRow({RzBitBtn2, RzBitBtn1}));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn2Click(); }));
    // Enter clicks the button instead of calling the handler, so it passes through the same Guard.
    connect(RzEdit1, &QLineEdit::returnPressed, RzBitBtn2, &QPushButton::click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFjldwxx::RzBitBtn2Click()
{
    QString code;
    SettingsResult result;
    {
        WaitCursor hourglass;
        result = UnitService(m_fdm, m_login).Add(RzEdit1->text(), &code);
    }
    // Only the message is taken over. The field is always RzEdit1, the only input here, and the
    // error text is left empty. The typed name stays for correction.
    if (!result) return Inform(this, {false, result.message, QStringLiteral("RzEdit1"), {}});
    // The connected slots run before emit returns, so the list is already up to date when the
    // field is cleared.
    emit UnitAdded(code);
    RzEdit1->clear();
    RzEdit1->setFocus();
}

TFjldw::TFjldw(TFdm& fdm, const LoginState& login, QWidget* parent) : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(QStringLiteral("Fjldw"));
    setWindowTitle(QStringLiteral("计量单位设置"));
    DBGridEh5 = new CatalogueGrid(QStringLiteral("DBGridEh5"), {{QStringLiteral("计量名称"), QStringLiteral("dwmc")}},
                                  QStringLiteral("dwcode"), this);
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "新增");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除");
    RzBitBtn10 = MakeButton(this, "RzBitBtn10", "退出");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh5);
    layout->addLayout(ButtonRow({RzBitBtn8, RzBitBtn9, RzBitBtn10}));
    connect(RzBitBtn8, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn8Click(); }));
    connect(RzBitBtn9, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn9Click(); }));
    connect(RzBitBtn10, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it needs the grid created above.
    LoadList();
}

void TFjldw::LoadList(const QString& code)
{
    DBGridEh5->Load(UnitService(m_fdm, m_login).All(), code);
}

void TFjldw::RzBitBtn8Click()
{
    TFjldwxx dialog(m_fdm, m_login, this);
    // Slots run in the order they were connected: the reload brings the new row in, then Locate
    // can find it. Swapped, Locate would search the old rows.
    connect(&dialog, &TFjldwxx::UnitAdded, this, Guard(this, [this] { LoadList(); }));
    connect(&dialog, &TFjldwxx::UnitAdded, DBGridEh5, &CatalogueGrid::Locate);
    dialog.exec();
}

void TFjldw::RzBitBtn9Click()
{
    if (DBGridEh5->IsEmpty()) return Inform(this, SettingsResult::Refused(CatalogueText::NoRow));
    if (!Ask(QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"))) return;
    // No check precedes the question here; a refusal shows up only in the result of Delete, and
    // the list is reloaded in both cases.
    const SettingsResult deleted = UnitService(m_fdm, m_login).Delete(DBGridEh5->CurrentKey());
    if (!deleted) Inform(this, deleted);
    LoadList();
}
