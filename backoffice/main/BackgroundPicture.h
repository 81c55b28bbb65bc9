#pragma once
#include <QSize>
#include <QString>

class QPixmap;
class SystemIni;

// The background picture that suits the screen: "image/1700.jpg" for screens at least 1025
// wide and taller than 768, "image/1200.jpg" for other screens larger than 800×600,
// "image/800.jpg" otherwise (relative to the program folder).
QString DefaultBackgroundPicture(QSize screen);

// Loads System.ini [GXPic] GXPic1, or the default picture of the screen when the key is empty
// or its file does not load. Answers the path that was loaded (empty when none did).
QString LoadBackgroundPicture(const SystemIni& ini, const QString& exeDir, QSize screen, QPixmap& picture);
