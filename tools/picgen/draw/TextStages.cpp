// Stages whose riddles are given in words and drawings: 1 (rebus), 3 and 4 (questions),
// 7 (menus of an office program), 14 (tools of a drawing program) and 20 (a formula).
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Texts.h"

namespace erudion::picgen {

using namespace erudion::riddles;

namespace {

// Paints the riddle pictures of six stages through a caller's QPainter, mostly from primitive
// shapes at literal pixel positions, with riddle texts from the k-constants. Each stage function
// has the rule text put at the bottom by RuleAtBottom, and all but stage 1 use the y it returns as
// the lower limit for the rest, so that call must come before anything sized from the room left.
// The picture helpers wrap their pen, brush, font and transform changes in save and restore, while
// the stage functions set pen and brush directly and may leave them changed. Later shapes cover
// earlier ones, so the drawing order matters throughout.
void Comma(QPainter& p, QPointF at) { Line(p, at, QStringLiteral(","), Sans(90, true), Qt::black); }

// Scales the curve and the grid with r, while margins, arrow heads and line widths stay in fixed
// pixels. A much smaller r would therefore be mostly margin.
void ChartPicture(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(215, 215, 215), 1));
    // Only the four inner fifths get a line, since the frame already marks the edges. For the
    // stage 1 rectangle (top 70, height 160) they fall at y = 102, 134, 166 and 198, above the
    // axis at 214.
    for (int i = 1; i < 5; ++i) {
        const qreal y = r.top() + r.height() * i / 5;
        p.drawLine(QPointF(r.left() + 22, y), QPointF(r.right() - 8, y));
    }
    const QPointF o(r.left() + 22, r.bottom() - 16);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(o, QPointF(o.x(), r.top() + 8));
    p.drawLine(o, QPointF(r.right() - 8, o.y()));
    p.setBrush(Qt::black);
    // The arrow tips reach past the axis ends and their bases overlap the lines: the vertical axis
    // stops at top + 8, inside a head running from top + 2 to top + 14, so the blunt end of the
    // thick line is hidden.
    p.drawPolygon(QPolygonF({QPointF(o.x(), r.top() + 2), QPointF(o.x() - 6, r.top() + 14),
                             QPointF(o.x() + 6, r.top() + 14)}));
    p.drawPolygon(QPolygonF({QPointF(r.right() - 2, o.y()), QPointF(r.right() - 14, o.y() - 6),
                             QPointF(r.right() - 14, o.y() + 6)}));
    const qreal xs[] = {0.0, 0.18, 0.36, 0.54, 0.72, 0.9};
    const qreal ys[] = {0.2, 0.45, 0.35, 0.65, 0.55, 0.85};
    QPolygonF line;
    // Plot width and height stop 16 pixels short of the right and top edges, which leaves space
    // for the arrow heads.
    const qreal w = r.right() - 16 - o.x();
    const qreal h = o.y() - r.top() - 16;
    // xs and ys are fractions of the plot area, and y is subtracted because it grows downwards on
    // the painter. With r = (60, 70, 210, 160) the origin is (82, 214), w is 172 and h is 128, so
    // the first point lands at (88, 188.4) and the last at (242.8, 105.2). The count 6 must match
    // both arrays.
    for (int i = 0; i < 6; ++i) line << QPointF(o.x() + 6 + xs[i] * w, o.y() - ys[i] * h);
    p.setPen(QPen(QColor(210, 30, 30), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    p.setBrush(QColor(210, 30, 30));
    for (QPointF q : line) p.drawEllipse(q, 4, 4);
    p.restore();
}

// Width sets the radius of the root, height sets the leaf length and the vertical position.
// Nothing is clipped to r: at 150 × 190 the radius is 54 and the tail ends 94.5 below a centre
// that lies 117.8 down, about 22 pixels under the rectangle. Leave space around it when moving it.
void TurnipPicture(QPainter& p, const QRectF& r) {
    p.save();
    const QPointF c(r.center().x(), r.top() + r.height() * 0.62);
    const qreal rad = r.width() * 0.36;
    // Leaves.
    p.setPen(QPen(QColor(30, 100, 30), 2));
    p.setBrush(QColor(70, 170, 60));
    // The five leaves fan out at -44, -22, 0, 22 and 44 degrees around a pivot just inside the top
    // of the root. They are painted before the body so that it covers their bases. Each turn needs
    // its own save and restore, because translate and rotate would otherwise add up from leaf to
    // leaf.
    for (int i = -2; i <= 2; ++i) {
        p.save();
        p.translate(c.x(), c.y() - rad * 0.85);
        p.rotate(i * 22);
        p.drawEllipse(QRectF(-10, -r.height() * 0.42, 20, r.height() * 0.42));
        p.restore();
    }
    // Root body: round with a thin tail.
    QPainterPath body;
    body.moveTo(c.x(), c.y() - rad);
    // The outline runs down the right side to 3 pixels beside the centre line, through the tail
    // tip, and back up a mirrored left side to the starting point. To keep the root symmetrical,
    // change the offsets of both curves together.
    body.cubicTo(c.x() + rad * 1.45, c.y() - rad, c.x() + rad * 1.1, c.y() + rad * 0.8, c.x() + 3,
                 c.y() + rad * 1.35);
    body.lineTo(c.x(), c.y() + rad * 1.75);
    body.lineTo(c.x() - 3, c.y() + rad * 1.35);
    body.cubicTo(c.x() - rad * 1.1, c.y() + rad * 0.8, c.x() - rad * 1.45, c.y() - rad, c.x(),
                 c.y() - rad);
    // Gradient points are in the painter's coordinates, not relative to the path, so they are
    // computed from the same centre as the body. Below c.y() + rad the last colour simply
    // continues down the tail.
    QLinearGradient g(c.x(), c.y() - rad, c.x(), c.y() + rad);
    g.setColorAt(0, QColor(250, 220, 60));
    g.setColorAt(1, QColor(240, 180, 20));
    p.setPen(QPen(QColor(150, 100, 0), 2));
    p.setBrush(g);
    p.drawPath(body);
    p.restore();
}

void CakePicture(QPainter& p, const QRectF& r) {
    p.save();
    const qreal cx = r.center().x();
    const qreal w = r.width() * 0.8;
    // The upper 38 percent of r is kept for the candles, whose flames start 58 pixels above the
    // cake whatever its size. They stay inside r only while its height is at least about 153;
    // stage 1 passes 180.
    const qreal top = r.top() + r.height() * 0.38;
    const qreal bottom = r.bottom() - 18;
    // Plate.
    p.setPen(QPen(QColor(140, 140, 160), 2));
    p.setBrush(QColor(230, 230, 245));
    p.drawEllipse(QRectF(cx - w * 0.62, bottom - 10, w * 1.24, 26));
    // Two layers.
    const auto layer = [&](qreal y0, qreal y1, qreal width, QColor color) {
        QPainterPath side;
        side.moveTo(cx - width / 2, y0);
        side.lineTo(cx - width / 2, y1);
        // Qt counts arc angles counter-clockwise from three o'clock, so starting at 180 and
        // sweeping 180 goes from the left side through the bottom to the right. The wall therefore
        // bulges 12 pixels below y1.
        side.arcTo(QRectF(cx - width / 2, y1 - 12, width, 24), 180, 180);
        side.lineTo(cx + width / 2, y0);
        side.closeSubpath();
        p.setPen(QPen(color.darker(150), 2));
        p.setBrush(color);
        p.drawPath(side);
        p.setBrush(QColor(255, 245, 250));
        p.drawEllipse(QRectF(cx - width / 2, y0 - 12, width, 24));
    };
    // The lower layer goes first so that the upper one stands on its icing. The upper layer ends 6
    // pixels above the lower layer's y0, and its 12 pixel bulge brings it 6 pixels below, within
    // the icing ellipse that spans 12 pixels either way.
    layer(top + (bottom - top) * 0.45, bottom, w, QColor(200, 120, 70));
    layer(top, top + (bottom - top) * 0.45 - 6, w * 0.72, QColor(230, 120, 160));
    // Candles.
    for (int i = -1; i <= 1; ++i) {
        // The outer candles stand 0.2 w from the middle, while the upper layer reaches 0.36 w to
        // each side, so all three stay on the icing. Their feet at top - 4 also fall inside the
        // icing ellipse.
        const qreal x = cx + i * w * 0.2;
        p.setPen(QPen(QColor(40, 60, 160), 1.5));
        p.setBrush(QColor(120, 160, 255));
        p.drawRect(QRectF(x - 4, top - 40, 8, 36));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 0));
        p.drawEllipse(QRectF(x - 5, top - 58, 10, 17));
        p.setBrush(QColor(255, 240, 120));
        p.drawEllipse(QRectF(x - 2.5, top - 51, 5, 9));
    }
    p.restore();
}

}  // namespace

