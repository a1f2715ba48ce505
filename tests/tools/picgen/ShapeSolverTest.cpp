// Riddles solved by looking: stage 9's points are plotted and the figure's structure checked;
// stage 15's strips are put back together by matching their edges; stage 16's numbered regions
// are located geometrically and the printed expression evaluated on them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"
#include "draw/Pictures.h"
#include "riddles/Plot.h"
#include "riddles/Regions.h"
#include "riddles/Strips.h"

namespace {

using namespace erudion::riddles;

// Returns a copy as std::string, ready to compare with an answer joined from digits.
std::string Keyword(int stage) { return std::string(erudion::StageRowOf(stage).keyword); }

// ---- Stage 9 -------------------------------------------------------------------------------

int ParseInBase(std::string_view digits, int base) {
    int value = 0;
    for (char d : digits) {
        // Any character other than a digit or capital letter becomes 99, which fails the check
        // below for every base up to 36. The failure is recorded but parsing goes on.
        const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'A' && d <= 'Z' ? d - 'A' + 10 : 99;
        EXPECT_LT(v, base) << digits << " in base " << base;
        value = value * base + v;
    }
    return value;
}

TEST(PlottedFigure, BasesParse) {
    EXPECT_EQ(ParseInBase("1A", 16), 26);
    EXPECT_EQ(ParseInBase("36", 8), 30);
    EXPECT_EQ(ParseInBase("11010", 2), 26);
    EXPECT_EQ(ParseInBase("0", 2), 0);
}

TEST(PlottedFigure, PointsDrawABarbell) {
    QPolygonF figure;
    for (const PlotPoint& p : kPlotPoints) {
        // The points are joined in table order, so the order in the data is part of the figure.
        figure << QPointF(ParseInBase(p.x.digits, p.x.base), ParseInBase(p.y.digits, p.y.base));
    }
    const QRectF box = figure.boundingRect();
    ASSERT_GT(box.width(), 2 * box.height()) << "a long, low figure";
    // Plot, filled, at 10 pixels per unit.
    const int scale = 10;
    // The extra pixel makes room for the far edge: a width of 20 units spans pixels 0 to 200.
    QImage image(static_cast<int>(box.width()) * scale + 1,
                 static_cast<int>(box.height()) * scale + 1, QImage::Format_Grayscale8);
    image.fill(255);
    {
        // The painter lives only in this block, so it has finished with the image before the
        // pixels are read below.
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.scale(scale, scale);
        // Qt applies the transform set last first, so a point is moved to the origin in plot units
        // and then enlarged: with left = 3, x = 5 lands on pixel 20.
        p.translate(-box.left(), -box.top());
        p.drawPolygon(figure);
    }
    // Filled height of each column, in units.
    std::vector<int> profile;
    // Samples the middle of each unit, pixels 5, 15 and so on, away from vertical edges that lie
    // on whole units.
    for (int x = scale / 2; x < image.width(); x += scale) {
        int filled = 0;
        for (int y = 0; y < image.height(); ++y) filled += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        // Rounds to the nearest unit, so 38 filled pixels count as 4 and a pixel more or less at
        // an edge does no harm.
        profile.push_back((filled + scale / 2) / scale);
    }
    // The structure: thin bar, tall plate, long thin bar, tall plate, thin bar; mirror-symmetric.
    std::vector<std::pair<bool, int>> runs;  // (tall, length)
    const int tall_limit = static_cast<int>(box.height()) / 2;
    for (int h : profile) {
        ASSERT_GT(h, 0) << "the figure is one piece";
        const bool tall = h > tall_limit;
        // Joins neighbouring columns of the same kind: heights 1, 1, 4, 1 with a limit of 2 become
        // thin for 2, tall for 1, thin for 1.
        if (runs.empty() || runs.back().first != tall) runs.push_back({tall, 0});
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_FALSE(runs[0].first);
    EXPECT_TRUE(runs[1].first);
    EXPECT_FALSE(runs[2].first);
    EXPECT_TRUE(runs[3].first);
    EXPECT_FALSE(runs[4].first);
    EXPECT_EQ(runs[0].second, runs[4].second);
    EXPECT_EQ(runs[1].second, runs[3].second);
    EXPECT_GT(runs[2].second, 3 * runs[1].second) << "the bar is long between the plates";
    // The run lengths above say nothing about exact heights; comparing the whole profile with its
    // reverse covers those too.
    std::vector<int> mirrored(profile.rbegin(), profile.rend());
    EXPECT_EQ(profile, mirrored);
    // The picture asks for a word of six letters.
    EXPECT_EQ(QString::fromStdString(Keyword(9)).size(), 6);
}

// ---- Stage 15 ------------------------------------------------------------------------------

TEST(StripsRiddle, EdgeMatchingRebuildsTheSceneInTheKeywordsOrder) {
    using erudion::picgen::kStripGap;
    using erudion::picgen::kStripHeight;
    using erudion::picgen::kStripLeft;
    using erudion::picgen::kStripTop;
    using erudion::picgen::kStripWidth;
    const QImage picture = erudion::picgen::Render(erudion::picgen::PictureNamed("stage15.jpg"));
    const int n = kStripCount;
    // The strips as shown, left to right; the label over slot s reads s + 1.
    const auto column = [&](int slot, int x_in_strip) {
        std::vector<int> v;
        // Each slot takes a strip's width plus the gap. The result lists red, green and blue for
        // every pixel of that column from top to bottom.
        const int x = kStripLeft + slot * (kStripWidth + kStripGap) + x_in_strip;
        for (int y = kStripTop; y < kStripTop + kStripHeight; ++y) {
            const QRgb c = picture.pixel(x, y);
            v.push_back(qRed(c));
            v.push_back(qGreen(c));
            v.push_back(qBlue(c));
        }
        return v;
    };
    // cost[a][b] is the total colour difference between the right edge of a and the left edge of
    // b, small when b continues a. It depends on direction, so cost[b][a] is a separate value.
    std::vector<std::vector<double>> cost(n, std::vector<double>(n, 0));
    for (int a = 0; a < n; ++a) {
        const std::vector<int> right = column(a, kStripWidth - 1);
        for (int b = 0; b < n; ++b) {
            const std::vector<int> left = column(b, 0);
            for (std::size_t i = 0; i < right.size(); ++i)
                cost[a][b] += std::abs(right[i] - left[i]);
        }
    }
    // Cheapest path through all strips (exact, over subsets).
    const int full = 1 << n;
    const double inf = std::numeric_limits<double>::infinity();
    // best[mask][last] is the lowest cost of a chain that uses exactly the strips in mask and ends
    // with last, infinite while none is known. from keeps the strip before last, or -1 at the
    // start.
    std::vector<std::vector<double>> best(full, std::vector<double>(n, inf));
    std::vector<std::vector<int>> from(full, std::vector<int>(n, -1));
    for (int s = 0; s < n; ++s) best[1 << s][s] = 0;
    // Adding a strip always gives a larger mask, so in ascending order each entry is final before
    // it is extended.
    for (int mask = 1; mask < full; ++mask) {
        for (int last = 0; last < n; ++last) {
            if (!(mask & (1 << last)) || best[mask][last] == inf) continue;
            for (int next = 0; next < n; ++next) {
                if (mask & (1 << next)) continue;
                const double c = best[mask][last] + cost[last][next];
                if (c < best[mask | (1 << next)][next]) {
                    best[mask | (1 << next)][next] = c;
                    from[mask | (1 << next)][next] = last;
                }
            }
        }
    }
    // Among chains with all strips, picks the end with the lowest cost; on a tie the lower slot
    // stays.
    int last = 0;
    for (int s = 1; s < n; ++s) {
        if (best[full - 1][s] < best[full - 1][last]) last = s;
    }
    std::vector<int> order;
    // Follows the predecessors from the last strip to the first, so each is inserted at the front.
    // The predecessor has to be read before the strip's bit leaves the mask, and -1 ends the walk.
    for (int mask = full - 1; last >= 0;) {
        order.insert(order.begin(), last);
        const int prev = from[mask][last];
        mask &= ~(1 << last);
        last = prev;
    }
    std::string answer;
    for (int slot : order) answer += std::to_string(slot + 1);
    EXPECT_EQ(answer, Keyword(15));
}

// ---- Stage 16 ------------------------------------------------------------------------------

bool InCircle(Pt p) {
    // A point exactly on the circle does not count as inside; the rectangle and triangle tests are
    // strict in the same way.
    return std::hypot(p.x - kCircle.centre.x, p.y - kCircle.centre.y) < kCircle.radius;
}
bool InRect(Pt p) {
    return p.x > kRect.left && p.x < kRect.right && p.y > kRect.top && p.y < kRect.bottom;
}
// The sign tells on which side of the line from o to a the point b lies; zero means on the line.
double Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
// A point inside lies on the same side of all three edges. Both signs are accepted, so the corners
// may run in either direction.
bool InTriangle(Pt p) {
    const double d1 = Cross(kTriangle[0], kTriangle[1], p);
    const double d2 = Cross(kTriangle[1], kTriangle[2], p);
    const double d3 = Cross(kTriangle[2], kTriangle[0], p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}
// Projects p onto the line and clamps the result to the segment, so past an end the distance is to
// that end: from (13, 4) to the segment (0, 0)-(10, 0), t goes from 1.3 to 1 and the distance is
// 5. The ends must differ, as len2 is a divisor.
double SegmentDistance(Pt p, Pt a, Pt b) {
    const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    const double t =
        std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y));
}
double DistanceToAnyBoundary(Pt p) {
    double d =
        std::abs(std::hypot(p.x - kCircle.centre.x, p.y - kCircle.centre.y) - kCircle.radius);
    const Pt corners[] = {{kRect.left, kRect.top},
                          {kRect.right, kRect.top},
                          {kRect.right, kRect.bottom},
                          {kRect.left, kRect.bottom}};
    // The corners go round the rectangle in order, and the remainder joins the last to the first.
    for (int i = 0; i < 4; ++i)
        d = std::min(d, SegmentDistance(p, corners[i], corners[(i + 1) % 4]));
    for (int i = 0; i < 3; ++i)
        d = std::min(d, SegmentDistance(p, kTriangle[i], kTriangle[(i + 1) % 3]));
    return d;
}

// Evaluates the printed expression: К, П, Т, НЕ, И, ИЛИ and parentheses; НЕ binds tightest.
class Expression {
  public:
    Expression(const QString& text, bool k, bool p, bool t) : k_(k), p_(p), t_(t) {
        // Works on a copy because replace() changes the string in place. The spaces put around
        // parentheses let split() separate them: "НЕ (К ИЛИ П)" gives six tokens.
        for (const QString& token : QString(text)
                                        .replace(QStringLiteral("("), QStringLiteral(" ( "))
                                        .replace(QStringLiteral(")"), QStringLiteral(" ) "))
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            tokens_.push_back(token);
        }
    }
    bool Evaluate() {
        const bool v = Or();
        EXPECT_EQ(at_, tokens_.size()) << "whole expression read";
        return v;
    }

