/*
 * Fills a new database with a small bathhouse site: tags, items, payment methods, staff,
 * discounts, billing schemes, rooms and members. MakeDemoDatabase connects, stops if the database
 * already has a schema version, and otherwise creates the schema and calls LoadDemoData within one
 * transaction. The rows are written by the methods of one helper struct that share a connection
 * and one moment in time. They refer to each other by codes and names repeated as literals from
 * method to method, so a value changed in one place must be changed wherever it recurs.
 */
#include "DemoData.h"
#include "data/Fdm.h"
#include "data/Schema.h"

namespace {
QString s(const char* utf8) { return QString::fromUtf8(utf8); }
// Rounds to whole cents, because a double may fall just short: 0.29 * 100 gives 28.999..., which
// cutting off would turn into 28 cents instead of 29.
Money yuan(double amount) { return Money::fromCents(qRound64(amount * 100)); }

// The time is taken once and kept, so rows written in the same load carry the same moment, apart
// from the rooms, which are spaced on purpose.
struct Demo {
    TFdm& fdm;
    QDateTime now;

    // Values are bound by position: the list must follow the question marks of the statement, not
    // the column list, because many columns get a literal instead.
    void run(const char* sql, const SqlParams& params) { fdm.Run(QString::fromUtf8(sql), params); }

    // Both statements are updates, so the rows with code 0000 must already be there from the
    // schema; an update that matches no row changes nothing.
    void area()
    {
        // The tags and rooms live in the built-in area that a new station starts in.
        run("UPDATE Area SET qymc = ? WHERE qybm = ?", {s("洗浴大厅"), s("0000")});
        // The demo desk issues a tag straight from the board (no issue dialog).
        run("UPDATE Syd SET sydmc = ?, sy_fpqr = 1 WHERE Sydbm = ?", {s("前台收银"), s("0000")});
    }

    // Adds one free tag in area 0000. The code is bound three times, for Deskcode, DeskJP and
    // Deskzsp. Both tags() and rooms() come here, and their codes stay apart because the first
    // start with a letter and the second are bare room numbers.
    void tag(const QString& code, const char* kind)
    {
        run("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskkind, DeskJP, DeskDepart, DeskPrint, "
            "DeskFee, Deskyj, Deskkey, Deskrs, spgyf, Deskzsp) VALUES (?, 0, ?, ?, ?, ?, '', 1, 0, 0, 1, 0, ?)",
            {code, s("空闲"), s(kind), code, s("0000"), code});
    }

    void units()
    {
        // The codes count up from 2501010000 to 2501010004. items() refers to these units by name,
        // so a unit used there must be in this list with the same spelling.
        const char* names[] = {"位", "次", "瓶", "包", "小时"};
        int n = 0;
        for (const char* name : names)
            run("INSERT INTO jldw (dwcode, dwmc) VALUES (?, ?)", {QStringLiteral("250101%1").arg(n++, 4, 10, QChar(u'0')), s(name)});
    }

    void categories()
    {
        // Codes end with the parent's code: "0003" + "XYLFWXM" is the first sub-category.
        struct Category { const char* code; const char* name; const char* parent; const char* terminal; };
        // The two parent codes are not inserted here and have to come from the schema. The items
        // below use the first column as their category.
        const Category rows[] = {
            {"0003XYLFWXM", "洗浴服务", "XYLFWXM", "04"},
            {"0004XYLFWXM", "按摩保健", "XYLFWXM", "05"},
            {"0005XYLFWXM", "包房计费", "XYLFWXM", "06"},
            {"0006XYLKCXM", "饮料香烟", "XYLKCXM", "07"},
        };
        for (const Category& c : rows)
            run("INSERT INTO xmlb (kinid, kindname, Parent, sign, Remark, leve, SRemark, DCJlb) "
                "VALUES (?, ?, ?, 1, ?, 1, ?, ?)",
                {s(c.code), s(c.name), s(c.parent), s(c.code), s(c.parent), s(c.terminal)});
    }

