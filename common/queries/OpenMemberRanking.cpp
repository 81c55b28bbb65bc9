/*
 * Lets callers open the ranking without including its window class.
 */
#include "OpenMemberRanking.h"
#include "TFhyxfph.h"
#include "app/RunModal.h"

void OpenMemberRanking(MemberHost& host, QWidget* parent)
{
    RunModal<TFhyxfph>(host, parent);
}
