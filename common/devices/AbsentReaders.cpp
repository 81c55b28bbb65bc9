/*
 * Stands in for the four reader kinds with stateless objects that fail at the first step: opening
 * gives the value each interface counts as not opened, and the card queries give false or no
 * value. A caller that skips the check on opening still gets no card from them.
 */
#include "CardReaderLibraries.h"

namespace {

class AbsentContact : public ContactCardLibrary {
public:
    int Open(int, int) override { return 0; }
    void Close(int) override {}
    bool CardPresent(int) override { return false; }
    bool IsSle4442(int) override { return false; }
    bool PresentSecurityCode(int, const QByteArray&) override { return false; }
    std::optional<QByteArray> ReadMainMemory(int, int, int) override { return std::nullopt; }
    void Beep(int, int) override {}
    void ReleaseCard(int) override {}
};

class AbsentLr800u : public Lr800uLibrary {
public:
    bool OpenPort(int, int) override { return false; }
    bool RequestCard() override { return false; }
    std::optional<QByteArray> SelectCard() override { return std::nullopt; }
};

class AbsentKrf35 : public Krf35Library {
public:
    int Open(int, int) override { return 0; }
    bool Ready(int) override { return false; }
    std::optional<quint32> ReadSerial(int) override { return std::nullopt; }
    void Close(int) override {}
};

class AbsentD3 : public D3Library {
public:
    // Here 0 would pass for an opened reader, since D3 handles count from 0 up; the other
    // handle-based kinds need more than 0.
    int Open(int, int) override { return -1; }
    bool Beep(int, int) override { return false; }
    std::optional<quint32> ReadSerial(int) override { return std::nullopt; }
    void Reset(int, int) override {}
    void Close(int) override {}
};

}  // namespace

CardReaderLibraries AbsentReaderLibraries()
{
    return {std::make_shared<AbsentContact>(), std::make_shared<AbsentLr800u>(), std::make_shared<AbsentKrf35>(),
            std::make_shared<AbsentD3>()};
}