  private:
    bool Or() {
        // And() comes before v so that it reads its tokens even when v is already true; the loop
        // in And() does the same with Not().
        bool v = And();
        while (Accept(QStringLiteral("ИЛИ"))) v = And() || v;
        return v;
    }
    bool And() {
        bool v = Not();
        while (Accept(QStringLiteral("И"))) v = Not() && v;
        return v;
    }
    bool Not() {
        if (Accept(QStringLiteral("НЕ"))) return !Not();
        if (Accept(QStringLiteral("("))) {
            const bool v = Or();
            // The check also consumes the closing parenthesis, so it is a step of the parsing and
            // cannot be dropped.
            EXPECT_TRUE(Accept(QStringLiteral(")")));
            return v;
        }
        const QString name = at_ < tokens_.size() ? tokens_[at_++] : QString();
        if (name == QStringLiteral("К")) return k_;
        if (name == QStringLiteral("П")) return p_;
        if (name == QStringLiteral("Т")) return t_;
        ADD_FAILURE() << "unknown name " << name.toStdString();
        return false;
    }
    // Compares whole tokens, so "И" does not match the beginning of "ИЛИ".
    bool Accept(const QString& token) {
        if (at_ < tokens_.size() && tokens_[at_] == token) {
            ++at_;
            return true;
        }
        return false;
    }
    std::vector<QString> tokens_;
    std::size_t at_ = 0;
    bool k_, p_, t_;
};

TEST(RegionsRiddle, LabelsSitInTheirOwnRegionsAndTheExpressionPicksTheKeyword) {
    std::set<int> memberships;
    std::set<int> numbers;
    std::set<int> true_in;
    for (const RegionLabel& label : kRegionLabels) {
        EXPECT_GE(DistanceToAnyBoundary(label.at), 18.0)
            << "label " << label.number << " clear of the lines";
        const bool k = InCircle(label.at), p = InRect(label.at), t = InTriangle(label.at);
        // Packs the three answers into one number from 0 to 7, for example 5 for circle and
        // triangle without the rectangle. Eight different values mean that every combination
        // occurs.
        memberships.insert(k * 4 + p * 2 + t);
        numbers.insert(label.number);
        if (Expression(QString::fromUtf8(kExpressionText), k, p, t).Evaluate()) {
            true_in.insert(label.number);
        }
    }
    std::string answer;  // ascending, without separators, as the picture asks
    // The set is already sorted, so labels 5 and 2 would give "25".
    for (int number : true_in) answer += std::to_string(number);
    EXPECT_EQ(memberships.size(), 8u) << "one label in each of the eight regions";
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(answer, Keyword(16));
}

TEST(RegionsRiddle, ExpressionReaderHonoursPrecedenceAndParentheses) {
    EXPECT_TRUE(Expression(QStringLiteral("НЕ К И П"), false, true, false).Evaluate());
    // Without the parentheses this would be true, because НЕ would cover К alone and П is true.
    EXPECT_FALSE(Expression(QStringLiteral("НЕ (К ИЛИ П)"), false, true, false).Evaluate());
    // Reading ИЛИ first would give (К ИЛИ П) И Т, which is false here.
    EXPECT_TRUE(Expression(QStringLiteral("К ИЛИ П И Т"), true, false, false).Evaluate());
}

}  // namespace
