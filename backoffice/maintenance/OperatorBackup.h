#pragma once
#include "settings/SettingsResult.h"

struct BackOfficeDesk;
class WorkProgress;

// The backup an operator runs from the maintenance window, alone ("数据备份") or before a
// clean-up: it needs the right of either maintenance tab (xtcsh, xtcssz). The message of a
// failure names its cause (the backup has logged it).
SettingsResult RunOperatorBackup(const BackOfficeDesk& desk, WorkProgress& progress);