    void items()
    {
        // price is in yuan. stock, timed and technician are flags of 0 or 1, stock being no
        // quantity. commission is read together with mode: 30 with 元 is an amount, 20 with % is a
        // share of the price.
        struct Item {
            const char* code; const char* name; const char* unit; double price; const char* category;
            const char* jp; int stock; int timed; int technician; double commission; const char* mode;
        };
        const Item rows[] = {
            {"000001", "男宾浴资", "位", 38, "0003XYLFWXM", "NBYZ", 0, 0, 0, 0, ""},
            {"000002", "女宾浴资", "位", 38, "0003XYLFWXM", "NBYZ", 0, 0, 0, 0, ""},
            {"000003", "贵宾浴资", "位", 88, "0003XYLFWXM", "GBYZ", 0, 0, 0, 0, ""},
            {"000004", "搓澡", "次", 20, "0003XYLFWXM", "CZ", 0, 0, 1, 8, "元"},
            {"000005", "加收浴资", "次", 20, "0003XYLFWXM", "JSYZ", 0, 1, 0, 0, ""},
            {"000006", "过夜费", "次", 30, "0003XYLFWXM", "GYF", 0, 1, 0, 0, ""},
            {"000007", "足疗", "次", 98, "0004XYLFWXM", "ZL", 0, 0, 1, 30, "元"},
            {"000008", "中式按摩", "次", 128, "0004XYLFWXM", "ZSAM", 0, 0, 1, 20, "%"},
            {"000009", "包房基本费", "小时", 200, "0005XYLFWXM", "BFJBF", 0, 1, 0, 0, ""},
            {"000010", "包房买断费", "次", 380, "0005XYLFWXM", "BFMDF", 0, 1, 0, 0, ""},
            {"000011", "包房超时费", "小时", 50, "0005XYLFWXM", "BFCSF", 0, 1, 0, 0, ""},
            {"000012", "矿泉水", "瓶", 5, "0006XYLKCXM", "KQS", 1, 0, 0, 0, ""},
            {"000013", "红牛", "瓶", 10, "0006XYLKCXM", "HN", 1, 0, 0, 0, ""},
            {"000014", "中华香烟", "包", 65, "0006XYLKCXM", "ZHXY", 1, 0, 0, 0, ""},
        };
        // The parameters do not follow the order of the struct: the stock flag is used twice,
        // first to choose the quantity for xmkc and later as xmkczt itself, and timed comes last,
        // for xfjfxm.
        for (const Item& i : rows) {
            run("INSERT INTO Xfxm (Xmbm, xmmc, Xmdw, xmxsj, xmjhj, xmcbj, xmlb, xmkc, Xmjp, xmtjsj, xmTJr, "
                "xmzdxf, xmStop, xmzs, xmxs, xmkczt, NOtVisible, xmxyfw, jstc, jstcfs, fwtc, fwtcfs, xfjfxm, "
                "xmjc, xmUse) VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 1, 0, 1, 1, ?, '0', ?, ?, ?, 0, '', ?, 0, 0)",
                {s(i.code), s(i.name), s(i.unit), yuan(i.price).toVariant(), s(i.category),
                 Quantity::fromInt(i.stock ? 100 : 0).toVariant(), s(i.jp), now, s("Admin"), i.stock,
                 i.technician, yuan(i.commission).toVariant(), s(i.mode), i.timed});
            // A stocked item has its quantity in two tables, so the 100 here must equal the one
            // given to xmkc above.
            if (i.stock)
                run("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES (?, ?)", {s(i.code), Quantity::fromInt(100).toVariant()});
        }
    }

