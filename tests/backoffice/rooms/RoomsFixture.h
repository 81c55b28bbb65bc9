/*
 * Writes room, room type and open stay rows straight into the test database through fdm, past any
 * service checks, so a test can set up states of its choice. Scheme builds a billing scheme in
 * memory and stores nothing. FilledColumns reads a stored scheme row back as a list of column
 * names, which a test can compare with the columns that belong to the scheme's kind.
 */
#pragma once
#include "../SettingsFixture.h"
#include "rooms/BillingScheme.h"
#include "data/TimeOfDay.h"

// Rooms, types and schemes on a database of their own.
class RoomsTest : public SettingsTest {
protected:
    void PutRoom(const QString& code, int state = 0, const QString& type = QStringLiteral("001"),
                 const QString& scheme = QString())
    {
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee, BF_CJ) VALUES (?, ?, '01', ?, ?, ?)"),
                 {code, type, state, scheme, fdm->ServerNow()});
    }
    void PutType(const QString& code, const QString& scheme = QString())
    {
        fdm->Run(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES (?, ?, ?)"),
                 {code, QStringLiteral("标间") + code, scheme});
    }
    void OpenStay(const QString& room)
    {
        // The stay's id is S plus the room code: room 101 gets S101, and a second call for that
        // room repeats the id.
        fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm) VALUES (?, ?)"), {QStringLiteral("S") + room, room});
    }
    // A scheme of the kind with every column of its kind filled.
    static BillingScheme Scheme(const QString& name, FeeKind kind)
    {
        BillingScheme s;
        s.Code = name;
        s.Kind = kind;
        int n = 1;
        for (const QString& column : SchemeColumns(kind)) {
            QVariant value = n++;
            // n has already moved on here: the first column takes 1 as a number but 2 in a text.
            // The remainder keeps item codes at six characters, so the eleventh column, with n at
            // 12, gets 000002 again.
            if (!ItemNameColumn(column).isEmpty()) value = QStringLiteral("00000%1").arg(n % 10);
            else if (column.endsWith(QLatin1String("mc"))) value = QStringLiteral("项目%1").arg(n);
            else if (column.endsWith(QLatin1String("tzjf"))) value = StageText::Middle;
            else if (column == u"Jbjsfs") value = OvertimeMethod::Average;
            else if (column == u"Brzsj") value = TimeOfDayValue(12, 0);
            else if (column == u"Qrzsj") value = TimeOfDayValue(23, 59);
            else if (column == u"jbmd" || column == u"QrzFee") value = 1;
            s.Values.insert(column, value);
        }
        return s;
    }
    // The columns of the scheme's row that are not NULL.
    QStringList FilledColumns(const QString& name)
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM Time_Fee WHERE Time_code = ?"), {name});
        QStringList filled;
        // A missing row gives an empty list, not a failure.
        if (!q.next()) return filled;
        for (int i = 0; i < q.record().count(); ++i)
            if (!q.value(i).isNull()) filled << q.record().fieldName(i).toLower();
        // Lower case and sorting make the result independent of the database's name case and
        // column order.
        filled.sort();
        return filled;
    }
};
