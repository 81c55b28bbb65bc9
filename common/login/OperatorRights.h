#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;

// Every right of UserQx once, in the order the operator editor inserts the row: column,
// group box of the editor, editor check box, caption, and the caption of the operator list's
// read-only tab where it differs (empty: the same).
#define OPERATOR_RIGHTS(X)                                                            \
    X(zjxf, "前台管理", RzCheckBox1, "发牌/加单", "")                                 \
    X(sfjz, "前台管理", RzCheckBox3, "收费结账", "")                                  \
    X(hbsp, "前台管理", RzCheckBox4, "合并手牌", "")                                  \
    X(cfsp, "前台管理", RzCheckBox5, "拆分手牌", "")                                  \
    X(spgh, "前台管理", RzCheckBox6, "换牌", "")                                      \
    X(sptd, "前台管理", RzCheckBox7, "退牌", "")                                      \
    X(xfcx, "前台管理", RzCheckBox8, "消费查询", "")                                  \
    X(xgzd, "前台管理", RzCheckBox15, "反结账", "")                                   \
    X(bdsfd, "前台管理", RzCheckBox9, "补打收费单", "")                               \
    X(bdqxd, "前台管理", RzCheckBox10, "补打取鞋单", "")                              \
    X(sfqx, "前台管理", RzCheckBox19, "开钱箱", "")                                   \
    X(xmxscx, "查询报表", RzCheckBox21, "项目销售查询", "")                           \
    X(fkfsmx, "查询报表", RzCheckBox30, "付款方式明细", "")                           \
    X(jzdcx, "查询报表", RzCheckBox31, "结帐单查询", "")                              \
    X(fwtccx, "查询报表", RzCheckBox32, "服务提成查询", "")                           \
    X(bmwh, "基础资料设置", RzCheckBox2, "部门维护", "")                              \
    X(spsz, "基础资料设置", RzCheckBox17, "手牌设置", "")                             \
    X(xmflsz, "基础资料设置", RzCheckBox18, "项目分类设置", "")                       \
    X(xmsz, "基础资料设置", RzCheckBox20, "项目设置", "")                             \
    X(ygsz, "基础资料设置", RzCheckBox22, "员工设置", "")                             \
    X(yhsz, "基础资料设置", RzCheckBox23, "用户设置", "")                             \
    X(sydsz, "基础资料设置", RzCheckBox24, "收银点设置", "")                          \
    X(xtwh, "基础资料设置", RzCheckBox57, "系统维护", "")                             \
    X(fkfssz, "基础资料设置", RzCheckBox16, "付款方式设置", "")                       \
    X(smsz, "基础资料设置", RzCheckBox25, "说明设置", "")                             \
    X(dysz, "基础资料设置", RzCheckBox26, "打印设置", "")                             \
    X(zksz, "基础资料设置", RzCheckBox27, "折扣方案", "")                             \
    X(fwqpz, "系统设置", RzCheckBox43, "服务器配置参数", "")                          \
    X(xtcssz, "系统设置", RzCheckBox44, "系统参数设置", "")                           \
    X(xtcsh, "系统设置", RzCheckBox71, "系统初始化", "")                              \
    X(hy_fk, "会员管理", RzCheckBox28, "会员发卡", "")                                \
    X(hy_xgsc, "会员管理", RzCheckBox29, "修改删除会员", "")                          \
    X(hy_cz, "会员管理", RzCheckBox33, "会员充值", "")                                \
    X(hy_hk, "会员管理", RzCheckBox34, "会员卡更换", "")                              \
    X(hy_qx, "会员管理", RzCheckBox35, "会员取现", "")                                \
    X(hy_czd, "会员管理", RzCheckBox36, "充值查询", "充值单查询")                     \
    X(hy_hycx, "会员管理", RzCheckBox37, "会员查询", "")                              \
    X(qt_rj, "前台管理", RzCheckBox12, "日结", "")                                    \
    X(czy_jb, "前台管理", RzCheckBox11, "交班", "")                                   \
    X(czy_JBls, "查询报表", RzCheckBox38, "交班历史", "")                             \
    X(qdxy, "协议客户管理", RzCheckBox39, "签订协议", "")                             \
    X(xgxy, "协议客户管理", RzCheckBox40, "修改协议", "")                             \
    X(scxy, "协议客户管理", RzCheckBox41, "删除协议", "")                             \
    X(gdfk, "协议客户管理", RzCheckBox42, "我要付款", "")                             \
    X(hyphtj, "查询报表", RzCheckBox48, "会员消费排行", "会员排行统计")               \
    X(spphtj, "查询报表", RzCheckBox51, "商品排行统计", "")                           \
    X(xftdcx, "查询报表", RzCheckBox49, "消费退单查询", "")                           \
    X(yyzhtj, "查询报表", RzCheckBox50, "营业综合统计", "")                           \
    X(bjqy, "系统设置", RzCheckBox52, "本机所在区域", "")                             \
    X(bjsyd, "系统设置", RzCheckBox53, "本机所在收银点", "")                          \
    X(kfjl, "查询报表", RzCheckBox54, "开房记录历史", "")                             \
    X(xmfltj, "查询报表", RzCheckBox55, "项目分类统计", "")                           \
    X(xftd, "前台管理", RzCheckBox13, "消费退单", "")                                 \
    X(xfsc, "前台管理", RzCheckBox14, "消费删除", "")                                 \
    X(jfmx, "会员管理", RzCheckBox58, "积分明细统计", "")                             \
    X(jfcj, "会员管理", RzCheckBox56, "积分加减", "")                                 \
    X(kyeqc, "会员管理", RzCheckBox59, "卡期初余额", "")                              \
    X(kjfqc, "会员管理", RzCheckBox60, "卡期初积分", "")                              \
    X(kjcqc, "会员管理", RzCheckBox61, "卡期初次数", "")                              \
    X(xfzs, "前台管理", RzCheckBox62, "消费赠送", "")

