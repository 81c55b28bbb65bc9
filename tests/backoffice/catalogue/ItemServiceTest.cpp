/*
 * Checks ItemService on items and packages, which share the table Xfxm, while a package's
 * components are kept in xmtp. Tests start from a valid ItemInput, change what matters, save it
 * and then read it back through the service or straight from the table. Saving and logging form
 * one unit, which is shown by breaking the log and finding no new row. Further tests cover what
 * blocks a delete, how a package's component list is replaced, and which items the list query
 * returns for a category and a search text.
 */
#include "CatalogueFixture.h"
#include "catalogue/ItemService.h"
#include "data/CodeSeries.h"

namespace {

class ItemServiceTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // The base SetUp may have skipped or failed and still returned; the insert needs the
        // database it prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        // A category below the top-level XYLFWXM that the items can belong to. Its DCJlb of 07
        // reappears in the saved items.
        fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, Remark, leve, SRemark, DCJlb) "
                                "VALUES ('0003XYLFWXM', '饮品', 'XYLFWXM', 1, '0003XYLFWXM', 1, 'XYLFWXM', '07')"));
    }
    // An input that passes every check of SaveItem, so a test that changes one field knows what
    // causes the refusal.
    static ItemInput Item(const QString& code, const QString& name = QStringLiteral("可乐"))
    {
        ItemInput item;
        item.Xmbm = code;
        item.xmmc = name;
        item.Xmdw = QStringLiteral("瓶");
        item.xmlb = QStringLiteral("0003XYLFWXM");
        item.SalePrice = QStringLiteral("12.5");
        return item;
    }
};
DB_TEST_SUITE(ItemServiceTest);

