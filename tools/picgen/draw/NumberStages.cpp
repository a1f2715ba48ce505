// Stages built on numbers: 2 (binary flowers), 9 (points in several bases), 10 (a program's
// output) and 19 (robots on a polygon).
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Binary.h"
#include "riddles/Plot.h"
#include "riddles/Program.h"
#include "riddles/Robots.h"
#include "riddles/Texts.h"

namespace erudion::picgen {

using namespace erudion::riddles;

// ---- Stage 2 ---------------------------------------------------------------------------

namespace {

// Builds one flower upwards from the ground, one leaf per character of `leaves`, first character
// lowest. The stem grows with the count: five leaves put the head 5 * 46 + 40 = 270 pixels above
// the ground, and the caller has to leave that room.
void DrawFlower(QPainter& p, qreal cx, qreal ground, std::string_view leaves, QColor petal) {
    const qreal step = 46;
    const qreal top = ground - step * static_cast<qreal>(leaves.size()) - 40;
    p.save();
    // Stem.
    p.setPen(QPen(QColor(40, 120, 40), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, ground), QPointF(cx, top));
    // Leaves from the bottom up, alternating sides, each with its digit.
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        // The first leaf sits 30 pixels up and the next ones 46 apart, so the last is 56 pixels
        // below the head, clear of petals that reach 38.
        const qreal y = ground - 30 - step * static_cast<qreal>(i);
        // Even positions go left (-1), odd ones right (1); the sign mirrors the leaf's shape, its
        // tilt and the digit's place.
        const int side = i % 2 == 0 ? -1 : 1;
        p.save();
        p.translate(cx, y);
        // Positive angles turn clockwise on a y-down canvas, so the sign makes the tips of left
        // and right leaves both rise by 18 degrees.
        p.rotate(side * -18);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.cubicTo(side * 20, -24, side * 62, -22, side * 76, 0);
        leaf.cubicTo(side * 62, 18, side * 20, 20, 0, 0);
        QLinearGradient g(0, -20, 0, 20);
        g.setColorAt(0, QColor(130, 210, 100));
        g.setColorAt(1, QColor(60, 150, 50));
        p.setPen(QPen(QColor(30, 100, 30), 2));
        p.setBrush(g);
        p.drawPath(leaf);
        // Drops the shift and the tilt before the digit is drawn, which keeps the digit upright.
        p.restore();
        const qreal dx = side * 44;
        // Since side * side is 1, dy times side in the next call is 44 * tan(-18°), about -14.3 on
        // both sides: the height the tilted leaf has gained 44 pixels out. The further -12 there
        // raises the top of the digit so that its middle lies on the leaf.
        const qreal dy = side * 44 * std::tan(-18 * M_PI / 180.0) * side * side;
        Line(p, {cx + dx, y + dy * side - 12}, QString(QChar::fromLatin1(leaves[i])),
             Sans(22, true), Qt::black, Qt::AlignHCenter);
    }
    // Head.
    p.setPen(QPen(petal.darker(140), 1.5));
    p.setBrush(petal);
    // Eight petals, 45 degrees apart, run from 6 to 38 pixels off the centre; the disc of radius
    // 13 drawn after them hides their inner ends.
    for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(cx, top);
        p.rotate(k * 45);
        p.drawEllipse(QRectF(-10, -38, 20, 32));
        p.restore();
    }
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(cx, top), 13, 13);
    p.restore();
}

}  // namespace

// Lays the picture out from both ends: the texts run down from the top, the rule box stands at the
// bottom, and the flowers grow from a ground line fixed to the rule box.
void DrawStage02(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    qreal y = 8;
    y += Paragraph(p, QRectF(12, y, w - 24, 120), U8(kFlowersTask), Sans(17), Qt::black);
    y += 2;
    y += Paragraph(p, QRectF(12, y, w - 24, 40), U8(kFlowersHint), Sans(16, false, true),
                   QColor(90, 90, 90));
    const qreal rule_top = RuleAtBottom(p, size, U8(kFlowersRule), 8, 17);
    // The 48 pixels hold the strip of soil and the captions, which start 14 below the ground line.
    const qreal ground = rule_top - 48;
    // Soil.
    p.fillRect(QRectF(0, ground, w, 10), QColor(140, 100, 60));
    // One colour per flower, indexed in step with kFlowers. A fourth flower would need a fourth
    // colour here and a new divisor in the line for cx.
    const QColor petals[] = {QColor(240, 110, 150), QColor(160, 120, 240), QColor(250, 140, 60)};
    for (std::size_t i = 0; i < kFlowers.size(); ++i) {
        // Centres at 1/6, 3/6 and 5/6 of the width, the middles of three equal columns.
        const qreal cx = w * (static_cast<qreal>(i) * 2 + 1) / 6;
        DrawFlower(p, cx, ground, kFlowers[i].leaves, petals[i]);
        // A count of days that is not positive marks the flower being asked about: it gets a
        // question mark, in red.
        const QString caption =
            kFlowers[i].days > 0 ? QString::number(kFlowers[i].days) + U8(" дней") : U8("? дней");
        Line(p, {cx, ground + 14}, caption, Sans(20, true),
             kFlowers[i].days > 0 ? QColor(20, 40, 140) : QColor(200, 0, 0), Qt::AlignHCenter);
    }
}

