// SPDX-License-Identifier: MIT
// Draws the program's SVG icon as a square PNG of the given size, for the icon theme:
//   meresszim-render-icon computer.svg 48 out.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // No GUI application: the raster painter needs no platform, so the build needs no display.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool sizeOk = false;
    const int size = arguments.value(2).toInt(&sizeOk);
    if (arguments.size() != 4 || !sizeOk || size < 1) {
        QTextStream(stderr) << "Használat: meresszim-render-icon BE.svg MÉRET KI.png\n";
        return 2;
    }
    QSvgRenderer svg(arguments.at(1));
    if (!svg.isValid()) {
        QTextStream(stderr) << "Az SVG nem olvasható: " << arguments.at(1) << '\n';
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(arguments.at(3), "PNG")) {
        QTextStream(stderr) << "A kép mentése nem sikerült: " << arguments.at(3) << '\n';
        return 1;
    }
    return 0;
}
