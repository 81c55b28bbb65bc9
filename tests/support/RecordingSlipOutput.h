#pragma once
#include "slips/SlipOutput.h"
#include <QList>

// A slip the module sent, with its plain text for assertions.
struct SentSlip {
    RenderedSlip slip;
    SlipDestination destination;
    QString text;
};

// Stands in for the printer: records what would have been sent, or fails when told to.
struct RecordingSlipOutput : SlipOutput {
    QList<SentSlip>* sent;
    QString failWith;
    explicit RecordingSlipOutput(QList<SentSlip>* s) : sent(s) {}
    SendOutcome Send(const RenderedSlip& slip, const SlipDestination& d) override
    {
        if (!failWith.isEmpty()) return {false, failWith};
        sent->append({slip, d, SlipPlainText(slip)});
        return {};
    }
};
