#include "RoomStay.h"
#include "SweepPass.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <QSqlRecord>
#include <algorithm>

namespace {
std::optional<int> optionalInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
}  // namespace

SchemeRow::SchemeRow(const QList<QByteArray>& columns, const QSqlQuery& q)
{
    for (int i = 0; i < columns.size(); ++i) m_values.insert(columns[i], q.value(i));
}

QVariant SchemeRow::value(const char* column) const
{
    // Lower-cased on the stack: the sweep asks for a scheme's values many times per room.
    char lowered[64];
    qsizetype n = 0;
    for (; column[n] != '\0' && n < qsizetype(sizeof lowered); ++n) {
        const char c = column[n];
        lowered[n] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return m_values.value(QByteArray::fromRawData(lowered, n));
}

QString RoomStay::Code(const char* column) const { return scheme.value(column).toString().trimmed(); }

int RoomStay::Int(const char* column) const { return OptionalInt(column).value_or(0); }

std::optional<int> RoomStay::OptionalInt(const char* column) const
{
    return optionalInt(scheme.value(column));
}

Money RoomStay::Fee(const char* column) const { return Money::fromVariant(scheme.value(column)); }

QDateTime RoomStay::Time(const char* column) const { return dateTimeFromSql(scheme.value(column)); }

namespace {
// An hour is over once 60 minute boundaries have been crossed since its start.
QDateTime hourOverBefore(const QDateTime& now)
{
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(-59 * 60);
}

bool catchesUp(const OpenStay& open)
{
    const std::optional<int> kind = open.kind;
    return open.hourOver && kind && (*kind <= 0 || ((*kind == 4 || *kind == 5) && open.staged));
}

// The stay's columns, in the order both reads select them.
const QString StayColumns = QStringLiteral("s.BFid, s.BFbm, s.Bfsph, s.KFsj, s.Kfsdsj, s.Jssj, s.Fr_sj, s.FrTsj, s.KFmd, "
                                           "s.kfsdsc, s.BFjfzt, h.BF_Fee");
constexpr int StayColumnCount = 12;
// The group the stay's tag belongs to now, read under the lock only, where charges are booked: a
// tag may have joined a group after its room was opened, and the room's charges are the group's.
const QString MainTagColumn = QStringLiteral("COALESCE((SELECT g.Deskzsp FROM Sph g WHERE g.Deskcode = s.Bfsph), s.Bfsph)");

// The stay's first count columns from the query's row.
QVariantList stayRow(const QSqlQuery& q, int count = StayColumnCount)
{
    QVariantList row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) row << q.value(i);
    return row;
}

// The scheme the row's guest room names; none when it names none or an unknown one.
const SchemeRow* schemeOfRow(const QVariantList& row, const BillingSchemes& schemes)
{
    return row[11].isNull() ? nullptr : schemes.Find(row[11].toString());
}

RoomStay stayOfRow(const QVariantList& row, const SchemeRow& scheme, StayTimes* known = nullptr)
{
    RoomStay stay;
    stay.id = row[0].toString();
    stay.room = row[1].toString().trimmed();
    stay.tag = row[2].toString().trimmed();
    if (row.size() > StayColumnCount) stay.mainTag = row[StayColumnCount].toString().trimmed();
    if (stay.mainTag.isEmpty()) stay.mainTag = stay.tag;
    // The clocks often hold one time (a period just begun): each text is read once.
    QDateTime times[5];
    for (int i = 0; i < 5; ++i) {
        const QVariant& v = row[3 + i];
        int same = 0;
        while (same < i && row[3 + same] != v) ++same;
        times[i] = same < i ? times[same] : known ? known->Read(v) : WholeSeconds(dateTimeFromSql(v));
    }
    stay.opened = times[0];
    stay.periodStart = times[1];
    stay.paidUntil = times[2];
    stay.firstMark = times[3];
    stay.secondMark = times[4];
    stay.buyOut = row[8].toInt();
    stay.stage = row[9].toInt();
    stay.capped = row[10].toInt() != 0;
    stay.scheme = scheme;
    stay.kind = optionalInt(scheme.value("FeeBZ"));
    return stay;
}

void catchUp(TFdm& fdm, const QDateTime& now)
{
    const QString next = fdm.Dialect().addMinutes(QStringLiteral("Jssj"), QStringLiteral("60"));
    // Kinds 4 and 5 only while staged; the room lists are read once, not per stay.
    const QString rooms = QStringLiteral("(SELECT h.BF_bm FROM BFH h JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
                                         "WHERE h.BF_Status <> 0 AND %1)");
    fdm.RunKept(QStringLiteral("UPDATE TBFXf SET Jssj = %1, Fr_sj = %1, FrTsj = %1 WHERE Jssj < ? "
                               "AND Jssj <> Fr_sj AND Fr_sj <> FrTsj AND FrTsj <> Jssj AND BFbm IN %2 "
                               "AND (kfsdsc > 0 OR BFbm IN %3)")
                    .arg(next, rooms.arg(QStringLiteral("(f.FeeBZ <= 0 OR f.FeeBZ IN (4, 5))")),
                         rooms.arg(QStringLiteral("f.FeeBZ <= 0"))),
                {hourOverBefore(now)})
        .finish();
}

std::vector<OpenStay> selectOpenStays(TFdm& fdm, const QDateTime& now, const BillingSchemes& schemes, StayTimes& times)
{
    QSqlQuery& q = fdm.RunKept(
        QStringLiteral("SELECT %1, CASE WHEN s.Jssj < ? AND s.Jssj <> s.Fr_sj AND s.Fr_sj <> s.FrTsj AND s.FrTsj <> s.Jssj "
                       "THEN 1 ELSE 0 END FROM TBFXf s JOIN BFH h ON h.BF_bm = s.BFbm "
                       "WHERE h.BF_Status <> 0 AND s.Jssj <= ?")
            .arg(StayColumns),
        {hourOverBefore(now), now});
    std::vector<OpenStay> stays;
    while (q.next()) {
        QVariantList row = stayRow(q);
        const SchemeRow* scheme = schemeOfRow(row, schemes);
        if (!scheme) continue;
        OpenStay& open = stays.emplace_back(std::move(row), *scheme, times);
        open.hourOver = q.value(StayColumnCount).toInt() != 0;
    }
    q.finish();
    // Room order, sorted here rather than by the server, where it cost a scan by index.
    std::sort(stays.begin(), stays.end(), [](const OpenStay& a, const OpenStay& b) { return InRoomOrder(a.ref, b.ref); });
    return stays;
}
}  // namespace