// Lays out two rows, one per word, at fixed positions that do not depend on the size; only the
// rule does. In a rebus, commas beside a picture stand for letters to drop from its name, so their
// number and side are part of the puzzle: one after the chart, two after the turnip, one after the
// cake. Moving a picture means moving its commas too.
void DrawStage01(QPainter& p, const QSize& size) {
    Line(p, {20, 14}, U8(kRebusTask), Sans(22, true), QColor(30, 30, 30));
    const QFont big = Sans(76, true);
    const QColor ink(20, 40, 140);
    // First word.
    ChartPicture(p, QRectF(60, 70, 210, 160));
    Comma(p, {274, 46});
    Line(p, {350, 100}, U8(kRebusWord1Letters), big, ink);
    // Second word.
    TurnipPicture(p, QRectF(50, 250, 150, 190));
    Comma(p, {200, 226});
    Comma(p, {232, 226});
    Line(p, {300, 305}, U8(kRebusWord2Letters), big, ink);
    CakePicture(p, QRectF(500, 255, 200, 180));
    Comma(p, {700, 226});
    RuleAtBottom(p, size, U8(kRebusRule));
}

namespace {
// Places the rule first, because the card takes the height that is left: it runs from y = 10 to 10
// pixels above the rule. A longer rule thus shrinks the card, and the question may then need a
// smaller pixel_size, which affects the question only.
void QuestionCard(QPainter& p, const QSize& size, std::string_view question, std::string_view rule,
                  int pixel_size) {
    const qreal rule_top = RuleAtBottom(p, size, U8(rule), 10, 18);
    const QRectF card(10, 10, size.width() - 20, rule_top - 20);
    Panel(p, card, QColor(240, 246, 255));
    Paragraph(p, card.adjusted(24, 20, -24, -16), U8(question), Sans(pixel_size), Qt::black,
              Qt::AlignLeft);
}
}  // namespace

