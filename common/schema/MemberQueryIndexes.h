#pragma once

class TFdm;

// Indexes on the date-time columns the member query windows filter top-ups and points by.
void CreateMemberQueryIndexes(TFdm& fdm);
