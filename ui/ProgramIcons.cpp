/*
 * Builds an icon from the compiled-in resources: one SVG or, with MERESSZIM_PNG_ICONS defined, a
 * PNG per size, such as :/icons/png/checkmark-16.png, from which Qt picks the fitting one.
 */
#include "ProgramIcons.h"

#include <QString>

#ifdef MERESSZIM_PNG_ICONS
// Outside any namespace, as the resource macro requires.
static void InitPngIconResources() {
    Q_INIT_RESOURCE(icons_png);
}
#endif

QIcon ProgramIcon(const char* name) {
#ifdef MERESSZIM_PNG_ICONS
    InitPngIconResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        icon.addFile(QStringLiteral(":/icons/png/%1-%2.png").arg(QLatin1String(name)).arg(size));
    }
    return icon;
#else
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
#endif
}
