#include "mascot/Symbols.h"
#include "mascot/hats/HatPainter.h"
#include "mascot/hats/HatView.h"

#include <gtest/gtest.h>

using namespace dorvali;

namespace {

constexpr double S = 100; // so multiples of S read as hundredths

// A copy, so it outlives a temporary view.
HatPiece pieceOf(const HatView &v, const char *name)
{
    const HatPiece *p = v.drawing().piece(QString::fromLatin1(name));
    if (!p)
        throw std::runtime_error(std::string("no piece ") + name);
    return *p;
}

// Where a point of the hat (in multiples of S, hat coordinates) lands relative
// to the middle of the hat band's top edge, for a worn hat hung from it.
QPointF onBand(const HatView &v, QPointF hatPoint)
{
    const QSizeF box = v.boxSize();
    const QRectF placed(-box.width() / 2, 0, box.width(), box.height());
    return v.placement(placed).map(hatPoint * S) / S;
}

} // namespace

TEST(HatGeometry, HatBoxes)
{
    struct Case {
        Hat hat;
        double w, h;
    };
    const Case cases[] = {
        {Hat::bow, 0.32, 0.13},       {Hat::partyHat, 0.3, 0.36},    {Hat::sunglasses, 0.46, 0.13},
        {Hat::beanie, 0.68, 0.29},    {Hat::headphones, 0.98, 0.4},  {Hat::flower, 0.08, 0.13},
        {Hat::cap, 0.9, 0.24},        {Hat::crown, 0.4, 0.24},       {Hat::catEars, 0.7, 0.2},
        {Hat::wizard, 0.66, 0.5},     {Hat::chef, 0.41, 0.28},       {Hat::pirate, 0.74, 0.26},
        {Hat::topHat, 0.58, 0.36},    {Hat::halo, 0.5, 0.12},        {Hat::nerdGlasses, 0.41, 0.17},
        {Hat::laurel, 0.66, 0.2},     {Hat::nightcap, 0.62, 0.3},    {Hat::propeller, 0.56, 0.2},
        {Hat::headband, 0.74, 0.075}, {Hat::santa, 0.8, 0.4},        {Hat::witch, 0.8, 0.46},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hatRawValue(c.hat).toStdString());
        const HatView v(c.hat, S);
        EXPECT_NEAR(v.boxSize().width(), c.w * S, 1e-9);
        EXPECT_NEAR(v.boxSize().height(), c.h * S, 1e-9);
        EXPECT_FALSE(v.drawing().isEmpty());
    }
    // The heart glasses' box follows the heart glyph: 2 w + 0.05 by h.
    const QSizeF glyph = symbolBox(QStringLiteral("heart.fill"), 0.19 * S).size();
    ASSERT_FALSE(glyph.isEmpty());
    const HatView hearts(Hat::heartGlasses, S);
    EXPECT_NEAR(hearts.boxSize().width(), 2 * glyph.width() + 0.05 * S, 1e-9);
    EXPECT_NEAR(hearts.boxSize().height(), glyph.height(), 1e-9);
    EXPECT_NEAR(pieceOf(hearts, "right lens").centre.x(), (glyph.width() + 0.05 * S) / 2, 1e-9);

    // No hat takes no space and has nothing to draw.
    const HatView none(Hat::none, S);
    EXPECT_TRUE(none.boxSize().isEmpty());
    EXPECT_TRUE(none.drawing().isEmpty());
}

TEST(HatGeometry, WornHatsHangFromTheBand)
{
    // Points of each hat, in its own coordinates, and where they must land
    // relative to the middle of the band's top edge (y down).
    struct Case {
        const char *what;
        Hat hat;
        QPointF hatPoint, expected;
    };
    const Case cases[] = {
        // Turned about the bottom centre: the base centre moves by the offset only.
        {"party hat base lies 0.03 below the band", Hat::partyHat, {0, 0.36}, {0.05, 0.03}},
        {"top hat brim bottom", Hat::topHat, {0, 0.36}, {0, 0.03}},
        {"wizard brim bottom", Hat::wizard, {0, 0.48}, {0, 0.04}},
        {"crown base lies 0.04 below", Hat::crown, {0, 0.24}, {0, 0.04}},
        {"halo ring top floats 0.24 above", Hat::halo, {0, 0}, {0, -0.24}},
        {"halo ring bottom floats 0.12 above", Hat::halo, {0, 0.12}, {0, -0.12}},
        {"headband top edge", Hat::headband, {0, 0}, {0, 0.07}},
        {"headband bottom edge", Hat::headband, {0, 0.075}, {0, 0.145}},
        {"beanie band bottom", Hat::beanie, {0, 0.29}, {0, 0.12}},
        // Bow and flower turn about their box centre, then move right.
        {"bow knot", Hat::bow, {0, 0.065}, {0.28, 0.035}},
        {"flower centre", Hat::flower, {0, 0.065}, {0.29, 0.045}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF got = onBand(HatView(c.hat, S), c.hatPoint);
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-9);
    }
    // The top hat's and wizard hat's brims straddle the band.
    const QPointF brimTop = onBand(HatView(Hat::topHat, S), {0, 0.30});
    EXPECT_LT(brimTop.y(), 0);
    const QPointF wizardBrimTop = onBand(HatView(Hat::wizard, S), {0, 0.38});
    EXPECT_LT(wizardBrimTop.y(), 0);
}

