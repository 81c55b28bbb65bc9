#include "app/StatusWindow.h"

int main(int argc, char* argv[])
{
    return RunStatusProgram(argc, argv, QStringLiteral("Fennick 计费监控"));
}
