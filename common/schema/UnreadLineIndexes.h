#pragma once

class TFdm;

// A settle copies its bill's lines into the settled lines and deletes them from the open ones,
// through every index of both. An index whose new keys do not come last in it (the tags of a
// group, the empty handover mark of lines not yet handed over, the room) is searched from its
// root for each line, so each such index costs a settle the depth of its tree for every line, and
// more as the site grows. The ones no statement finds lines by go: the settled lines by group,
// handover and room (the handover stamps them through their bill), the open lines by bill and
// handover (open lines have neither).
void DropUnreadLineIndexes(TFdm& fdm);

// The open lines by room and by transfer number: every statement that looks for open lines by one
// of them also names the tag or the group, whose index finds the few lines it means. Most lines
// carry neither (an empty text), so both indexes were one long run of empty keys that each line
// booked, moved or settled searched from the root, more deeply as the day fills up.
void DropUnreadOpenLineIndexes(TFdm& fdm);