// The report right that the operator editor never writes: a new row takes the column's
// default (off), the built-in Admin has it.
#define OPERATOR_REPORT_RIGHT(X) X(rztj, "", , "系统操作日志", "")

// One right as the schema, the loaders, the operator editor and its read-only tab see it.
struct RightInfo {
    QString Column;
    QString Group;        // the editor's group box; empty for the report right
    QString EditorBox;    // objectName of the editor's check box; empty for the report right
    QString Caption;
    QString ListCaption;  // the read-only tab's caption
    bool EditorWrites = true;
};

// The logged-in operator's rights, one flag per UserQx column, loaded once after the login.
// Forms consult these flags, never the table.
struct OperatorRights {
#define OPERATOR_RIGHT_FIELD(name, group, box, caption, listCaption) bool name = false;
    OPERATOR_RIGHTS(OPERATOR_RIGHT_FIELD)
    OPERATOR_REPORT_RIGHT(OPERATOR_RIGHT_FIELD)
#undef OPERATOR_RIGHT_FIELD

    // Every right: the editor's sixty in insert order, then the report right.
    static const QList<RightInfo>& Catalog();
    // The column names of Catalog(), in its order.
    static const QStringList& Columns();
    // The columns the operator editor inserts, in its order.
    static const QStringList& EditorColumns();
    // The groups of the editor, in the order their boxes appear.
    static const QStringList& Groups();
    // Every flag from the row; NULL or a missing column reads as false.
    static OperatorRights FromRecord(const QSqlRecord& record);
    // The flag of a column name (exact spelling); nullptr for an unknown name.
    bool* Flag(const QString& column);
    const bool* Flag(const QString& column) const;
    // The flag of a column; false for an unknown name.
    bool Has(const QString& column) const
    {
        const bool* flag = Flag(column);
        return flag && *flag;
    }
    // Any of the three bill-handling rights (账单处理).
    bool AnyBillHandling() const { return xgzd || bdsfd || bdqxd; }
};