// ---- Stage 9 ---------------------------------------------------------------------------

namespace {

// Draws "digits" with the base as a subscript; returns the width used.
qreal Based(QPainter& p, QPointF at, const Written& v) {
    const QFont main = Sans(20);
    const QFont sub = Sans(14);
    const QString digits = U8(v.digits);
    const QString base = QString::number(v.base);
    Line(p, at, digits, main, QColor(20, 40, 140));
    const qreal dw = QFontMetricsF(main).horizontalAdvance(digits);
    // The base starts one pixel after the digits and 11 lower, which makes the smaller figure a
    // subscript.
    Line(p, at + QPointF(dw + 1, 11), base, sub, QColor(20, 40, 140));
    // Counts the gap and the subscript too, so the caller can place the next piece of text
    // directly after it.
    return dw + 1 + QFontMetricsF(sub).horizontalAdvance(base);
}

}  // namespace

// Lists the points in a grid of four columns with five rows, filled column by column, between the
// task above and the rule box below.
void DrawStage09(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const QString task =
        U8("Отметьте точки на координатной плоскости (x; y) и соедините их отрезками по порядку: "
           "1 → 2 → … → 20 → 1. Маленькое число справа внизу — основание системы счисления, "
           "в которой записана координата. Какая фигура получилась?");
    const qreal task_h = Paragraph(p, QRectF(12, 8, w - 24, 100), task, Sans(17), Qt::black);
    const qreal rule_top = RuleAtBottom(
        p, size, U8("Ответ: название фигуры — одно слово из 6 букв, строчными буквами."), 8, 17);
    const qreal top = 8 + task_h + 12;
    const int rows = 5;
    // The rows share the height that the two texts leave free, so a longer task moves them closer
    // together.
    const qreal row_h = (rule_top - 8 - top) / rows;
    const QFont main = Sans(20);
    for (std::size_t i = 0; i < kPlotPoints.size(); ++i) {
        // Point index 7, shown as number 8, goes to column 1, row 2.
        const int col = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        // Four columns of five rows hold 20 points; a longer kPlotPoints would index past this
        // array.
        const qreal columns[] = {16, 212, 414, 622};
        QPointF at(columns[col], top + row * row_h);
        const QString num = QString::number(i + 1) + QStringLiteral(")");
        Line(p, at, num, Sans(18, true), Qt::black);
        // A fixed indent after the number lines up the opening brackets in a column, whether the
        // number has one digit or two.
        at.rx() += 40;
        // Draws a piece and moves `at` past it. The pieces have different widths, so these calls
        // and those of Based must stay in reading order.
        const auto text = [&](const QString& s) {
            Line(p, at, s, main, QColor(20, 40, 140));
            at.rx() += QFontMetricsF(main).horizontalAdvance(s);
        };
        text(QStringLiteral("("));
        at.rx() += Based(p, at, kPlotPoints[i].x);
        text(QStringLiteral("; "));
        at.rx() += Based(p, at, kPlotPoints[i].y);
        text(QStringLiteral(")"));
    }
}

// ---- Stage 10 --------------------------------------------------------------------------

namespace {

// A zero `var` means the operand is a constant; otherwise it holds the variable's letter.
QString OperandText(const Operand& o) {
    return o.var ? QString(QChar::fromLatin1(o.var)) : QString::number(o.value);
}

// Writes a Program out as Pascal source, so the listing in the picture follows the program data
// and is not typed a second time. The declaration names the initialised variables and then the
// loop variable.
QStringList ProgramListing(const Program& prog) {
    QString vars;
    // Each name brings its own comma and the loop variable comes last without one: a and b with
    // loop variable i give "a, b, i".
    for (const auto& [var, value] : prog.init)
        vars += QChar::fromLatin1(var) + QStringLiteral(", ");
    vars += QChar::fromLatin1(prog.loop_var);
    QStringList lines;
    lines << QStringLiteral("var %1: integer;").arg(vars) << QStringLiteral("begin");
    for (const auto& [var, value] : prog.init) {
        lines << QStringLiteral("  %1 := %2;").arg(QChar::fromLatin1(var)).arg(value);
    }
    lines << QStringLiteral("  for %1 := %2 to %3 do")
                 .arg(QChar::fromLatin1(prog.loop_var))
                 .arg(prog.from)
                 .arg(prog.to)
          << QStringLiteral("  begin");
    for (std::size_t i = 0; i < prog.body.size(); ++i) {
        const Statement& s = prog.body[i];
        QString text;
        if (s.kind == Statement::Kind::Write) {
            text = QStringLiteral("write(%1, ' ')").arg(OperandText(s.lhs));
        } else {
            text = QStringLiteral("%1 := %2").arg(QChar::fromLatin1(s.target), OperandText(s.lhs));
            // Without an operator the statement is a plain copy, and the right operand is not
            // read.
            if (s.op)
                text +=
                    QStringLiteral(" %1 %2").arg(QChar::fromLatin1(s.op)).arg(OperandText(s.rhs));
        }
        // Pascal's semicolon separates statements, so the last one before "end" gets none.
        if (i + 1 < prog.body.size()) text += QStringLiteral(";");
        lines << QStringLiteral("    ") + text;
    }
    lines << QStringLiteral("  end") << QStringLiteral("end.");
    return lines;
}

}  // namespace

