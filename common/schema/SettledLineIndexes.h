#pragma once

class TFdm;

// A settle writes every line of its bill into the settled lines, through each of their indexes;
// on a site with years of lines each index is a deep tree, and an index whose keys scatter (one
// entry per tag of the group) dirties a page of its own per tag. The indexes nothing reads go:
// the settled lines by tag and by transfer number (they are only looked up while open), and
// the one-column indexes on the booking and checkout times that the period indexes (time, key)
// already begin with.
void DropUnreadSettledLineIndexes(TFdm& fdm);

// Most bills are a walk-in customer's, whose lines carry no member (an empty text): the settled
// lines' member index was one long run of empty keys in the middle of the tree, which every such
// line settled searched from the root, more deeply as the years of lines grow. It now holds only
// the lines of members, the only ones a statement finds by it (saying that the member is not
// empty, so that the index is seen to serve it).
void IndexSettledLinesByMemberOnlyForMembers(TFdm& fdm);
