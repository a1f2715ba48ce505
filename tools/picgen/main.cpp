// Renders the 22 pictures of the quiz and writes them as JPEG files, and the program's icon
// at 48, 128 and 256 pixels as PNG files in icons/.
//   erudion-picgen [output folder]     (default: the repository's assets/ folder)
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "media/JpegWriter.h"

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
        for (int size : {48, 128, 256}) {
            const QString path = QDir(out_dir).filePath(QString("icons/erudion-%1.png").arg(size));
            if (!erudion::picgen::RenderIcon(size).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return EXIT_FAILURE;
            }
            std::printf("icons/erudion-%d.png\n", size);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erudion-picgen: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
