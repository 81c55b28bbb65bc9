#pragma once
#include "data/OperatorWait.h"
#include <memory>

class ProgressWindow;

// The programs' OperatorWait: once the wait has lasted a moment, a progress box over the window
// the operator works in shows the words, without 取消 (the answer is what is waited for); the
// program's events run meanwhile as within long work (ProgressWindow).
class OperatorWaitBox final : public OperatorWait {
public:
    OperatorWaitBox();
    ~OperatorWaitBox() override;
    OperatorWaitBox(const OperatorWaitBox&) = delete;
    OperatorWaitBox& operator=(const OperatorWaitBox&) = delete;

    void Waiting(const QString& words) override;
    void Over() override;

    // A wait shorter than this shows nothing.
    static constexpr int ShowAfterMs = 300;

private:
    std::unique_ptr<ProgressWindow> m_box;
};