void DrawStage03(QPainter& p, const QSize& size) {
    QuestionCard(p, size, kTrickQuestion, kTrickRule, 23);
}

void DrawStage04(QPainter& p, const QSize& size) {
    QuestionCard(p, size, kGeographyQuestion, kGeographyRule, 21);
}

// ---- Stage 7 ---------------------------------------------------------------------------

namespace {

// A generic ribbon button: a simple coloured pictogram above a caption.
void RibbonButton(QPainter& p, QRectF r, const QString& caption, int icon) {
    // The saved state spans the pictogram only. The caption is drawn after the restore, so font
    // and pen changes made for one icon do not leak into it or into the next button.
    p.save();
    // The icon box is 32 × 28 and ends 32 pixels below the button top, just above the caption that
    // starts at 34. All pictograms use offsets within this box.
    const QRectF ic(r.center().x() - 16, r.top() + 4, 32, 28);
    p.setPen(QPen(QColor(70, 80, 100), 1.5));
    // The numbers are the ones paired with the captions in DrawStage07, so both places must change
    // together. Cases that set no pen rely on the thin grey one above, and an unknown number gives
    // a button with a caption alone.
    switch (icon) {
        case 0:  // page
            p.setBrush(Qt::white);
            p.drawRect(ic.adjusted(6, 0, -6, 0));
            for (int i = 1; i < 4; ++i)
                p.drawLine(QPointF(ic.left() + 10, ic.top() + i * 6),
                           QPointF(ic.right() - 10, ic.top() + i * 6));
            break;
        case 1:  // table
            p.setBrush(Qt::white);
            p.drawRect(ic.adjusted(2, 2, -2, -2));
            p.drawLine(QPointF(ic.left() + 2, ic.center().y()),
                       QPointF(ic.right() - 2, ic.center().y()));
            p.drawLine(QPointF(ic.center().x(), ic.top() + 2),
                       QPointF(ic.center().x(), ic.bottom() - 2));
            // The header band is filled after the grid lines so that it covers the top end of the
            // vertical one.
            p.setBrush(QColor(90, 140, 220));
            p.drawRect(QRectF(ic.left() + 2, ic.top() + 2, ic.width() - 4, 7));
            break;
        case 2:  // picture
            p.setBrush(QColor(200, 230, 255));
            p.drawRect(ic.adjusted(2, 2, -2, -2));
            p.setBrush(QColor(80, 170, 80));
            p.drawPolygon(QPolygonF({ic.bottomLeft() + QPointF(3, -3), ic.center() + QPointF(-3, 0),
                                     ic.bottomRight() + QPointF(-3, -3)}));
            p.setBrush(QColor(255, 200, 0));
            p.drawEllipse(QPointF(ic.right() - 9, ic.top() + 9), 4, 4);
            break;
        case 3:  // shapes
            p.setBrush(QColor(240, 150, 60));
            p.drawEllipse(QRectF(ic.left() + 2, ic.top() + 2, 16, 16));
            p.setBrush(QColor(90, 140, 220));
            p.drawRect(QRectF(ic.left() + 13, ic.top() + 11, 17, 15));
            break;
        case 4:  // chart
            // The three bars share one baseline at 27 pixels: 14 + 13, 4 + 23 and 10 + 17.
            // Changing a bar's height means changing its top by the same amount.
            p.setBrush(QColor(90, 140, 220));
            p.drawRect(QRectF(ic.left() + 3, ic.top() + 14, 7, 13));
            p.setBrush(QColor(220, 90, 70));
            p.drawRect(QRectF(ic.left() + 12, ic.top() + 4, 7, 23));
            p.setBrush(QColor(100, 180, 90));
            p.drawRect(QRectF(ic.left() + 21, ic.top() + 10, 7, 17));
            break;
        case 5:  // link
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(40, 90, 200), 3));
            // The two links overlap by 5 pixels (1 to 18 and 13 to 30). Without a fill both
            // outlines stay visible, which makes them look joined.
            p.drawRoundedRect(QRectF(ic.left() + 1, ic.top() + 9, 17, 10), 5, 5);
            p.drawRoundedRect(QRectF(ic.left() + 13, ic.top() + 9, 17, 10), 5, 5);
            break;
        case 6:  // header
            p.setBrush(Qt::white);
            p.drawRect(ic.adjusted(6, 0, -6, 0));
            p.setBrush(QColor(90, 140, 220));
            p.drawRect(QRectF(ic.left() + 6, ic.top(), ic.width() - 12, 7));
            break;
        case 7:  // page number
            p.setBrush(Qt::white);
            p.drawRect(ic.adjusted(6, 0, -6, 0));
            p.setFont(Sans(14, true));
            p.drawText(ic.adjusted(6, 8, -6, 0), Qt::AlignCenter, QStringLiteral("#"));
            break;
        case 8:  // text box
            p.setBrush(Qt::white);
            p.setPen(QPen(QColor(70, 80, 100), 1.5, Qt::DashLine));
            p.drawRect(ic.adjusted(2, 2, -2, -2));
            p.setFont(Sans(16, true));
            p.drawText(ic, Qt::AlignCenter, QStringLiteral("A"));
            break;
        case 9:  // equation
            p.setFont(Sans(24, true));
            p.setPen(QColor(40, 60, 120));
            p.drawText(ic, Qt::AlignCenter, QStringLiteral("π"));
            break;
        case 10:  // symbol
            p.setFont(Sans(24, true));
            p.setPen(QColor(40, 60, 120));
            p.drawText(ic, Qt::AlignCenter, QStringLiteral("Ω"));
            break;
    }
    p.restore();
    Paragraph(p, QRectF(r.left(), r.top() + 34, r.width(), 40), caption, Sans(14), Qt::black,
              Qt::AlignHCenter);
}

}  // namespace

