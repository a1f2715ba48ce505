// Puzzle stages: 6 (letter grid), 8 (file masks), 13 (stroke cipher) and 16 (regions).
#include <QPainterPath>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Cipher.h"
#include "riddles/FileMasks.h"
#include "riddles/Regions.h"
#include "riddles/WordGrid.h"

namespace erudion::picgen {

using namespace erudion::riddles;

// ---- Stage 6 ---------------------------------------------------------------------------

void DrawStage06(QPainter& p, const QSize& size) {
    // The row count also serves as the column count, so the grid has to be square. A shorter row
    // would leave blank cells at its end, because mid() past the end gives an empty string.
    const int n = static_cast<int>(kLetterGrid.size());
    const qreal cell = 37;
    const QPointF origin(10, 10);
    p.setPen(QPen(QColor(120, 120, 140), 1));
    for (int r = 0; r < n; ++r) {
        // Converting the whole row first lets mid(c, 1) pick a letter. Indexing the UTF-8 bytes
        // would split Cyrillic letters, which take two bytes each.
        const QString row = U8(kLetterGrid[r]).toUpper();
        for (int c = 0; c < n; ++c) {
            const QRectF q(origin.x() + c * cell, origin.y() + r * cell, cell, cell);
            p.setPen(QPen(QColor(120, 120, 140), 1));
            p.setBrush((r + c) % 2 ? QColor(246, 248, 255) : QColor(236, 241, 252));
            p.drawRect(q);
            Line(p, {q.center().x(), q.top() + 6}, row.mid(c, 1), Sans(20, true),
                 QColor(20, 20, 60), Qt::AlignHCenter);
        }
    }
    // The task text takes whatever width the grid leaves, so a larger grid or cell narrows the
    // paragraph.
    const qreal right = origin.x() + cell * n + 14;
    const QString task =
        U8("В таблице спрятаны названия %1 устройств ввода информации в компьютер.\n\n"
           "Слова читаются слева направо или сверху вниз.\n\n"
           "Найдите их и расставьте в алфавитном порядке (от А к Я).")
            .arg(kHiddenDeviceCount);
    Paragraph(p, QRectF(right, 12, size.width() - right - 8, 400), task, Sans(17), Qt::black);
    RuleAtBottom(p, size, U8("Ответ: пятое слово получившегося списка, строчными буквами."), 8, 18);
}

// ---- Stage 8 ---------------------------------------------------------------------------

namespace {
// The outline steps up from left to right: the left part lies 6 px lower and a short slant joins
// it to the top edge. For the 48 px wide folder at x = 12 the slant runs from x = 31.2 to x =
// 35.04. The name is written after restore(), so the folder's pen and brush do not outlive the
// shape.
void Folder(QPainter& p, const QRectF& r, const QString& name) {
    p.save();
    p.setPen(QPen(QColor(170, 120, 20), 1.5));
    p.setBrush(QColor(250, 205, 90));
    QPainterPath f;
    f.moveTo(r.left(), r.top() + 6);
    f.lineTo(r.left() + r.width() * 0.4, r.top() + 6);
    f.lineTo(r.left() + r.width() * 0.48, r.top());
    f.lineTo(r.right(), r.top());
    f.lineTo(r.right(), r.bottom());
    f.lineTo(r.left(), r.bottom());
    f.closeSubpath();
    p.drawPath(f);
    p.restore();
    Line(p, {r.center().x(), r.top() + 8}, name, Sans(18, true), QColor(90, 50, 0),
         Qt::AlignHCenter);
}
}  // namespace

void DrawStage08(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    // The answer rule is drawn first because its top edge limits the file list. The list starts at
    // 54 and is rule_top - 64 high, so it ends 10 px above the rule.
    const qreal rule_top = RuleAtBottom(
        p, size,
        U8("Ответ: номера файлов, которые окажутся в папке %1, в порядке возрастания — "
           "одним числом, без пробелов и запятых.")
            .arg(U8(kCopySteps.back().to)),
        8, 17);
    // Folder A with its files.
    Folder(p, QRectF(12, 10, 48, 36), U8(kCopySteps.front().from));
    Line(p, {70, 16}, U8("Папка %1:").arg(U8(kCopySteps.front().from)), Sans(18, true), Qt::black);
    const QRectF list(12, 54, 250, rule_top - 64);
    Panel(p, list, Qt::white);
    // Rows are 32 px high until the files no longer fit, then they shrink to share the space. In a
    // list 336 px high, 10 files get 320 / 10 = 32 px each, while 16 files get 20 px.
    const qreal row = std::min<qreal>(32, (list.height() - 16) / kFileNames.size());
    for (std::size_t i = 0; i < kFileNames.size(); ++i) {
        const qreal y = list.top() + 10 + i * row;
        // The number shown is the file's place in kFileNames counted from 1, and the answer is
        // made of these numbers. Reordering the array therefore changes the answer.
        Line(p, {list.left() + 14, y}, QString::number(i + 1) + QStringLiteral("."), Sans(18, true),
             QColor(200, 0, 0));
        Line(p, {list.left() + 50, y}, U8(kFileNames[i]), Mono(20), Qt::black);
    }
    // Steps.
    const qreal x = 290;
    qreal y = 10;
    // Paragraph's result moves y down by the height of the text, so the boxes below follow however
    // many lines it wraps to. The wording speaks of two copies and reads steps 0 and 1, so
    // kCopySteps must hold exactly two for text and boxes to agree.
    y += Paragraph(p, QRectF(x, y, w - x - 10, 60),
                   U8("Сначала папки %1 и %2 пусты. Затем файлы копируют два раза:")
                       .arg(U8(kCopySteps[0].to), U8(kCopySteps[1].to)),
                   Sans(17), Qt::black) +
         10;
    for (std::size_t i = 0; i < kCopySteps.size(); ++i) {
        const CopyStep& s = kCopySteps[i];
        const QRectF box(x, y, w - x - 10, 74);
        Panel(p, box, QColor(240, 246, 255));
        // The first arg() replaces %1, the lowest marker, and the two-string arg() then fills %2
        // and %3 together.
        const QString text =
            U8("%1) Из папки %2 в папку %3 копируют все файлы, имена которых подходят под маску")
                .arg(i + 1)
                .arg(U8(s.from), U8(s.to));
        // The mask goes 2 px below the measured end of the sentence, so a sentence that wraps
        // pushes it down. The box itself stays 74 px high, and both have to fit in it.
        const qreal th = Paragraph(p, box.adjusted(12, 8, -12, -4), text, Sans(17), Qt::black);
        Line(p, {box.left() + 12, box.top() + 8 + th + 2}, U8(s.mask), Mono(22, true),
             QColor(0, 0, 150));
        // A box of 74 px plus a gap of 10 px.
        y += 84;
    }
    y += 4;
    y += Paragraph(p, QRectF(x, y, w - x - 10, 80),
                   U8("В маске «*» означает любое количество любых символов (в том числе ни "
                      "одного), а «?» — ровно один любой символ."),
                   Sans(17), QColor(60, 60, 60)) +
         12;
    Paragraph(p, QRectF(x, y, w - x - 10, 60),
              U8("Какие файлы окажутся в папке %1?").arg(U8(kCopySteps.back().to)), Sans(19, true),
              Qt::black);
}

// ---- Stage 13 --------------------------------------------------------------------------

namespace {

// Strokes is a set of bits, each tested on its own, so sides and diagonals combine freely: kTop |
// kRise gives the top side and the diagonal from bottom left to top right. The pale dotted square
// with both diagonals is drawn first, so that the thick strokes cover it. With no bits set, only
// this guide remains.
void Glyph(QPainter& p, const QRectF& r, std::uint8_t strokes) {
    p.save();
    p.setPen(QPen(QColor(215, 215, 225), 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    // Round caps let thick strokes that meet in a corner join without a notch.
    p.setPen(QPen(QColor(10, 10, 10), 5, Qt::SolidLine, Qt::RoundCap));
    if (strokes & kTop) p.drawLine(r.topLeft(), r.topRight());
    if (strokes & kRight) p.drawLine(r.topRight(), r.bottomRight());
    if (strokes & kBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (strokes & kLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (strokes & kFall) p.drawLine(r.topLeft(), r.bottomRight());
    if (strokes & kRise) p.drawLine(r.bottomLeft(), r.topRight());
    p.restore();
}

// Compares with regard to case, so the example words must use the same letter case as
// kCipherAlphabet. An unknown letter gives 0, which Glyph shows as a bare guide square and not as
// an error.
std::uint8_t StrokesOf(const QString& letter) {
    for (const CipherLetter& l : kCipherAlphabet) {
        if (U8(l.letter) == letter) return l.strokes;
    }
    return 0;
}

}  // namespace

void DrawStage13(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const qreal g = 50;      // glyph size
    // Leaves 24 px between glyphs. On the 810 px wide picture ten glyphs fit: the tenth runs from
    // 40 + 9 * 74 = 706 to 756, while an eleventh would end at 830.
    const qreal pitch = 74;  // glyph spacing
    qreal y = 8;
    y += Paragraph(p, QRectF(12, y, w - 24, 80),
                   U8("Каждая буква зашифрована значком: несколькими сторонами и диагоналями "
                      "квадрата. Одинаковые буквы — одинаковые значки. Вот два примера:"),
                   Sans(17), Qt::black) +
         12;
    for (std::string_view word : kCipherExamples) {
        const QString s = U8(word);
        for (int i = 0; i < s.size(); ++i) {
            const QRectF r(40 + i * pitch, y, g, g);
            Glyph(p, r, StrokesOf(s.mid(i, 1)));
            Line(p, {r.center().x(), r.bottom() + 6}, s.mid(i, 1), Sans(22, true),
                 QColor(20, 40, 140), Qt::AlignHCenter);
        }
        y += g + 44;
    }
    y += Paragraph(p, QRectF(12, y, w - 24, 40), U8("Расшифруйте слово:"), Sans(18, true),
                   Qt::black) +
         12;
    // The puzzle word is already held as stroke bits, so it goes to Glyph without StrokesOf, and
    // question marks stand where the examples show letters.
    for (std::size_t i = 0; i < kCipherPuzzle.size(); ++i) {
        const QRectF r(40 + i * pitch, y, g, g);
        Glyph(p, r, kCipherPuzzle[i]);
        Line(p, {r.center().x(), r.bottom() + 6}, QStringLiteral("?"), Sans(22, true),
             QColor(200, 0, 0), Qt::AlignHCenter);
    }
    RuleAtBottom(p, size, U8("Ответ: расшифрованное слово, строчными буквами."), 8, 18);
}

// ---- Stage 16 --------------------------------------------------------------------------

void DrawStage16(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    p.save();
    p.setPen(QPen(QColor(20, 20, 20), 3));
    p.setBrush(Qt::NoBrush);
    // The figures' coordinates are used as picture pixels, with no scaling or offset, so they must
    // lie inside the 398 px high frame drawn below.
    p.drawEllipse(QPointF(kCircle.centre.x, kCircle.centre.y), kCircle.radius, kCircle.radius);
    p.drawRect(QRectF(QPointF(kRect.left, kRect.top), QPointF(kRect.right, kRect.bottom)));
    QPolygonF tri;
    for (const Pt& v : kTriangle) tri << QPointF(v.x, v.y);
    p.drawPolygon(tri);
    p.restore();
    for (const RegionLabel& l : kRegionLabels) {
        // Text is placed by its top edge, so moving it up 14 px puts the middle of the 24 px digit
        // near the label's point.
        Line(p, {l.at.x, l.at.y - 14}, QString::number(l.number), Sans(24, true), QColor(200, 0, 0),
             Qt::AlignHCenter);
    }
    p.setPen(QPen(QColor(180, 180, 180), 1));
    // The brush is back to none after restore(), so only an outline is drawn. A filling brush here
    // would paint over the figures and numbers.
    p.drawRect(QRectF(1, 1, w - 2, 398));
    qreal y = 410;
    // The text promises 8 regions: inside or outside each of three figures gives 2 * 2 * 2 cases,
    // the area outside all of them included. Moving a figure so that one case vanishes or splits
    // in two makes the text wrong.
    y += Paragraph(p, QRectF(12, y, w - 24, 60),
                   U8("Круг, прямоугольник и треугольник делят плоскость на 8 областей. "
                      "К — «точка лежит внутри круга», П — «внутри прямоугольника», "
                      "Т — «внутри треугольника»."),
                   Sans(16), Qt::black) +
         6;
    Line(p, {12, y},
         U8("В каких областях истинно выражение  ") + U8(kExpressionText) + QStringLiteral("?"),
         Sans(18, true), Qt::black);
    RuleAtBottom(p, size,
                 U8("Ответ: номера этих областей в порядке возрастания, подряд, без пробелов и "
                    "запятых (например, 157)."),
                 8, 16);
}

}  // namespace erudion::picgen
