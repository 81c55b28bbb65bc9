#include "CheckoutEntries.h"
#include "TFsfjz.h"
#include "commands/CommandGate.h"
#include "dialogs/TFWxts.h"

// Not open yet: these windows come with the settle and the tag viewer.
void SettleCheckout(TFsfjz& window)
{
    TFWxts::ShowTip(NotOpenText.toString(), &window);
}

void ChooseMemberCard(TFsfjz& window)
{
    TFWxts::ShowTip(NotOpenText.toString(), &window);
}

void ViewCheckoutGroup(TFsfjz& window)
{
    TFWxts::ShowTip(NotOpenText.toString(), &window);
}