// The tab row and ribbon take a fixed 156 pixels at the top. The drop-down menu, table picker and
// two galleries share the height between y = 166 and the rule, while their x positions are literal
// and reach 800, so a narrower picture would cut off the galleries.
void DrawStage07(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    // Tab row with the hidden tab.
    p.fillRect(QRectF(0, 0, w, 34), QColor(44, 86, 154));
    const char* tabs[] = {"Файл",   "Главная",        "?",  "Дизайн", "Макет",
                          "Ссылки", "Рецензирование", "Вид"};
    qreal x = 12;
    for (const char* t : tabs) {
        const QString s = U8(t);
        // The question mark is both the visible label and the marker for the hidden tab: the entry
        // with exactly this text gets the light background and the larger red letter.
        const bool hidden = s == QStringLiteral("?");
        const QFont f = Sans(hidden ? 20 : 15, hidden);
        // The width is measured with the same font the title is drawn in, and the padding is split
        // evenly by centring the text at x + tw / 2. Measuring with another font would let
        // neighbouring titles collide.
        const qreal tw = QFontMetricsF(f).horizontalAdvance(s) + (hidden ? 60 : 22);
        if (hidden) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(248, 248, 248));
            p.drawRect(QRectF(x, 5, tw, 29));
            Line(p, {x + tw / 2, 7}, s, f, QColor(200, 0, 0), Qt::AlignHCenter);
        } else {
            Line(p, {x + tw / 2, 8}, s, f, Qt::white, Qt::AlignHCenter);
        }
        x += tw;
    }
    // Ribbon.
    const QRectF ribbon(0, 34, w, 122);
    p.fillRect(ribbon, QColor(248, 248, 248));
    p.setPen(QColor(200, 200, 200));
    p.drawLine(ribbon.bottomLeft(), ribbon.bottomRight());
    // One ribbon group: the name printed underneath and its buttons as caption and icon number for
    // RibbonButton. Line breaks in a caption are put in by hand and matter for the width computed
    // below.
    struct Group {
        const char* name;
        std::vector<std::pair<const char*, int>> buttons;
    };
    const std::vector<Group> groups = {
        {"Таблицы", {{"Таблица", 1}}},
        {"Иллюстрации", {{"Рисунки", 2}, {"Фигуры", 3}, {"Диаграмма", 4}}},
        {"Ссылки", {{"Гипер-\nссылка", 5}}},
        {"Колонтитулы", {{"Колон-\nтитул", 6}, {"Номер\nстраницы", 7}}},
        {"Текст", {{"Надпись", 8}}},
        {"Символы", {{"Формула", 9}, {"Символ", 10}}},
    };
    x = 4;
    const qreal bw = 72;
    for (const Group& g : groups) {
        // A button is as wide as its longest caption line plus 8, but at least 72: a 50 pixel line
        // gives 72, a 70 pixel line gives 78. The font must match the one RibbonButton uses for
        // captions.
        const auto width_of = [&](const char* caption) {
            qreal widest = 0;
            for (const QString& part : U8(caption).split(QLatin1Char('\n')))
                widest = std::max(widest, QFontMetricsF(Sans(14)).horizontalAdvance(part) + 8);
            return std::max(bw, widest);
        };
        // The 8 pixels are a margin of 4 on each side of the group. A single 72 pixel button makes
        // the group 80 wide, with the button from x + 4 to x + 76 and the separator at x + 80. The
        // total and the drawing loop must use the same width function to stay in step.
        qreal gw = 8;
        for (const auto& button : g.buttons) gw += width_of(button.first);
        qreal bx = x + 4;
        for (const auto& [caption, icon] : g.buttons) {
            RibbonButton(p, QRectF(bx, 38, width_of(caption), 90), U8(caption), icon);
            bx += width_of(caption);
        }
        Line(p, {x + gw / 2, 134}, U8(g.name), Sans(14), QColor(90, 90, 90), Qt::AlignHCenter);
        p.setPen(QColor(205, 205, 205));
        p.drawLine(QPointF(x + gw, 40), QPointF(x + gw, 150));
        x += gw;
    }

    // Task and rule are joined into one block at the bottom. It has to be placed before the panels
    // below, as they all take their lower edge from its top.
    const qreal rule_top =
        RuleAtBottom(p, size, U8(kMenusTask) + QStringLiteral("\n") + U8(kMenusRule), 8, 15);
    const qreal top = 166;
    const qreal bottom = rule_top - 8;

    // Classic menu with the hidden title and its drop-down list.
    const QRectF bar(10, top, 250, 26);
    p.fillRect(bar, QColor(236, 233, 225));
    Line(p, {18, top + 4}, U8("Файл  Правка  Вид"), Sans(14), Qt::black);
    // The highlighted title covers x = 160 to 194, and the drop-down list starts at the same x so
    // that it appears to hang from it. The menu titles around it are placed by hand, so a larger
    // font would run them into the box.
    p.fillRect(QRectF(160, top, 34, 26), QColor(60, 100, 180));
    Line(p, {177, top + 3}, QStringLiteral("?"), Sans(16, true), Qt::white, Qt::AlignHCenter);
    Line(p, {200, top + 4}, U8("Формат"), Sans(14), Qt::black);
    const char* items[] = {"Разрыв...",  "Номера страниц...", "Дата и время...", "Символ...",
                           "Примечание", "Рисунок  ▸",        "Надпись",         "Гиперссылка..."};
    const int item_count = static_cast<int>(std::size(items));
    // The 32 pixels are the 26 of the menu bar plus 6 of padding in the list. Rows shrink when
    // space is short so that the list ends at bottom: with 160 pixels available, 128 / 8 gives
    // rows of 16 and 26 + 134 = 160. From 192 pixels up, rows stay at 20.
    const qreal item_h = std::min<qreal>(20, (bottom - top - 32) / item_count);
    const QRectF drop(160, top + 26, 180, item_h * item_count + 6);
    p.setPen(QColor(130, 130, 130));
    p.setBrush(QColor(252, 252, 250));
    p.drawRect(drop);
    for (int i = 0; i < item_count; ++i) {
        Line(p, {drop.left() + 10, drop.top() + 3 + i * item_h}, U8(items[i]), Sans(14), Qt::black);
    }

    // Table size picker.
    const QRectF picker(370, top, 170, bottom - top);
    Panel(p, picker, Qt::white);
    Line(p, {picker.center().x(), top + 6}, U8("Таблица 4 × 3"), Sans(14, true), Qt::black,
         Qt::AlignHCenter);
    const qreal cell = std::min<qreal>(15, (picker.height() - 40) / 7);
    // Nine columns at the largest cell size need 14 + 9 × 17 - 2 = 165 of the panel's 170 pixels,
    // so a tenth column would not fit.
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            const QRectF q(picker.left() + 14 + c * (cell + 2), top + 30 + r * (cell + 2), cell,
                           cell);
            p.setPen(QColor(150, 150, 150));
            // The highlighted block of four columns by three rows must agree with the size in the
            // title above.
            p.setBrush(r < 3 && c < 4 ? QColor(250, 190, 90) : Qt::white);
            p.drawRect(q);
        }
    }

    // Shapes and symbols galleries.
    const QRectF shapes(560, top, 240, (bottom - top) / 2 - 4);
    Panel(p, shapes, Qt::white);
    Line(p, {shapes.left() + 8, top + 4}, U8("Фигуры"), Sans(14, true), Qt::black);
    p.save();
    p.setPen(QPen(QColor(40, 70, 140), 2));
    p.setBrush(Qt::NoBrush);
    // Only y follows the panel. The x coordinates of the shapes are absolute and assume the panel
    // starts at 560, so moving it means shifting them as well.
    const qreal sy = top + 26;
    p.drawLine(QPointF(572, sy + 22), QPointF(598, sy));
    p.drawRect(QRectF(608, sy, 26, 22));
    p.drawEllipse(QRectF(644, sy, 26, 22));
    p.drawPolygon(QPolygonF({QPointF(693, sy), QPointF(706, sy + 22), QPointF(680, sy + 22)}));
    p.drawPolygon(QPolygonF({QPointF(716, sy + 7), QPointF(732, sy + 7), QPointF(732, sy),
                             QPointF(746, sy + 11), QPointF(732, sy + 22), QPointF(732, sy + 15),
                             QPointF(716, sy + 15)}));
    QPolygonF star;
    // Ten corners at 36 degree steps alternate between radius 12 and 5. The start at -90 degrees
    // points up because y grows downwards, so corner 0 is at (772, sy), level with the top of the
    // other shapes.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 ? 5 : 12;
        star << QPointF(772 + rr * std::cos(a), sy + 12 + rr * std::sin(a));
    }
    p.drawPolygon(star);
    p.restore();
    const QRectF symbols(560, shapes.bottom() + 8, 240, bottom - shapes.bottom() - 8);
    Panel(p, symbols, Qt::white);
    Line(p, {symbols.left() + 8, symbols.top() + 4}, U8("Символ"), Sans(14, true), Qt::black);
    const char* glyphs[] = {"Ω", "€", "©", "±", "≠", "∞", "°", "§", "→", "√", "½", "≈"};
    for (int i = 0; i < 12; ++i) {
        // The index is split into six columns and two rows: i = 7 is column 1, row 1, at left + 47
        // and top + 52. The second row ends 76 pixels down, so the galleries need at least 160
        // pixels together. The loop count 12 is written out and must follow the glyph array.
        const QRectF q(symbols.left() + 10 + (i % 6) * 37, symbols.top() + 26 + (i / 6) * 26, 34,
                       24);
        p.setPen(QColor(190, 190, 190));
        p.setBrush(Qt::NoBrush);
        p.drawRect(q);
        Line(p, {q.center().x(), q.top() + 2}, U8(glyphs[i]), Sans(16), Qt::black,
             Qt::AlignHCenter);
    }
}

