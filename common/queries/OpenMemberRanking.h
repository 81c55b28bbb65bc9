#pragma once

class QWidget;
struct MemberHost;

// Opens 会员消费排行 modally (the member window, the back office's report menu).
void OpenMemberRanking(MemberHost& host, QWidget* parent);