// Sets the listing on the left and the printed output on the right, both starting below the task
// text.
void DrawStage10(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const QString task =
        U8("Программа печатает в одну строку последовательность чисел. Некоторые из них "
           "закрыты. Какое число напечатано на месте знака «?»");
    const qreal task_h = Paragraph(p, QRectF(12, 8, w - 24, 100), task, Sans(18), Qt::black);
    const qreal rule_top = RuleAtBottom(p, size, U8("Ответ: число."), 8, 18);
    const qreal top = 8 + task_h + 12;
    const QStringList lines = ProgramListing(kProgram);
    const QFont mono = Mono(19);
    const qreal line_h = 25;
    // The panel grows with the listing, 25 pixels a line plus 10 above and 10 below; 13 lines make
    // it 345 high.
    const QRectF code(12, top, 380, line_h * lines.size() + 20);
    Panel(p, code, QColor(250, 250, 240));
    for (int i = 0; i < lines.size(); ++i) {
        Line(p, {code.left() + 14, code.top() + 10 + i * line_h}, lines[i], mono, QColor(0, 0, 90));
    }
    // The output window.
    const QRectF out(412, top + 30, w - 424, 110);
    Line(p, {out.left(), top}, U8("Программа напечатала:"), Sans(18, true), Qt::black);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(out, 6, 6);
    qreal x = out.left() + 16;
    const QFont outFont = Mono(24, true);
    // Each member is a printed number, an empty text for a covered one, or "?" for the one asked
    // about; x carries the position from one to the next.
    for (std::string_view member : kShownOutput) {
        const qreal cy = out.center().y();
        if (member.empty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(130, 130, 130));
            // Every cover has the same width, so it does not give away how many digits are under
            // it.
            p.drawRect(QRectF(x, cy - 14, 32, 28));
            x += 44;
        } else {
            const QString s = U8(member);
            const bool asked = s == QStringLiteral("?");
            Line(p, {x, cy - 15}, s, outFont, asked ? QColor(255, 80, 80) : QColor(120, 255, 120));
            x += QFontMetricsF(outFont).horizontalAdvance(s) + 14;
        }
    }
    Paragraph(p, QRectF(out.left(), out.bottom() + 14, out.width(), 120),
              U8("Серые прямоугольники закрывают числа, которые тоже были напечатаны."), Sans(16),
              QColor(70, 70, 70));
    (void)rule_top;
}

// ---- Stage 19 --------------------------------------------------------------------------

namespace {
// Moves around a ring of vertices numbered from 1. The sum is shifted to start at 0 for the
// remainder, and since % keeps a negative sign in C++, kVertices is added before a second %. With
// 29 vertices, from 3 by 5 backwards: (2 - 5) % 29 = -3, then 26, so vertex 27.
int Jump(int vertex, int step, int direction) {
    return ((vertex - 1 + direction * step) % kVertices + kVertices) % kVertices + 1;
}
}  // namespace

