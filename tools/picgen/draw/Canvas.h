#pragma once
// Small drawing helpers shared by the pictures: the fonts (registered from fixed files, so that
// every run draws the same pixels), UTF-8 text and wrapped paragraphs.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <stdexcept>
#include <string_view>

namespace erudion::picgen {

// Registers the picture fonts; call once after the QGuiApplication exists. Throws when a font
// file cannot be loaded.
void LoadPictureFonts();

QString U8(std::string_view text);

QFont Sans(int pixel_size, bool bold = false, bool italic = false);
QFont Mono(int pixel_size, bool bold = false);

// A text that does not fit the box it is drawn in. Every picture is drawn by the generator and
// by the tests, so a text that grows past its box fails both instead of running into a border.
class TextOverflow : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Draws wrapped text inside `box` and returns the height it took. Throws TextOverflow when the
// text needs more room than the box has (too many lines, or a word wider than the box).
qreal Paragraph(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                const QColor& color = Qt::black, int align = Qt::AlignLeft);

// Draws one line of text with its top left (or its centre, for Qt::AlignHCenter) at `at`.
void Line(QPainter& p, QPointF at, const QString& text, const QFont& font,
          const QColor& color = Qt::black, int align = Qt::AlignLeft);

// Draws one line of text inside `box`, centred vertically and aligned left, centre or right.
// Throws TextOverflow unless the text keeps `padding` pixels clear of both sides of the box:
// for labels in table cells, beside buttons and inside drawings, which must not touch the lines
// around them.
void Label(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
           const QColor& color = Qt::black, int align = Qt::AlignLeft, qreal padding = 4);

// A rounded, light panel with an optional caption line inside its top.
void Panel(QPainter& p, const QRectF& box, const QColor& fill = QColor(245, 247, 250));

}  // namespace erudion::picgen

namespace erudion::picgen {
// The answer rule in a pale yellow box standing on the bottom edge of the picture, `margin`
// pixels in from the sides and the bottom. Returns the box's top.
qreal RuleAtBottom(QPainter& p, const QSize& size, const QString& rule, int margin = 10,
                   int pixel_size = 17);
}  // namespace erudion::picgen
