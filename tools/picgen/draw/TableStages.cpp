// Stages built on tables: 5 (paragraph styles), 11 (orders and ring charts), 12 (queries) and
// 17 (a spreadsheet).
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Pictures.h"
#include "riddles/Orders.h"
#include "riddles/Queries.h"
#include "riddles/Sheet.h"
#include "riddles/Styles.h"

namespace erudion::picgen {

using namespace erudion::riddles;

// ---- Stage 5 ---------------------------------------------------------------------------

namespace {

// Draws one paragraph in the given look inside the width; returns its height.
qreal DrawParagraph(QPainter& p, QPointF at, qreal width, const QString& text,
                    const ParagraphLook& look) {
    QTextDocument doc;
    // A text document has a margin of its own by default, which would shift the text from the
    // given point and add to the returned height.
    doc.setDocumentMargin(0);
    // Sets where lines wrap, and also gives centred and right-aligned text a width to be aligned
    // in.
    doc.setTextWidth(width);
    QTextCursor cursor(&doc);
    QTextBlockFormat block;
    // Values other than Left and Center fall through to right alignment.
    block.setAlignment(look.align == Align::Left     ? Qt::AlignLeft
                       : look.align == Align::Center ? Qt::AlignHCenter
                                                     : Qt::AlignRight);
    block.setTextIndent(look.first_indent_px);
    cursor.setBlockFormat(block);
    QTextCharFormat chars;
    chars.setFont(Sans(look.size_px, look.bold, look.italic));
    chars.setFontUnderline(look.underline);
    // The QRgb form of fromRgb ignores alpha, so the text is opaque whatever the top byte of
    // look.rgb holds.
    chars.setForeground(QColor::fromRgb(look.rgb));
    cursor.insertText(text, chars);
    p.save();
    // The document draws itself from its own origin, so the painter is moved to the wanted point
    // and put back afterwards.
    p.translate(at);
    doc.drawContents(&p);
    p.restore();
    // The height after wrapping, which callers add to y to stack fragments.
    return doc.size().height();
}

}  // namespace

void DrawStage05(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const QString task =
        U8("Текст отформатировали: каждому фрагменту назначили один из шести стилей абзаца "
           "(справа). Каким стилем оформлен каждый фрагмент?");
    const qreal task_h = Paragraph(p, QRectF(12, 6, w - 24, 80), task, Sans(17), Qt::black);
    // The task at the top and the rule at the bottom are drawn first, because the space between
    // them sets the height of the three columns.
    const qreal rule_top = RuleAtBottom(
        p, size,
        U8("Ответ: номера стилей фрагментов по порядку сверху вниз, одним числом без пробелов "
           "(например, 3315)."),
        8, 16);
    const qreal top = 6 + task_h + 8;
    const qreal bottom = rule_top - 8;
    // On the 810 px wide picture the columns run from 8 to 258, 266 to 546 and 554 to 802, with 8
    // px between them. The 22 px kept above both panels hold their headings.
    const QRectF before(8, top + 22, 250, bottom - top - 22);
    const QRectF after(266, top + 22, 280, bottom - top - 22);
    Line(p, {before.center().x(), top}, U8("До форматирования"), Sans(16, true), Qt::black,
         Qt::AlignHCenter);
    Line(p, {after.center().x(), top}, U8("После форматирования"), Sans(16, true), Qt::black,
         Qt::AlignHCenter);
    Panel(p, before, Qt::white);
    Panel(p, after, Qt::white);
    qreal y = before.top() + 8;
    // The same fragments are laid out twice from the same data: here all in kPlainLook, then in
    // the next panel each with its own look. Each pass stacks by the real heights, so a fragment
    // need not stand level with its copy in the other panel.
    for (const Fragment& f : kFragments) {
        y += DrawParagraph(p, {before.left() + 8, y}, before.width() - 16, U8(f.text), kPlainLook) +
             6;
    }
    y = after.top() + 6;
    for (const Fragment& f : kFragments) {
        y += DrawParagraph(p, {after.left() + 8, y}, after.width() - 16, U8(f.text), f.after) + 5;
    }
    // Styles.
    const QRectF styles(554, top, w - 562, bottom - top);
    // Six rows, as the task text says. kParagraphStyles must keep to six entries, since a seventh
    // would be drawn below the column.
    const qreal row_h = styles.height() / 6;
    for (std::size_t i = 0; i < kParagraphStyles.size(); ++i) {
        const QRectF row(styles.left(), styles.top() + i * row_h, styles.width(), row_h - 4);
        // The style's number is its place in the array plus one. The answer is made of these
        // numbers, so the order of kParagraphStyles matters.
        Line(p, {row.left(), row.top() + (row.height() - 18) / 2},
             U8("Стиль ") + QString::number(i + 1), Sans(15, true), Qt::black);
        const QRectF sample(row.left() + 72, row.top(), row.width() - 72, row.height());
        p.setPen(QColor(180, 180, 190));
        p.setBrush(Qt::white);
        p.drawRect(sample);
        const ParagraphLook& look = kParagraphStyles[i];
        // Estimates the height of one line, since DrawParagraph reports the real height only after
        // drawing. A 20 px font counts as 24 px, so in a sample 50 px high the text starts 13 px
        // down.
        const qreal th = look.size_px * 1.2;
        DrawParagraph(p, {sample.left() + 6, sample.top() + (sample.height() - th) / 2},
                      sample.width() - 12, U8("Образец"), look);
    }
}

// ---- Stage 11 --------------------------------------------------------------------------

void DrawStage11(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const QString task =
        U8("В таблице — четыре заказа канцтоваров, но одна строка скрыта. Кольцевые диаграммы "
           "показывают, какую долю (в процентах) составляет каждый заказ от всех тетрадей, всех "
           "ручек и всех карандашей. Какие числа стоят в скрытой строке?");
    const qreal task_h = Paragraph(p, QRectF(12, 6, w - 24, 100), task, Sans(17), Qt::black);
    const qreal rule_top = RuleAtBottom(
        p, size, U8("Ответ: три числа скрытой строки слева направо, через запятую, без пробелов."),
        8, 17);
    const qreal top = 6 + task_h + 14;
    // Indexed by order, both for the squares in the table and for the ring sectors, which is how a
    // reader matches the two. Four colours allow four orders at most; a further order needs a
    // colour here.
    const QColor colors[] = {QColor(66, 133, 214), QColor(230, 120, 40), QColor(90, 170, 80),
                             QColor(190, 70, 170)};
    // Table.
    const qreal col_w[] = {70, 90, 70, 116};
    const qreal row_h = 34;
    const QFont head = Sans(15, true);
    const QFont cell = Sans(17);
    const char* headers[] = {"Заказ", "Тетради", "Ручки", "Карандаши"};
    qreal x = 10;
    for (int c = 0; c < 4; ++c) {
        QRectF r(x, top, col_w[c], row_h);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(225, 232, 245));
        p.drawRect(r);
        Label(p, r, U8(headers[c]), head, Qt::black, Qt::AlignHCenter, 5);
        for (std::size_t row = 0; row < kOrders.size(); ++row) {
            const QRectF rr(x, top + row_h * (row + 1), col_w[c], row_h);
            const bool hidden = kOrders[row].hidden;
            p.setPen(QColor(90, 90, 90));
            // Only the counts of the hidden order are greyed. Its number and colour stay visible,
            // as they are needed to find its sectors in the rings.
            p.setBrush(hidden && c > 0 ? QColor(200, 200, 200) : Qt::white);
            p.drawRect(rr);
            QString s;
            if (c == 0) {
                s = U8("№") + QString::number(row + 1);
            } else {
                // Column 0 holds the order's number, so goods start at column 1 and counts is read
                // at c - 1.
                s = hidden ? QStringLiteral("?") : QString::number(kOrders[row].counts[c - 1]);
            }
            if (c == 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(colors[row]);
                p.drawRect(QRectF(rr.left() + 8, rr.top() + 10, 14, 14));
                // The 22 px taken off the left are the coloured square with its 8 px margin (8 +
                // 14), so the number is centred in what is left.
                Label(p, rr.adjusted(22, 0, 0, 0), s, cell, Qt::black, Qt::AlignHCenter, 5);
            } else {
                Label(p, rr, s, cell, hidden ? QColor(200, 0, 0) : Qt::black, Qt::AlignHCenter, 5);
            }
        }
        x += col_w[c];
    }
    // Ring charts.
    const qreal chart_left = 368;
    const qreal cw = (w - chart_left - 8) / 3;
    // The smaller of two limits. At a width of 810 each chart gets (810 - 368 - 8) / 3 = 144.7 px,
    // which allows a radius of about 68.3. By height, 30 px above are kept for the title and 10 px
    // below to stay off the rule.
    const qreal radius = std::min<qreal>(cw / 2 - 4, (rule_top - top - 40) / 2);
    for (int col = 0; col < 3; ++col) {
        const QPointF c(chart_left + cw * col + cw / 2, top + 30 + radius);
        Line(p, {c.x(), top}, U8(kGoods[col]), Sans(16, true), Qt::black, Qt::AlignHCenter);
        // Angles start at 90 degrees, the top of the ring, and negative spans run clockwise, so
        // orders follow each other like hours on a clock face.
        qreal start = 90;
        for (std::size_t row = 0; row < kOrders.size(); ++row) {
            // The hidden order is included, since its shares are the clue. If it has 20% and the
            // visible counts add up to 80, those are 80% of the total, so the total is 100 and the
            // hidden count 20. The ring closes only if the four whole percentages add up to 100.
            const int pct = SharePercent(static_cast<int>(row), col);
            const qreal span = -360.0 * pct / 100.0;
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(colors[row]);
            // drawPie takes sixteenths of a degree. The cast drops a fraction of such a unit, but
            // start itself stays a qreal, so the loss does not build up from sector to sector.
            p.drawPie(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius),
                      static_cast<int>(start * 16), static_cast<int>(span * 16));
            const qreal mid = (start + span / 2) * M_PI / 180.0;
            // The sine is negated because y grows downwards in the picture. A first share of 25%
            // spans 90 to 0 degrees, so its middle is at 45 and the label lands up and to the
            // right. The factor 0.72 is halfway between the hole's edge at 0.44 and the rim at 1.
            const QPointF label = c + QPointF(std::cos(mid), -std::sin(mid)) * radius * 0.72;
            Line(p, label - QPointF(0, 9), QString::number(pct) + QStringLiteral("%"),
                 Sans(14, true), Qt::white, Qt::AlignHCenter);
            start += span;
        }
        p.setPen(Qt::NoPen);
        // The pie becomes a ring by painting its middle over in the white of the ground. This has
        // to come after the sectors.
        p.setBrush(Qt::white);
        p.drawEllipse(c, radius * 0.44, radius * 0.44);
    }
}

