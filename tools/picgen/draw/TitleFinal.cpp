// The title picture (rules of the quiz) and the final picture (a globe held in two hands).
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Texts.h"

namespace erudion::picgen {

using namespace erudion::riddles;

// The layout runs on y: each call to Paragraph returns an amount that is added to it, and a
// further 14 pixels separate one rule from the next. The two closing lines are placed from the
// final y, so they follow the rules down when a text grows. The picture's height is not consulted
// here, so it has to leave room for the sum.
void DrawTitle(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    Line(p, {w / 2, 22}, U8(kTitleGreeting), Sans(34, true), QColor(200, 0, 200), Qt::AlignHCenter);
    qreal y = 88;
    for (std::string_view rule : kTitleRules) {
        y += Paragraph(p, QRectF(40, y, w - 80, 200), U8(rule), Sans(19), Qt::black,
                       Qt::AlignHCenter);
        y += 14;
    }
    y += 6;
    Line(p, {w / 2, y}, U8(kTitleReady), Sans(26, true), Qt::black, Qt::AlignHCenter);
    Line(p, {w / 2, y + 40}, U8(kTitleLuck), Sans(26, true), Qt::black, Qt::AlignHCenter);
}

// Draws in layers from back to front: sea, land, grid, shine, rim. The caller's clip comes back
// with the restore, but the pen and brush set for the rim stay on the painter afterwards.
void DrawGlobe(QPainter& p, QPointF c, qreal r) {
    p.save();
    // The bright centre sits up and to the left, about 0.53 r from the globe's centre. The
    // opposite rim is thus about 1.53 r away, past the gradient's 1.4 r, and takes the darkest
    // colour.
    QRadialGradient sea(c - QPointF(r * 0.35, r * 0.4), r * 1.4);
    sea.setColorAt(0, QColor(120, 190, 255));
    sea.setColorAt(0.6, QColor(30, 110, 210));
    sea.setColorAt(1, QColor(10, 50, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(c, r, r);

    QPainterPath clip;
    clip.addEllipse(c, r, r);
    // Grid lines run right up to the rim, and the clip trims the part of their pen width that
    // would stick out of the disc.
    p.setClipPath(clip);
    // Continents: smooth blobs given in units of the radius.
    const auto blob = [&](std::initializer_list<QPointF> pts) {
        QPainterPath path;
        std::vector<QPointF> v;
        for (QPointF q : pts) v.push_back(c + q * r);
        // The given points are control points; the curve passes through the midpoints between
        // neighbours, where adjoining pieces share a tangent and so leave no corner. With 5
        // points, i = 4 ends midway between v[4] and v[0], and i = 5 bends around v[0] back to the
        // start, closing the outline. At least two points are needed, since v[1] is read here.
        path.moveTo((v[0] + v[1]) / 2);
        for (std::size_t i = 1; i <= v.size(); ++i) {
            const QPointF ctrl = v[i % v.size()];
            const QPointF next = (v[i % v.size()] + v[(i + 1) % v.size()]) / 2;
            path.quadTo(ctrl, next);
        }
        // The gradient spans the whole globe rather than one blob, so the continents share one
        // light direction.
        QLinearGradient land(c - QPointF(r, r), c + QPointF(r, r));
        land.setColorAt(0, QColor(120, 200, 90));
        land.setColorAt(1, QColor(40, 120, 40));
        p.setBrush(land);
        p.drawPath(path);
    };
    blob({{-0.75, -0.55},
          {-0.3, -0.75},
          {0.05, -0.55},
          {-0.1, -0.2},
          {-0.3, 0.05},
          {-0.2, 0.45},
          {-0.35, 0.8},
          {-0.55, 0.35},
          {-0.8, -0.1}});
    blob({{0.2, -0.8}, {0.6, -0.7}, {0.9, -0.35}, {0.75, -0.05}, {0.45, 0.0}, {0.3, -0.3}});
    blob({{0.35, 0.15}, {0.7, 0.2}, {0.75, 0.55}, {0.45, 0.75}, {0.25, 0.5}});
    // Meridians and parallels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    // Ellipses of full height but reduced width meet at both poles and look like meridians seen
    // from the side.
    for (qreal k : {0.35, 0.7}) p.drawEllipse(c, r * k, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    for (qreal lat : {-0.6, -0.3, 0.0, 0.3, 0.6}) {
        // Half the chord of the circle at that height: for lat = 0.6 it is sqrt(1 - 0.36) = 0.8 of
        // the radius.
        const qreal half = r * std::sqrt(1 - lat * lat);
        p.drawLine(QPointF(c.x() - half, c.y() + lat * r), QPointF(c.x() + half, c.y() + lat * r));
    }
    // Shine.
    QRadialGradient shine(c - QPointF(r * 0.45, r * 0.5), r * 0.5);
    // Both stops are white and just the alpha falls to zero, so filling the whole disc changes
    // nothing beyond the spot.
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(c, r, r);
    p.restore();
    // The rim is stroked after the restore because the clip would cut away the outer half of its 2
    // pixel pen.
    p.setPen(QPen(QColor(10, 40, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

namespace {

// A left hand holding the globe from below on its left side; mirrored for the right hand.
// The palm comes up from the bottom edge, the fingers wrap around the globe's lower left.
void DrawHand(QPainter& p, QPointF c, qreal r, qreal bottom) {
    const QColor skin(240, 196, 160);
    const QPen edge(QColor(150, 95, 65), 2);
    p.save();
    p.setPen(edge);
    QLinearGradient shade(c.x() - r * 1.3, 0, c.x() - r * 0.2, 0);
    shade.setColorAt(0, skin.darker(115));
    shade.setColorAt(1, skin);
    p.setBrush(shade);
    // Forearm and palm under the globe.
    QPainterPath palm;
    palm.moveTo(c.x() - r * 1.05, bottom);
    palm.cubicTo(c.x() - r * 1.0, c.y() + r * 1.15, c.x() - r * 1.0, c.y() + r * 0.75,
                 c.x() - r * 0.9, c.y() + r * 0.55);
    palm.cubicTo(c.x() - r * 0.6, c.y() + r * 0.95, c.x() - r * 0.3, c.y() + r * 1.02,
                 c.x() - r * 0.02, c.y() + r * 1.0);
    palm.cubicTo(c.x() - r * 0.05, c.y() + r * 1.12, c.x() - r * 0.2, c.y() + r * 1.25,
                 c.x() - r * 0.3, bottom);
    palm.closeSubpath();
    p.drawPath(palm);
    // Four fingers curling up around the globe's left side.
    const qreal finger_angles[] = {118, 136, 154, 172};
    // Counting down paints the finger at 172 degrees first, so where neighbours overlap the one
    // nearer the bottom lies on top.
    for (int k = 3; k >= 0; --k) {
        // With y pointing down, 90 degrees is the bottom of the globe and 180 its left side, so
        // 118 to 172 covers the lower left.
        const qreal a = finger_angles[k] * M_PI / 180;
        const QPointF base = c + QPointF(std::cos(a), std::sin(a)) * r * 1.06;
        // Fingers point up along the rim (tangent direction, turning upwards on the left side).
        const QPointF tangent(std::sin(a), -std::cos(a));
        // The comparison adds as 0 or 1, making the two middle fingers 0.29 r long and the outer
        // two 0.26 r.
        const QPointF tip = base + tangent * (r * (0.26 + 0.03 * (k == 1 || k == 2)));
        const QPointF inward = (c - tip) / std::hypot(c.x() - tip.x(), c.y() - tip.y());
        QPainterPath finger;
        finger.moveTo(base);
        finger.quadTo(base + tangent * r * 0.18 + inward * r * 0.02, tip + inward * r * 0.08);
        // Each finger is stroked twice along the same path: the wider dark stroke leaves a 2 pixel
        // outline on either side of the skin stroke. At r = 150 the widths are 26.5 and 22.5.
        p.setPen(QPen(edge.color(), r * 0.15 + 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(finger);
        p.setPen(QPen(skin, r * 0.15, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(finger);
    }
    // Thumb lying on the front of the globe.
    QPainterPath thumb;
    // The thumb starts just outside the rim and ends at about 0.69 r from the centre. It relies on
    // the empty brush set in the finger loop; with a filled brush the open curve would become a
    // patch.
    thumb.moveTo(c.x() - r * 0.55, c.y() + r * 0.9);
    thumb.quadTo(c.x() - r * 0.5, c.y() + r * 0.62, c.x() - r * 0.3, c.y() + r * 0.62);
    p.setPen(QPen(edge.color(), r * 0.16 + 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(thumb);
    p.setPen(QPen(skin, r * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(thumb);
    p.restore();
}

}  // namespace

void DrawFinal(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 252, 235));
    sky.setColorAt(1, QColor(255, 236, 200));
    p.fillRect(QRectF(0, 0, w, size.height()), sky);
    Line(p, {w / 2, 26}, U8(kFinalLine), Sans(28, true), QColor(200, 30, 40), Qt::AlignHCenter);
    const QPointF c(w / 2, 262);
    const qreal r = 150;
    // The globe goes first so that the hands cover its edge.
    DrawGlobe(p, c, r);
    DrawHand(p, c, r, size.height());
    p.save();
    // Together these two calls map x to 2 * c.x() - x, a mirror about the globe's vertical axis: a
    // thumb tip at c.x() - 45 lands at c.x() + 45. Swapping them would throw the hand off the
    // picture.
    p.translate(2 * c.x(), 0);
    p.scale(-1, 1);
    DrawHand(p, c, r, size.height());
    p.restore();
}

void DrawIcon(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A rounded tile in the title's magenta with the final picture's globe on it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 200));
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    // The radius leaves a tenth of the icon's size between globe and tile edge. Pen widths in
    // DrawGlobe are fixed in pixels, so its lines look heavier in small icons.
    DrawGlobe(p, QPointF(s / 2, s / 2), s * 0.36);
}

QImage RenderIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the corners outside the rounded tile are never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawIcon(p, size);
    return image;
}

}  // namespace erudion::picgen
