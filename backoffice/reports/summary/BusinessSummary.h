#pragma once
#include "queries/QueryStatement.h"
#include "slips/SlipJobs.h"

inline const QString BusinessSummaryTemplate = QStringLiteral("营业综合分类统计");

// Time type of the business summary: 0 结账时间, 1 交班时间, 2 日结时间, 3 加单时间.
struct BusinessSummaryRequest {
    QueryPeriod period;
    int timeType = 0;
    QString operatorCode;
};

// The takings of a period as the template "营业综合分类统计" reads them: the variables
// (amounts "0.00") and the datasets "categories" (sales per item category), "payments" (per
// payment method: count-card uses and money) and "levels" (members per VIP level). What came in
// by a method counts the deposits a checkout netted against its bill under their own method, so
// that 结账收款 is what the checkouts took beside every method totalled apart. Every
// amount is summed exactly in cents, line values in quantity thousandths x price cents and
// rounded once. The member figures are gathered in a temporary table of this connection.
// Throws DbError.
SlipData BusinessSummaryData(TFdm& fdm, const BusinessSummaryRequest& request);

// The report over the data, shown in the preview.
SlipJob BuildBusinessSummaryReport(const SlipData& data);
