/*
 * Takes a tag number through the shared number dialog, returns that tag and announces the written
 * codes; after a failure it stays open with the focus back in the box.
 */
#include "TFtsp.h"
#include "TagForm.h"
#include "TagReturn.h"
#include "app/WaitCursor.h"
#include <QLineEdit>

TFtsp::TFtsp(TagDesk desk, QWidget* parent)
    : TagNumberDialog(std::move(desk), QStringLiteral("Ftsp"), QStringLiteral(" 退手牌"),
                      {{"RzEdit2", QStringLiteral("手牌号：")}}, parent),
      RzEdit2(box(0))
{
}

void TFtsp::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const TagChange r = ReturnTag(m_desk.fdm, RzEdit2->text());
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, "return", this);
        RzEdit2->setFocus();
        return;
    }
    m_desk.announce(r.codes);
    accept();
}
