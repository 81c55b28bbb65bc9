#include "data/Fdm.h"
#include "support/DbFixture.h"
#include <atomic>
#include <sqlite3.h>

// A change on SQLite is told saved only once its commit is on the disk: what the commit wrote to
// the site's write-ahead log is synced before the change returns, as a PostgreSQL server's commit
// is. A power cut or a crash of the station then never takes back a change the cashier saw saved.
namespace {
// Beneath every SQLite connection opened while it lives (a file system of SQLite's own, made the
// default over the one it had): what is written to a write-ahead log and what of it is synced.
class WriteAheadLogSyncs {
public:
    WriteAheadLogSyncs() : m_base(sqlite3_vfs_find(nullptr)), m_vfs(*m_base)
    {
        watching = this;
        m_vfs.zName = "qol_log_syncs";
        m_vfs.szOsFile = int(sizeof(File)) + m_base->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~WriteAheadLogSyncs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_base, 1);
        watching = nullptr;
    }
    WriteAheadLogSyncs(const WriteAheadLogSyncs&) = delete;
    WriteAheadLogSyncs& operator=(const WriteAheadLogSyncs&) = delete;

    int syncs() const { return m_syncs; }
    // Whether something written to a log is not synced yet.
    bool unsynced() const { return m_unsynced; }

private:
    struct File {
        sqlite3_file file;
        sqlite3_file* real;  // the base's, right after this
        bool log;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool isLog(sqlite3_file* f) { return reinterpret_cast<File*>(f)->log; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* self = static_cast<WriteAheadLogSyncs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->log = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = self->m_base->xOpen(self->m_base, name, file->real, flags, outFlags);
        file->file.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        if (isLog(f) && watching) watching->m_unsynced = true;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int sync(sqlite3_file* f, int flags)
    {
        const int rc = real(f)->pMethods->xSync(real(f), flags);
        if (rc == SQLITE_OK && isLog(f) && watching) {
            watching->m_unsynced = false;
            ++watching->m_syncs;
        }
        return rc;
    }
    static const sqlite3_io_methods methods;
    static inline WriteAheadLogSyncs* watching = nullptr;

    sqlite3_vfs* m_base;
    sqlite3_vfs m_vfs;
    std::atomic<int> m_syncs{0};
    std::atomic<bool> m_unsynced{false};
};

const sqlite3_io_methods WriteAheadLogSyncs::methods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) { return real(f)->pMethods->xRead(real(f), data, amount, offset); },
    &WriteAheadLogSyncs::write,
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    &WriteAheadLogSyncs::sync,
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* reserved) { return real(f)->pMethods->xCheckReservedLock(real(f), reserved); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** at) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, at);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** at) { return real(f)->pMethods->xFetch(real(f), offset, amount, at); },
    [](sqlite3_file* f, sqlite3_int64 offset, void* at) { return real(f)->pMethods->xUnfetch(real(f), offset, at); },
};

class SqliteDurabilityTest : public DbTest {};
INSTANTIATE_TEST_SUITE_P(Db, SqliteDurabilityTest, ::testing::Values(DbKind::Sqlite), BackendName);

TEST_P(SqliteDurabilityTest, ACommitIsOnTheDiskBeforeTheChangeIsToldSaved)
{
    {
        WriteAheadLogSyncs syncs;
        // The site's connection as the programs open it, beneath the watch.
        ASSERT_TRUE(fdm->ConnectWith(settings()));
        for (int change = 1; change <= 3; ++change) {
            SCOPED_TRACE(change);
            const int before = syncs.syncs();
            const TxResult saved = fdm->Transaction([&] {
                fdm->Run(QStringLiteral("INSERT INTO xtrz (xtrz_nr, xtrz_lb) VALUES (?, 'TC')"), {QStringLiteral("change %1").arg(change)});
            });
            ASSERT_TRUE(saved.ok) << qPrintable(saved.error);
            EXPECT_FALSE(syncs.unsynced()) << "the commit is not on the disk";
            EXPECT_GT(syncs.syncs(), before);
        }
        // Closed while the watch is there to close it.
        fdm->Disconnect();
    }
    ASSERT_TRUE(fdm->ConnectWith(settings()));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr LIKE 'change %'")).toInt(), 3);
}
}  // namespace