// ---- Stage 12 --------------------------------------------------------------------------

void DrawStage12(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const std::vector<Pupil>& table = PupilTable();
    const QString task =
        U8("В базе данных есть таблица «Ученики» из %1 записей. По ней выполнили запросы и "
           "записали, сколько записей нашёл каждый. Сколько записей найдёт последний запрос?")
            .arg(table.size());
    const qreal task_h = Paragraph(p, QRectF(12, 6, w - 24, 80), task, Sans(17), Qt::black);
    const qreal rule_top = RuleAtBottom(p, size, U8("Ответ: число."), 8, 17);
    const qreal top = 6 + task_h + 12;
    // The beginning of the table.
    const qreal col_w[] = {120, 90, 80};
    const char* headers[] = {"Фамилия", "Рост", "Вес"};
    const qreal row_h = 30;
    Line(p, {10, top}, U8("Таблица «Ученики»"), Sans(16, true), Qt::black);
    qreal x = 10;
    const qreal ty = top + 26;
    for (int c = 0; c < 3; ++c) {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(225, 232, 245));
        p.drawRect(QRectF(x, ty, col_w[c], row_h));
        Line(p, {x + col_w[c] / 2, ty + 6}, U8(headers[c]), Sans(15, true), Qt::black,
             Qt::AlignHCenter);
        // Four pupils and a closing row of dots, so the table needs at least four records. The
        // reader sees only this start and has to reason from the query counts, not by counting
        // records.
        for (int r = 0; r < 5; ++r) {
            const QRectF cell(x, ty + row_h * (r + 1), col_w[c], row_h);
            p.setPen(QColor(90, 90, 90));
            p.setBrush(Qt::white);
            p.drawRect(cell);
            QString s;
            if (r == 4) {
                s = QStringLiteral("…");
            } else if (c == 0) {
                s = U8(table[r].surname);
            } else {
                s = QString::number(c == 1 ? table[r].height_cm : table[r].weight_kg);
            }
            Line(p, {cell.center().x(), cell.top() + 6}, s, Sans(15), Qt::black, Qt::AlignHCenter);
        }
        x += col_w[c];
    }
    // Six row heights down: the heading and the five rows under it.
    Paragraph(p, QRectF(10, ty + row_h * 6 + 6, 300, 60),
              U8("Рост — в сантиметрах, вес — в килограммах."), Sans(14), QColor(70, 70, 70));
    // Queries.
    const qreal qx = 330;
    // The first column takes what the second leaves: 810 - 330 - 10 - 170 = 300 px, so the query
    // table ends at 800.
    const qreal qw[] = {w - qx - 10 - 170, 170};
    const qreal qh = 38;
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(225, 232, 245));
    p.drawRect(QRectF(qx, ty, qw[0], qh));
    p.drawRect(QRectF(qx + qw[0], ty, qw[1], qh));
    Line(p, {qx + qw[0] / 2, ty + 9}, U8("Условие отбора"), Sans(16, true), Qt::black,
         Qt::AlignHCenter);
    Line(p, {qx + qw[0] + qw[1] / 2, ty + 9}, U8("Найдено записей"), Sans(15, true), Qt::black,
         Qt::AlignHCenter);
    const std::vector<Query>& queries = Queries();
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const qreal y = ty + qh * (i + 1);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(qx, y, qw[0], qh));
        p.drawRect(QRectF(qx + qw[0], y, qw[1], qh));
        Line(p, {qx + 12, y + 8}, U8(QueryText(queries[i])), Mono(18), QColor(0, 0, 110));
        // The shown counts are computed from the pupil table, so they follow changes in the data,
        // while the asked query gets a question mark. The task text asks about the last query, so
        // the asked one must stay at the end of Queries().
        const bool asked = queries[i].asked;
        Line(p, {qx + qw[0] + qw[1] / 2, y + 7},
             asked ? QStringLiteral("?") : QString::number(CountMatching(queries[i])),
             Sans(19, true), asked ? QColor(200, 0, 0) : Qt::black, Qt::AlignHCenter);
    }
    (void)rule_top;
}

