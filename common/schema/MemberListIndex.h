#pragma once

class TFdm;

// The member list reads a screenful at a time in card-number order: an index in that order lets
// the database stop after the first screenful instead of sorting every member.
void CreateMemberListIndex(TFdm& fdm);
