#pragma once
// The 22 pictures: file name, size, JPEG kind and how each is drawn.
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "media/JpegWriter.h"

namespace erudion::picgen {

struct Picture {
    std::string file;  // "title.jpg", "stage01.jpg", ...
    int width;
    int height;
    JpegKind kind;
    void (*draw)(QPainter&, const QSize&);
};

const std::vector<Picture>& AllPictures();

// Draws a picture on a white ground at its exact size.
QImage Render(const Picture& picture);

// Finds a picture by file name; throws when there is none.
const Picture& PictureNamed(const std::string& file);

// Drawing functions, one per picture.
void DrawTitle(QPainter&, const QSize&);
void DrawFinal(QPainter&, const QSize&);
void DrawStage01(QPainter&, const QSize&);
void DrawStage02(QPainter&, const QSize&);
void DrawStage03(QPainter&, const QSize&);
void DrawStage04(QPainter&, const QSize&);
void DrawStage05(QPainter&, const QSize&);
void DrawStage06(QPainter&, const QSize&);
void DrawStage07(QPainter&, const QSize&);
void DrawStage08(QPainter&, const QSize&);
void DrawStage09(QPainter&, const QSize&);
void DrawStage10(QPainter&, const QSize&);
void DrawStage11(QPainter&, const QSize&);
void DrawStage12(QPainter&, const QSize&);
void DrawStage13(QPainter&, const QSize&);
void DrawStage14(QPainter&, const QSize&);
void DrawStage15(QPainter&, const QSize&);
void DrawStage16(QPainter&, const QSize&);
void DrawStage17(QPainter&, const QSize&);
void DrawStage18(QPainter&, const QSize&);
void DrawStage19(QPainter&, const QSize&);
void DrawStage20(QPainter&, const QSize&);

// The final picture's globe, centred at c with radius r.
void DrawGlobe(QPainter& p, QPointF c, qreal r);
// The program's icon on a size x size square, the ground outside the tile left as it is.
void DrawIcon(QPainter& p, int size);
// The program's icon, size x size pixels with a transparent ground.
QImage RenderIcon(int size);

// Stage 15's scene before it is cut into strips, and where the strips stand on the picture.
QImage RenderStripScene();
inline constexpr int kStripWidth = 52;
inline constexpr int kStripGap = 3;
inline constexpr int kStripLeft = 1;
inline constexpr int kStripTop = 44;
inline constexpr int kStripHeight = 400;

}  // namespace erudion::picgen
