/*
 * Passes the source and target tags to SwapTag, and either closes after refreshing the board or
 * stays open with the cursor in the box to correct.
 */
#include "TFghsp.h"
#include "TagForm.h"
#include "TagSwap.h"
#include "app/WaitCursor.h"
#include <QLineEdit>

// box(0) and box(1) follow the order of the list given to the base class, so the two must be
// changed together.
TFghsp::TFghsp(TagDesk desk, QWidget* parent)
    : TagNumberDialog(std::move(desk), QStringLiteral("Fghsp"), QStringLiteral(" 更换手牌"),
                      {{"RzEdit2", QStringLiteral("原 手 牌：")}, {"RzEdit1", QStringLiteral("目标手牌：")}}, parent),
      RzEdit2(box(0)), RzEdit1(box(1))
{
}

void TFghsp::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const TagChange r = SwapTag(m_desk.fdm, RzEdit2->text(), RzEdit1->text());
    // Released before a failure is shown, so that the message does not appear under a wait cursor.
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, "swap", this);
        // The failure text tells which tag was refused. These four concern the source tag; any
        // other failure sends the focus to the target.
        const bool sourceConcerned = r.message == FillInSourceText || r.message == SourceMissingText ||
                                     r.message == SourceNotInUseText || r.message == RoomHolderText;
        (sourceConcerned ? RzEdit2 : RzEdit1)->setFocus();
        return;
    }
    // No station message: the others see the swap when they next read the board.
    if (m_desk.rebuildTagBoard) m_desk.rebuildTagBoard();
    accept();
}