TEST(HatGeometry, TurnsAreClockwiseOnScreen)
{
    // The party hat turns +10 degrees about its base: its apex leans right.
    const QPointF apex = onBand(HatView(Hat::partyHat, S), {0, 0});
    EXPECT_GT(apex.x(), 0.05 + 0.05);
    // The wizard hat turns -6 degrees: its tip leans left.
    const QPointF tip = onBand(HatView(Hat::wizard, S), {0, -0.02});
    EXPECT_LT(tip.x(), -0.03);
    // A piece turned +90 degrees (the bow's right wing) points its apex right.
    const HatPiece &wing = pieceOf(HatView(Hat::bow, S), "right wing");
    const QRectF bounds = pieceOutline(wing).boundingRect();
    const QPointF apexTurned = pieceTurn(wing).map(QPointF(wing.centre.x(), wing.rect().top()));
    EXPECT_NEAR(apexTurned.x(), bounds.right(), 1e-6);
}

TEST(HatGeometry, GlassesAreDrawnAboutTheirBoxCentre)
{
    for (Hat hat : {Hat::sunglasses, Hat::nerdGlasses, Hat::heartGlasses}) {
        SCOPED_TRACE(hatRawValue(hat).toStdString());
        EXPECT_TRUE(HatView::isGlasses(hat));
        const HatView v(hat, S);
        const QRectF box(QPointF(10, 20), v.boxSize());
        EXPECT_EQ(v.referencePoint(box), box.center());
        EXPECT_EQ(v.placement(box).map(QPointF(0, 0)), box.center());
        // The bridge (gap + 0.04 wide) overlaps each lens by 0.02.
        const HatPiece &left = pieceOf(v, "left lens");
        const HatPiece &bridge = pieceOf(v, "bridge");
        EXPECT_NEAR(left.rect().right() - bridge.rect().left(), 0.02 * S, 1e-9);
        EXPECT_NEAR(bridge.box.height(), 0.022 * S, 1e-9);
        EXPECT_EQ(bridge.centre, QPointF(0, 0));
    }
    for (Hat hat : allHats()) {
        if (!HatView::isGlasses(hat) && hat != Hat::none) {
            EXPECT_EQ(HatView(hat, S).referencePoint(QRectF(0, 0, 40, 20)), QPointF(20, 0));
        }
    }
}

TEST(HatGeometry, PartyHatStripesAreClippedToAShorterTriangle)
{
    const HatView v(Hat::partyHat, S);
    const HatPiece &cone = pieceOf(v, "cone");
    auto coneHalfWidth = [&](double y) { return 0.15 * S * (y - cone.rect().top()) / cone.box.height(); };

    // Lowest stripe: reaches about 0.009 past the cone's sides at its bottom.
    const QRectF s3 = pieceOutline(pieceOf(v, "stripe 3")).boundingRect();
    EXPECT_NEAR(s3.right(), 0.15 * S, 1e-6);
    EXPECT_NEAR(s3.right() - coneHalfWidth(s3.bottom()), 0.009375 * S, 1e-6);
    EXPECT_NEAR(s3.left(), -s3.right(), 1e-6);
    // Top stripe: stops just inside the cone at its lower edge.
    const QRectF s1 = pieceOutline(pieceOf(v, "stripe 1")).boundingRect();
    EXPECT_LT(s1.right(), coneHalfWidth(s1.bottom()));
    // The clip triangle has its apex at 0.0225 and its base at 0.3375.
    const HatPiece &stripe = pieceOf(v, "stripe 2");
    ASSERT_TRUE(stripe.clipShape.has_value());
    EXPECT_NEAR(stripe.clipBox.top(), 0.0225 * S, 1e-9);
    EXPECT_NEAR(stripe.clipBox.bottom(), 0.3375 * S, 1e-9);
    // The stripes are full-width bars before the clip.
    EXPECT_NEAR(stripe.box.width(), 0.3 * S, 1e-9);
}

