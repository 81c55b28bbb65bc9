/*
 * Lists the areas and leads the add, edit and delete buttons to the TFqyxx dialog or to
 * AreaService, reloading the list afterwards. Both windows inherit this behaviour and differ in
 * their texts, the refresh button and the AreaRight that goes along to every service and dialog.
 * They also differ in when they first load: one in its constructor, the other when it is shown.
 */
#include "TFbmgl.h"
#include "AreaService.h"
#include "CatalogueGrid.h"
#include "CatalogueText.h"
#include "FormSupport.h"
#include "TFqyxx.h"
#include "app/RunModal.h"
#include <QPushButton>
#include <QShowEvent>

namespace {
using Col = CatalogueGrid::Column;
using Kind = CatalogueGrid::Kind;
}  // namespace

// Loads nothing itself; each derived window decides when to call LoadList. qybm is the grid's key
// column, and its value is what the buttons pass on as the area code.
AreaListWindow::AreaListWindow(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title,
                               const QString& help, bool refreshButton, QWidget* parent, AreaRight right)
    : CatalogueListWindow(fdm, login, objectName, title,
                          {Col{QStringLiteral("区域编码"), QStringLiteral("qybm")},
                           Col{QStringLiteral("区域名称"), QStringLiteral("qymc")},
                           Col{QStringLiteral("添加人"), QStringLiteral("czy")},
                           Col{QStringLiteral("添加时间"), QStringLiteral("czsj")},
                           Col{QStringLiteral("系统内置"), QStringLiteral("xtmr"), Kind::Flag},
                           Col{QStringLiteral("状态"), QStringLiteral("dqzt")}},
                          QStringLiteral("qybm"), help, parent),
      m_right(right)
{
    RzBitBtn3->setVisible(refreshButton);
}

void AreaListWindow::LoadList(const QString& code)
{
    DBGridEh1->Load(AreaService(m_fdm, m_login, m_right).All(), code);
}

void AreaListWindow::RzBitBtn1Click()
{
    TFqyxx dialog(m_fdm, m_login, QString(), this, m_right);
    // The dialog stays open to add several areas, so the list behind it is refreshed after each
    // save and not just at the end.
    connect(&dialog, &TFqyxx::Saved, this, [this](const QString& code) { LoadList(code); });
    dialog.exec();
    // SavedCode holds the last area saved; if nothing was saved, the current row's key is used
    // instead.
    LoadList(dialog.SavedCode.isEmpty() ? DBGridEh1->CurrentKey() : dialog.SavedCode);
}

void AreaListWindow::RzBitBtn2Click()
{
    if (DBGridEh1->IsEmpty()) return Tip(this, SettingsResult::Refused(CatalogueText::NoRow));
    const QString code = DBGridEh1->CurrentKey();
    TFqyxx dialog(m_fdm, m_login, code, this, m_right);
    dialog.exec();
    // The code read before the dialog is still valid here, since the dialog disables the code
    // field when editing.
    LoadList(code);
}

void AreaListWindow::RzBitBtn4Click()
{
    if (DBGridEh1->IsEmpty()) return Tip(this, SettingsResult::Refused(CatalogueText::NoRow));
    AreaService areas(m_fdm, m_login, m_right);
    const QString code = DBGridEh1->CurrentKey();
    // Asked before the confirmation, so that nobody confirms a delete that would be refused
    // anyway.
    const SettingsResult check = areas.CheckDelete(code);
    if (!check) return Tip(this, check);
    if (!Ask(QStringLiteral("删除此区域可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？"))) return;
    const SettingsResult deleted = areas.Delete(code);
    if (!deleted) Tip(this, deleted);
    // Reloads after a failed delete too, and without a code because the row is normally gone.
    LoadList();
}

TFbmgl::TFbmgl(TFdm& fdm, const LoginState& login, QWidget* parent)
    : AreaListWindow(fdm, login, QStringLiteral("Fbmgl"), QStringLiteral("区域维护"),
                     QStringLiteral("设置区域的目的是统计区域的销售业绩\n区域设定后，可在前台进行选择，选择后可以过滤掉不是该区域的"
                                    "信息，提高录入效率。"),
                     true, parent)
{
    setWindowState(Qt::WindowMaximized);
    LoadList();
}

TFspqysz::TFspqysz(TFdm& fdm, const LoginState& login, QWidget* parent)
    : AreaListWindow(fdm, login, QStringLiteral("Fspqysz"), QStringLiteral("手牌区域设置"),
                     QStringLiteral("设置区域的目的是为了提高软件的效率；\n区域设定后,可在系统参数窗口选择本机所在区域，这样过滤掉"
                                    "不是该区域的手牌信息,提高录入效率。"),
                     false, parent, AreaRight::TagAreas)
{
}

void TFspqysz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not reload. The trailing () runs the guarded callable at once, where other places
    // hand it to connect.
    if (!event->spontaneous()) Guard(this, [this] { LoadList(); })();
}
