// Stages with drawn photographs: 15 (a landscape cut into strips) and 18 (two printers).
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Strips.h"
#include "riddles/Texts.h"

namespace erudion::picgen {

using namespace erudion::riddles;

namespace {

// A small deterministic generator for scattered details.
class Scatter {
  public:
    // The start value fixes the whole sequence, so a scene drawn again gets its details in the
    // same places.
    explicit Scatter(unsigned start) : state_(start) {}
    qreal Next() {  // 0 <= x < 1
        // A linear congruential step; unsigned arithmetic wraps around by definition, so the
        // overflow is intended and well defined.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, which are the least random ones in such a generator, and divides
        // the other 24 by 2^24, so the result stays below 1. A state of 0x80000000 gives 0.5.
        return static_cast<qreal>(state_ >> 8) / static_cast<qreal>(1u << 24);
    }

  private:
    unsigned state_;
};

// Draws a trunk and three tiers of branches standing on `base`, with every size a fraction of the
// height `h`.
void FirTree(QPainter& p, qreal x, qreal base, qreal h, QColor color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 30));
    p.drawRect(QRectF(x - h * 0.04, base - h * 0.15, h * 0.08, h * 0.15));
    for (int k = 0; k < 3; ++k) {
        // The tiers overlap and widen downwards. For h = 100 they span heights 100 to 48, 78 to 30
        // and 56 to 12 above the base, with half widths 18, 25 and 32; the later, lower tier
        // covers the foot of the one above.
        const qreal top = base - h + k * h * 0.22;
        const qreal bottom = base - h * 0.12 - (2 - k) * h * 0.18;
        const qreal half = h * (0.18 + 0.07 * k);
        // Runs across the tier, dark on the left and light on the right, and is made anew because
        // the tiers differ in width.
        QLinearGradient g(x - half, 0, x + half, 0);
        g.setColorAt(0, color.darker(130));
        g.setColorAt(1, color.lighter(115));
        p.setBrush(g);
        p.drawPolygon(
            QPolygonF({QPointF(x, top), QPointF(x + half, bottom), QPointF(x - half, bottom)}));
    }
    p.restore();
}

// Draws a trunk and a crown of three overlapping ellipses. The trunk stays 10 pixels wide whatever
// the height, while the other sizes scale with h.
void LeafTree(QPainter& p, qreal x, qreal base, qreal h) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 35));
    p.drawRect(QRectF(x - 5, base - h * 0.45, 10, h * 0.45));
    // One gradient in painter coordinates serves the three ellipses, so the light spot at the
    // upper left runs through them as a single crown.
    QRadialGradient g(QPointF(x - h * 0.1, base - h * 0.75), h * 0.45);
    g.setColorAt(0, QColor(140, 200, 90));
    g.setColorAt(1, QColor(50, 120, 40));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, base - h * 0.68), h * 0.3, h * 0.32);
    p.drawEllipse(QPointF(x - h * 0.2, base - h * 0.55), h * 0.2, h * 0.18);
    p.drawEllipse(QPointF(x + h * 0.2, base - h * 0.58), h * 0.2, h * 0.2);
    p.restore();
}

}  // namespace

