#pragma once
#include "StationService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QMap>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

// 收银点设置: the stations, the five settings tabs of the current one, the detail dialog and
// the designer links behind the access code.
class TFsydsz : public QDialog {
    Q_OBJECT
public:
    explicit TFsydsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTableWidget* DBGridEh2;  // 收银点名称, 系统默认
    QTabWidget* RzPageControl1;  // 公共参数, 收费打印机设置, 取鞋单打印设置, 前台收银, 客房管理
    QPushButton* RzBitBtn2;  // 添加
    QPushButton* RzBitBtn6;  // 修改
    QPushButton* RzBitBtn9;  // 删除
    QPushButton* RzBitBtn1;  // 刷新
    QPushButton* RzBitBtn4;  // 退出
    // The editing control of a Syd column (a check box, line edit, combo or spin box).
    QWidget* Control(const QString& column) const { return m_controls.value(column); }
    // The tab's save button "保存以上配置参数".
    QPushButton* SaveButton(StationTab tab) const { return m_saveButtons.value(int(tab)); }
    QPushButton* Link(DesignerLink link) const { return m_links.value(int(link)); }

    // The printers the printer lists offer (this machine's unless set), shown again.
    void UsePrinters(const QStringList& printers);
    // Re-reads the list, staying on the station of the code when it is still there.
    void Reload(const QString& code = QString());
    QString CurrentCode() const;
    void ShowStationSettings();
    void SaveTab(StationTab tab);
    void OpenDesigner(DesignerLink link);
    void RzBitBtn2Click();
    void RzBitBtn6Click();
    void RzBitBtn9Click();

    // Row of this machine's station, painted yellow; -1 when it is not listed.
    int OwnStationRow() const;

private:
    void buildTabs();
    void fillPrinters(QComboBox* combo, const QString& stored);

    BackOfficeDesk m_desk;
    QList<StationEntry> m_stations;
    QMap<QString, QWidget*> m_controls;
    QMap<int, QPushButton*> m_saveButtons;
    QMap<int, QPushButton*> m_links;
    QStringList m_printers;
};