// ---- Stage 17 --------------------------------------------------------------------------

namespace {

// Walks the grid and asks content_of for each cell by its reference, so one routine serves
// formulas and values alike. It decides the look from the text alone: a cell with only "?" is
// highlighted, text starting with "=" goes to the left, and the rest goes to the right. An empty
// string leaves an empty white cell.
void DrawSheet(QPainter& p, QPointF at, const std::vector<qreal>& col_w, int rows,
               const auto& content_of, const QFont& font) {
    // DrawStage17 repeats the 34 px of this width and of the row height as plain numbers, to place
    // the second sheet and the note below. They have to change together.
    const qreal head_w = 34;
    const qreal row_h = 34;
    p.setPen(QColor(150, 150, 150));
    p.setBrush(QColor(232, 232, 232));
    p.drawRect(QRectF(at.x(), at.y(), head_w, row_h));
    qreal x = at.x() + head_w;
    for (std::size_t c = 0; c < col_w.size(); ++c) {
        p.setPen(QColor(150, 150, 150));
        p.setBrush(QColor(232, 232, 232));
        p.drawRect(QRectF(x, at.y(), col_w[c], row_h));
        Line(p, {x + col_w[c] / 2, at.y() + 7}, QString(QChar('A' + static_cast<int>(c))),
             Sans(16, true), Qt::black, Qt::AlignHCenter);
        x += col_w[c];
    }
    for (int r = 1; r <= rows; ++r) {
        const qreal y = at.y() + row_h * r;
        p.setPen(QColor(150, 150, 150));
        p.setBrush(QColor(232, 232, 232));
        p.drawRect(QRectF(at.x(), y, head_w, row_h));
        Line(p, {at.x() + head_w / 2, y + 7}, QString::number(r), Sans(16, true), Qt::black,
             Qt::AlignHCenter);
        x = at.x() + head_w;
        for (std::size_t c = 0; c < col_w.size(); ++c) {
            // Columns count from 0 and rows from 1, so c = 1 and r = 2 ask for "B2". One letter
            // per column is enough for 26 columns.
            const QString ref = QString(QChar('A' + static_cast<int>(c))) + QString::number(r);
            const QString s = content_of(ref);
            p.setPen(QColor(150, 150, 150));
            p.setBrush(s == QStringLiteral("?") ? QColor(255, 235, 150) : Qt::white);
            p.drawRect(QRectF(x, y, col_w[c], row_h));
            const bool number = !s.startsWith(QLatin1Char('='));
            // The x given to Line is the edge the text is aligned to: 8 px inside the right border
            // for values, 6 px inside the left one for formulas.
            Line(p, {number ? x + col_w[c] - 8 : x + 6, y + 7}, s, font,
                 s == QStringLiteral("?") ? QColor(200, 0, 0) : Qt::black,
                 number ? Qt::AlignRight : Qt::AlignLeft);
            x += col_w[c];
        }
    }
}

// A reference that is not listed gives an empty string, which DrawSheet shows as an empty cell, so
// the arrays need to list only filled cells. The template takes arrays of different lengths.
template <std::size_t N>
QString ContentOf(const std::array<SheetCell, N>& cells, const QString& ref) {
    for (const SheetCell& cell : cells) {
        if (U8(cell.ref) == ref) return U8(cell.content);
    }
    return {};
}

}  // namespace