// Paints the landscape from back to front, so the order of the blocks decides what hides what.
// Many coordinates are fixed numbers, with 676 as the right edge of the mountains, hills and
// flowers; changing the strip sizes means adapting them too.
QImage RenderStripScene() {
    const int w = kStripWidth * kStripCount;
    const int h = kStripHeight;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky with a warm glow around the sun.
    QLinearGradient sky(0, 0, 0, 230);
    sky.setColorAt(0, QColor(40, 100, 190));
    sky.setColorAt(1, QColor(190, 220, 245));
    // Covers the full image, whose pixels are undefined until now. Below y 230 the gradient simply
    // continues in its end colour.
    p.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient glow(QPointF(110, 70), 360);
    glow.setColorAt(0, QColor(255, 240, 180, 200));
    // The same yellow with zero opacity, so the glow fades out without shifting towards another
    // colour.
    glow.setColorAt(1, QColor(255, 240, 180, 0));
    p.fillRect(QRectF(0, 0, w, 240), glow);
    // Sun and rays.
    p.setPen(QPen(QColor(255, 210, 60), 3));
    // Twelve rays, 30 degrees apart, from 42 to 62 pixels off the centre; the disc of radius 34
    // leaves a gap of 8.
    for (int k = 0; k < 12; ++k) {
        const qreal a = k * M_PI / 6;
        p.drawLine(QPointF(110 + std::cos(a) * 42, 70 + std::sin(a) * 42),
                   QPointF(110 + std::cos(a) * 62, 70 + std::sin(a) * 62));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 70));
    p.drawEllipse(QPointF(110, 70), 34, 34);
    // Clouds.
    p.setBrush(QColor(255, 255, 255, 230));
    // Every cloud is four overlapping ellipses at fixed offsets from its centre.
    for (const QPointF c : {QPointF(300, 55), QPointF(520, 90), QPointF(640, 40)}) {
        p.drawEllipse(c, 46, 20);
        p.drawEllipse(c + QPointF(-30, 6), 30, 16);
        p.drawEllipse(c + QPointF(28, 8), 34, 16);
        p.drawEllipse(c + QPointF(4, -14), 26, 18);
    }
    // Birds.
    p.setPen(QPen(QColor(40, 40, 50), 2));
    p.setBrush(Qt::NoBrush);
    for (const QPointF b :
         {QPointF(210, 40), QPointF(240, 58), QPointF(420, 30), QPointF(445, 44)}) {
        // Two shallow curves that meet at b, with the wing tips 9 pixels to either side and 3
        // higher.
        QPainterPath bird;
        bird.moveTo(b + QPointF(-9, -3));
        bird.quadTo(b + QPointF(-4, -6), b);
        bird.quadTo(b + QPointF(4, -6), b + QPointF(9, -3));
        p.drawPath(bird);
    }
    // Mountains with snow.
    const QPointF peaks[] = {{0, 200},   {60, 150},  {120, 185}, {190, 110}, {250, 170}, {330, 95},
                             {400, 160}, {470, 120}, {540, 175}, {600, 130}, {676, 180}};
    // The ridge is closed along y 240, so the points in `peaks` must run from left to right.
    QPolygonF range;
    range << QPointF(0, 240);
    for (QPointF q : peaks) range << q;
    range << QPointF(w, 240);
    QLinearGradient rock(0, 90, 0, 240);
    rock.setColorAt(0, QColor(120, 125, 150));
    rock.setColorAt(1, QColor(80, 95, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(rock);
    p.drawPolygon(range);
    p.setBrush(QColor(250, 250, 255));
    // Leaves out the first and last of the 11 points, since a cap needs a neighbour on both sides.
    for (int i = 1; i + 1 < 11; ++i) {
        const QPointF top = peaks[i];
        // Smaller y is higher, so this skips the valleys and the low peak at y 150; the peaks at
        // 110, 95, 120 and 130 get snow.
        if (top.y() > 140) continue;
        const QPointF l = peaks[i - 1];
        const QPointF r = peaks[i + 1];
        // The snow reaches 28% of the way to the neighbouring points. From (190, 110) towards
        // (250, 170) that ends at (206.8, 126.8).
        const qreal k = 0.28;
        // The two inner points, nudged by a few pixels, give the snow a jagged lower edge.
        p.drawPolygon(
            QPolygonF({top, top + (r - top) * k, top + (r - top) * k * 0.6 + QPointF(-6, 6),
                       top + (l - top) * k * 0.5 + QPointF(4, 8), top + (l - top) * k}));
    }
    // Hills.
    QPainterPath hills;
    hills.moveTo(0, 250);
    hills.cubicTo(120, 200, 220, 260, 330, 225);
    hills.cubicTo(440, 190, 560, 250, 676, 215);
    // Takes the outline down to the bottom corners, so the grass fills everything below the hill
    // line.
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    QLinearGradient grass(0, 200, 0, h);
    grass.setColorAt(0, QColor(120, 180, 70));
    grass.setColorAt(1, QColor(60, 130, 40));
    p.setBrush(grass);
    p.drawPath(hills);
    // Lake with a boat.
    QLinearGradient water(0, 260, 0, 330);
    water.setColorAt(0, QColor(70, 140, 210));
    water.setColorAt(1, QColor(30, 90, 170));
    p.setBrush(water);
    p.drawEllipse(QRectF(440, 258, 220, 70));
    p.setPen(QPen(QColor(200, 230, 255), 2));
    // Five short ripples whose heights alternate between y 280 and 294. They come before the boat,
    // which covers those behind it.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(470 + i * 36, 280 + (i % 2) * 14),
                   QPointF(492 + i * 36, 280 + (i % 2) * 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 60, 30));
    p.drawPolygon(
        QPolygonF({QPointF(530, 288), QPointF(590, 288), QPointF(580, 300), QPointF(540, 300)}));
    p.setBrush(QColor(250, 250, 250));
    // The white sail starts at x 560 and the red one ends at 556; the 4 pixel gap between them
    // stands for the mast.
    p.drawPolygon(QPolygonF({QPointF(560, 250), QPointF(560, 285), QPointF(585, 285)}));
    p.setBrush(QColor(230, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(556, 256), QPointF(556, 285), QPointF(536, 285)}));
    // Road in perspective with a dashed middle line.
    QPainterPath road;
    road.moveTo(250, h);
    // The edges close in from 220 pixels apart at the bottom (250 to 470) to 12 at y 236 (352 to
    // 364), which gives the depth.
    road.cubicTo(300, 340, 340, 280, 352, 236);
    road.lineTo(364, 236);
    road.cubicTo(380, 290, 430, 340, 470, h);
    road.closeSubpath();
    p.setBrush(QColor(120, 115, 110));
    p.drawPath(road);
    p.setPen(QPen(QColor(250, 250, 240), 3, Qt::DashLine));
    QPainterPath middle;
    // Starts at 360, halfway between the road's lower corners, and ends at 358, halfway between
    // the upper ones. If the road moves, these must follow.
    middle.moveTo(360, h);
    middle.cubicTo(352, 330, 356, 280, 358, 238);
    p.setBrush(Qt::NoBrush);
    p.drawPath(middle);
    // House with a red roof, windows, door and smoke.
    p.setPen(QPen(QColor(80, 50, 30), 1.5));
    p.setBrush(QColor(240, 220, 170));
    p.drawRect(QRectF(60, 245, 130, 80));
    p.setBrush(QColor(200, 50, 40));
    // The roof juts out 12 pixels on both sides and overlaps the top of the wall by 3, so no gap
    // shows.
    p.drawPolygon(QPolygonF({QPointF(48, 248), QPointF(125, 195), QPointF(202, 248)}));
    p.setBrush(QColor(120, 70, 40));
    // Drawn after the roof, so its lower part stands on the slope while its top rises above it.
    p.drawRect(QRectF(150, 205, 16, 30));
    p.setBrush(QColor(120, 180, 230));
    p.drawRect(QRectF(74, 262, 30, 26));
    p.drawRect(QRectF(146, 262, 30, 26));
    p.setBrush(QColor(130, 80, 40));
    p.drawRect(QRectF(112, 275, 24, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 230, 235, 200));
    // The puffs drift up to the right and grow, from 9 x 7 radii at (162, 190) to 18 x 13 at (204,
    // 142).
    for (int k = 0; k < 4; ++k)
        p.drawEllipse(QPointF(162 + k * 14, 190 - k * 16), 9 + k * 3, 7 + k * 2);
    // Trees.
    LeafTree(p, 230, 300, 110);
    // A larger base value stands lower in the picture and so looks nearer; the small tree at base
    // 270 reads as distant, the tall one at 360 as close.
    FirTree(p, 30, 330, 120, QColor(40, 110, 60));
    FirTree(p, 420, 270, 70, QColor(40, 110, 60));
    FirTree(p, 620, 360, 130, QColor(30, 100, 50));
    FirTree(p, 665, 330, 90, QColor(50, 120, 60));
    // Fence in the foreground.
    p.setPen(QPen(QColor(120, 80, 40), 4));
    p.drawLine(QPointF(0, 350), QPointF(230, 330));
    p.drawLine(QPointF(0, 368), QPointF(230, 350));
    for (int k = 0; k < 8; ++k) {
        const qreal x = 10 + k * 30;
        // Follows the slope of the upper rail, which falls from y 350 to 330 over 230 pixels, so
        // the posts cross both rails at a steady height.
        const qreal y = 350 - x * 20 / 230;
        p.drawLine(QPointF(x, y - 18), QPointF(x, y + 30));
    }
    // Flowers in the meadow.
    Scatter s(2012);
    p.setPen(Qt::NoPen);
    const QColor petals[] = {QColor(250, 250, 90), QColor(250, 120, 160), QColor(255, 255, 255)};
    for (int i = 0; i < 90; ++i) {
        // x and y are drawn in separate statements, which fixes the order of the two Next calls.
        // An extra call anywhere would move all the flowers after it.
        const qreal x = 480 + s.Next() * 196;
        const qreal y = 335 + s.Next() * 62;
        p.setBrush(petals[i % 3]);
        p.drawEllipse(QPointF(x, y), 3, 3);
    }
    // A second patch at the lower left continues the same sequence, so its places also depend on
    // the 90 flowers before it.
    for (int i = 0; i < 60; ++i) {
        const qreal x = s.Next() * 250;
        const qreal y = 372 + s.Next() * 26;
        p.setBrush(petals[(i + 1) % 3]);
        p.drawEllipse(QPointF(x, y), 3, 3);
    }
    // Finishes painting before the image is handed out.
    p.end();
    return image;
}

