#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QPushButton;
class QTabWidget;
class TFdm;

// "客房设置": guest rooms, room types and billing schemes, each on its own tab.
class TFkfsz : public QDialog {
    Q_OBJECT
public:
    explicit TFkfsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTabWidget* RzPageControl1;  // Tab1 rooms, Tab2 types, Tab3 schemes
    CatalogueGrid* DBGridEh2;    // rooms
    CatalogueGrid* DBGridEh1;    // types
    CatalogueGrid* DBGridEh3;    // schemes
    // rooms: 增加客房, 批量添加, 修改客房信息, 删除客房信息, 刷新, 退出
    QPushButton *RzBitBtn1, *RzBitBtn2, *RzBitBtn3, *RzBitBtn4, *RzBitBtn5, *RzBitBtn6;
    // types: 添加客房类型, 修改客房类型, 删除客房类型, 刷新, 退出
    QPushButton *RzBitBtn7, *RzBitBtn8, *RzBitBtn9, *RzBitBtn10, *RzBitBtn11;
    // schemes: 添加计费方式, 修改计费方式, 删除计费方式, 退出
    QPushButton *RzBitBtn12, *RzBitBtn13, *RzBitBtn14, *RzBitBtn15;

    // Reloads the grid of the visible tab, positioned on the key when given.
    void RefreshRoomTab(const QString& key = QString());
    void AddRoom();
    void AddRooms();
    void ChangeRoom();
    void DeleteRoom();
    void AddType();
    void ChangeType();
    void DeleteType();
    void AddScheme();
    void ChangeScheme();
    void DeleteScheme();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
};
