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
#ifdef Q_OS_WIN
    // GDI's full hinting rounds every advance up to whole pixels (the longest label then runs
    // 3 pixels past its 249); DirectWrite's vertical hinting keeps the fractional advances.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    app.setFont(font);
}
