// Renders the 22 pictures of the quiz and writes them as JPEG files, and the program's icon
// in icons/: as PNG files at the sizes desktops and Windows ask for, and as SVG.
//   erudion-picgen [output folder]     (default: the repository's assets/ folder)
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "media/JpegWriter.h"

namespace {

// The sizes of the icon themes' folders (hicolor/NxN/apps) and of a Windows icon.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The SVG's own size, which a desktop scales to any other.
constexpr int kSvgSize = 256;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out_dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ERUDION_ASSETS_DIR);
    try {
        erudion::picgen::LoadPictureFonts();
        QDir().mkpath(out_dir);
        for (const auto& picture : erudion::picgen::AllPictures()) {
            const QImage image = erudion::picgen::Render(picture);
            const auto bytes = erudion::picgen::EncodeJpeg(image, picture.kind);
            const std::string path =
                QDir(out_dir).filePath(QString::fromStdString(picture.file)).toStdString();
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return EXIT_FAILURE;
            }
            std::printf("%-12s %4d x %-4d %7zu bytes\n", picture.file.c_str(), picture.width,
                        picture.height, bytes.size());
        }
        QDir().mkpath(QDir(out_dir).filePath("icons"));
        for (int size : kIconSizes) {
            const QString path = QDir(out_dir).filePath(QString("icons/erudion-%1.png").arg(size));
            if (!erudion::picgen::RenderIcon(size).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return EXIT_FAILURE;
            }
            std::printf("icons/erudion-%d.png\n", size);
        }
        const QString svg = QDir(out_dir).filePath("icons/erudion.svg");
        QSvgGenerator generator;
        generator.setFileName(svg);
        generator.setSize(QSize(kSvgSize, kSvgSize));
        generator.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
        generator.setTitle("Эрудион");
        {
            QPainter painter;
            if (!painter.begin(&generator)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(svg));
                return EXIT_FAILURE;
            }
            erudion::picgen::DrawIcon(painter, kSvgSize);
        }
        std::printf("icons/erudion.svg\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erudion-picgen: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
