#pragma once
#include "MemberHost.h"
#include "MemberList.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QVBoxLayout;
class QWidget;
class QAction;
class QueryGrid;

// 会员/客户管理: the searchable member list and the buttons that open the member forms.
class TFhygl : public QDialog {
    Q_OBJECT
public:
    explicit TFhygl(MemberHost host, QWidget* parent = nullptr);

    void Search();            // 统计, and every change of the search panel
    void ShowAll();           // 显示全部会员
    void RzBitBtn4Click();    // 会员发卡
    void RzBitBtn5Click();    // 会员修改
    void RzBitBtn6Click();    // 会员删除
    void RzBitBtn9Click();    // 会员充值
    void RzBitBtn8Click();    // 卡密码更改
    void RzBitBtn7Click();    // 会员换卡
    void N3Click();           // 按照积分过滤
    void N4Click();           // 按照余额过滤
    void N6Click();           // 储值卡取现
    void N11Click();          // 加/减积分
    void N12Click();          // 补打充值单
    void IC1Click();          // 参数设置 > IC卡设置
    // Shows the first screenful of the list at once, the rest as the grid scrolls; the footer's
    // totals follow shortly (ShowTotals).
    void ShowQuery(const MemberListQuery& query);
    void ShowTotals();
    // Moves the list to the row whose field equals the value; false when none does.
    bool Locate(const char* field, const QString& value);
    int RowCount() const;  // the rows read so far
    QString CurrentMemberId() const;
    MemberSearch PanelSearch() const;

    QueryGrid* grid;
    QTableView* DBGridEh9;
    QLabel* footer;
    QWidget* RzPanel1;
    QCheckBox* RzCheckBox1;  // from
    QDateEdit* startDate;
    QCheckBox* RzCheckBox2;  // to
    QDateEdit* endDate;
    QComboBox* RzComboBox1;  // keyword field
    QLineEdit* RzEdit1;      // keyword
    QComboBox* RzComboBox2;  // grade
    QComboBox* RzComboBox3;  // kind
    QCheckBox* RzCheckBox3;  // hide void cards
    QPushButton* RzBitBtn1;  // 统计
    QPushButton* RzBitBtn3;  // 导出
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn6;
    QPushButton* RzBitBtn7;
    QPushButton* RzBitBtn8;
    QPushButton* RzBitBtn9;
    QPushButton* RzMenuButton1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N6;
    QAction* N11;
    QAction* N12;
    QAction* IC1 = nullptr;  // only where the host asks for the reader settings menu
    QPushButton* RzBmpButton2;
    QPushButton* RzBmpButton10;
    QPushButton* RzBmpButton3;
    QPushButton* RzBmpButton4;

private:
    void build();
    void buildMenuBar(QVBoxLayout* layout);      // the reader settings menu, where the host asks for it
    void buildSearchPanel(QVBoxLayout* layout);  // RzPanel1: the keyword and the conditions
    void buildMemberList(QVBoxLayout* layout);   // the grid, its footer and the totals timer
    void buildCommands(QVBoxLayout* layout);     // the member commands, the queries and the export
    void connectSearch();
    void connectCommands();
    void applyRights();
    void loadGrades();
    void searchAndLocate(const QString& memberId);
    std::optional<QSqlRecord> currentRecord() const;
    MemberHost m_host;
    QStringList m_gradeCodes;
    std::optional<QueryStatement> m_statement;  // what the list shows, for its totals
    QTimer* m_totalsTimer;
    bool m_building = true;
};
