/*
 * Wraps QPainter text and box drawing so that text which outgrows its place raises an error
 * instead of spilling over. The fonts must be registered first, because Sans and Mono ask for them
 * by family name. Paragraph and Label measure before they draw and throw TextOverflow when the box
 * is too small; Label then hands the drawing to Line, which does no such check. RuleAtBottom
 * measures its text, sizes a box for it and draws it through Paragraph. The drawing helpers
 * restore the painter's pen, brush and font before they return.
 */
#include "draw/Canvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <stdexcept>

namespace erudion::picgen {
namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Builds the exception and leaves the throw to the caller. The text is filled in last because
// chained arg calls replace the lowest marker left, so a "%1" inside the text would otherwise be
// taken for one.
TextOverflow Overflow(const char* what, QSizeF need, QSizeF room, const QString& text) {
    return TextOverflow(QStringLiteral("%1 needs %2 x %3 pixels, its box has %4 x %5: %6")
                            .arg(QLatin1String(what))
                            .arg(need.width(), 0, 'f', 1)
                            .arg(need.height(), 0, 'f', 1)
                            .arg(room.width(), 0, 'f', 1)
                            .arg(room.height(), 0, 'f', 1)
                            .arg(text)
                            .toStdString());
}
}  // namespace

void LoadPictureFonts() {
    for (const char* file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
          "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}) {
        const QString path = QString::fromLatin1(kFontDir) + QString::fromLatin1(file);
        // addApplicationFont returns -1 on failure. Stopping here keeps Qt from quietly
        // substituting another font with other widths.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            throw std::runtime_error("cannot load font " + path.toStdString());
        }
    }
}

QString U8(std::string_view text) {
    // Passes the length, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sizes are in pixels, not points, so the layout does not depend on the device's resolution.
QFont Sans(int pixel_size, bool bold, bool italic) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Has no italic choice; the loader registers just the regular and bold monospaced faces.
QFont Mono(int pixel_size, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

qreal Paragraph(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                const QColor& color, int align) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    const int flags = align | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the font and flags of the later drawText, so both wrap alike. The result may
    // be larger than the box, which is what the test below relies on.
    const QRectF used = p.boundingRect(box, flags, text);
    // Half a pixel of slack: the bounding rectangle is measured in fractions of a pixel.
    if (used.width() > box.width() + 0.5 || used.height() > box.height() + 0.5) {
        // Balances the save above, so a caller that catches the exception gets its painter state
        // back.
        p.restore();
        throw Overflow("text", used.size(), box.size(), text);
    }
    p.drawText(box, flags, text);
    p.restore();
    return used.height();
}

void Line(QPainter& p, QPointF at, const QString& text, const QFont& font, const QColor& color,
          int align) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    qreal x = at.x();
    const qreal w = m.horizontalAdvance(text);
    if (align & Qt::AlignHCenter) x -= w / 2;
    if (align & Qt::AlignRight) x -= w;
    // drawText expects the baseline, so the ascent turns the given top into one. A centred text
    // 100 wide at x 200 starts at 150.
    p.drawText(QPointF(x, at.y() + m.ascent()), text);
    p.restore();
}

void Label(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
           const QColor& color, int align, qreal padding) {
    const QFontMetricsF m(font);
    const qreal w = m.horizontalAdvance(text);
    const qreal sides = 2 * padding;
    // With padding 6 a box 116 wide takes a text of up to 104 pixels, plus the half pixel of
    // slack. The test comes before any drawing, so a throw leaves the picture untouched.
    if (w + sides > box.width() + 0.5 || m.height() > box.height() + 0.5) {
        throw Overflow("label with its padding", QSizeF(w + sides, m.height()), box.size(), text);
    }
    qreal x = box.left() + padding;
    if (align & Qt::AlignHCenter) x = box.center().x();
    if (align & Qt::AlignRight) x = box.right() - padding;
    // Line applies the horizontal alignment to x, so just those two flags are passed on; the
    // height is centred here.
    Line(p, {x, box.center().y() - m.height() / 2}, text, font, color,
         align & (Qt::AlignHCenter | Qt::AlignRight));
}

// The 1.5 pixel outline is centred on the edge of the box, so it reaches 0.75 pixels outside.
void Panel(QPainter& p, const QRectF& box, const QColor& fill) {
    p.save();
    p.setPen(QPen(QColor(150, 160, 175), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    p.restore();
}

}  // namespace erudion::picgen

namespace erudion::picgen {
qreal RuleAtBottom(QPainter& p, const QSize& size, const QString& rule, int margin,
                   int pixel_size) {
    const QFont font = Sans(pixel_size, true);
    // A trial area as wide as the finished box less 12 pixels on both sides, so the text wraps
    // here as it will when drawn. The height of 1000 is just room to measure in.
    const QRectF inner(margin + 12, 0, size.width() - 2 * margin - 24, 1000);
    p.save();
    p.setFont(font);
    const QRectF need =
        p.boundingRect(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, rule);
    // The 14 is the 7 pixels above and the 7 below the text. With a text 20 high, margin 10 and a
    // picture 480 high, h is 34 and the box's top is 436.
    const qreal h = need.height() + 14;
    const QRectF box(margin, size.height() - margin - h, size.width() - 2 * margin, h);
    p.setPen(QPen(QColor(214, 170, 40), 1.5));
    p.setBrush(QColor(255, 246, 200));
    p.drawRoundedRect(box, 7, 7);
    p.restore();
    Paragraph(p, box.adjusted(12, 7, -12, -7), rule, font, QColor(20, 40, 120));
    return box.top();
}
}  // namespace erudion::picgen
