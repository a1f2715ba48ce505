// The texts on the pictures stay inside their boxes: a paragraph that needs more lines than its
// box holds, or a label wider than its table cell, is refused while drawing instead of running
// into the lines around it. Every picture is drawn here with that check on.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <string>

#include "draw/Canvas.h"
#include "draw/Pictures.h"

namespace {

using namespace erudion::picgen;

TEST(PictureTexts, EveryPictureKeepsItsTextsInsideTheirBoxes) {
    for (const Picture& picture : AllPictures()) {
        try {
            const QImage image = Render(picture);
            EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.file;
        } catch (const TextOverflow& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

enum class Kind { Paragraph, Label };

struct OverflowCase {
    const char* name;
    Kind kind;
    QRectF box;
    int words;  // how many times the word stands in the text
    int align;
    bool fits;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

// "Карандаши" in bold 15 px, as in stage 11's table header: about 102 px wide, 18 px high.
const QString kWord = QStringLiteral("Карандаши");

const OverflowCase kOverflowCases[] = {
    {"ParagraphWithRoomToSpare", Kind::Paragraph, {0, 0, 200, 40}, 1, Qt::AlignLeft, true},
    {"ParagraphWithTooManyLines", Kind::Paragraph, {0, 0, 200, 40}, 3, Qt::AlignLeft, false},
    {"ParagraphWordWiderThanBox", Kind::Paragraph, {0, 0, 90, 200}, 1, Qt::AlignLeft, false},
    {"LabelWithItsPaddingClear", Kind::Label, {0, 0, 120, 34}, 1, Qt::AlignHCenter, true},
    {"LabelTouchingTheCellBorder", Kind::Label, {0, 0, 106, 34}, 1, Qt::AlignHCenter, false},
    {"LeftLabelIntoRightBorder", Kind::Label, {0, 0, 106, 34}, 1, Qt::AlignLeft, false},
    {"LabelTallerThanItsBox", Kind::Label, {0, 0, 200, 10}, 1, Qt::AlignLeft, false},
};

class TextOverflowCheck : public testing::TestWithParam<OverflowCase> {};

TEST_P(TextOverflowCheck, RefusesOnlyTextsThatDoNotFit) {
    const OverflowCase& c = GetParam();
    QStringList words;
    for (int i = 0; i < c.words; ++i) words << kWord;
    const QString text = words.join(QLatin1Char(' '));
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter p(&image);
    const auto draw = [&] {
        if (c.kind == Kind::Paragraph) {
            Paragraph(p, c.box, text, Sans(15, true), Qt::black, c.align);
        } else {
            Label(p, c.box, text, Sans(15, true), Qt::black, c.align, 5);
        }
    };
    if (c.fits) {
        EXPECT_NO_THROW(draw());
    } else {
        EXPECT_THROW(draw(), TextOverflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextOverflowCheck, testing::ValuesIn(kOverflowCases),
                         [](const testing::TestParamInfo<OverflowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
