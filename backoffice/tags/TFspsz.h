#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class TFdm;

// "手牌设置": the hand tags by kind, with the single and batch dialogs, the tag areas, the
// default items and the billing rules.
class TFspsz : public QDialog {
    Q_OBJECT
public:
    explicit TFspsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTabBar* RzPageControl1;  // 所有手牌 and the six kinds
    QLineEdit* RzEdit1;       // 牌号检索
    QCheckBox* RzCheckBox1;   // 不显示停止的手牌
    CatalogueGrid* DBGridEh1;
    QPushButton* RzBitBtn1;   // 添加单个手牌
    QPushButton* RzBitBtn2;   // 批量添加手牌
    QPushButton* RzBitBtn3;   // 手牌区域设置
    QPushButton* RzBitBtn4;   // 修改单个手牌
    QPushButton* RzBitBtn5;   // 基本项目设置
    QPushButton* RzBitBtn6;   // 删除单个手牌
    QPushButton* RzBitBtn7;   // 刷新
    QPushButton* RzBitBtn8;   // 手牌计费设置
    QPushButton* RzBitBtn9;   // 退出
    QLabel* labhelp;

    void RefreshTagList(const QString& key = QString());
    void AddOne();
    void AddBatch();
    void ChangeOne();
    void DeleteOne();

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
};
