/*
 * Command-line front end to MakeDemoDatabase; exits 0 when done, 1 on failure, 2 on a wrong
 * argument count.
 */
#include "DemoData.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "用法：MakeDemoDb <程序目录>\n");
        return 2;
    }
    QString message;
    // The folder is decoded from the locale's encoding, but the message is printed as UTF-8.
    const bool ok = MakeDemoDatabase(QString::fromLocal8Bit(argv[1]), &message);
    std::fprintf(ok ? stdout : stderr, "%s\n", message.toUtf8().constData());
    return ok ? 0 : 1;
}
