/*
 * Fits the line grid's columns to its viewport, turns a consumption line into a row of cells, and
 * handles the short-card blink and the scheme choice. The fitting object hooks itself to the grid
 * once and then works by signals and events: a viewport resize or show refits at once, a model
 * change through a timer. Titles and cells are matched by position alone, so both lists must
 * change together, along with the column constants that index them.
 */
#include "BillWindowParts.h"
#include "app/GridCells.h"
#include <QTableWidgetItem>
#include "booking/ConsumptionLine.h"
#include "dialogs/TFWxts.h"
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

namespace {
QString tick(bool on) { return on ? QStringLiteral("√") : QString(); }

// Parented to the grid, so it lives and dies with it and needs no other owner.
class LineColumnFit : public QObject {
public:
    LineColumnFit(QTableWidget* grid, int nameColumn, int lastShown)
        : QObject(grid), m_grid(grid), m_name(nameColumn), m_last(lastShown)
    {
        // Interactive mode lets setColumnWidth take effect; the stretch and fit-to-contents modes
        // would override the widths set in fit.
        m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        m_grid->viewport()->installEventFilter(this);
        // The rows change one cell at a time: the columns are fitted once the change is done.
        m_later.setSingleShot(true);
        // Zero fires when control is back in the event loop, and each start restarts the timer, so
        // filling a hundred cells in one go costs one fit.
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, &LineColumnFit::fit);
        QAbstractItemModel* model = m_grid->model();
        const auto later = [this] { m_later.start(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // With a viewport of 800 and the other columns taking 650, a name 200 wide gets 150; with a
    // viewport of 600 the room is -50 and the name gets 0.
    void fit()
    {
        int others = 0;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c)) continue;
            m_grid->resizeColumnToContents(c);
            // Columns after m_last are sized too but take no room from the name.
            if (c <= m_last && c != m_name) others += m_grid->columnWidth(c);
        }
        const int room = m_grid->viewport()->width() - others;
        m_grid->setColumnWidth(m_name, std::max(0, std::min(m_grid->columnWidth(m_name), room)));
    }

    QTableWidget* m_grid;
    int m_name;
    int m_last;
    QTimer m_later;
};
}  // namespace

void KeepLineColumnsInView(QTableWidget* grid, int nameColumn, int lastShown)
{
    new LineColumnFit(grid, nameColumn, lastShown);
}

QStringList ConsumptionLineTitles()
{
    return {QStringLiteral("手牌号"), QStringLiteral("项目名称"), QStringLiteral("手工单号"), QStringLiteral("单价"),
            QStringLiteral("折扣"),   QStringLiteral("数量"),     QStringLiteral("单位"),     QStringLiteral("消费金额"),
            QStringLiteral("加单员"), QStringLiteral("加单时间"), QStringLiteral("加班"),     QStringLiteral("点钟"),
            QStringLiteral("技师号"), QStringLiteral("赠送"),     QStringLiteral("服务员")};
}

QList<QTableWidgetItem*> ConsumptionLineCells(const ConsumptionLine& l)
{
    const auto text = [](const QString& value) { return MakeCell(CellKind::Text, value); };
    // A missing price, quantity or amount goes in as a default value, so it can't be told from a
    // booked one equal to it.
    return {text(l.fth),
            text(l.xmmc),
            text(l.sjdh),
            MakeCell(l.xsdj.value_or(Money())),
            text(l.dzbl),
            MakeCell(l.xssl.value_or(Quantity())),
            text(l.xsdw),
            MakeCell(l.xfje.value_or(Money())),
            text(l.Users),
            text(l.xfsj.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
            text(tick(l.xfjb)),
            text(tick(l.xfdz)),
            text(l.jsgh),
            text(tick(l.xmzs)),
            text(l.fwygh)};
}

void ShowCountCardShort(QTimer* blink, QLabel* uses, bool cardShort)
{
    if (cardShort) {
        blink->start();
    } else {
        blink->stop();
        // The blink may stop while the label is hidden, which would leave it so.
        uses->setVisible(true);
    }
}

std::optional<DiscountScheme> ChooseScheme(const std::function<std::optional<DiscountScheme>()>& pick,
                                           QWidget* window)
{
    try {
        return pick();
    } catch (const DbError& e) {
        // The caller gets the same empty result as from a pick that chose nothing; exceptions
        // other than DbError pass through.
        TFWxts::ShowTip(e.message(), window);
        return std::nullopt;
    }
}
