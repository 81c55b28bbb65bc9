#pragma once
#include <QtGlobal>

class TFdm;

// SQLite's write-ahead log starts again from its beginning only at a moment when no
// connection reads: on a site whose tills never pause that moment never comes, and the log
// grows without end, slowing every statement. Past RestartLogBytes the monitor waits for the
// readers of the moment to finish, checkpoints the whole log and cuts it to nothing
// (PRAGMA wal_checkpoint(TRUNCATE)); writers wait meanwhile, readers do not, so the wait for the
// readers is short. When a reader outlasts it, the next call tries again; past MustCutLogBytes
// (busy tills write tens of MB a second while a long report reads) the cut waits the connection's
// whole busy wait for the readers, holding the tills' changes until it is done, so that the log
// stays bounded. Busy tills may grow it further between two sweeps: a change that leaves it past
// ChangeCutsLogBytes cuts it so itself (TFdm::Transaction), trying again for a moment when
// another connection's checkpoint, which busy tills run after nearly every commit, refused it.
// Nothing on PostgreSQL.
inline constexpr qint64 RestartLogBytes = 8 * 1024 * 1024;
inline constexpr qint64 MustCutLogBytes = 24 * 1024 * 1024;
inline constexpr qint64 ChangeCutsLogBytes = 40 * 1024 * 1024;
// True when the log was cut.
bool KeepWriteAheadLogShort(TFdm& fdm);
// The cut after a change, only past ChangeCutsLogBytes.
void CutWriteAheadLogPastBound(TFdm& fdm);
