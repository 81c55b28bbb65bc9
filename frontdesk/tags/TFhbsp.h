#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// 合并手牌: the area's tags in use are searched and picked, whole groups at a time, into a
// tree under the first pick's main tag; the confirm puts them all into that group.
class TFhbsp : public QDialog {
    Q_OBJECT
public:
    TFhbsp(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;        // 手牌搜索[F3]
    QTableWidget* DBGridEh1;   // 手牌号, 开台备注
    QTreeWidget* RzTreeView1;  // the merge tree
    QLabel* labts;             // 合并的主手牌：
    QPushButton* RzBitBtn1;    // 确认: the grid's tag into the tree
    QPushButton* RzBitBtn3;    // 确认[F2]: merge
    QPushButton* RzBitBtn2;    // 放弃[Esc]

    void RzEdit1Change();
    void RzBitBtn1Click();
    void RzBitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString gridTag() const;
    bool inTree(const QString& tag) const;
    void resetSearch();
    TagDesk m_desk;
};
