#pragma once
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <memory>

class TFdm;
class DepositWindow;

// One cashier's steps on a shared site: each picks its rows from the site as it stands and
// drives the real front-desk service, as a cashier at a till would, in a seeded random order.
class StationSteps {
public:
    struct Outcome {
        QString text;     // what was done
        bool ok = true;
        QString message;  // what the cashier read when it was not done
        bool acted = true;  // false: nothing on the site to act on, no service called
        bool failed = false;  // not done, and no refusal in the system's words: a failure
        QString broken;  // a rule of the site the step found broken that no snapshot shows
    };

    StationSteps(TFdm& fdm, int station, quint32 seed);
    ~StationSteps();
    static const QStringList& Kinds();
    // One step of a kind picked at random.
    Outcome Step();

private:
    Outcome run(const QString& kind);
    Outcome issue();
    Outcome jointIssue();
    Outcome groupIssue();
    Outcome book();
    Outcome refund();
    Outcome settle();
    Outcome releaseEmpty();
    Outcome giveBack();
    Outcome merge();
    Outcome split();
    Outcome swap();
    Outcome transfer();
    Outcome roomOpen();
    Outcome roomChange();
    Outcome roomCheckOut();
    Outcome roomClean();
    Outcome roomBuyOut();
    Outcome roomCancel();
    Outcome handover();
    Outcome deposit();
    Outcome topUp();

    QStringList tags(const QString& where);
    QString mainOf(const QString& tag);
    // Now and then one of the tags the back office stopped, for a step to aim at (it must be
    // refused); empty otherwise.
    QString stoppedNowAndThen();
    QStringList column(const QString& sql);
    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(int(m_rng.bounded(quint32(list.size())))); }
    bool chance(int percent) { return int(m_rng.bounded(100u)) < percent; }
    int between(int low, int high) { return low + int(m_rng.bounded(quint32(high - low + 1))); }

    TFdm& m_fdm;
    QString m_op, m_code;
    QRandomGenerator m_rng;
    std::unique_ptr<DepositWindow> m_depositWindow;  // left open between steps
};
