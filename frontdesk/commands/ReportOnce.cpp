#include "ReportOnce.h"

QString ReportOnce::Failed(const QString& text)
{
    if (m_failing) return {};
    // Marked before the caller shows anything: a modal box runs an event loop in which the
    // next ticks already arrive.
    m_failing = true;
    return text;
}
