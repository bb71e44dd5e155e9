#include "mascot/hats/HatStack.h"
#include "mascot/hats/HatView.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(HatStack, WhatHangsFromTheBand)
{
    struct Case {
        Hat worn;
        bool focused;
        QList<Hat> expected;
    };
    const Case cases[] = {
        {Hat::none, false, {}},
        {Hat::none, true, {Hat::headband}},
        {Hat::crown, false, {Hat::crown}},
        {Hat::crown, true, {Hat::headband, Hat::crown}},
        {Hat::headband, true, {Hat::headband}},
        {Hat::headband, false, {Hat::headband}},
        // Glasses go on the face, never on the band.
        {Hat::sunglasses, false, {}},
        {Hat::heartGlasses, true, {Hat::headband}},
        {Hat::nerdGlasses, true, {Hat::headband}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hatRawValue(c.worn).toStdString() + (c.focused ? " focused" : ""));
        EXPECT_EQ(hatBandHats(c.worn, c.focused), c.expected);
    }
}

TEST(HatStack, HeadbandIsCentredInThePartyHatsStack)
{
    const double S = 100;
    const HatView band(Hat::headband, S), party(Hat::partyHat, S);
    const QPointF bandTop(0, 0);
    const QList<QRectF> boxes = stackHatBoxes({band.boxSize(), party.boxSize()}, bandTop);
    ASSERT_EQ(boxes.size(), 2);
    // The party hat's box (0.36 high) fixes the stack; the headband's 0.075
    // box is centred in it, so it starts 0.1425 below the band.
    EXPECT_NEAR(boxes[1].top(), 0, 1e-9);
    EXPECT_NEAR(boxes[0].top(), 0.1425 * S, 1e-9);
    EXPECT_NEAR(boxes[0].center().x(), 0, 1e-9);
    EXPECT_NEAR(boxes[1].center().x(), 0, 1e-9);
    // After its own offset of 0.07 it lies 0.2125 to 0.2875 below the band.
    const QTransform t = band.placement(boxes[0]);
    EXPECT_NEAR(t.map(QPointF(0, 0)).y(), 0.2125 * S, 1e-9);
    EXPECT_NEAR(t.map(QPointF(0, 0.075 * S)).y(), 0.2875 * S, 1e-9);

    // Alone, it lies 0.07 to 0.145 below.
    const QList<QRectF> alone = stackHatBoxes({band.boxSize()}, bandTop);
    const QTransform ta = band.placement(alone[0]);
    EXPECT_NEAR(ta.map(QPointF(0, 0)).y(), 0.07 * S, 1e-9);
    EXPECT_NEAR(ta.map(QPointF(0, 0.075 * S)).y(), 0.145 * S, 1e-9);
}

TEST(HatStack, StackTakesTheLargestSizeInEachDirection)
{
    // A wide, flat headband under a tall, narrow crown: the stack is as wide as
    // the headband and as high as the crown; both are centred in it.
    const QList<QRectF> boxes = stackHatBoxes({QSizeF(74, 7.5), QSizeF(40, 24)}, QPointF(50, 10));
    EXPECT_EQ(boxes[0], QRectF(13, 10 + (24 - 7.5) / 2, 74, 7.5));
    EXPECT_EQ(boxes[1], QRectF(30, 10, 40, 24));
    // No hat adds no size to the stack.
    const QList<QRectF> withNone = stackHatBoxes({QSizeF(), QSizeF(40, 24)}, QPointF(50, 10));
    EXPECT_EQ(withNone[1], QRectF(30, 10, 40, 24));
    EXPECT_TRUE(withNone[0].isEmpty());
}