void DrawStage17(QPainter& p, const QSize& size) {
    const qreal w = size.width();
    const QString task =
        U8("Слева — фрагмент электронной таблицы в режиме показа формул. Формулу из ячейки "
           "%1 скопировали в ячейку %2. Справа — тот же фрагмент в режиме показа значений после "
           "копирования. Какое число будет в ячейке, отмеченной знаком «?»")
            .arg(U8(kCopyFrom), U8(kCopyTo));
    const qreal task_h = Paragraph(p, QRectF(12, 6, w - 24, 100), task, Sans(17), Qt::black);
    const qreal rule_top = RuleAtBottom(p, size, U8("Ответ: число."), 8, 17);
    const qreal top = 6 + task_h + 10;
    const qreal sheet_top = top + 30;
    Line(p, {12, top}, U8("Формулы (до копирования)"), Sans(16, true), Qt::black);
    // No formula is evaluated while drawing. This sheet and the next show two separate arrays, so
    // a changed formula or copy target must be matched by the values in kSheetValuesAfterCopy.
    DrawSheet(
        p, {12, sheet_top}, {56, 56, 140, 140}, kSheetRows,
        [](const QString& ref) { return ContentOf(kSheetFormulas, ref); }, Mono(17));
    // The left margin, the first sheet's row heads and four columns, then a gap of 40 px: 478 in
    // all. The second sheet is 34 + 4 * 56 = 258 px wide and ends at 736. Column widths changed in
    // the first call must be changed here too.
    const qreal right = 12 + 34 + 56 + 56 + 140 + 140 + 40;
    Line(p, {right, top}, U8("Значения (после копирования)"), Sans(16, true), Qt::black);
    DrawSheet(
        p, {right, sheet_top}, {56, 56, 56, 56}, kSheetRows,
        [](const QString& ref) { return ContentOf(kSheetValuesAfterCopy, ref); }, Sans(17));
    // Starts 12 px below the sheets, whose height is kSheetRows rows plus the row of column
    // letters.
    Paragraph(p, QRectF(12, sheet_top + 34 * (kSheetRows + 1) + 12, w - 24, rule_top - 10),
              U8("Знак $ закрепляет столбец или строку: при копировании эта часть ссылки "
                 "не меняется."),
              Sans(15), QColor(70, 70, 70));
}

}  // namespace erudion::picgen
