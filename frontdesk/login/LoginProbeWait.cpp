/*
 * Turns the messenger's login probe into a plain yes or no by running a local event loop until a
 * refusal or the timeout.
 */
#include "LoginProbeWait.h"
#include "messages/StationMessenger.h"
#include <QEventLoop>
#include <QTimer>

bool OperatorInUseElsewhere(StationMessenger& messenger, const QString& code, int waitMs)
{
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(&messenger, &StationMessenger::LoginRefused, &wait, &QEventLoop::quit);
    messenger.StartLoginProbe(code);
    // A refusal already noted would not end a loop started afterwards, so the flag is read first.
    if (!messenger.LoginProbeRefused()) {
        timer.start(waitMs);
        wait.exec();
    }
    const bool refused = messenger.LoginProbeRefused();
    if (refused) messenger.EndLoginProbe();
    return refused;
}
