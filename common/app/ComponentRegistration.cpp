/*
 * Loads a library file, calls one entry in it and turns the outcome into one of three results; the
 * second function shows the operator a message for the two that are not success.
 */
#include "ComponentRegistration.h"
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>

ComponentRegistration RegisterComponent(const QString& filePath)
{
    if (!QFileInfo(filePath).isFile()) return ComponentRegistration::Missing;
    QLibrary library(filePath);
    if (!library.load()) return ComponentRegistration::Failed;
    using RegisterEntry = int (*)();
    const auto entry = reinterpret_cast<RegisterEntry>(library.resolve("DllRegisterServer"));
    // An absent entry counts as -1 and so fails like any nonzero answer. The call must come before
    // unload, which may invalidate the pointer.
    const int result = entry ? entry() : -1;
    library.unload();
    return result == 0 ? ComponentRegistration::Registered : ComponentRegistration::Failed;
}

bool RegisterComponentFile(const QString& exeDir)
{
    const ComponentRegistration result = RegisterComponent(exeDir + ComponentFileName);
    if (result == ComponentRegistration::Registered) return true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示信息"),
                    result == ComponentRegistration::Missing ? ComponentMissingText : ComponentFailedText,
                    QMessageBox::Ok);
    box.exec();
    return false;
}