// Cuts the landscape into vertical strips and sets them side by side in the order of their labels,
// which mixes up the picture.
void DrawStage15(QPainter& p, const QSize& size) {
    const QImage scene = RenderStripScene();
    // Strip i of the scene carries label kStripLabels[i]; the strips stand sorted by label.
    for (int slot = 0; slot < kStripCount; ++slot) {
        const int label = slot + 1;
        // Looks up which scene strip has this label. With labels 3, 1, 2 the first slot takes
        // scene strip 1. The search has no end test, so kStripLabels must contain every number
        // from 1 to kStripCount.
        int source = 0;
        while (kStripLabels[source] != label) ++source;
        // The gap between strips widens the row, so slot positions differ from positions in the
        // scene.
        const qreal x = kStripLeft + slot * (kStripWidth + kStripGap);
        p.drawImage(QPointF(x, kStripTop),
                    scene.copy(source * kStripWidth, 0, kStripWidth, kStripHeight));
        Line(p, {x + kStripWidth / 2.0, 8}, QString::number(label), Sans(24, true),
             QColor(20, 20, 20), Qt::AlignHCenter);
    }
    const qreal rule_top = RuleAtBottom(p, size, U8(kStripsRule), 4, 16);
    Paragraph(p, QRectF(8, kStripTop + kStripHeight + 4, size.width() - 16, rule_top),
              U8(kStripsTask), Sans(16), Qt::black);
}

