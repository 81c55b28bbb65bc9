/*
 * Decides whether a room opening may go ahead before anything is written, by reading the station's
 * own rules and then the group's tags. Checks run in a fixed order and stop at the first refusal,
 * which carries the operator's message and the form field it concerns. An empty message means the
 * opening passed.
 */
#include "RoomOpeningCheck.h"
#include "RoomLookups.h"
#include "RoomOpening.h"
#include "data/Fdm.h"
#include <QSqlQuery>

RoomOpeningCheck CheckRoomOpening(TFdm& fdm, const QString& stationCode, const RoomOpeningRequest& request,
                                  bool stagesOffered)
{
    RoomOpeningCheck check;
    // Fills the shared result and hands back a copy, so a refusal both records its reason and ends
    // the check in one return.
    const auto refuse = [&](const QString& message, RoomOpeningCheck::Field field) {
        check.message = message;
        check.field = field;
        return check;
    };
    // A station without a Syd row has no required fields, yet the stage and tag checks below still
    // run. A null flag converts to 0 and so counts as off.
    QSqlQuery rules = fdm.Run(QStringLiteral("SELECT sy_Bfdh, sy_Bfgh, sy_Bfkh FROM Syd WHERE Sydbm = ?"), {stationCode});
    if (rules.next()) {
        if (rules.value(0).toInt() != 0 && request.voucher.trimmed().isEmpty())
            return refuse(QStringLiteral("单据编号不能为空,请输入！"), RoomOpeningCheck::Voucher);
        if (rules.value(1).toInt() != 0) {
            const QString staff = request.staffNumber.trimmed();
            if (staff.isEmpty()) return refuse(QStringLiteral("服务工号不能为空,请输入！"), RoomOpeningCheck::ServiceStaff);
            if (!fdm.Scalar(QStringLiteral("SELECT yggh FROM ygzl WHERE yggh = ?"), {staff}).isValid()) {
                // Tells an unknown number from an empty one, since both refusals name the same
                // field.
                check.unknownStaff = true;
                return refuse(QStringLiteral("该工号不存在,请重新输入！"), RoomOpeningCheck::ServiceStaff);
            }
        }
        if (rules.value(2).toInt() != 0) {
            if (request.guestName.trimmed().isEmpty())
                return refuse(QStringLiteral("客户姓名不能为空,请输入！"), RoomOpeningCheck::GuestName);
            if (request.idKind.trimmed().isEmpty())
                return refuse(QStringLiteral("证件类型不能为空,请输入！"), RoomOpeningCheck::IdKind);
            if (request.idNumber.trimmed().isEmpty())
                return refuse(QStringLiteral("证件号码不能为空,请输入！"), RoomOpeningCheck::IdNumber);
            if (request.telephone.trimmed().isEmpty())
                return refuse(QStringLiteral("客户电话不能为空,请输入！"), RoomOpeningCheck::Telephone);
        }
    }
    if (stagesOffered && !request.stage1 && !request.stage2 && !request.stage3)
        return refuse(QStringLiteral("请选择有效的计费方式！"), RoomOpeningCheck::Stage);
    for (const RoomOpeningRow& row : request.rows)
        if (!TagExists(fdm, row.tag)) return refuse(row.tag + QStringLiteral("手牌不存在，不能开房！"), RoomOpeningCheck::None);
    return check;
}
