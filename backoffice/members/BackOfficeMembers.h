#pragma once
#include "members/MemberHost.h"

struct BackOfficeDesk;

// The back office's settings of the shared member windows: its operator, station, rights and
// slips; whether this station has a card reader is read from its Syd row now, so a change
// shows at the next opening of the member window. Throws DbError.
MemberHost BackOfficeMemberHost(const BackOfficeDesk& desk);

// 会员管理[F3]: the member window, modal over the main window.
void OpenMemberWindow(const BackOfficeDesk& desk);
