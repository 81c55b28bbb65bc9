#pragma once
#include "app/WorkProgress.h"
#include <functional>

class TFdm;

// Runs work whose single statements or commit last longer than a window may wait (a restored
// site put in place) on a thread of its own, over a connection to the site of its own opened as
// the data module opens fdm's (its session doing long work: LongWorkSession), while the caller's
// thread shows the work's stages and lets its events run. The work is handed a progress of its
// own: each stage it shows reaches the caller's
// progress before the work goes on (so a stop asked while a stage is shown is seen at the work's
// next question), as does the end of stopping. A DbError the work throws, or the connection's
// failure to open, is thrown again on the caller's thread once the work has ended. The caller's
// connection is used meanwhile only where a statement can be stopped from another connection
// (PostgreSQL): once the operator stopped, it stops the work's statement on the server, again
// and again until the work ends or can no longer stop, so that a long statement fails at once.
void RunOnOwnConnection(TFdm& fdm, WorkProgress& progress, const std::function<void(TFdm& own, WorkProgress& relayed)>& work);
