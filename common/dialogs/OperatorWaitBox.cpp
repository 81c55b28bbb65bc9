/*
 * Makes one ProgressWindow at the first Waiting and keeps it for later words until Over, so the
 * delay runs from the first call.
 */
#include "OperatorWaitBox.h"
#include "ProgressWindow.h"
#include <QApplication>

OperatorWaitBox::OperatorWaitBox() = default;

OperatorWaitBox::~OperatorWaitBox() = default;

void OperatorWaitBox::Waiting(const QString& words)
{
    if (!m_box) m_box = std::make_unique<ProgressWindow>(QApplication::activeWindow(), QStringLiteral("数据库连接中断"), false,
                                                          ShowAfterMs);
    m_box->Show(words);
}

void OperatorWaitBox::Over() { m_box.reset(); }