TEST_P(ItemServiceTest, SaveStoresExactValuesAndLogsWithTheChange)
{
    ItemService items(*fdm, login);
    EXPECT_EQ(items.ProposeItemCode(), QStringLiteral("000000"));
    // The spaces around the name are removed on saving, as the loaded name and the log text below
    // show.
    ItemInput item = Item(QStringLiteral("000000"), QStringLiteral(" 张三按摩 "));
    item.Xmjp = QStringLiteral("ZSAM");
    item.PurchasePrice = QStringLiteral("3.330");  // a trailing zero beyond the cents is no digit more
    item.Stock = QStringLiteral("1.5");
    // Mode 2 is a percentage, stored as "%" in jstcfs, with the amount beside it.
    item.Technician = {2, QStringLiteral("12.5")};
    item.Waiter = {1, QStringLiteral("1.2.3")};  // not a number: counts as 0
    item.Flags[QStringLiteral("xmxs")] = true;
    item.Flags[QStringLiteral("xmdcj")] = true;
    // The second argument tells a new item (true) from an edit of an existing one (false); it also
    // decides whether the log line says 增加 or 修改.
    const SettingsResult saved = items.SaveItem(item, true);
    ASSERT_TRUE(saved) << saved.message.toStdString() << saved.error.toStdString();
    EXPECT_EQ(saved.message, QStringLiteral("操作成功！"));

    ItemInput back;
    ASSERT_TRUE(items.Load(QStringLiteral("000000"), back));
    EXPECT_EQ(back.xmmc, QStringLiteral("张三按摩"));
    // Prices come back with two decimals, so 12.5 reads as 12.50 and 3.330 as 3.33. Stock is not
    // padded and stays 1.5.
    EXPECT_EQ(back.SalePrice, QStringLiteral("12.50"));
    EXPECT_EQ(back.PurchasePrice, QStringLiteral("3.33"));
    EXPECT_EQ(back.Stock, QStringLiteral("1.5"));
    EXPECT_EQ(back.Technician.Mode, 2);
    EXPECT_EQ(back.Technician.Amount, QStringLiteral("12.5"));
    EXPECT_EQ(back.Waiter.Mode, 1);
    EXPECT_EQ(back.Waiter.Amount, QStringLiteral("0"));
    EXPECT_TRUE(back.Flag(QStringLiteral("xmxs")));
    // A flag that was not set on saving reads back as false.
    EXPECT_FALSE(back.Flag(QStringLiteral("xmStop")));
    EXPECT_EQ(Value(QStringLiteral("SELECT jstcfs FROM Xfxm")).toString(), QStringLiteral("%"));
    // These two are not in the input as such: xmDcjlb is taken from the category's DCJlb, and
    // xmDcjbm equals the item's code.
    EXPECT_EQ(Value(QStringLiteral("SELECT xmDcjlb FROM Xfxm")).toString(), QStringLiteral("07"));
    EXPECT_EQ(Value(QStringLiteral("SELECT xmDcjbm FROM Xfxm")).toString(), QStringLiteral("000000"));
    // 1001 is the logged-in operator; a new item records it in xmTJr and an edit in xmxgr.
    EXPECT_EQ(Value(QStringLiteral("SELECT xmTJr FROM Xfxm")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NOtVisible FROM Xfxm")).toString(), QStringLiteral("0"));
    EXPECT_EQ(LogRows(QStringLiteral("增加项目编码 000000 ,名称张三按摩"), QStringLiteral("SCXG")), 1);
    EXPECT_EQ(items.ProposeItemCode(), QStringLiteral("000001"));

    // Edit: the "%" loaded is stored again untouched; the log names the change.
    back.xmmc = QStringLiteral("足疗");
    ASSERT_TRUE(items.SaveItem(back, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT jstcfs FROM Xfxm")).toString(), QStringLiteral("%"));
    EXPECT_EQ(Value(QStringLiteral("SELECT xmxgr FROM Xfxm")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(LogRows(QStringLiteral("修改项目编码 000000 ,名称足疗的信息"), QStringLiteral("SCXG")), 1);

    // A failed save leaves neither the row nor the log line.
    BreakTheLog();
    const SettingsResult failed = items.SaveItem(Item(QStringLiteral("000001")), true);
    EXPECT_EQ(failed.message, QStringLiteral("操作失败！"));
    // Only the item saved at the start is there, so the row for 000001 was rolled back with its
    // log line.
    EXPECT_EQ(Count(QStringLiteral("Xfxm")), 1);
}

TEST_P(ItemServiceTest, SaveRefusesBadInputFieldByField)
{
    ItemService items(*fdm, login);
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("000000")), true));
    // A change that spoils a valid item, the message it must produce, and the name of the widget
    // that the dialog should return the user to.
    struct Case { std::function<void(ItemInput&)> change; const char* message; const char* field; };
    // Amounts are refused when they are empty, not a number or too large: 100000000 fails as a
    // price, and -100000000 as a cost. The last entry reuses the code saved just above, so the
    // duplicate check needs that first save.
    const QList<Case> cases{
        {[](ItemInput& i) { i.Xmbm = QStringLiteral(" "); }, "编码不能为空！", "RzEdit2"},
        {[](ItemInput& i) { i.xmmc.clear(); }, "项目名称不能为空！", "RzEdit1"},
        {[](ItemInput& i) { i.Xmdw.clear(); }, "计量单位不能为空！", "RzComboBox1"},
        {[](ItemInput& i) { i.xmlb = QStringLiteral("NOPE"); }, "项目类别不能为空！", "RzComboBox2"},
        {[](ItemInput& i) { i.SalePrice = QStringLiteral("1.2.3"); }, "销售价格不是一个合法的数字！", "RzEdit4"},
        {[](ItemInput& i) { i.SalePrice = QStringLiteral("100000000"); }, "销售价格不是一个合法的数字！", "RzEdit4"},
        {[](ItemInput& i) { i.SalePrice = QStringLiteral("6901234567892"); }, "销售价格不是一个合法的数字！", "RzEdit4"},
        {[](ItemInput& i) { i.PurchasePrice = QStringLiteral("100000000"); }, "进货价格不是一个合法的数字！", "Rzedit5"},
        {[](ItemInput& i) { i.Cost = QStringLiteral("-100000000"); }, "参考成本不是一个合法的数字！", "Rzedit12"},
        {[](ItemInput& i) { i.Stock = QStringLiteral("999999999999999"); }, "当前库存不是一个合法的数字！", "Rzedit13"},
        {[](ItemInput& i) { i.Technician = {1, QStringLiteral("100000000")}; }, "按固定金额不是一个合法的数字！", "RzEdit10"},
        {[](ItemInput& i) { i.PurchasePrice.clear(); }, "进货价格不是一个合法的数字！", "Rzedit5"},
        {[](ItemInput& i) { i.Cost = QStringLiteral("a"); }, "参考成本不是一个合法的数字！", "Rzedit12"},
        {[](ItemInput& i) { i.Stock = QStringLiteral(" "); }, "当前库存不是一个合法的数字！", "Rzedit13"},
        {[](ItemInput& i) { i.Technician = {1, QStringLiteral("x")}; }, "按固定金额不是一个合法的数字！", "RzEdit10"},
        {[](ItemInput& i) { i.Xmbm = QStringLiteral("000000"); }, "该编码已经存在！", "RzEdit2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from a fresh valid item with a free code, so an earlier change can't
        // cause a later refusal.
        ItemInput item = Item(QStringLiteral("000001"));
        c.change(item);
        const SettingsResult r = items.SaveItem(item, true);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.field, QString::fromUtf8(c.field));
    }
    // A technician amount under 无 is not looked at.
    ItemInput none = Item(QStringLiteral("000001"));
    none.Technician = {0, QStringLiteral("x")};
    EXPECT_TRUE(items.SaveItem(none, true));
    // Only 000000 and the last item were stored; none of the refused saves left a row.
    EXPECT_EQ(Count(QStringLiteral("Xfxm")), 2);
}

TEST_P(ItemServiceTest, DeleteRefusedWhileAnythingUsesTheItem)
{
    ItemService items(*fdm, login);
    // Each statement creates one use of an item and has a single placeholder for its code. The
    // four Time_Fee entries fill different columns, because an item can be named in any of them,
    // and the two xtcs entries are settings that point at an item.
    const QList<const char*> uses{
        "INSERT INTO Jbxmsz (xmid, jbxmbm) VALUES ('1', ?)",
        "INSERT INTO spjfxm (spjfbm, spjflx) VALUES (?, '1')",
        "INSERT INTO xmtp (tpbm, tpxmbm) VALUES ('99999', ?)",
        "INSERT INTO Time_Fee (Time_code, Jbbm) VALUES ('1', ?)",
        "INSERT INTO Time_Fee (Time_code, Mdbm) VALUES ('2', ?)",
        "INSERT INTO Time_Fee (Time_code, CSbm) VALUES ('3', ?)",
        "INSERT INTO Time_Fee (Time_code, zj_bm) VALUES ('4', ?)",
        "INSERT INTO TLbxf (Pkid, xmbm) VALUES ('2501010001', ?)",
        "INSERT INTO xtcs (code, Zmvalue) VALUES ('SPGYF', ?)",
        "INSERT INTO xtcs (code, Zmvalue) VALUES ('JZLF', ?)",
    };
    int n = 0;
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        // The number is padded to two digits, so the codes run from 100000 to 100009. Each use
        // needs its own item, since the refused delete leaves the previous one in place.
        const QString code = QStringLiteral("1000%1").arg(n++, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(items.SaveItem(Item(code), true));
        fdm->Run(QString::fromLatin1(use), {code});
        EXPECT_EQ(items.Delete(code).message, QStringLiteral("该项目已经被使用不能被删除！"));
    }
    // One item per use is still there, so a refused delete removed nothing.
    EXPECT_EQ(Count(QStringLiteral("Xfxm")), uses.size());

    // An unused item goes with its own components and discount entries; settled lines stay.
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("200000")), true));
    fdm->Run(QStringLiteral("INSERT INTO xmtp (tpbm, tpxmbm) VALUES ('200000', '100000')"));
    // Two discount entries are added, one for the item to be deleted and one for 100000. The count
    // of 1 below shows that only the item's own entry goes with it.
    fdm->Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmbl) VALUES ('0001', '200000', 0.8)"));
    fdm->Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmbl) VALUES ('0001', '100000', 0.8)"));
    // A line in lbxf names the item but does not block the delete, unlike a line in TLbxf above,
    // and it survives the item.
    fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc) VALUES ('2501010009', '200000', '可乐')"));
    EXPECT_TRUE(items.Delete(QStringLiteral("200000")));
    EXPECT_EQ(Count(QStringLiteral("Xfxm"), QStringLiteral("Xmbm = '200000'")), 0);
    EXPECT_EQ(Count(QStringLiteral("xmtp"), QStringLiteral("tpbm = '200000'")), 0);
    EXPECT_EQ(Count(QStringLiteral("zkmx")), 1);
    EXPECT_EQ(Count(QStringLiteral("lbxf")), 1);
    // The item is already gone, so a second delete reports that there is nothing to work on
    // instead of succeeding.
    EXPECT_EQ(items.Delete(QStringLiteral("200000")).message, QStringLiteral("没有可操作的信息！"));
}

