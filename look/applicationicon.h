#ifndef APPLICATIONICON_H
#define APPLICATIONICON_H

#include <QIcon>

// Tensimo's icon, rendered at build time from the one SVG that the icon
// theme also installs; the window icon of every Tensimo window.
namespace ApplicationIcon {

// Each size that was rendered, so none is scaled from another.
QIcon icon();

}

#endif