// ---- Stage 14 --------------------------------------------------------------------------

namespace {

// Draws the icon for tools 1 to 14; other numbers draw nothing. The numbering has to match the
// names array in DrawStage14, where the same number is printed beside the button for the player.
// The dark pen and empty brush set first are the default that individual cases override.
void ToolIcon(QPainter& p, const QRectF& r, int tool) {
    p.save();
    p.setPen(QPen(QColor(30, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A 38 pixel button leaves a 24 × 24 drawing area. Many offsets below are plain pixels chosen
    // within it and do not scale with the button.
    const QRectF a = r.adjusted(7, 7, -7, -7);
    switch (tool) {
        case 1:  // selection
            p.setPen(QPen(QColor(30, 30, 30), 1.5, Qt::DashLine));
            p.drawRect(a);
            break;
        case 2:  // line
            p.drawLine(a.bottomLeft(), a.topRight());
            break;
        case 3:  // ellipse
            p.drawEllipse(a.adjusted(0, 4, 0, -4));
            break;
        case 4:  // text
            p.setFont(Sans(22, true));
            p.drawText(a, Qt::AlignCenter, QStringLiteral("A"));
            break;
        case 5: {  // fill bucket
            p.setBrush(QColor(200, 200, 200));
            p.drawPolygon(
                QPolygonF({a.topLeft() + QPointF(4, 8), a.topLeft() + QPointF(14, 0),
                           a.bottomLeft() + QPointF(18, -4), a.bottomLeft() + QPointF(8, 4)}));
            p.setBrush(QColor(30, 110, 230));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(a.right() - 3, a.bottom() - 5), 4, 6);
            break;
        }
        case 6:  // rectangle
            p.drawRect(a.adjusted(0, 4, 0, -4));
            break;
        // The braces are required: without them a later case label would jump past the
        // initialisation of the path, which C++ does not allow.
        case 7: {  // brush
            p.setPen(QPen(QColor(140, 90, 40), 3));
            p.drawLine(a.topRight(), a.center());
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 30, 30));
            QPainterPath tip;
            tip.moveTo(a.center() + QPointF(-3, -3));
            tip.quadTo(a.bottomLeft() + QPointF(0, -6), a.bottomLeft());
            tip.quadTo(a.bottomLeft() + QPointF(8, -2), a.center() + QPointF(3, 3));
            p.drawPath(tip);
            break;
        }
        case 8:  // zoom
            p.drawEllipse(QRectF(a.left(), a.top(), 15, 15));
            p.setPen(QPen(QColor(30, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
            // The handle starts at 13, 13, right on the rim of the lens: a circle of radius 7.5
            // reaches about 12.8 on the diagonal.
            p.drawLine(QPointF(a.left() + 13, a.top() + 13), a.bottomRight());
            break;
        case 9: {  // spray can
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(a.left() + 10, a.top() + 8, 12, a.height() - 8));
            p.drawRect(QRectF(a.left() + 13, a.top() + 4, 6, 4));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 30, 30));
            // The droplets stay within the first 8 pixels, left of the can that starts at 10.
            const QPointF dots[] = {{2, 2}, {5, 6}, {1, 9}, {6, 0}, {3, 13}};
            for (QPointF d : dots) p.drawEllipse(a.topLeft() + d, 1.3, 1.3);
            break;
        }
        case 10:  // eraser
            p.setBrush(QColor(250, 170, 190));
            p.drawPolygon(
                QPolygonF({a.bottomLeft() + QPointF(0, -8), a.topRight() + QPointF(-8, 2),
                           a.topRight() + QPointF(0, 10), a.bottomLeft() + QPointF(8, 0)}));
            break;
        case 11: {  // curve
            QPainterPath c;
            c.moveTo(a.bottomLeft());
            // The first control point pulls the curve up along the left side and the second makes
            // it arrive from below on the right, which gives the S shape.
            c.cubicTo(a.topLeft() + QPointF(0, -8), a.bottomRight() + QPointF(0, 10), a.topRight());
            p.drawPath(c);
            break;
        }
        case 12:  // colour picker
            p.setPen(QPen(QColor(30, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(a.bottomLeft() + QPointF(2, -2), a.center());
            p.setBrush(QColor(30, 30, 30));
            p.drawEllipse(a.center() + QPointF(5, -5), 5, 5);
            break;
        case 13: {  // pencil
            p.setBrush(QColor(250, 210, 60));
            p.drawPolygon(QPolygonF({a.bottomLeft(), a.bottomLeft() + QPointF(2, -7),
                                     a.topRight() + QPointF(-4, -2), a.topRight() + QPointF(2, 4),
                                     a.bottomLeft() + QPointF(7, -2)}));
            break;
        }
        case 14:  // polygon
            p.drawPolygon(
                QPolygonF({a.topLeft() + QPointF(4, 0), a.topRight() + QPointF(0, 6),
                           a.bottomRight() + QPointF(-6, 0), a.bottomLeft() + QPointF(0, -4),
                           a.center() + QPointF(-4, -2)}));
            break;
    }
    p.restore();
}

// Draws the tree without its apples and returns the crown's bounding box.
QRectF DrawTree(QPainter& p, const QRectF& r) {
    p.save();
    // The clip keeps the tree, whose horizontal measures are fixed pixels, inside the canvas. It
    // ends with the restore, so apples drawn afterwards are not clipped by it.
    p.setClipRect(r);
    p.fillRect(r, QColor(170, 215, 250));  // sky, filled
    const QPen outline(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    // Ground: a polygon.
    const qreal gy = r.top() + r.height() * 0.78;
    // The left points are measured from the left edge and the last two from the right, so the
    // outline keeps its left-to-right order only while r is wider than 350. The top is flat at gy
    // from 170 to 290, where the trunk stands at 185 to 235.
    QPolygonF ground({QPointF(r.left() + 20, r.bottom()), QPointF(r.left() + 60, gy + 12),
                      QPointF(r.left() + 170, gy), QPointF(r.left() + 290, gy),
                      QPointF(r.right() - 60, gy + 16), QPointF(r.right() - 10, r.bottom())});
    p.setBrush(QColor(110, 180, 70));
    p.drawPolygon(ground);
    // Trunk: a rectangle standing on the ground, touching the crown.
    const qreal tx = r.left() + 185;
    const QRectF trunk(tx, r.top() + r.height() * 0.5, 50, gy - (r.top() + r.height() * 0.5));
    p.setBrush(QColor(140, 85, 40));
    p.drawRect(trunk);
    // Crown: an ellipse.
    const QRectF crown(r.left() + 50, r.top() + 18, 320, trunk.top() - r.top() - 18);
    p.setBrush(QColor(60, 150, 50));
    p.drawEllipse(crown);
    // Spray over the crown.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 220, 110));
    // A fixed seed gives the same dots on every run, so the picture is reproducible. The
    // arithmetic is unsigned because its overflow is defined to wrap.
    unsigned noise = 12345;
    for (int i = 0; i < 260; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The shift drops the lowest bits, which repeat quickly in this kind of generator. The
        // result lies between 0 and 0.999.
        const qreal u = ((noise >> 8) % 1000) / 1000.0;
        noise = noise * 1103515245u + 12345u;
        const qreal v = ((noise >> 8) % 1000) / 1000.0;
        const qreal ang = u * 2 * M_PI;
        // The square root spreads the dots evenly over the area; without it they would crowd in
        // the middle. For v = 0.25 the radius is 0.5 × 0.85 = 0.425 of the half axes. The factor
        // 0.85 keeps the dots away from the crown's outline.
        const qreal rad = std::sqrt(v) * 0.85;
        const QPointF q(crown.center().x() + std::cos(ang) * rad * crown.width() / 2,
                        crown.center().y() + std::sin(ang) * rad * crown.height() / 2);
        p.drawEllipse(q, 1.8, 1.8);
    }
    // Branches: straight lines.
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // The side branches leave the central one 20 and 30 pixels above the trunk, so they fork at
    // different heights. Drawn after the spray, they stay visible on top of it.
    const QPointF top(tx + 25, trunk.top());
    p.drawLine(top, QPointF(tx + 25, crown.top() + 40));
    p.drawLine(top + QPointF(0, -20), QPointF(crown.left() + 70, crown.top() + 60));
    p.drawLine(top + QPointF(0, -30), QPointF(crown.right() - 70, crown.top() + 55));
    // Roots: curves.
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath roots;
    // One path holds two separate curves, one from each lower corner of the trunk. The brush is
    // off because an open path would otherwise be filled.
    roots.moveTo(tx, gy);
    roots.cubicTo(tx - 20, gy + 8, tx - 30, gy + 30, tx - 70, gy + 34);
    roots.moveTo(tx + 50, gy);
    roots.cubicTo(tx + 70, gy + 6, tx + 80, gy + 28, tx + 120, gy + 30);
    p.drawPath(roots);
    p.restore();
    return crown;
}

void DrawApples(QPainter& p, const QRectF& crown) {
    // Apples: blobs painted with a brush, placed as fractions of the crown so that they stay on
    // it (two hang at its edge) whatever room the task text leaves.
    p.save();
    // The 9 pixel pen is wide enough for the small loop to close up into a solid blob without any
    // fill.
    p.setPen(QPen(QColor(220, 20, 30), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A spot is inside the ellipse when the squares of its distances from 0.5, each doubled, add
    // up to at most 1. For (0.81, 0.87) that is 0.38 + 0.55 = 0.93, just inside; for (0.16, 0.93)
    // it is 0.46 + 0.74 = 1.20, just outside. Check new spots the same way.
    const QPointF spots[] = {{0.22, 0.38}, {0.5, 0.26},  {0.72, 0.56},
                             {0.34, 0.74}, {0.81, 0.87}, {0.16, 0.93}};
    for (QPointF s : spots) {
        const QPointF c(crown.left() + s.x() * crown.width(), crown.top() + s.y() * crown.height());
        QPainterPath blob;  // a quick scribble of the brush
        blob.moveTo(c + QPointF(-8, -4));
        blob.cubicTo(c + QPointF(0, -14), c + QPointF(12, -2), c + QPointF(4, 6));
        blob.cubicTo(c + QPointF(-2, 12), c + QPointF(-12, 4), c + QPointF(-2, 0));
        blob.lineTo(c + QPointF(5, -3));
        p.drawPath(blob);
    }
    p.restore();
}

}  // namespace

// Measures from both ends: the height returned for the task text sets the top of the tool bars and
// canvas, and the rule sets their bottom. A longer text on either side squeezes the rows.
void DrawStage14(QPainter& p, const QSize& size) {
    const qreal task_h =
        Paragraph(p, QRectF(12, 8, size.width() - 24, 100), U8(kToolsTask), Sans(17), Qt::black);
    const qreal rule_top = RuleAtBottom(p, size, U8(kToolsRule), 8, 17);
    const qreal top = 8 + task_h + 8;
    // Two tool bars of seven tools each.
    const char* names[] = {"Выделение",     "Линия",   "Эллипс",   "Текст",        "Заливка",
                           "Прямоугольник", "Кисть",   "Масштаб",  "Распылитель",  "Ластик",
                           "Кривая",        "Пипетка", "Карандаш", "Многоугольник"};
    // Seven rows fill the height exactly. With top at 80 and the rule at 500 a row is 412 / 7,
    // about 58.9, and the button sits 10.4 below its top. Rows lower than 38 would make the
    // buttons overlap.
    const qreal row_h = (rule_top - 8 - top) / 7;
    for (int bar = 0; bar < 2; ++bar) {
        // The bars cover x = 6 to 200 and 204 to 398, which leaves the canvas to start at 404.
        const QRectF panel(6 + bar * 198, top, 194, row_h * 7);
        Panel(p, panel, QColor(236, 238, 242));
        for (int i = 0; i < 7; ++i) {
            // Numbers run down the first bar from 1 to 7 and on down the second from 8 to 14. The
            // names array counts from 0, hence the minus one below.
            const int tool = bar * 7 + i + 1;
            const QRectF button(panel.left() + 28, panel.top() + i * row_h + (row_h - 38) / 2, 38,
                                38);
            p.setPen(QColor(150, 150, 160));
            p.setBrush(Qt::white);
            p.drawRoundedRect(button, 4, 4);
            ToolIcon(p, button, tool);
            Line(p, {panel.left() + 14, button.top() + 9}, QString::number(tool), Sans(16, true),
                 QColor(200, 0, 0), Qt::AlignHCenter);
            Label(p, QRectF(button.right(), button.top(), panel.right() - button.right(), 38),
                  U8(names[tool - 1]), Sans(14), Qt::black, Qt::AlignLeft, 5);
        }
    }
    const QRectF canvas(404, top, size.width() - 410, rule_top - 8 - top);
    // The tree is drawn while the argument is evaluated, so it is always under the apples, and
    // they get the crown rectangle that matches this canvas.
    DrawApples(p, DrawTree(p, canvas));
    // The frame comes last, since the sky fills the whole canvas and would cover its inner half.
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(canvas);
}

// ---- Stage 20 --------------------------------------------------------------------------

void DrawStage20(QPainter& p, const QSize& size) {
    // Texts flow downwards with y as a running position, while the rule fixes the lower end.
    const qreal w = size.width();
    // The rule first: the texts above must end before it.
    const qreal rule_top = RuleAtBottom(p, size, U8(kFormulaRule), 8, 16);
    qreal y = 14;
    Line(p, {16, y}, U8("Простые высказывания:"), Sans(19, true), Qt::black);
    y += 32;
    // Each statement moves everything after it down by 28 pixels. With n statements the next
    // heading is at 56 + 28n, so five put it at 196.
    for (std::string_view s : kStatements) {
        Line(p, {40, y}, U8(s), Sans(20), QColor(20, 40, 140));
        y += 28;
    }
    y += 10;
    Line(p, {16, y}, U8("Сложное высказывание:"), Sans(19, true), Qt::black);
    y += 30;
    // Adding the returned height lets the task text follow the sentence however many lines it
    // wraps to.
    y += Paragraph(p, QRectF(40, y, w - 60, 80), U8(kCompoundSentence), Sans(20, false, true),
                   QColor(130, 0, 0));
    y += 12;
    // The task gets whatever height remains, ending 6 pixels above the rule. More statements or a
    // longer sentence reduce this box directly, so check that the text still fits after changing
    // them.
    Paragraph(p, QRectF(16, y, w - 32, rule_top - 6 - y), U8(kFormulaTask), Sans(18), Qt::black);
}

}  // namespace erudion::picgen