TEST_P(ItemServiceTest, PackagesStoreTheirComponentsWhole)
{
    ItemService items(*fdm, login);
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("000000"), QStringLiteral("浴资")), true));
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("000001"), QStringLiteral("可乐")), true));
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("000002"), QStringLiteral("果盘")), true));
    EXPECT_EQ(items.ProposePackageCode(), QStringLiteral("00000"));

    // The picker: quantity above 0, each item once.
    QList<PackageComponent> list{{QStringLiteral("000000"), QStringLiteral("浴资"), QStringLiteral("1")}};
    struct Pick { const char* code; const char* quantity; const char* message; };
    // The list already holds 000000, so picking it again is refused even with a valid quantity. 0,
    // -1 and an empty text fail on the quantity, while 1.5 of the new item passes with an empty
    // message.
    for (const Pick& p : {Pick{"000001", "0", "数量不是一个合法的数字"}, Pick{"000001", "-1", "数量不是一个合法的数字"},
                          Pick{"000001", "", "数量不是一个合法的数字"}, Pick{"000000", "2", "该项目已经存在！"},
                          Pick{"000001", "1.5", ""}})
        EXPECT_EQ(ItemService::CheckPick(list, QString::fromLatin1(p.code), QString::fromLatin1(p.quantity)).message,
                  QString::fromUtf8(p.message));

    ItemInput package = Item(QStringLiteral("00000"), QStringLiteral("洗浴套餐"));
    // The empty list is refused before anything is stored, so the same code can still be saved as
    // new right after.
    EXPECT_EQ(items.SavePackage(package, {}, true).message, QStringLiteral("组合不能为空！"));
    list << PackageComponent{QStringLiteral("000001"), QStringLiteral("可乐"), QStringLiteral("1.5")};
    ASSERT_TRUE(items.SavePackage(package, list, true));
    // XfTp = 1 marks the row as a package among the items in the same table.
    EXPECT_EQ(Value(QStringLiteral("SELECT XfTp FROM Xfxm WHERE Xmbm = '00000'")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT xmkc FROM Xfxm WHERE Xmbm = '00000'")).toDouble(), 0.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT tpxmsl FROM xmtp WHERE tpxmbm = '000001'")).toDouble(), 1.5);
    EXPECT_EQ(Value(QStringLiteral("SELECT tpczy FROM xmtp WHERE tpxmbm = '000001'")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(items.ProposePackageCode(), QStringLiteral("00001"));
    // The two series do not disturb each other: the package 00000 leaves the next item code at
    // 000003, right after 000002.
    EXPECT_EQ(items.ProposeItemCode(), QStringLiteral("000003"));
    EXPECT_EQ(LogRows(QStringLiteral("增加项目编码 00000 ,名称洗浴套餐"), QStringLiteral("SCXG")), 1);

    // Edit without one component: the stored list is the new one.
    list.removeFirst();
    ASSERT_TRUE(items.SavePackage(package, list, false));
    // The stored list is replaced, not merged: 000000 was taken out of the list and is gone from
    // the table too.
    const QList<PackageComponent> stored = items.LoadPackageComponents(QStringLiteral("00000"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].tpxmbm, QStringLiteral("000001"));
    EXPECT_EQ(stored[0].tpxmsl, QStringLiteral("1.5"));

    // A package is never a component; the failed save keeps the stored components.
    list << PackageComponent{QStringLiteral("00000"), QStringLiteral("洗浴套餐"), QStringLiteral("1")};
    // The list starts with the valid 000001 and ends with the package itself. The save has to undo
    // its work on the good component too, or the stored list would change.
    EXPECT_FALSE(items.SavePackage(package, list, false));
    EXPECT_EQ(items.LoadPackageComponents(QStringLiteral("00000")).size(), 1);

    // Components come back newest first.
    fdm->Run(QStringLiteral("INSERT INTO xmtp (tpbm, tpxmbm, tpxmmc, tpxmsl, tpsj) VALUES ('00000', '000002', '果盘', 2, ?)"),
             {QDateTime::currentDateTime().addDays(1)});
    // The row for 000002 is dated one day ahead, so it is certain to be newer than the component
    // saved moments ago and must come first.
    EXPECT_EQ(items.LoadPackageComponents(QStringLiteral("00000")).first().tpxmbm, QStringLiteral("000002"));

    // Saving as new with a code that exists is refused for packages just as for single items.
    EXPECT_EQ(items.SavePackage(package, {{QStringLiteral("000001"), QStringLiteral("可乐"), QStringLiteral("1")}}, true)
                  .message,
              QStringLiteral("该编码已经存在！"));
}

TEST_P(ItemServiceTest, ListFindsTheBranchAndTheSearchText)
{
    ItemService items(*fdm, login);
    // A third level below 0003XYLFWXM, so the list can be asked for a branch with items at two
    // depths.
    fdm->Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, DCJlb) "
                            "VALUES ('00040003XYLFWXM', '果汁', '0003XYLFWXM', 1, 2, '08')"));
    ItemInput deep = Item(QStringLiteral("000001"), QStringLiteral("橙汁"));
    deep.xmlb = QStringLiteral("00040003XYLFWXM");
    // The initials are stored in capitals, while the search below uses cz in small letters.
    deep.Xmjp = QStringLiteral("CZ");
    ASSERT_TRUE(items.SaveItem(Item(QStringLiteral("000000"), QStringLiteral("可乐")), true));
    ASSERT_TRUE(items.SaveItem(deep, true));
    // NOtVisible is set directly in the table to hide one of the two items from the list that
    // leaves hidden ones out.
    fdm->Run(QStringLiteral("UPDATE Xfxm SET NOtVisible = '1' WHERE Xmbm = '000000'"));

    // Runs the list query and returns the codes found. ListSql fills params to match the
    // placeholders in its text, so the two must be used together. The ORDER BY is appended here to
    // give the comparisons a fixed order.
    const auto list = [&](const QString& search, const QString& category, bool hide) {
        SqlParams params;
        const QString sql = ItemService::ListSql(fdm->Dialect(), search, category, hide, params);
        QSqlQuery q = fdm->Run(sql + QStringLiteral(" ORDER BY Xmbm"), params);
        QStringList codes;
        while (q.next()) codes << q.value(QStringLiteral("Xmbm")).toString();
        return codes;
    };
    const QStringList both{QStringLiteral("000000"), QStringLiteral("000001")};
    // Empty search and category mean no filter, and with hide false the hidden item 000000 is
    // listed as well.
    EXPECT_EQ(list(QString(), QString(), false), both);
    // A category brings in the items of the categories below it: 0003XYLFWXM finds its own 000000
    // and the deeper 000001, whereas the lowest category finds only 000001.
    EXPECT_EQ(list(QString(), QStringLiteral("0003XYLFWXM"), false), both);
    EXPECT_EQ(list(QString(), QStringLiteral("XYL"), false), both);
    EXPECT_EQ(list(QString(), QStringLiteral("00040003XYLFWXM"), false), QStringList{QStringLiteral("000001")});
    EXPECT_EQ(list(QString(), QString(), true), QStringList{QStringLiteral("000001")});
    // One search text is tried against three columns: the initials, the name and the code. 0001
    // occurs in 000001 but not in 000000, so part of a code is enough.
    for (const char* search : {"cz", "橙", "0001"})
        EXPECT_EQ(list(QString::fromUtf8(search), QString(), false), QStringList{QStringLiteral("000001")}) << search;
}

}  // namespace
