/*
 * Gates the start of a staff program and converts the login state for the slips.
 */
#include "StaffProgram.h"
#include "ComponentRegistration.h"
#include "SingleInstance.h"
#include "login/LoginState.h"
#include "slips/PdmRep.h"
#include <QApplication>

bool StartStaffProgram(SingleInstanceGuard& guard)
{
    // The lock comes first, so a second copy stops before it touches the component file.
    if (!TakeSingleInstance(guard)) return false;
    if (!RegisterComponentFile(QCoreApplication::applicationDirPath() + u'/')) return false;
    QApplication::setApplicationName(QStringLiteral("洗浴管理系统"));
    return true;
}

SlipSession SessionOf(const LoginState& state)
{
    return SlipSession{state.OperatorCode, state.StationCode, state.AreaCode};
}
