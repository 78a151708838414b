// SPDX-License-Identifier: MIT
// Renders the program's SVG designs at build time, so that the program itself neither
// loads an SVG renderer nor parses a design when it starts:
//   tekimo_iconrender [--source FILE.cpp] [--flat] OUTDIR
//                     (--picture NAME --boxes WxH[,WxH...] DESIGN.svg...)...
// Each box is a size a widget asks for, in device pixels. It is served, as the
// program serves it, by the largest design not above the box's height (the smallest
// design below them all), scaled to fit the box with its proportions kept.
// The rendering goes to OUTDIR/NAME/DWxDH/WxH.png (the design's size, then the
// picture's), or with --flat to OUTDIR/NAME-WxH.png for an icon theme. --source
// writes every rendering's pixels as the table of iconrenderings.h: the program reads
// them where they lie, with no image decoder (whose plugins would load the SVG
// renderer after all) and no lookup.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Picture {
    QString name;
    std::vector<QSize> boxes;
    std::vector<QString> designs;
};

int Usage()
{
    std::fputs("usage: tekimo_iconrender [--qrc FILE] [--flat] OUTDIR "
               "(--picture NAME --boxes WxH[,WxH...] DESIGN.svg...)...\n",
               stderr);
    return 2;
}

QSize ParseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

QString SizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    QString sourceFile;
    bool flat = false;
    QString outDir;
    std::vector<Picture> pictures;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--source") && i + 1 < args.size()) {
            sourceFile = args[++i];
        } else if (arg == QLatin1String("--flat")) {
            flat = true;
        } else if (arg == QLatin1String("--picture") && i + 1 < args.size()) {
            pictures.push_back({args[++i], {}, {}});
        } else if (arg == QLatin1String("--boxes") && i + 1 < args.size() && !pictures.empty()) {
            for (const QString& box : args[++i].split(QLatin1Char(','))) {
                const QSize size = ParseSize(box);
                if (size.isEmpty())
                    return Usage();
                pictures.back().boxes.push_back(size);
            }
        } else if (outDir.isEmpty() && pictures.empty()) {
            outDir = arg;
        } else if (!pictures.empty()) {
            pictures.back().designs.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (outDir.isEmpty() || pictures.empty())
        return Usage();

    const QDir out(outDir);
    QStringList written;  // relative to OUTDIR
    QByteArray pixels;    // the source's arrays
    QByteArray table;     // and its rows
    for (const Picture& picture : pictures) {
        std::vector<std::unique_ptr<QSvgRenderer>> designs;
        for (const QString& file : picture.designs) {
            auto design = std::make_unique<QSvgRenderer>(file);
            if (!design->isValid()) {
                std::fprintf(stderr, "tekimo_iconrender: cannot read %s\n", qPrintable(file));
                return 1;
            }
            designs.push_back(std::move(design));
        }
        if (designs.empty() || picture.boxes.empty())
            return Usage();
        std::sort(designs.begin(), designs.end(),
                  [](const auto& a, const auto& b) { return a->defaultSize().height() < b->defaultSize().height(); });
        for (const QSize& box : picture.boxes) {
            QSvgRenderer* design = designs.front().get();
            for (const auto& candidate : designs) {
                if (candidate->defaultSize().height() <= box.height())
                    design = candidate.get();
            }
            const QSize actual = design->defaultSize().scaled(box, Qt::KeepAspectRatio);
            QImage image(actual, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                design->render(&painter, QRectF(QPointF(0, 0), actual));
            }
            const QString name = flat ? picture.name + QLatin1Char('-') + SizeName(actual) + QStringLiteral(".png")
                                      : picture.name + QLatin1Char('/') + SizeName(design->defaultSize()) +
                                            QLatin1Char('/') + SizeName(actual) + QStringLiteral(".png");
            if (written.contains(name))
                continue;  // two boxes that come to one picture
            const QString file = out.filePath(name);
            if (!out.mkpath(QFileInfo(file).path()) || !image.save(file, "PNG")) {
                std::fprintf(stderr, "tekimo_iconrender: cannot write %s\n", qPrintable(file));
                return 1;
            }
            written << name;

            const QByteArray id = "k" + QByteArray::number(written.size());
            pixels += "const quint32 " + id + "[] = {";
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    pixels += ((x + y * image.width()) % 8 ? " 0x" : "\n    0x") +
                              QByteArray::number(line[x], 16).rightJustified(8, '0') + ',';
            }
            pixels += "\n};\n";
            table += QStringLiteral("    {\"%1\", {%2, %3}, {%4, %5}, %6},\n")
                         .arg(picture.name)
                         .arg(design->defaultSize().width())
                         .arg(design->defaultSize().height())
                         .arg(actual.width())
                         .arg(actual.height())
                         .arg(QString::fromLatin1(id))
                         .toUtf8();
        }
    }

    if (!sourceFile.isEmpty()) {
        QFile source(sourceFile);
        if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "tekimo_iconrender: cannot write %s\n", qPrintable(sourceFile));
            return 1;
        }
        const QByteArray text =
            "// Written by tekimo_iconrender from the icons' SVG designs.\n"
            "#include \"resources/iconrenderings.h\"\n\n"
            "namespace {\n" +
            pixels +
            "}  // namespace\n\n"
            "const IconRendering kIconRenderings[] = {\n" +
            table +
            "};\n"
            "const int kIconRenderingCount = int(sizeof kIconRenderings / sizeof *kIconRenderings);\n";
        if (source.write(text) != text.size())
            return 1;
    }
    return 0;
}
