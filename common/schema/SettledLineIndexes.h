#pragma once

class TFdm;

// A settle writes every line of its bill into the settled lines, through each of their indexes;
// on a site with years of lines each index is a deep tree, and an index whose keys scatter (one
// entry per tag of the group) dirties a page of its own per tag. The indexes nothing reads go:
// the settled lines by tag and by transfer number (they are only looked up while open), and
// the one-column indexes on the booking and checkout times that the period indexes (time, key)
// already begin with.
void DropUnreadSettledLineIndexes(TFdm& fdm);