// ---- Stage 18 --------------------------------------------------------------------------

namespace {

// Draws a sheet with lines standing for text and, if asked, a coloured picture at the top left. It
// restores the painter, so callers can use it in the middle of their own drawing.
void PrintedSheet(QPainter& p, const QRectF& r, bool with_photo) {
    p.save();
    p.setPen(QPen(QColor(190, 190, 190), 1));
    p.setBrush(QColor(253, 253, 253));
    p.drawRect(r);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    qreal y = r.top() + 8;
    if (with_photo) {
        QLinearGradient g(r.left(), r.top(), r.right(), r.top() + r.height() * 0.4);
        g.setColorAt(0, QColor(90, 160, 230));
        g.setColorAt(1, QColor(250, 170, 70));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(r.left() + 8, y, r.width() * 0.45, r.height() * 0.4));
        // The picture is drawn without an outline, so the pen for the text lines has to be set
        // again.
        p.setPen(QPen(QColor(90, 90, 90), 2));
        for (int i = 0; i < 4; ++i) {
            const qreal ly = y + 6 + i * 9;
            p.drawLine(QPointF(r.left() + r.width() * 0.5 + 10, ly), QPointF(r.right() - 8, ly));
        }
        // Moves the full-width lines below the picture, which takes 40% of the sheet's height.
        y += r.height() * 0.4 + 10;
    }
    while (y < r.bottom() - 8) {
        // Shortens the lines by 0 to 30 pixels for a ragged right margin. The amount depends on y
        // alone, so it repeats on every run: y 100 gives 700 mod 30 = 10.
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8 - std::fmod(y * 7, 30), y));
        y += 9;
    }
    p.restore();
}

// Draws a shadow 5 pixels to the lower right. It has to come before the photo and its clipping, as
// part of it lies outside `r`. The pen and brush it sets stay set.
void PhotoFrame(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(r.translated(5, 5));
}

