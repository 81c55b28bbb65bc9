#include "BillWindowParts.h"
#include "booking/ConsumptionLine.h"
#include "dialogs/TFWxts.h"
#include <QLabel>
#include <QTimer>

namespace {
QString tick(bool on) { return on ? QStringLiteral("√") : QString(); }
}  // namespace

QStringList ConsumptionLineTitles()
{
    return {QStringLiteral("手牌号"), QStringLiteral("项目名称"), QStringLiteral("手工单号"), QStringLiteral("单价"),
            QStringLiteral("折扣"),   QStringLiteral("数量"),     QStringLiteral("单位"),     QStringLiteral("消费金额"),
            QStringLiteral("加单员"), QStringLiteral("加单时间"), QStringLiteral("加班"),     QStringLiteral("点钟"),
            QStringLiteral("技师号"), QStringLiteral("赠送"),     QStringLiteral("服务员")};
}

QStringList ConsumptionLineCells(const ConsumptionLine& l, const QString& quantity)
{
    return {l.fth,
            l.xmmc,
            l.sjdh,
            l.xsdj.value_or(Money()).toString(),
            l.dzbl,
            quantity,
            l.xsdw,
            l.xfje.value_or(Money()).toString(),
            l.Users,
            l.xfsj.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            tick(l.xfjb),
            tick(l.xfdz),
            l.jsgh,
            tick(l.xmzs),
            l.fwygh};
}

void ShowCountCardShort(QTimer* blink, QLabel* uses, bool cardShort)
{
    if (cardShort) {
        blink->start();
    } else {
        blink->stop();
        uses->setVisible(true);
    }
}

std::optional<DiscountScheme> ChooseScheme(const std::function<std::optional<DiscountScheme>()>& pick,
                                           QWidget* window)
{
    try {
        return pick();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), window);
        return std::nullopt;
    }
}
