#pragma once
#include "OrderDesk.h"
#include "booking/BookingResult.h"
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

// 手牌加单: books consumption on the tag in labsp and looks after its open lines. On close the
// operator's open lines are marked sent.
class TFzjxf : public QDialog {
    Q_OBJECT
public:
    TFzjxf(OrderDesk desk, const QString& tag, QWidget* parent = nullptr);
    ~TFzjxf() override;

    QLabel* labsp;
    QLineEdit* RzEdit1;          // another tag
    QLineEdit* RzEdit2;          // search
    QTreeWidget* RzTreeView1;    // categories
    QWidget* RzSizePanel1;       // holds the tree; collapsed as System.ini zjxf_close says
    QToolButton* HotSpot;        // collapses and restores it
    QListWidget* RzListView1;    // group
    QTableWidget* DBGridEh1;     // lines
    QTableWidget* DBGridEh2;     // items
    QPushButton* RzBitBtn6;      // 添加[F7]
    QPushButton* RzBitBtn7;      // 数量加[+]
    QPushButton* RzBitBtn8;      // 数量减[-]
    QPushButton* RzBitBtn2;      // 删除[F4]
    QPushButton* RzBitBtn11;     // 赠送
    QPushButton* RzBitBtn1;      // 退单[F3]
    QPushButton* RzBitBtn3;      // 转账[F5]
    QPushButton* RzBitBtn4;      // 结账[F6]
    QPushButton* RzBitBtn5;      // 提示
    QPushButton* RzBitBtn13;     // 关闭
    QMenuBar* MainMenu;
    QAction *N19, *N11, *N23, *N24, *N25, *N26, *N3;

    void SearchItems();
    void LoadLines(const QString& placeOn = QString());
    void RzBitBtn6Click();
    void RzBitBtn7Click();
    void RzBitBtn8Click();
    void RzBitBtn2Click();
    void RzBitBtn11Click();
    void RzBitBtn1Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void EditCurrentLine();
    void SwitchTag();
    void ToggleCategoryPanel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildControls(const QString& tag);
    void buildMenu();
    void setUpGrids();
    void layOut();
    QVBoxLayout* buildSearchColumn();  // the search box and the category tree
    void applyRights();
    void connectCommands();            // the buttons and the menu
    void connectBrowsing();            // the grids, the search, the tree and the group
    void restoreCategoryPanel();
    void connectKeys();
    QString currentLineId() const;
    QString lineCell(const QString& column) const;
    void loadCategories();
    void loadGroup();
    BookingContext context() const;
    void tell(const BookingResult& r, bool quietRefusal = false);
    // A refused gift: "没有可赠送的项目！" in the tip box, the others in the information box.
    void tellGiftRefusal(const BookingResult& r);
    OrderDesk m_desk;
    // The line the last add, edit or refund handed back: the list is placed on it again after
    // a delete or a transfer.
    QString m_placeOn;
    bool m_closed = false;
};