// Draws a printer on a desk. Its parts are placed from the middle of `r` and the desk's edge in
// fixed pixels, so a smaller frame cuts the printer off rather than shrinking it.
void InkjetPhoto(QPainter& p, const QRectF& r) {
    PhotoFrame(p, r);
    p.save();
    // Keeps parts that reach past the frame from spilling over the rest of the picture.
    p.setClipRect(r);
    QLinearGradient wall(r.topLeft(), r.bottomLeft());
    wall.setColorAt(0, QColor(238, 228, 210));
    wall.setColorAt(1, QColor(210, 196, 175));
    p.fillRect(r, wall);
    // Wooden desk.
    const qreal desk = r.top() + r.height() * 0.68;
    QLinearGradient wood(0, desk, 0, r.bottom());
    wood.setColorAt(0, QColor(170, 115, 65));
    wood.setColorAt(1, QColor(120, 75, 40));
    p.fillRect(QRectF(r.left(), desk, r.width(), r.bottom() - desk), wood);
    p.setPen(QPen(QColor(140, 90, 50), 1));
    // The spacing is 22 pixels on the left and 20 on the right, so the grain lines are not quite
    // parallel.
    for (int i = 1; i < 6; ++i)
        p.drawLine(QPointF(r.left(), desk + i * 22), QPointF(r.right(), desk + i * 20 + 6));
    const qreal cx = r.center().x();
    // Paper standing in the rear feeder.
    p.setPen(QPen(QColor(180, 180, 180), 1));
    p.setBrush(QColor(250, 250, 250));
    // Drawn before the support and the body, which hide its lower end, so the paper seems to stand
    // inside the printer.
    p.drawPolygon(QPolygonF({QPointF(cx - 95, desk - 105), QPointF(cx + 95, desk - 105),
                             QPointF(cx + 110, desk - 200), QPointF(cx - 80, desk - 200)}));
    p.setBrush(QColor(70, 70, 75));
    p.drawPolygon(QPolygonF({QPointF(cx - 105, desk - 100), QPointF(cx + 105, desk - 100),
                             QPointF(cx + 112, desk - 150), QPointF(cx - 98, desk - 150)}));
    // Body.
    QLinearGradient body(0, desk - 110, 0, desk);
    body.setColorAt(0, QColor(95, 98, 108));
    body.setColorAt(1, QColor(45, 47, 55));
    p.setPen(QPen(QColor(30, 30, 35), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(cx - 150, desk - 110, 300, 104), 16, 16);
    // Lid line and output slot.
    p.setPen(QPen(QColor(140, 140, 150), 1.5));
    p.drawLine(QPointF(cx - 140, desk - 80), QPointF(cx + 140, desk - 80));
    p.setBrush(QColor(20, 20, 22));
    p.drawRoundedRect(QRectF(cx - 110, desk - 52, 220, 12), 4, 4);
    // Printed sheet on the output tray.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 62, 70));
    // Wider in front (260) than at the slot (224), so the tray seems to come towards the viewer.
    p.drawPolygon(QPolygonF({QPointF(cx - 112, desk - 42), QPointF(cx + 112, desk - 42),
                             QPointF(cx + 130, desk + 8), QPointF(cx - 130, desk + 8)}));
    p.save();
    p.translate(cx, desk - 44);
    // Squeezes the 95 pixel sheet to about 52, so it looks as if it lies flat and ends at the
    // front edge of the tray.
    p.scale(1, 0.55);
    PrintedSheet(p, QRectF(-95, 0, 190, 95), true);
    // Drops the squeeze, which would otherwise flatten the buttons as well.
    p.restore();
    // Buttons and a green light.
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(QPointF(cx + 118, desk - 95), 6, 6);
    p.drawEllipse(QPointF(cx + 100, desk - 95), 6, 6);
    p.setBrush(QColor(90, 240, 110));
    p.drawEllipse(QPointF(cx + 80, desk - 95), 3.5, 3.5);
    // Shine.
    QLinearGradient shine(0, desk - 110, 0, desk - 80);
    // A white veil fading from opacity 70 to 0 over 30 pixels; it comes last so that it lies on
    // top of the body and the buttons.
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(cx - 146, desk - 108, 292, 26), 12, 12);
    p.restore();
}

