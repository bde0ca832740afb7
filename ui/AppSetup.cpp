#include "AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallHungarianTranslation(QApplication& app, QTranslator& translator) {
    if (!translator.load(QStringLiteral("qtbase_hu"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return app.installTranslator(&translator);
}

void ApplyProgramFont(QApplication& app) {
    // The designed sizes were made for a narrow 8-point font; the condensed DejaVu at 10 pixels
    // fits them, the plain one needs 9 pixels.
    const QString condensed = QStringLiteral("DejaVu Sans Condensed");
    const bool haveCondensed = QFontDatabase::families().contains(condensed);
    QFont font(haveCondensed ? condensed : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(haveCondensed ? 10 : 9);
    app.setFont(font);
}
