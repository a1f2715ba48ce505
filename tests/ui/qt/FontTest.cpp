// Bold text as drawn, not as asked for: every bold heading and button must put clearly more ink
// on the screen than the same text in the same font drawn regular. (A bold face that draws
// regular strokes, as one packaged Tahoma Bold does, passes every check of the font's settings.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

// How dark `text` comes out in `font`, drawn black on white by a label: the sum of the pixels'
// darkness.
long long Ink(const QFont& font, const QString& text) {
    QLabel label(text);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

TEST(Fonts, BoldTextIsDrawnHeavierThanRegular) {
    QtQuiz q;
    int bold = 0;
    for (vcl::TForm* form : q.app.Forms()) {
        for (const auto& control : form->Controls()) {
            if (!control->Font().Bold) continue;
            QWidget* w = q.Widget(*control);
            const QString text = TextOf(w);
            if (text.isEmpty()) continue;
            SCOPED_TRACE(form->Name() + "." + control->Name() + " \"" + text.toStdString() + "\"");
            ++bold;
            ASSERT_TRUE(w->font().bold());
            EXPECT_EQ(QFontInfo(w->font()).family(), "Tahoma");
            QFont regular = w->font();
            regular.setBold(false);
            const long long heavy = Ink(w->font(), text), light = Ink(regular, text);
            ASSERT_GT(light, 0);
            // A real or emboldened bold puts down about half as much ink again; a bold face
            // with regular strokes, within a percent of the regular one.
            EXPECT_GT(double(heavy) / double(light), 1.25) << heavy << " against " << light;
        }
    }
    EXPECT_GT(bold, 0) << "no bold text found to look at";
}

}  // namespace
}  // namespace erudion::qttest
