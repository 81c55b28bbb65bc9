#pragma once
#include "ReportQueries.h"
#include "queries/QueryFrame.h"

class QChart;
class QChartView;
class QBarSeries;
class QBarSet;
class QListWidget;
class QPieSeries;
class QTabWidget;
class QTreeWidget;
class QueryGrid;
struct GridColumn;

// What the two rankings share: the totals of the settled lines in a list that sorts by a click
// on a column title, and a pie or bar chart of one target drawn from the listed rows.
class RankingWindow : public QueryFrame {
    Q_OBJECT
public:
    QTreeWidget* cptree;
    QTabWidget* RzPageControl1;  // list, chart
    QComboBox* RzComboBox2;      // 统计目标： 消费金额 / 消费数量
    QComboBox* RzComboBox3;      // 分析图： 饼状图 / 柱形图
    QueryGrid* DBGridEh2;
    QChartView* Chart1;
    QPieSeries* Series1;         // red slices, label and percentage
    QBarSeries* Series2;         // green bars with their values, each named under it
    QListWidget* ChartLegend;    // beside the chart: every slice or bar by its whole name

    static constexpr int ListPage = 0;
    static constexpr int ChartPage = 1;
    // Draws the chosen chart of the chosen target from the rows in the list; no statement runs.
    void DrawRankingChart();
    QString ChartTitle() const;
    bool PieActive() const;

protected:
    RankingWindow(TFdm& fdm, const QString& objectName, const QString& title, const QStringList& timeTypes,
                  const QStringList& pageCaptions, QList<GridColumn> columns, const QString& labelField,
                  QWidget* parent);
    // Lists the statement's rows, every one of them, and draws the chart when its page shows.
    void Show(const QueryStatement& statement);

private:
    QString m_labelField;
    QueryPeriod m_found;
};

// 商品消费排行统计: settled consumption per item.
class TFspxfphtj : public RankingWindow {
    Q_OBJECT
public:
    explicit TFspxfphtj(TFdm& fdm, QWidget* parent = nullptr);

    QLineEdit* RzEdit3;  // 姓名/拼音码：
    QLineEdit* RzEdit1;  // 项目/拼音码：

    ItemRankingFilter Filter() const;

protected:
    void Query() override;
};

// 项目类型排行统计: settled consumption per item category.
class TFxmlxphtj : public RankingWindow {
    Q_OBJECT
public:
    explicit TFxmlxphtj(TFdm& fdm, QWidget* parent = nullptr);

    CategoryRankingFilter Filter() const;

protected:
    void Query() override;
};