    void tags()
    {
        struct Kind { const char* kind; const char* prefix; int count; };
        // The count runs from 1 and is padded to three digits, so the first kind gives A001 to
        // A012. The prefixes must differ, or two kinds would produce the same codes.
        const Kind kinds[] = {
            {"男宾手牌", "A", 12}, {"女宾手牌", "B", 8}, {"贵宾男牌", "V", 4},
            {"贵宾女牌", "W", 4},  {"免费手牌", "M", 2}, {"特殊手牌", "T", 2},
        };
        for (const Kind& k : kinds)
            for (int n = 1; n <= k.count; ++n)
                tag(QString::fromLatin1(k.prefix) + QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')), k.kind);

        struct Default { const char* id; const char* kind; const char* item; const char* name; };
        // Free and special tags have no entry and so get no admission item. Both VIP kinds share
        // item 000003. The names repeat those in items() and must be kept equal to them.
        const Default defaults[] = {
            {"2501010000", "男宾手牌", "000001", "男宾浴资"},
            {"2501010001", "女宾手牌", "000002", "女宾浴资"},
            {"2501010002", "贵宾男牌", "000003", "贵宾浴资"},
            {"2501010003", "贵宾女牌", "000003", "贵宾浴资"},
        };
        for (const Default& d : defaults)
            run("INSERT INTO Jbxmsz (xmid, splx, jbxmbm, jbxmmc, xmsl, xmmp, xmzdxf, tjr, tjsj) "
                "VALUES (?, ?, ?, ?, ?, 1, 0, ?, ?)",
                {s(d.id), s(d.kind), s(d.item), s(d.name), Quantity::fromInt(1).toVariant(), s("Admin"), now});

        // The same four kinds that have an admission item get the extra bath fee, item 000005.
        for (const char* kind : {"男宾手牌", "女宾手牌", "贵宾男牌", "贵宾女牌"})
            run("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES (?, ?, ?)", {s("000005"), s("加收浴资"), s(kind)});
        // The billing monitor adds a bath fee after 4 hours and every 4 hours after that.
        run("INSERT INTO xtcs (code, Bitvalue, Intvalue, Intvalue1, Zmvalue) VALUES (?, 1, 4, 0, ?)",
            {s("SPYZ"), s("000005")});
    }

    void paymentMethods()
    {
        struct Method { const char* code; const char* name; int yhk, yhq; };
        const Method rows[] = {{"04", "银行卡", 1, 0}, {"05", "代金券", 0, 1}, {"06", "微信支付", 0, 0}, {"07", "支付宝", 0, 0}};
        int order = 5;
        // The columns name yhq before yhk while the struct has them the other way round, so the
        // parameters are swapped on purpose. The sort order counts on from 5, giving the four
        // methods 5 to 8.
        for (const Method& m : rows)
            run("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, Status, xg, hyk, ck, yhq, yhk, yhfs, yz, cjr, cjsj) "
                "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, 0, 0, ?, ?)",
                {s(m.code), s(m.name), order++, s("启用"), m.yhq, m.yhk, s("Admin"), now});
    }

    void staffAndRemarks()
    {
        struct Staff { const char* code; const char* name; const char* title; const char* sex; const char* jp; };
        // Two people of each title. Employee 0003 is also named on the member cards, so that code
        // must stay in use here.
        const Staff rows[] = {
            {"0001", "张伟", "JS", "男", "ZHANGWEI"},
            {"0002", "李娜", "JS", "女", "LINA"},
            {"0003", "王强", "FW", "男", "WANGQIANG"},
            {"0004", "刘芳", "FW", "女", "LIUFANG"},
        };
        for (const Staff& st : rows)
            run("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, ygjp, dqzt, zjr, zjsj) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {s(st.code), s(st.name), s(st.title), s(st.sex), s(st.jp), s("正常"), s("Admin"), now});

        struct Remark { const char* id; const char* text; const char* category; };
        // The last column groups the texts by purpose: the two identity documents share 2, the
        // deposit remark has 3 and the reason for a room change 6.
        const Remark remarks[] = {
            {"00", "老顾客", "0"},           {"2501010000", "身份证", "2"}, {"2501010001", "护照", "2"},
            {"2501010002", "房间押金", "3"}, {"2501010003", "客人改变行程", "5"},
            {"2501010004", "客人要求换房", "6"},
        };
        for (const Remark& r : remarks)
            run("INSERT INTO bzsm (id, mc, lb) VALUES (?, ?, ?)", {s(r.id), s(r.text), s(r.category)});
    }

    void levelsAndSchemes()
    {
        // Level 0000 is the one the demo members carry in hydj. The ratio is bound as text, which
        // keeps 0.8 a decimal instead of the nearest double.
        run("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, jzxz, jzmr, zkBeg, zkend) "
            "VALUES (?, ?, ?, ?, 1, 0, 0, ?, ?)",
            {s("0000"), s("金卡会员"), QString::fromLatin1("0.8"), s("VIP"), QDate(2025, 1, 1), QDate(2035, 12, 31)});
        // The scheme's own ratio is 1 although its name promises 12 percent off: the 0.88 stands
        // in the entries below, for the two admission items only, where 38 yuan becomes 33.44.
        run("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, jzxz, jzmr, zkBeg, zkend) "
            "VALUES (?, ?, 1, ?, 1, 1, 0, ?, ?)",
            {s("0001"), s("八八折优惠"), s("NORMAL"), QDate(2025, 1, 1), QDate(2035, 12, 31)});
        struct Entry { const char* level; const char* item; const char* kind; const char* ratio; double price; };
        // An entry marked 折 works by its ratio and leaves the price 0; one marked 价 gives a price
        // instead, so the water of 5 yuan costs a gold member 4.
        const Entry entries[] = {
            {"0000", "000007", "折", "0.8", 0}, {"0000", "000008", "折", "0.8", 0},
            {"0000", "000012", "价", "1", 4},   {"0001", "000001", "折", "0.88", 0},
            {"0001", "000002", "折", "0.88", 0},
        };
        for (const Entry& e : entries)
            run("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES (?, ?, ?, ?, ?)",
                {s(e.level), s(e.item), s(e.kind), QString::fromLatin1(e.ratio), yuan(e.price).toVariant()});
    }

    // Writes one scheme for each FeeBZ from 0 to 5, and each fills only the columns listed in its
    // statement. Rooms and room types refer to a scheme by its Chinese name in Time_code, so
    // renaming one means changing rooms() as well.
    void billingSchemes()
    {
        const QString basic = s("000009"), buyout = s("000010"), over = s("000011");
        const QString basicName = s("包房基本费"), buyoutName = s("包房买断费"), overName = s("包房超时费");
        run("INSERT INTO Time_Fee (Time_code, Jbbm, Jbmc, jbtime, Mdbm, Mdmc, Mdtime, CSbm, CSmc, Jbjsfs, fjbmin, "
            "fJbfee, Sjbmin, SJbfee, jbmd, Pjmin, Pjfee, FeeBZ, mdcs_JF, mdcs_min, HighFee) "
            "VALUES (?, ?, ?, 2, ?, ?, 6, ?, ?, ?, 15, 50, 45, 100, 1, 60, 50, 0, 0, 30, 600)",
            {s("基本加买断"), basic, basicName, buyout, buyoutName, over, overName, s("两段计费法")});
        run("INSERT INTO Time_Fee (Time_code, Jbbm, Jbmc, Mdbm, Mdmc, Brzsj, Qrzsj, FeeBZ, QrzFee) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)",
            {s("日租房"), basic, basicName, buyout, buyoutName, QDateTime(QDate(2025, 1, 1), QTime(18, 0)),
             QDateTime(QDate(2025, 1, 1), QTime(12, 0))});
        // Here CSbm and CSmc take the buy-out item, where the other schemes that fill these
        // columns take the overtime item.
        run("INSERT INTO Time_Fee (Time_code, Jbbm, Jbmc, jbtime, CSbm, CSmc, fjbmin, fJbfee, FeeBZ) "
            "VALUES (?, ?, ?, 3, ?, ?, 30, 60, 2)",
            {s("钟点转日租"), basic, basicName, buyout, buyoutName});
        // Shared by the two three-stage schemes. FeeBZ stands last so that the second can append
        // HighFee and its value at the end. A column added here needs a value in both statements.
        const char* stageColumns =
            "Time_code, Jbbm, Jbmc, jbtime, Mdbm, Mdmc, Mdtime, CSbm, CSmc, zj_bm, zj_mc, zj_time, zj_fcs, zj_ffee, "
            "zj_scs, zj_sfee, zj_tztime, zj_tzjf, jb_fcs, jb_ffee, jb_scs, jb_sfee, jb_tztime, jb_tzjf, cs_tztime, "
            "cs_tzjf, FeeBZ";
        // The bytes made by toUtf8 live until the end of this whole statement, long enough for run
        // to copy them. Keeping the constData pointer in a variable for a later call would leave
        // it dangling.
        run(QStringLiteral("INSERT INTO Time_Fee (%1) VALUES (?, ?, ?, 2, ?, ?, 8, ?, ?, ?, ?, 2, 15, 50, 45, 100, "
                           "150, ?, 15, 50, 45, 100, 150, ?, 480, ?, 3)").arg(QString::fromLatin1(stageColumns))
                .toUtf8().constData(),
            {s("三段按时"), basic, basicName, buyout, buyoutName, over, overName, basic, basicName, s("买断时长"),
             s("中间时长"), s("买断时长")});
        // Differs from the scheme before in the limits 380 and 300 in place of 150 and 150, and in
        // the added HighFee of 600.
        run(QStringLiteral("INSERT INTO Time_Fee (%1, HighFee) VALUES (?, ?, ?, 2, ?, ?, 8, ?, ?, ?, ?, 2, 15, 50, "
                           "45, 100, 380, ?, 15, 50, 45, 100, 300, ?, 480, ?, 4, 600)")
                .arg(QString::fromLatin1(stageColumns)).toUtf8().constData(),
            {s("三段按费"), basic, basicName, buyout, buyoutName, over, overName, basic, basicName, s("买断时长"),
             s("中间时长"), s("买断时长")});
        run("INSERT INTO Time_Fee (Time_code, Jbbm, Jbmc, jbtime, CSbm, CSmc, jb_fcs, jb_ffee, jb_scs, jb_sfee, "
            "jb_tztime, jb_tzjf, FeeBZ, HighFee) VALUES (?, ?, ?, 2, ?, ?, 15, 50, 45, 100, 200, ?, 5, 800)",
            {s("超时循环"), basic, basicName, over, overName, s("基本时长")});
    }

    void rooms()
    {
        // A type names a scheme of its own, but each room below carries one too, and they may
        // differ: 102 is of type 000, which has 基本加买断, yet is billed by 钟点转日租.
        run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf, BFLB_Czy, BFLB_Cj, BFLB_xg) VALUES (?, ?, ?, ?, ?, ?)",
            {s("000"), s("标准包房"), s("基本加买断"), s("Admin"), now, now});
        run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf, BFLB_Czy, BFLB_Cj, BFLB_xg) VALUES (?, ?, ?, ?, ?, ?)",
            {s("001"), s("豪华套房"), s("日租房"), s("Admin"), now, now});
        struct Room { const char* code; const char* type; const char* scheme; const char* floor; };
        // The six rooms use the six schemes once each, so each way of billing can be tried on the
        // demo.
        const Room rows[] = {
            {"101", "000", "基本加买断", "1"}, {"102", "000", "钟点转日租", "1"}, {"103", "000", "超时循环", "1"},
            {"201", "001", "日租房", "2"},     {"202", "001", "三段按时", "2"},   {"203", "001", "三段按费", "2"},
        };
        // Each room is created one second after the one before, from now for 101 to five seconds
        // later for 203, so sorting by BF_CJ gives the order of this list.
        int order = 0;
        for (const Room& r : rows) {
            run("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_syd, BF_LD, BF_LC, BF_Bed, Bf_Mk, BF_Status, BF_Fee, "
                "BF_CJ, BF_xg, BF_Czy, BF_ylzt, BF_wake) VALUES (?, '', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 0, 0)",
                {s(r.code), s(r.type), s("0000"), s("主楼"), s(r.floor), s("2"), s(r.scheme), now.addSecs(order++),
                 now, s("Admin")});
            // A room is opened with the tag of its own number.
            tag(s(r.code), "贵宾男牌");
        }
    }

    void membersAndCustomers()
    {
        struct Member {
            const char* id; const char* card; const char* name; const char* sex; const char* jp;
            const char* kind; const char* kindName; double balance;  // topped up at issue, on an empty card
        };
        const Member rows[] = {
            {"2501010000", "88000001", "陈建国", "男", "CJG", "CZ", "储值卡", 1000},
            {"2501010001", "88000002", "赵丽华", "女", "ZLH", "ZK", "折扣卡", 0},
        };
        for (const Member& m : rows) {
            // The card opens with Kcsje 0 and its balance in czje, so the balance has to be
            // explained by the top-up written below: 0 + 1000 - 0 spent = 1000.
            run("INSERT INTO hy (CardNum, Id, KindCard, hybh, hyxm, hydh, hyxb, hydz, hysr, hydj, sfzh, Status, "
                "Statusms, Created, endCreated, hyfl, hyflms, hymm, hyjp, czkyh, kjf, dqjf, xfze, czje, xfcs, jbbc, "
                "Ktz, Kcsje, cscs, cxry, czy, DayUse) VALUES (?, ?, ?, ?, ?, ?, ?, '', '', ?, '', ?, ?, ?, ?, ?, ?, "
                "'', ?, 0, 1, 0, 0, ?, 0, '*', 0, ?, 0, ?, ?, 0)",
                {s(m.card), s(m.id), s("身份证"), s(m.card), s(m.name), s("13800000000"), s(m.sex), s("0000"),
                 s("KY"), s("可用"), now, QDate(2030, 12, 31), s(m.kind), s(m.kindName), s(m.jp),
                 yuan(m.balance).toVariant(), Money().toVariant(), s("0003"), s("Admin")});
            // A card without a balance gets no top-up row. The receipt number is fixed, so a
            // second member with a balance would need one of its own.
            if (m.balance > 0)
                run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CzRemark, Czbm, CZsyd, "
                    "Czrjsj, Czjbsj, Czjbbc, czcs, Czfs) VALUES (?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?, '*', 0, ?)",
                    {s("CZ2501010000"), s(m.id), yuan(m.balance).toVariant(), yuan(m.balance).toVariant(), now,
                     s("Admin"), s("发卡充值"), s("0000"), now, now, s("现金")});
        }
        run("INSERT INTO Cus_Gz (CusCode, Cusxm, Cusfzr, Custel, Cusdz, Cushand, Cuszt, Cusrq, Cuscjr, CusPass, "
            "Cusbz, cusje, Cusxg, Cusxgr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', 0, ?, ?)",
            {s("XY2501"), s("东方商贸有限公司"), s("孙经理"), s("0571-88886666"), s("文三路100号"),
             s("13900000000"), s("有效"), now, s("Admin"), now, s("Admin")});
    }
};
}  // namespace