QDateTime StayTimes::Read(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return WholeSeconds(dateTimeFromSql(value));
    const QString text = value.toString();
    auto found = m_current.constFind(text);
    if (found != m_current.constEnd()) return *found;
    const auto before = m_previous.constFind(text);
    const QDateTime time = before != m_previous.constEnd() ? *before : WholeSeconds(dateTimeFromSql(value));
    m_current.insert(text, time);
    return time;
}

void StayTimes::NextSweep()
{
    m_previous = std::move(m_current);
    m_current.clear();
}

OpenStay::OpenStay(QVariantList row, const SchemeRow& scheme, StayTimes& times)
    : m_row(std::move(row)), m_scheme(scheme), m_times(&times)
{
    ref = {m_row[0].toString(), m_row[1].toString().trimmed(), m_row[2].toString().trimmed()};
    kind = optionalInt(m_scheme.value("FeeBZ"));
    staged = m_row[9].toInt() > 0;
    uncapped = !m_row[10].isNull() && m_row[10].toInt() == 0;
}

const RoomStay& OpenStay::Stay() const
{
    if (!m_stay) m_stay = stayOfRow(m_row, m_scheme, m_times);
    return *m_stay;
}

std::vector<OpenStay> ReadOpenStays(TFdm& fdm, const QDateTime& now, const BillingSchemes& schemes, StayTimes& times)
{
    std::vector<OpenStay> stays = selectOpenStays(fdm, now, schemes, times);
    // Every hour the catch-up would move on is due, so the selection shows whether it has work.
    if (std::none_of(stays.begin(), stays.end(), catchesUp)) return stays;
    const TxResult tx = fdm.Transaction([&] {
        fdm.WaitForLocksAtMost(SweepLockWaitMs);
        catchUp(fdm, now);
    });
    // A stay another station holds is not due before its hour is moved on: a later sweep does it.
    if (tx.busy) return stays;
    if (!tx) throw DbError(tx.message, tx.error);
    return selectOpenStays(fdm, now, schemes, times);
}

BillingSchemes BillingSchemes::Read(TFdm& fdm)
{
    BillingSchemes schemes;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT * FROM Time_Fee"));
    const QSqlRecord record = q.record();
    QList<QByteArray> columns;  // lower-case
    for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i).toLatin1().toLower();
    const int code = int(columns.indexOf("time_code"));
    while (q.next()) schemes.m_schemes.insert(q.value(code).toString(), SchemeRow(columns, q));
    q.finish();
    return schemes;
}

