// Draws an SVG picture as a square PNG of the given side, through Qt's SVG image plug-in; an
// output named *.rgba gets the bare pixels instead (RGBA, 8 bits each, rows top down, not
// premultiplied), which the program reads with no image reader.
//   svgrender <in.svg> <side> <out.png|out.rgba>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: svgrender <in.svg> <side> <out.png|out.rgba>\n");
        return 2;
    }
    bool ok = false;
    const int side = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || side <= 0) {
        std::fprintf(stderr, "svgrender: bad side %s\n", argv[2]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "svg");
    reader.setScaledSize(QSize(side, side));
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "svgrender: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (out.endsWith(QLatin1String(".rgba"))) {
        image = image.convertToFormat(QImage::Format_RGBA8888);
        QFile file(out);
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int y = 0; written && y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
            written = file.write(row, qint64(image.width()) * 4) == qint64(image.width()) * 4;
        }
        if (!written || !file.flush()) {
            std::fprintf(stderr, "svgrender: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    // Stored without a gamma or a time of its own, so the same drawing gives the same bytes.
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.setText(QString(), QString());
    if (!image.save(out, "png", 9)) {
        std::fprintf(stderr, "svgrender: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
