#include "applicationicon.h"

#include <QDir>

// Resources of a static library are registered by hand, outside any namespace.
static void registerIcons()
{
    Q_INIT_RESOURCE(tensimo_icons);
}

namespace ApplicationIcon {

QIcon icon()
{
    registerIcons();
    QIcon icon;
    // The size of each is read from the file.
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

}
