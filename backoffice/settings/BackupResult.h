#pragma once

// The outcomes of a backup (the numbers are those the windows and the log speak of).
enum class BackupResult {
    FolderFailed = 0,      // the backup folder or its sub-folder could not be made
    Written = 1,
    StatementFailed = 2,
    ToolMissing = 3,       // the database's backup tool is not installed; nothing done
    Stopped = 4,           // the operator stopped it; nothing is left of it
};