const SchemeRow* BillingSchemes::Find(const QString& code) const
{
    const auto found = m_schemes.constFind(code);
    return found == m_schemes.constEnd() ? nullptr : &*found;
}

namespace {
// Each tag's main tag (Deskzsp), by tag.
QHash<QString, QString> mainTagsOf(TFdm& fdm, const QStringList& tags)
{
    SqlParams codes;
    for (const QString& tag : tags) codes << tag;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Deskcode, Deskzsp FROM Sph WHERE Deskcode IN (%1)")
                                   .arg(QStringList(codes.size(), QStringLiteral("?")).join(u',')),
                               codes);
    QHash<QString, QString> mains;
    while (q.next()) {
        const QString main = q.value(1).toString().trimmed();
        if (!main.isEmpty()) mains.insert(q.value(0).toString().trimmed(), main);
    }
    q.finish();
    return mains;
}
}  // namespace

std::vector<std::optional<RoomStay>> LockAndReadStays(TFdm& fdm, const std::vector<StayRef>& refs,
                                                      const BillingSchemes& schemes)
{
    if (refs.empty()) return {};
    // The rooms are locked first (rooms come before tags in the lock order); their stays are
    // read after, under those locks, so a stay a cashier changed while we waited is read as
    // committed. A stay is changed only under its room's lock, so its row needs no lock of its
    // own: locking it with the room in one statement could lock a stay that moved to a room
    // we do not hold, which its new room's cashier then waits for.
    QStringList rooms;
    SqlParams ids;
    for (const StayRef& ref : refs) {
        rooms << ref.room;
        ids << ref.id;
    }
    LockRooms(fdm, rooms);
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT %1, %2 FROM BFH h JOIN TBFXf s ON s.BFbm = h.BF_bm "
                                              "WHERE s.BFid IN (%3) AND h.BF_Status <> 0 ORDER BY h.BF_bm, s.BFid")
                                   .arg(StayColumns, MainTagColumn,
                                        QStringList(ids.size(), QStringLiteral("?")).join(u',')),
                               ids);
    QHash<QString, RoomStay> read;
    while (q.next()) {
        const QVariantList row = stayRow(q, StayColumnCount + 1);
        if (const SchemeRow* scheme = schemeOfRow(row, schemes)) read.insert(row[0].toString(), stayOfRow(row, *scheme));
    }
    q.finish();
    std::vector<std::optional<RoomStay>> stays;
    QStringList tags;
    for (const StayRef& ref : refs) {
        const auto found = read.constFind(ref.id);
        // The stay is no longer the one selected when a room change came first.
        if (found == read.constEnd() || found->room != ref.room || found->tag != ref.tag) {
            stays.emplace_back();
            continue;
        }
        tags << found->tag;
        stays.emplace_back(*found);
    }
    if (tags.isEmpty()) return stays;
    // The rooms were locked before their tags' groups (the lock order): a group may have changed
    // in between (a tag split out of it, merged into another). The charges are booked to the
    // group as it stands under its lock, never to one read before.
    LockTagGroups(fdm, tags);
    const QHash<QString, QString> mains = mainTagsOf(fdm, tags);
    for (std::optional<RoomStay>& stay : stays)
        if (stay) stay->mainTag = mains.value(stay->tag, stay->tag);
    return stays;
}

void SetStayColumns(TFdm& fdm, const QString& stayId, const std::vector<ClockValue>& values)
{
    QStringList sets;
    SqlParams params;
    for (const auto& [column, value] : values) {
        sets << QLatin1String(column) + QStringLiteral(" = ?");
        params << value;
    }
    params << stayId;
    fdm.RunKept(QStringLiteral("UPDATE TBFXf SET %1 WHERE BFid = ?").arg(sets.join(QStringLiteral(", "))), params).finish();
}

int MinutesCrossed(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid()) return 0;
    const auto minuteOfDay = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    return int(from.date().daysTo(to.date()) * 1440 + minuteOfDay(to.time()) - minuteOfDay(from.time()));
}

QDateTime WholeSeconds(const QDateTime& t)
{
    // A time already in whole seconds is kept: a new local time would cost a zone lookup.
    if (!t.isValid() || t.time().msec() == 0) return t;
    QDateTime cut = t;
    cut.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return cut;
}
