// SPDX-License-Identifier: MIT
// Renders the program's icon designs to PNG files for the desktop's icon theme:
//   tekimo_iconrender SMALL.svg LARGE.svg OUTDIR SIZE...
// SMALL is drawn for sizes up to 16 pixels, LARGE for the others, as the program
// itself chooses between them.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fputs("usage: tekimo_iconrender SMALL.svg LARGE.svg OUTDIR SIZE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer small(QString::fromLocal8Bit(argv[1]));
    QSvgRenderer large(QString::fromLocal8Bit(argv[2]));
    if (!small.isValid() || !large.isValid()) {
        std::fputs("tekimo_iconrender: cannot read the icon designs\n", stderr);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[3]));
    for (int i = 4; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        (size <= 16 ? small : large).render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString file = out.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(file)) {
            std::fprintf(stderr, "tekimo_iconrender: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
