/*
 * Seeds a small catalogue, issues tags straight into the tables, runs one timed-charge sweep at a
 * chosen moment and reads back what it booked. The helpers share the fdm that SetUp prepares, so
 * none of them works before it has run. A test picks its rules with bathFee or overnight, calls
 * issue, sweeps with sweepAt or twoMonitorsSweepAt, and checks the outcome through linesOn,
 * lineTimes, clock or lineCount.
 */
#include "MonitorFixture.h"
#include "sweep/TimedChargeSweep.h"
#include <QSqlRecord>
#include <thread>

void MonitorTest::SetUp()
{
    DbTest::SetUp();
    // A skip or fatal failure in DbTest::SetUp only returns from that function, so without this
    // check the seeding would go on with a database that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    SeedMonitorCatalogue(*fdm);
}

void SeedMonitorCatalogue(TFdm& on)
{
    TFdm* fdm = &on;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES (?, ?, 'XYL')"), {s("MP"), s("门票")});
    struct Item { const char *code, *name, *pinyin, *unit, *price; };
    for (const Item& i : {Item{"MP01", "浴资", "YZ", "位", "38.00"}, Item{"MP05", "加收浴资", "JSYZ", "位", "20.00"},
                          Item{"GY01", "过夜费", "GYF", "次", "30.00"}})
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES (?, ?, ?, ?, 'MP', ?)"),
                 {s(i.code), s(i.name), s(i.pinyin), s(i.unit), Money::fromString(s(i.price)).toVariant()});
    for (const auto& [item, kind] : {std::pair{"MP05", "男宾"}, std::pair{"MP05", "双项"}, std::pair{"MP01", "双项"},
                                     std::pair{"GONE", "缺项"}})
        fdm->Run(QStringLiteral("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES (?, ?, ?)"), {s(item), s("加收"), s(kind)});
}

QDateTime MonitorTest::at(int day, const char* time)
{
    // The time must be written in full, as in at(2, "12:00:00"): text of another shape gives an
    // invalid QTime, which QDateTime turns into midnight without complaint.
    return QDateTime(QDate(2024, 3, day), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss")));
}

void MonitorTest::issue(const QString& tag, const QString& kind, const QDateTime& issued, const QString& mainTag,
                        bool waivesOvernight, int status)
{
    // An empty mainTag makes the tag its own main tag. Deskstart, yzsj and gyfsj all get the same
    // moment, so a later difference between them shows which one a sweep moved.
    fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskstart, yzsj, gyfsj, spgyf) "
                            "VALUES (?, ?, '01', ?, ?, ?, ?, ?, ?)"),
             {tag, kind, mainTag.isEmpty() ? tag : mainTag, status, issued, issued, issued, waivesOvernight ? 1 : 0});
}

SweepReport MonitorTest::sweepAt(const QDateTime& now, const TagRules& rules, TFdm* on)
{
    FixedClock fixed;
    fixed.now = now;
    TFdm& module = on ? *on : *fdm;
    return MakeTimedChargeSweep(module, fixed, rules)->BookTimedCharges();
}

std::array<int, 2> MonitorTest::twoMonitorsSweepAt(const QDateTime& now, const TagRules& rules)
{
    SweepReport reports[2];
    const auto monitor = [&](SweepReport* report) {
        // Qt allows a database connection only in the thread that created it, so each monitor
        // opens its own inside the thread.
        TFdm own(exeDir());
        if (!own.ConnectWith(settings())) {
            report->ok = false;
            return;
        }
        FixedClock fixed;
        fixed.now = now;
        *report = MakeTimedChargeSweep(own, fixed, rules)->BookTimedCharges();
    };
    std::thread first(monitor, &reports[0]);
    std::thread second(monitor, &reports[1]);
    // Each thread writes its own element of reports, so no lock is needed, but both joins must
    // come before the reports are read.
    first.join();
    second.join();
    for (const SweepReport& r : reports) {
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join(u'\n').toStdString();
    }
    return {reports[0].booked, reports[1].booked};
}

TagRules MonitorTest::bathFee(int hours, int minutes)
{
    TagRules rules;
    rules.BathFeeOn = true;
    // The delay is in minutes and includes the grace: bathFee(2, 30) gives a BathFeeDelay of 150
    // and a BathFeeGrace of 30.
    rules.BathFeeDelay = hours * 60 + minutes;
    rules.BathFeeGrace = minutes;
    return rules;
}

TagRules MonitorTest::overnight(const char* from, const char* to, const QString& item)
{
    TagRules rules;
    rules.OvernightOn = true;
    rules.OvernightFrom = QTime::fromString(QString::fromLatin1(from), QStringLiteral("hh:mm:ss"));
    rules.OvernightTo = QTime::fromString(QString::fromLatin1(to), QStringLiteral("hh:mm:ss"));
    rules.OvernightItem = item;
    return rules;
}

QList<ConsumptionLine> MonitorTest::linesOn(const QString& tag) const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM TLbxf WHERE fth = ? ORDER BY xfsj, Pkid"), {tag});
    QList<ConsumptionLine> lines;
    while (q.next()) lines << ConsumptionLine::fromRecord(q.record());
    return lines;
}

QList<QDateTime> MonitorTest::lineTimes(const QString& tag) const
{
    QList<QDateTime> times;
    for (const ConsumptionLine& line : linesOn(tag)) times << line.xfsj;
    return times;
}

QDateTime MonitorTest::clock(const QString& tag, const char* column) const
{
    // A column name can't be a bound value, so it goes into the SQL text; only the tag is bound.
    return dateTimeFromSql(fdm->Scalar(QStringLiteral("SELECT %1 FROM Sph WHERE Deskcode = ?").arg(QLatin1String(column)), {tag}));
}

QString MonitorTest::seriesCode() const
{
    return fdm->Scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString();
}

int MonitorTest::lineCount() const { return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf")).toInt(); }