// Draws an upright printer on a floor. Nearly all its parts are placed from the edges of `box`, so
// changing that rectangle moves them together.
void LaserPhoto(QPainter& p, const QRectF& r) {
    PhotoFrame(p, r);
    p.save();
    p.setClipRect(r);
    QLinearGradient wall(r.topLeft(), r.bottomLeft());
    wall.setColorAt(0, QColor(205, 215, 228));
    wall.setColorAt(1, QColor(170, 182, 198));
    p.fillRect(r, wall);
    const qreal floor = r.top() + r.height() * 0.82;
    p.fillRect(QRectF(r.left(), floor, r.width(), r.bottom() - floor), QColor(150, 150, 155));
    const qreal cx = r.center().x();
    const QRectF box(cx - 115, floor - 250, 230, 244);
    QLinearGradient body(box.left(), 0, box.right(), 0);
    body.setColorAt(0, QColor(225, 225, 228));
    // The brightest point lies right of the middle, which makes the front look slightly rounded.
    body.setColorAt(0.7, QColor(245, 245, 247));
    body.setColorAt(1, QColor(200, 200, 205));
    p.setPen(QPen(QColor(120, 120, 125), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(box, 10, 10);
    // Top output bin with a printed page.
    p.setBrush(QColor(70, 72, 78));
    p.drawRoundedRect(QRectF(box.left() + 20, box.top() + 12, 150, 40), 6, 6);
    p.save();
    p.translate(box.left() + 40, box.top() + 16);
    // Flattens the 100 pixel page to 32, so it fits the 40 pixel bin with 4 to spare above and
    // below.
    p.scale(1, 0.32);
    PrintedSheet(p, QRectF(0, 0, 110, 100), false);
    p.restore();
    // Control panel with a small screen.
    p.setBrush(QColor(50, 52, 58));
    p.drawRoundedRect(QRectF(box.right() - 52, box.top() + 14, 40, 60), 4, 4);
    p.setBrush(QColor(140, 200, 160));
    p.drawRect(QRectF(box.right() - 46, box.top() + 20, 28, 16));
    p.setBrush(QColor(210, 210, 210));
    p.drawEllipse(QPointF(box.right() - 38, box.top() + 52), 4, 4);
    p.drawEllipse(QPointF(box.right() - 26, box.top() + 52), 4, 4);
    p.setBrush(QColor(90, 200, 110));
    p.drawEllipse(QPointF(box.right() - 32, box.top() + 64), 3, 3);
    // Front panel seam and toner door.
    p.setPen(QPen(QColor(150, 150, 155), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(box.left() + 8, box.top() + 92), QPointF(box.right() - 8, box.top() + 92));
    p.setBrush(QColor(185, 185, 190));
    p.drawRoundedRect(QRectF(box.left() + 70, box.top() + 104, box.width() - 140, 10), 4, 4);
    // Paper cassette at the bottom with paper visible.
    p.setPen(QPen(QColor(110, 110, 115), 1.5));
    p.setBrush(QColor(215, 215, 220));
    p.drawRect(QRectF(box.left() + 10, box.bottom() - 86, box.width() - 20, 70));
    p.setBrush(QColor(60, 60, 65));
    // This handle is placed from `cx`, not from the box's sides; it is centred as long as the box
    // is.
    p.drawRoundedRect(QRectF(cx - 30, box.bottom() - 66, 60, 12), 5, 5);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(QRectF(box.left() + 20, box.bottom() - 40, box.width() - 40, 16));
    // Four lines, 3 pixels apart within the 16 pixel strip, suggest the edges of stacked paper.
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(box.left() + 20, box.bottom() - 36 + i * 3),
                   QPointF(box.right() - 20, box.bottom() - 36 + i * 3));
    }
    // Side vents.
    p.setPen(QPen(QColor(160, 160, 165), 2));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(box.left() + 20, box.top() + 140 + i * 8),
                   QPointF(box.left() + 60, box.top() + 140 + i * 8));
    // A printed sheet coming out into the top bin.
    p.save();
    p.translate(box.left() + 52, box.top() - 46);
    // Turning after the shift rotates the sheet about its own corner, slightly counterclockwise;
    // in the other order the position would turn as well.
    p.rotate(-4);
    // Starts 46 pixels above the printer and is 70 high, so its lower part overlaps the bin. It
    // comes last to lie on top.
    PrintedSheet(p, QRectF(0, 0, 100, 70), true);
    p.restore();
    p.restore();
}

}  // namespace

void DrawStage18(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const qreal rule_top = RuleAtBottom(p, size, U8(kDevicesRule), 8, 18);
    const qreal task_top = rule_top - 40;
    Line(p, {w / 2, task_top}, U8(kDevicesTask), Sans(22, true), Qt::black, Qt::AlignHCenter);
    // The photos start at y 10, so they end 12 pixels above the question, which leaves room for
    // the 5 pixel shadows.
    const qreal photo_h = task_top - 22;
    InkjetPhoto(p, QRectF(10, 10, w / 2 - 20, photo_h));
    // For a width of 700 the left photo spans x 10 to 340 and this one 355 to 685.
    LaserPhoto(p, QRectF(w / 2 + 5, 10, w / 2 - 20, photo_h));
}

}  // namespace erudion::picgen
