/*
 * Checks what SystemIni reads from System.ini and what it leaves on the disk: literal values,
 * encoding, line ends, file permissions, and writes that fail or meet another program's. Each test
 * has a temporary directory of its own, where it either lays down raw bytes or lets SystemIni
 * create the file. A value given to writeString reaches the disk with flush(), or when the object
 * is destroyed. That is why the tests mostly read results back through a second SystemIni, which
 * knows only what the file holds.
 */
#include "data/SystemIni.h"
#include "text/Gbk.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the bytes untranslated, so CRLF and GBK stay as given. ASSERT_TRUE needs a function
// returning void, and on failure it leaves only this helper, not the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that can't be opened gives an empty array, which the callers' text checks then fail on.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Qt reports the current user's rights in bits of their own beside the owner's, so the tests mask
// with these two sets instead of comparing the whole value.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions AnyoneElse = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST(SystemIniTest, AHandWrittenSiteFileIsReadLiterally)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    // As a site's own file is written by hand or by the Windows program: CRLF, GBK, odd case.
    WriteFile(path, ToGbk(QStringLiteral("; 收银点设置\r\n"
                                         "[ServerIP]\r\n"
                                         "ServerIP1=192.168.1.10\r\n"
                                         "[ServerPass]\r\n"
                                         "ServerPass1=ab,cd\r\n"
                                         "[serverport]\r\n"
                                         "SERVERPORT1 = 1433 \r\n"
                                         "[Dbname]\r\n"
                                         "Dbname1=\"Qol;2\"\r\n"
                                         "[syqx]\r\n"
                                         "syqx=东区\r\n"
                                         "[ICSIM]\r\n"
                                         "ICSIM=uid=0A1B2C3D;text=8001\r\n"
                                         "[GXclose]\r\n"
                                         "GXclose1=1\r\n")));
    SystemIni ini(path);
    // With no key of its own, a section's name followed by 1 is the key: ServerIP is read from
    // ServerIP1.
    struct Case { const char* section; const char* key; QString expected; };
    // Each row guards one way of misreading: a comma splitting the value, as QSettings would do;
    // section or key in another case; blanks around a value, " 1433 " giving "1433"; a pair of
    // quotes, which is dropped while the semicolon inside stays; and further = and ; signs in an
    // unquoted value, which belong to it.
    const QList<Case> cases{
        {"ServerIP", "", QStringLiteral("192.168.1.10")},
        {"ServerPass", "", QStringLiteral("ab,cd")},
        {"ServerPort", "", QStringLiteral("1433")},
        {"Dbname", "", QStringLiteral("Qol;2")},
        {"syqx", "syqx", QStringLiteral("东区")},
        {"ICSIM", "ICSIM", QStringLiteral("uid=0A1B2C3D;text=8001")},
        {"Missing", "", QStringLiteral("<default>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, QStringLiteral("<default>"), c.key), c.expected) << c.section;
    EXPECT_TRUE(ini.readBool(QStringLiteral("GXclose"), false));

    // The connection settings come from the same file, with the port turned into a number.
    const DbSettings s = DbSettings::read(ini);
    EXPECT_EQ(s.password, QStringLiteral("ab,cd"));
    EXPECT_EQ(s.port, 1433);
    EXPECT_EQ(s.database, QStringLiteral("Qol;2"));

    // A change keeps everything else of the file, the comment included.
    ini.writeString(QStringLiteral("ServerPass"), QStringLiteral("x,y"));
    ASSERT_TRUE(ini.flush());
    // Decoding as GBK also proves the encoding was kept: had the flush turned the file into UTF-8,
    // the Chinese text looked for below would not be found.
    const QString text = FromGbk(ReadFile(path));  // as it was written
    EXPECT_TRUE(text.contains(QStringLiteral("; 收银点设置\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ServerPass1=x,y\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("syqx=东区\r\n"))) << text.toStdString();
    EXPECT_EQ(SystemIni(path).readString(QStringLiteral("ServerIP")), QStringLiteral("192.168.1.10"));
}

TEST(SystemIniTest, ValuesComeBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    // Reading trims blanks and drops a pair of quotes, so the writer has to protect values that
    // carry their own: "  .  " must not come back as ".", nor "quoted" without its quotes.
    const QStringList values{QStringLiteral("ab,cd"), QStringLiteral("  .  "), QStringLiteral("a=b;c#d"),
                             QStringLiteral("\"quoted\""), QStringLiteral("'x'"), QString(),
                             QStringLiteral("密码 with blank"), QStringLiteral("[not a section]")};
    {
        SystemIni ini(path);
        for (int i = 0; i < values.size(); ++i) ini.writeString(QStringLiteral("K%1").arg(i), values[i]);
        ASSERT_TRUE(ini.flush());
    }
    SystemIni reread(path);
    // The default "?" tells an empty value that was stored from a key that is missing; Qt holds a
    // null and an empty string equal.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(reread.readString(QStringLiteral("K%1").arg(i), QStringLiteral("?")), values[i]) << i;
}

TEST(SystemIniTest, OnlyTheOwnerCanReadItFromTheFirstWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    {
        SystemIni ini(path);
        // Opening a missing file creates nothing; the first flush does, and the file must be
        // private from then on.
        EXPECT_FALSE(QFile::exists(path));
        ini.writeString(QStringLiteral("ServerPass"), QStringLiteral("secret"));
        ASSERT_TRUE(ini.flush());
        EXPECT_EQ(QFile::permissions(path) & AnyoneElse, 0);
        EXPECT_EQ(QFile::permissions(path) & OwnerOnly, OwnerOnly);
    }
    // A file someone made readable for all is made private again by the next write.
    ASSERT_TRUE(QFile::setPermissions(path, OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SystemIni ini(path);
    // The third argument names the key itself, so this is stored as syqx and not as syqx1.
    ini.writeString(QStringLiteral("syqx"), QStringLiteral("01"), QStringLiteral("syqx"));
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(QFile::permissions(path) & AnyoneElse, 0);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"System.ini"});
}

TEST(SystemIniTest, AFailedWriteIsReportedAndRetried)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("System.ini"));  // nothing can be written in its place
    SystemIni ini(path);
    ini.writeString(QStringLiteral("sydbm"), QStringLiteral("0002"), QStringLiteral("sydbm"));
    EXPECT_FALSE(ini.flush());
    EXPECT_FALSE(ini.ok());
    ASSERT_TRUE(QDir(dir.path()).rmdir("System.ini"));
    // No value is set again in between: the change that failed is still pending, and this flush
    // writes it. ok() follows the latest flush, false before and true after.
    EXPECT_TRUE(ini.flush());
    EXPECT_TRUE(ini.ok());
    EXPECT_EQ(SystemIni(path).readString(QStringLiteral("sydbm"), {}, QStringLiteral("sydbm")), QStringLiteral("0002"));
}

TEST(SystemIniTest, AFlushTakesInWhatAnotherProgramWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    SystemIni mine(path);
    mine.writeString(QStringLiteral("GXtop"), QStringLiteral("10"));
    ASSERT_TRUE(mine.flush());
    {
        SystemIni other(path);
        other.writeString(QStringLiteral("DCJSP"), QStringLiteral("1"), QStringLiteral("DCJSP"));
    }  // written when it goes
    // mine read the file before DCJSP was in it, so writing back just what it remembers would lose
    // the other program's line. The flush has to put its own change onto the file as it now
    // stands.
    mine.writeString(QStringLiteral("GXleft"), QStringLiteral("20"));
    ASSERT_TRUE(mine.flush());
    SystemIni reread(path);
    EXPECT_EQ(reread.readString(QStringLiteral("DCJSP"), {}, QStringLiteral("DCJSP")), QStringLiteral("1"));
    EXPECT_EQ(reread.readInt(QStringLiteral("GXtop"), 0), 10);
    EXPECT_EQ(reread.readInt(QStringLiteral("GXleft"), 0), 20);
}

}  // namespace

namespace {

TEST(SystemIniTest, OneBadByteSpoilsOneCharacterOnly)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString syqx;  // the value with the bad byte
    };
    // Plain ASCII, the same bytes in GBK and UTF-8, so both kinds of case can share it. It ends
    // just after the equals sign for each case to add the password in its own encoding.
    const QByteArray rest = QByteArrayLiteral("[ServerIP]\r\nServerIP1=192.168.1.10\r\n[ServerPass]\r\nServerPass1=");
    // B6 opens a two-byte GBK character, but CR, LF and "1" can't be a second byte, so B6 alone
    // becomes U+FFFD and the byte after it is kept. Were LF swallowed, the [ServerIP] line would
    // join the value before it. FF occurs nowhere in UTF-8, and one such byte must not make the
    // whole file be taken for GBK. "\xB6" and "1" are separate literals because \xB61 would be
    // read as a single escape.
    const QList<Case> cases{
        // A double-byte character cut after its first byte, at the end of its line.
        {"GBK, cut character before CRLF",
         ToGbk(QStringLiteral("[syqx]\r\nsyqx=东区")) + "\xB6\r\n" + rest + ToGbk(QStringLiteral("密码Ab\r\n[Dbname]\r\nDbname1=洗浴\r\n")),
         QStringLiteral("东区\uFFFD")},
        {"GBK, cut character before LF",
         ToGbk(QStringLiteral("[syqx]\nsyqx=东区")) + "\xB6\n" + ToGbk(QStringLiteral("[ServerIP]\nServerIP1=192.168.1.10\n"
                                                                                        "[ServerPass]\nServerPass1=密码Ab\n"
                                                                                        "[Dbname]\nDbname1=洗浴\n")),
         QStringLiteral("东区\uFFFD")},
        {"GBK, lead byte before a digit",
         ToGbk(QStringLiteral("[syqx]\r\nsyqx=东")) + "\xB6" "1" + ToGbk(QStringLiteral("区\r\n")) + rest +
             ToGbk(QStringLiteral("密码Ab\r\n[Dbname]\r\nDbname1=洗浴\r\n")),
         QStringLiteral("东\uFFFD1区")},
        // One stray byte in a file this program wrote.
        {"UTF-8, stray byte",
         QStringLiteral("[syqx]\r\nsyqx=东").toUtf8() + "\xFF" + QStringLiteral("区\r\n").toUtf8() + rest +
             QStringLiteral("密码Ab\r\n[Dbname]\r\nDbname1=洗浴\r\n").toUtf8(),
         QStringLiteral("东\uFFFD区")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("System.ini");
        WriteFile(path, c.bytes);
        {
            SystemIni ini(path);
            EXPECT_EQ(ini.readString(QStringLiteral("syqx"), {}, QStringLiteral("syqx")), c.syqx);
            // The lines after the bad byte show that the encoding was still judged rightly: a
            // wrong choice would garble the password and the database name.
            EXPECT_EQ(ini.readString(QStringLiteral("ServerIP")), QStringLiteral("192.168.1.10"));
            EXPECT_EQ(ini.readString(QStringLiteral("ServerPass")), QStringLiteral("密码Ab"));
            EXPECT_EQ(ini.readString(QStringLiteral("Dbname")), QStringLiteral("洗浴"));
            // The next write keeps every other line.
            ini.writeString(QStringLiteral("GXtop"), QStringLiteral("10"));
            ASSERT_TRUE(ini.flush());
        }
        SystemIni reread(path);
        EXPECT_EQ(reread.readString(QStringLiteral("ServerIP")), QStringLiteral("192.168.1.10"));
        EXPECT_EQ(reread.readString(QStringLiteral("ServerPass")), QStringLiteral("密码Ab"));
        EXPECT_EQ(reread.readString(QStringLiteral("Dbname")), QStringLiteral("洗浴"));
    }
}

// GBK bytes that happen to be UTF-8 too ("洗浴" in GBK reads "ϴԡ" as UTF-8) are GBK: the file
// is read in one encoding, and written back in it; text GBK cannot hold is written as marked UTF-8.
TEST(SystemIniTest, AFileThatReadsAsGbkIsGbk)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString dbname;
    };
    // 洗浴 is CF B4 D4 A1 in GBK, and both pairs are also valid UTF-8; 中 adds D6 D0, which is not.
    // In UTF-8 洗浴 is E6 B4 97 E6 B5 B4, which pairs up as three GBK characters, so there only the
    // mark in front settles it.
    const QList<Case> cases{
        {"GBK, valid UTF-8 too", ToGbk(QStringLiteral("[Dbname]\r\nDbname1=洗浴\r\n")), QStringLiteral("洗浴")},
        {"GBK, not UTF-8", ToGbk(QStringLiteral("[Dbname]\r\nDbname1=洗浴中心\r\n")), QStringLiteral("洗浴中心")},
        {"UTF-8, not GBK", QStringLiteral("[Dbname]\nDbname1=洗浴中心\n").toUtf8(), QStringLiteral("洗浴中心")},
        {"UTF-8 marked", QByteArrayLiteral("\xEF\xBB\xBF") + QStringLiteral("[Dbname]\nDbname1=洗浴\n").toUtf8(), QStringLiteral("洗浴")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("System.ini");
        WriteFile(path, c.bytes);
        {
            SystemIni ini(path);
            EXPECT_EQ(ini.readString(QStringLiteral("Dbname")), c.dbname);
            ini.writeString(QStringLiteral("syqx"), QStringLiteral("东区"), QStringLiteral("syqx"));
            // GBK has no code for the emoji, so for a GBK file the first flush changes the
            // encoding. The second starts from that result with the emoji gone, and the database
            // name must survive both.
            ini.writeString(QStringLiteral("Note"), QStringLiteral("🙂"));
            ASSERT_TRUE(ini.flush());
            ini.writeString(QStringLiteral("Note"), QStringLiteral("ok"));
            ASSERT_TRUE(ini.flush());
        }
        SystemIni reread(path);
        EXPECT_EQ(reread.readString(QStringLiteral("Dbname")), c.dbname);
        EXPECT_EQ(reread.readString(QStringLiteral("syqx"), {}, QStringLiteral("syqx")), QStringLiteral("东区"));
    }
    // Text GBK cannot hold goes in as UTF-8 and comes back whole.
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    WriteFile(path, ToGbk(QStringLiteral("[Dbname]\r\nDbname1=洗浴\r\n")));
    {
        SystemIni ini(path);
        ini.writeString(QStringLiteral("Note"), QStringLiteral("洗浴🙂"));
        ASSERT_TRUE(ini.flush());
    }
    // The old line has to be converted along with the new one; UTF-8 text added to GBK bytes would
    // leave two encodings in one file.
    SystemIni reread(path);
    EXPECT_EQ(reread.readString(QStringLiteral("Dbname")), QStringLiteral("洗浴"));
    EXPECT_EQ(reread.readString(QStringLiteral("Note")), QStringLiteral("洗浴🙂"));
}

TEST(SystemIniTest, AFileOthersCanReadIsMadePrivateWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("System.ini");
    WriteFile(path, QByteArrayLiteral("[ServerPass]\nServerPass1=Site-PG-Secret-42\n"));
    ASSERT_TRUE(QFile::setPermissions(path, OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Opening alone tightens the permissions: the object is const and nothing is written through
    // it. The content must still be readable afterwards.
    const SystemIni ini(path);
    EXPECT_EQ(QFile::permissions(path) & AnyoneElse, 0);
    EXPECT_EQ(QFile::permissions(path) & OwnerOnly, OwnerOnly);
    EXPECT_EQ(ini.readString(QStringLiteral("ServerPass")), QStringLiteral("Site-PG-Secret-42"));
}

}  // namespace
