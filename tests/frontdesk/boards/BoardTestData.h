/*
 * Writes the rows the board tests start from, straight into the tables through bound SQL, without
 * going through the booking code. A board that is already built does not see these changes until
 * it is rebuilt or refreshed.
 */
#pragma once
#include "data/Fdm.h"

// Rows of the boards' tables for the tests.
inline void AddTag(TFdm& fdm, const QString& code, int status, const QString& kind = QStringLiteral("男宾手牌"),
                   const QString& area = QStringLiteral("01"), const QString& card = QString(),
                   const QString& hint = QString())
{
    static const char* usingTexts[] = {"空闲", "占用", "锁定", "", "停用"};
    // Status 3 has an empty text of its own; a status outside 0 to 4 gets a null string instead of
    // reading past the array.
    const QString usingText = status >= 0 && status <= 4 ? QString::fromUtf8(usingTexts[status]) : QString();
    fdm.Run(QStringLiteral("insert into Sph(Deskcode,Deskstatus,Deskusing,DeskCard,Deskkind,DeskDepart,DeskJP,sptip) "
                           "values(?,?,?,?,?,?,?,?)"),
            {code, status, usingText, card, kind, area, code, hint});
}

inline void AddSettledTag(TFdm& fdm, const QString& code, const QString& kind, const QString& shift = QStringLiteral("*"),
                          const QString& area = QStringLiteral("01"))
{
    fdm.Run(QStringLiteral("insert into JzSph(spzdh,Deskcode,Deskkind,DeskDepart,spjbbc) values(?,?,?,?,?)"),
            {QStringLiteral("2601010001"), code, kind, area, shift});
}

// Leaves Deskusing as it was, so a caption that follows the new status must come from Deskstatus.
inline void SetTagStatus(TFdm& fdm, const QString& code, int status, const QString& hint = QString())
{
    fdm.Run(QStringLiteral("update Sph set Deskstatus=?,sptip=? where Deskcode=?"), {status, hint, code});
}

inline void AddRoomType(TFdm& fdm, const QString& id, const QString& name)
{
    fdm.Run(QStringLiteral("insert into BFLB(BFLb_id,BFLB_mc) values(?,?)"), {id, name});
}

// The order argument is added as seconds to a fixed time of 08:00, so 90 gives 08:01:30 and rooms
// can be put in sequence.
inline void AddRoom(TFdm& fdm, const QString& code, int status, const QString& type = QStringLiteral("T1"),
                    const QString& tag = QString(), const QString& area = QStringLiteral("01"), int order = 0)
{
    fdm.Run(QStringLiteral("insert into BFH(BF_bm,bf_mc,Bf_lx,BF_syd,BF_Status,BF_CJ,Bf_Remark) values(?,?,?,?,?,?,?)"),
            {code, tag, type, area, status, QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(order),
             QStringLiteral("备注") + code});
}
