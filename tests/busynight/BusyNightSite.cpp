#include "BusyNight.h"
#include "data/Fdm.h"

// The kinds of money a night reaches beyond the room fixture's, each as a site sets it up in the
// back office.
void BusyNight::AddEveryKindOfMoney(TFdm& fdm)
{
    const auto run = [&fdm](const char* sql, const SqlParams& params = {}) { fdm.Run(QString::fromUtf8(sql), params); };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const auto at = [](int hour) { return QDateTime(SiteBuilt().date(), QTime(hour, 0)); };
    // Rooms on day rent (日租): a half day (JB01) from 12:00, a whole day (MD01) from 20:00 of each day
    // of the stay; and by the hour, then by the day (钟点转日租): the basic three hours (JB01) and
    // their thirty minutes' grace, then a whole day (MD01) for each day from the opening time.
    run("UPDATE Time_Fee SET Brzsj = ?, Qrzsj = ?, QrzFee = 0 WHERE Time_code = 'K1'", {at(12), at(20)});
    run("UPDATE Time_Fee SET CSbm = 'MD01', jbtime = 3, fJbfee = 30, fjbmin = 10 WHERE Time_code = 'K2'");
    // Commissions: a technician and a waiter (and 9, too short a number to earn any); a fixed
    // amount per line and a share of what the line charges, for each of them on some items.
    for (const auto& [number, title, name] : {std::tuple{"101", "JS", "技师甲"}, std::tuple{"201", "FW", "服务员乙"}})
        run("INSERT INTO ygzl (yggh, ygxm, ygzw, ygjp) VALUES (?, ?, ?, '')", {s(number), s(name), s(title)});
    struct Commission { const char* item; const char* technician; const char* technicianRate; const char* waiter; const char* waiterRate; };
    for (const Commission& c : {Commission{"MP01", "元", "5", "%", "10"}, Commission{"YL01", "%", "12.5", "元", "1.5"},
                                Commission{"YL02", "元", "2.25", "", "0"}, Commission{"YL03", "%", "7", "%", "3.333"}})
        run("UPDATE Xfxm SET jstcfs = ?, jstc = ?, fwtcfs = ?, fwtc = ? WHERE Xmbm = ?",
            {s(c.technician), s(c.technicianRate), s(c.waiter), s(c.waiterRate), s(c.item)});
    // Six ordinary payment methods beside cash, the member card and the count card: every one of
    // the checkout's payment slots is named.
    int order = 10;
    for (const char* name : {"银联卡", "支票", "美团", "支付宝", "微信", "代金券"})
        run("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, Status, xg, hyk, ck) VALUES (?, ?, ?, ?, 0, 0, 0, 0)",
            {QString::number(order), s(name), order++, s("启用")});
}