// Expects the schema to be in place and the demo rows not to be: the inserts do not look for
// existing rows, so the caller must make sure that this runs once.
void LoadDemoData(TFdm& fdm)
{
    // Takes the time from the database server, not from this machine's clock.
    Demo demo{fdm, fdm.ServerNow()};
    demo.area();
    demo.units();
    demo.categories();
    demo.items();
    demo.tags();
    demo.paymentMethods();
    demo.staffAndRemarks();
    demo.levelsAndSchemes();
    demo.billingSchemes();
    demo.rooms();
    demo.membersAndCustomers();
}

// Returns true both when the demo was made and when the database was left alone; only the message
// tells the two apart. It is written on each path without a check, so message must not be null.
bool MakeDemoDatabase(const QString& exeDir, QString* message)
{
    TFdm fdm(exeDir);
    if (!fdm.Connect()) {
        *message = QStringLiteral("连接数据库失败：%1").arg(fdm.LastError());
        return false;
    }
    int version = 0;
    // Reading the version can throw, and outside a transaction nothing else here would turn that
    // into a message and a false result.
    try {
        version = CurrentSchemaVersion(fdm);
    } catch (const DbError& e) {
        *message = e.message();
        return false;
    }
    // Any version counts as an existing site, an outdated one too; it is not upgraded here.
    if (version != 0) {
        *message = QStringLiteral("数据库已经存在(版本 %1)，未装入演示数据，没有做任何改动。").arg(version);
        return true;
    }
    // Schema and rows belong in one transaction: a schema left behind by a failed load would have
    // a version other than 0, and the next run would then refuse to load the demo.
    const TxResult tx = fdm.Transaction([&] {
        QString error;
        // PrepareSchema reports failure by its result, so it is turned into an exception here.
        // That keeps LoadDemoData from running and makes the transaction fail with this text in
        // tx.error.
        if (!PrepareSchema(fdm, &error)) throw DbError(error);
        LoadDemoData(fdm);
    });
    if (!tx) {
        *message = QStringLiteral("创建演示数据库失败：%1").arg(tx.error);
        return false;
    }
    *message = QStringLiteral("演示数据库已创建：%1").arg(fdm.Settings().database);
    return true;
}
