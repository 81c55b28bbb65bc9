#pragma once
#include "slips/SlipJobs.h"
#include <QDateTime>
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView HistoryNothingText = u"没有你所需要的信息！";
inline const QString RoomHistoryTemplate = QStringLiteral("客房开房历史");

// The front desk lists the stays in time order, the back office by room type.
enum class RoomHistoryOrder : int { ByTime, ByRoomType };

struct RoomHistoryFilter {
    bool checkedOut = true;  // 已退房纪录: closed stays by check-out time; else open stays by opening time
    QString typeCode;        // empty: every type
    QString roomText;        // contained in the room number; empty: any
    QDateTime from, to;      // both ends belong to the period
    RoomHistoryOrder order = RoomHistoryOrder::ByTime;
};

// The stays of the period with their room type's columns. Throws DbError.
SlipDataset RoomHistoryRows(TFdm& fdm, const RoomHistoryFilter& filter);

// The report over the stays: "操作员", "退房时间" and "退房截止" as values, shown in the preview.
SlipJob BuildRoomHistoryReport(const QString& operatorCode, const RoomHistoryFilter& filter, const SlipDataset& stays);