// Puts the polygon with both robots on the left and the text on the right. The numbers around the
// polygon are centred up to x 348 and the text starts at 372, so a larger radius would need the
// text moved.
void DrawStage19(QPainter& p, const QSize& size) {
    const qreal h = size.height();
    const QPointF c(186, h / 2);
    const qreal r = 138;
    const auto vertex = [&](int k, qreal radius) {
        // Starts at -90 degrees, so vertex 1 is at the top; y grows downwards, so rising angles,
        // and with them the numbers, run clockwise.
        const qreal a = -M_PI / 2 + 2 * M_PI * (k - 1) / kVertices;
        return c + QPointF(std::cos(a), std::sin(a)) * radius;
    };
    QPolygonF poly;
    for (int k = 1; k <= kVertices; ++k) poly << vertex(k, r);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(245, 245, 250));
    p.drawPolygon(poly);
    p.setBrush(QColor(60, 60, 60));
    for (int k = 1; k <= kVertices; ++k) {
        p.setPen(Qt::NoPen);
        p.drawEllipse(vertex(k, r), 3, 3);
        // The numbers stand 24 pixels outside the outline. Line takes the top of the text, hence
        // the 8 pixels up to centre it.
        const QPointF at = vertex(k, r + 24);
        Line(p, at - QPointF(0, 8), QString::number(k), Sans(14, true), Qt::black,
             Qt::AlignHCenter);
    }
    // Clockwise arrow hint in the middle, its words inside the arc.
    const qreal arc_r = 58;
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // arc starts at 120 degrees, upper left, and the negative span sweeps 240 degrees clockwise
    // over the top and down the right.
    p.drawArc(QRectF(c.x() - arc_r, c.y() - arc_r, 2 * arc_r, 2 * arc_r), 120 * 16, -240 * 16);
    // A point on the arc 30 degrees below three o'clock; cos and sin here work with y downwards,
    // unlike drawArc.
    const QPointF tip = c + QPointF(std::cos(M_PI / 6), std::sin(M_PI / 6)) * arc_r;
    p.setBrush(QColor(120, 120, 120));
    p.drawPolygon(QPolygonF({tip + QPointF(0, 8), tip + QPointF(-9, -4), tip + QPointF(8, -6)}));
    Label(p, QRectF(c.x() - arc_r, c.y() - 10, 2 * arc_r, 20), U8("по часовой"), Sans(14),
          QColor(90, 90, 90), Qt::AlignHCenter, 6);
    // Robots at their starts.
    const auto robot = [&](const Robot& rb, QColor color) {
        const QPointF at = vertex(rb.start, r);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at.x() - 11, at.y() - 11, 22, 22), 5, 5);
    };
    robot(kFirstRobot, QColor(230, 40, 40));
    robot(kSecondRobot, QColor(40, 90, 230));

    // Spells out the start and the first two landings. They come from Jump, so the example in the
    // text follows the robot's data.
    const auto path = [](const Robot& rb) {
        const int a = Jump(rb.start, rb.step, rb.direction);
        const int b = Jump(a, rb.step, rb.direction);
        // No-break spaces keep the example on one line.
        return QStringLiteral("%1\u00A0→\u00A0%2\u00A0→\u00A0%3\u00A0→\u00A0…")
            .arg(rb.start)
            .arg(a)
            .arg(b);
    };
    // A positive direction is clockwise, in agreement with Jump, which then counts up, and with
    // the numbering of the vertices.
    const auto way = [](const Robot& rb) {
        return rb.direction > 0 ? U8("по часовой стрелке") : U8("против часовой стрелки");
    };
    // The sentences hold fixed words that must agree with the data: the 29 has to match kVertices,
    // and the noun after each step is in the Russian plural form for the present number. A changed
    // step may need another ending.
    const QStringList paragraphs = {
        U8("Вершины правильного 29-угольника пронумерованы по часовой стрелке. По вершинам "
           "прыгают два робота, по очереди; первым ходит красный."),
        U8("Красный: старт в вершине %1, каждый ход — прыжок на %2 вершины %3: %4")
            .arg(kFirstRobot.start)
            .arg(kFirstRobot.step)
            .arg(way(kFirstRobot), path(kFirstRobot)),
        U8("Синий: старт в вершине %1, каждый ход — прыжок на %2 вершин %3: %4")
            .arg(kSecondRobot.start)
            .arg(kSecondRobot.step)
            .arg(way(kSecondRobot), path(kSecondRobot)),
        U8("Роботы сталкиваются, когда после хода оказываются в одной вершине. Перепрыгивать "
           "друг через друга можно."),
    };
    const qreal left = 372;
    const qreal width = size.width() - left - 10;
    qreal y = 6;
    for (const QString& para : paragraphs) {
        // Each paragraph starts 8 pixels below the end of the one before; the 200 is an upper
        // limit that throws when exceeded.
        y += Paragraph(p, QRectF(left, y, width, 200), para, Sans(16), Qt::black) + 8;
    }
    Paragraph(p, QRectF(left, y, width, 80),
              U8("Сколько ходов сделает красный робот до столкновения?"), Sans(17, true),
              QColor(150, 0, 0));
    // RuleAtBottom would span the whole width and run under the polygon, so a box in the same
    // colours is drawn here across the text column, 8 pixels above the bottom edge.
    const QRectF rule(left, h - 46, width, 38);
    p.setPen(QPen(QColor(214, 170, 40), 1.5));
    p.setBrush(QColor(255, 246, 200));
    p.drawRoundedRect(rule, 7, 7);
    Paragraph(p, rule.adjusted(12, 8, -12, -4), U8("Ответ: число."), Sans(17, true),
              QColor(20, 40, 140));
}

}  // namespace erudion::picgen