TEST(HatGeometry, DomesShowTheUpperHalfWithTheWholeGradientBox)
{
    struct Case {
        Hat hat;
        const char *piece;
        double width, top, base;
    };
    const Case cases[] = {
        {Hat::beanie, "dome", 0.62, -0.03, 0.17},
        {Hat::cap, "crown", 0.6, -0.06, 0.14},
        {Hat::propeller, "dome", 0.56, -0.1, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        const HatPiece &dome = pieceOf(HatView(c.hat, S), c.piece);
        const QRectF visible = pieceOutline(dome).boundingRect();
        EXPECT_NEAR(visible.top(), c.top * S, 1e-6);
        EXPECT_NEAR(visible.bottom(), c.base * S, 1e-6);
        EXPECT_NEAR(visible.width(), c.width * S, 1e-6);
        // The paint is spread over the whole 0.4-high ellipse box.
        EXPECT_NEAR(dome.rect().height(), 0.4 * S, 1e-9);
        EXPECT_NEAR(dome.rect().bottom(), (c.base + 0.2) * S, 1e-9);
    }
}

TEST(HatGeometry, OutlineTipsLandWhereTheHatsSayInHatCoordinates)
{
    struct Case {
        Hat hat;
        const char *piece;
        QPointF tip; // multiples of S
    };
    const Case cases[] = {
        {Hat::santa, "hat", {0.3168, 0.061}},
        {Hat::nightcap, "cap", {0.3224, 0.165}},
        {Hat::witch, "hat", {0.273, -0.02}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        const QPainterPath path = pieceOutline(pieceOf(HatView(c.hat, S), c.piece));
        // The tip is the end point of the outline's first curve.
        QPointF tip;
        for (int i = 0; i < path.elementCount(); ++i) {
            if (path.elementAt(i).type == QPainterPath::CurveToElement) {
                tip = QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                break;
            }
        }
        EXPECT_NEAR(tip.x(), c.tip.x() * S, 1e-6);
        EXPECT_NEAR(tip.y(), c.tip.y() * S, 1e-6);
    }
    // The pirate hat bulges to -0.039 and bottoms out at 0.195.
    const QRectF pirate = pieceOutline(pieceOf(HatView(Hat::pirate, S), "hat")).boundingRect();
    EXPECT_NEAR(pirate.top(), -0.039 * S, 1e-3);
    EXPECT_NEAR(pirate.bottom(), 0.195 * S, 1e-3);
}

TEST(HatGeometry, CirclesInTallBoxesSitAtTheMiddleOfTheSpace)
{
    struct Case {
        Hat hat;
        const char *piece;
        double cx, cy, boxW, boxH, diameter;
    };
    const Case cases[] = {
        {Hat::bow, "knot", 0, 0.065, 0.06, 0.06, 0.06},
        {Hat::flower, "centre disc", 0, 0.065, 0.075, 0.075, 0.075},
        {Hat::beanie, "pompom", 0, 0.05, 0.1, 0.1, 0.1},
        {Hat::pirate, "skull", 0, 0.12, 0.075, 0.075, 0.075},
        {Hat::pirate, "right eye", 0.015, 0.12, 0.018, 0.018, 0.018},
        {Hat::partyHat, "pompom", 0, 0.14, 0.09, 0.36, 0.09},
        {Hat::cap, "button", 0, -0.06, 0.05, 0.24, 0.05},
        {Hat::crown, "gem 3", 0.115, 0.1025, 0.045, 0.205, 0.045},
        {Hat::nightcap, "pompom", 0.335, 0.13, 0.09, 0.3, 0.09},
        {Hat::santa, "pompom", 0.36, 0.03, 0.1, 0.4, 0.1},
        {Hat::propeller, "hub", 0, -0.1125, 0.05, 0.065, 0.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(hatRawValue(c.hat).toStdString()) + " " + c.piece);
        const HatPiece &p = pieceOf(HatView(c.hat, S), c.piece);
        EXPECT_NEAR(p.centre.x(), c.cx * S, 1e-9);
        EXPECT_NEAR(p.centre.y(), c.cy * S, 1e-9);
        EXPECT_NEAR(p.box.width(), c.boxW * S, 1e-9);
        EXPECT_NEAR(p.box.height(), c.boxH * S, 1e-9);
        const QRectF circle = pieceOutline(p).boundingRect();
        EXPECT_NEAR(circle.width(), c.diameter * S, 1e-6);
        EXPECT_NEAR(circle.height(), c.diameter * S, 1e-6);
        EXPECT_NEAR(circle.center().y(), c.cy * S, 1e-6);
    }
}

TEST(HatGeometry, PieceTablesMatchTheirLayout)
{
    struct Case {
        Hat hat;
        const char *piece;
        double cx, cy, turn;
    };
    const Case cases[] = {
        {Hat::flower, "petal 1", 0.0571, 0.0465, 72},
        {Hat::flower, "petal 3", -0.0353, 0.1135, 216},
        {Hat::laurel, "left leaf 0", -0.3, 0.16, -55},
        {Hat::laurel, "left leaf 4", -0.06, 0.076, 41},
        {Hat::laurel, "right leaf 1", 0.24, 0.121, 31},
        {Hat::laurel, "right leaf 3", 0.12, 0.079, -17},
        {Hat::headband, "tail 1", 0.42, 0.0875, 25},
        {Hat::headband, "tail 2", 0.43, 0.0325, -10},
        {Hat::propeller, "left blade", -0.125, -0.1125, -10},
        {Hat::propeller, "stem", 0, -0.035, 0},
        {Hat::sunglasses, "right glint", 0.085, -0.025, -20},
        {Hat::catEars, "right inner ear", 0.25, 0.135, 14},
        {Hat::cap, "peak", 0.16, 0.2175, 0},
        {Hat::wizard, "star", -0.03, 0.23, 0},
        {Hat::wizard, "moon", 0.05, 0.34, 0},
        {Hat::nightcap, "star 2", 0.02, 0.12, 0},
        {Hat::witch, "band", 0, 0.355, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(hatRawValue(c.hat).toStdString()) + " " + c.piece);
        const HatPiece &p = pieceOf(HatView(c.hat, S), c.piece);
        EXPECT_NEAR(p.centre.x(), c.cx * S, 0.01);
        EXPECT_NEAR(p.centre.y(), c.cy * S, 0.01);
        EXPECT_DOUBLE_EQ(p.turn, c.turn);
    }
    // The laurel's branches mirror each other exactly.
    const HatView laurel(Hat::laurel, S);
    for (int i = 0; i < 5; ++i) {
        const HatPiece &l = pieceOf(laurel, QStringLiteral("left leaf %1").arg(i).toLatin1().constData());
        const HatPiece &r = pieceOf(laurel, QStringLiteral("right leaf %1").arg(i).toLatin1().constData());
        EXPECT_DOUBLE_EQ(r.centre.x(), -l.centre.x());
        EXPECT_DOUBLE_EQ(r.centre.y(), l.centre.y());
        EXPECT_DOUBLE_EQ(r.turn, -l.turn);
    }
    // The cat's inner ear turns with the ear, about the ear's centre.
    const HatPiece &inner = pieceOf(HatView(Hat::catEars, S), "left inner ear");
    EXPECT_EQ(inner.turnPivot(), QPointF(-0.25 * S, 0.1 * S));
}

TEST(HatGeometry, CapLetterSitsOnItsLine)
{
    const HatPiece &letter = pieceOf(HatView(Hat::cap, S), "letter");
    EXPECT_EQ(letter.text, QStringLiteral("Z"));
    EXPECT_NEAR(letter.rect().bottom(), 0.17 * S, 1e-9);
    EXPECT_NEAR(letter.centre.x(), -0.04 * S, 1e-9);
    // Its glyph lies inside the line box.
    const QRectF ink = pieceOutline(letter).boundingRect();
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(letter.rect().adjusted(-1, -1, 1, 1).contains(ink));
}

TEST(HatGeometry, LengthsInPointsDoNotScale)
{
    // Doubling S doubles every length in multiples of S; strokes, shadows and
    // the beanie's ribs given in points stay.
    const HatView small(Hat::crown, 60), big(Hat::crown, 120);
    EXPECT_DOUBLE_EQ(big.boxSize().width(), 2 * small.boxSize().width());
    EXPECT_DOUBLE_EQ(pieceOf(big, "crown edge").stroke->width, 1);
    EXPECT_DOUBLE_EQ(pieceOf(small, "crown edge").stroke->width, 1);
    EXPECT_DOUBLE_EQ(big.drawing().shadows.at(0).radius, 1.5);
    EXPECT_EQ(big.drawing().shadows.at(0).offset, QPointF(0, 1));
    EXPECT_DOUBLE_EQ(pieceOf(HatView(Hat::pirate, 200), "hat edge").stroke->width, 1.5);
    // The halo's glow and the nerd glasses' rims do scale.
    EXPECT_DOUBLE_EQ(HatView(Hat::halo, 120).drawing().shadows.at(0).radius, 0.04 * 120);
    EXPECT_DOUBLE_EQ(pieceOf(HatView(Hat::nerdGlasses, 120), "left rim").stroke->width, 0.025 * 120);
}

TEST(HatGeometry, BeanieRibsNeedABuddyOfAtLeast45Points)
{
    // At S = 120: 2 pt wide, 6.8 pt high, centres 5.6 pt apart on the band.
    const HatView big(Hat::beanie, 120);
    const HatPiece &rib0 = pieceOf(big, "rib 0");
    const HatPiece &rib1 = pieceOf(big, "rib 1");
    const HatPiece &rib9 = pieceOf(big, "rib 9");
    EXPECT_NEAR(rib0.box.width(), 2, 1e-9);
    EXPECT_NEAR(rib0.box.height(), 6.8, 1e-9);
    EXPECT_NEAR(rib1.centre.x() - rib0.centre.x(), 5.6, 1e-9);
    EXPECT_NEAR(rib9.centre.x(), -rib0.centre.x(), 1e-9);
    EXPECT_NEAR(rib0.centre.y(), 0.245 * 120, 1e-9);
    // Below 44.4 pt they have no height and are left out.
    for (double s : {34.0, 44.0}) {
        const HatView v(Hat::beanie, s);
        EXPECT_EQ(v.drawing().piece(QStringLiteral("rib 0")), nullptr) << s;
    }
    EXPECT_NE(HatView(Hat::beanie, 45).drawing().piece(QStringLiteral("rib 0")), nullptr);
}

TEST(HatGeometry, PiecesAreDrawnBackToFront)
{
    struct Case {
        Hat hat;
        QStringList order;
    };
    const Case cases[] = {
        {Hat::partyHat, {"cone", "cone edge", "stripe 1", "stripe 2", "stripe 3", "pompom"}},
        {Hat::sunglasses, {"left lens", "left glint", "right lens", "right glint", "bridge"}},
        {Hat::headphones,
         {"band", "left cup", "left cup edge", "left accent", "right cup", "right cup edge", "right accent"}},
        {Hat::cap, {"peak", "crown", "button", "letter"}},
        {Hat::crown,
         {"crown", "crown edge", "gem 1", "gem light 1", "gem 2", "gem light 2", "gem 3", "gem light 3"}},
        {Hat::wizard, {"cone", "star", "moon", "brim"}},
        {Hat::pirate, {"hat", "hat edge", "skull", "left eye", "right eye"}},
        {Hat::topHat, {"crown", "band", "brim"}},
        {Hat::nightcap, {"cap", "star 1", "star 2", "star 3", "band", "pompom"}},
        {Hat::propeller, {"dome", "stem", "left blade", "right blade", "hub"}},
        {Hat::headband, {"band", "shine", "tail 1", "tail 2"}},
        {Hat::santa, {"hat", "trim", "pompom"}},
        {Hat::witch, {"hat", "band", "brim"}},
        {Hat::heartGlasses, {"left lens", "left rim", "right lens", "right rim", "bridge"}},
    };
    for (const Case &c : cases) {
        QStringList names;
        const HatView v(c.hat, S);
        for (const HatPiece &p : v.drawing().pieces)
            names.append(p.name);
        EXPECT_EQ(names, c.order) << hatRawValue(c.hat).toStdString();
    }
    // The beanie's pompom comes first in its column but is drawn in front.
    const QList<HatPiece> beanie = HatView(Hat::beanie, 120).drawing().pieces;
    EXPECT_EQ(beanie.first().name, QStringLiteral("dome"));
    EXPECT_EQ(beanie.at(1).name, QStringLiteral("band"));
    EXPECT_EQ(beanie.last().name, QStringLiteral("pompom"));
}
