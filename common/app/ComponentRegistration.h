#pragma once
#include <QString>

inline const QString ComponentFileName = QStringLiteral("Biokey.ocx");
inline const QString ComponentMissingText = QStringLiteral("文件丢失,请重新安装程序！");
inline const QString ComponentFailedText = QStringLiteral("注册失败,请重新安装程序！");

enum class ComponentRegistration { Registered, Missing, Failed };

// Loads the component file, calls its DllRegisterServer entry and unloads it. A file that
// cannot be loaded or lacks the entry counts as a failed registration.
ComponentRegistration RegisterComponent(const QString& filePath);

// Registers exeDir + "Biokey.ocx"; on failure shows the reason ("提示信息") and returns false.
bool RegisterComponentFile(const QString& exeDir);
