#pragma once
#include <QStringList>

class QSqlRecord;

// The rights columns of UserQx, in the order they are loaded.
#define OPERATOR_RIGHTS(X)                                                                                      \
    X(zjxf) X(sfjz) X(hbsp) X(cfsp) X(spgh) X(sptd) X(xfcx) X(xgzd) X(bdsfd) X(bdqxd) X(sfqx) X(xftd) X(xfsc)     \
    X(xmxscx) X(fkfsmx) X(jzdcx) X(fwtccx) X(czy_JBls) X(hyphtj) X(spphtj) X(xftdcx) X(yyzhtj) X(kfjl) X(xmfltj) \
    X(bmwh) X(spsz) X(xmflsz) X(xmsz) X(ygsz) X(yhsz) X(sydsz) X(xtwh) X(fkfssz) X(smsz) X(dysz) X(zksz)         \
    X(fwqpz) X(xtcssz) X(xtcsh) X(czy_jb) X(qt_rj) X(bjqy) X(hy_fk) X(hy_xgsc) X(hy_cz) X(hy_hk) X(hy_qx)        \
    X(hy_czd) X(hy_hycx) X(jfmx) X(jfcj) X(kjfqc) X(kyeqc) X(kjcqc) X(qdxy) X(xgxy) X(scxy) X(gdfk)

// The logged-in operator's rights, one flag per UserQx column, loaded once after the login.
// Forms consult these flags, never the table.
struct OperatorRights {
#define OPERATOR_RIGHT_FIELD(name) bool name = false;
    OPERATOR_RIGHTS(OPERATOR_RIGHT_FIELD)
#undef OPERATOR_RIGHT_FIELD

    static const QStringList& Columns();
    // Every flag from the row; NULL or a missing column reads as false.
    static OperatorRights FromRecord(const QSqlRecord& record);
    // The flag of a column name (exact spelling); nullptr for an unknown name.
    bool* Flag(const QString& column);
    // Any of the three bill-handling rights (账单处理).
    bool AnyBillHandling() const { return xgzd || bdsfd || bdqxd; }
};
