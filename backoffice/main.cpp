#include "app/StatusWindow.h"

int main(int argc, char* argv[])
{
    return RunStatusProgram(argc, argv, QStringLiteral("Marrowby 后台管理"));
}
