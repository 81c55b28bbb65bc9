/*
 * Finds the main window's background: the configured picture first, then the default for the
 * screen size, and a null pixmap when neither loads.
 */
#include "BackgroundPicture.h"
#include "data/SystemIni.h"
#include <QPixmap>

QString DefaultBackgroundPicture(QSize screen)
{
    // Both sides must pass the limits: 1920×768 gets 1200.jpg, 1920×600 gets 800.jpg.
    if (screen.width() > 800 && screen.height() > 600)
        return screen.width() >= 1025 && screen.height() > 768 ? QStringLiteral("image/1700.jpg")
                                                                : QStringLiteral("image/1200.jpg");
    return QStringLiteral("image/800.jpg");
}

QString LoadBackgroundPicture(const SystemIni& ini, const QString& exeDir, QSize screen, QPixmap& picture)
{
    const QString configured = ini.readString(QStringLiteral("GXPic"));
    if (!configured.isEmpty() && picture.load(configured)) return configured;
    const QString fallback = exeDir + DefaultBackgroundPicture(screen);
    if (picture.load(fallback)) return fallback;
    picture = QPixmap();
    return {};
}
