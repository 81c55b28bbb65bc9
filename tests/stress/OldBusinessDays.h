#pragma once

class TFdm;

// The stress site's earlier days: on each of the given number of days before today one guest's
// bill (a room with its deposit, a drink), written by the tills' own services and then moved
// back to that day with its number (a bill's number begins with its settle day), so that the
// back office's clearing of an earlier day has bills, settled tags, stays and archived deposits
// to clear while the tills run. Uses rooms 701... and tags V001... (free again afterwards).
void AddOldBusinessDays(TFdm& fdm, int days);
