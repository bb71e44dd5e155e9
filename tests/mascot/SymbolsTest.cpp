#include "mascot/Symbols.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(Symbols, EveryNameInTheTableHasAnOutlineInsideItsBox)
{
    const QStringList names = symbolNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(hasSymbol(name));
        const QPainterPath path = symbolPath(name, 20);
        ASSERT_FALSE(path.isEmpty());
        const QRectF box = symbolBox(name, 20);
        EXPECT_EQ(box, QRectF(0, 0, symbolBoxSide(20), symbolBoxSide(20)));
        const QRectF b = path.boundingRect();
        EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(b));
        EXPECT_GT(b.width() * b.height(), 0.1 * box.width() * box.height()); // a real icon, not a dot
    }
}

TEST(Symbols, NamesTheProgramDrawsAreKnownAndDistinct)
{
    const char *used[] = {"flame.fill", "sparkles", "bolt.fill", "party.popper.fill", "heart.fill",
                          "heart", "star.fill", "trophy.fill", "drop.fill", "music.note", "timer",
                          "gearshape", "moon.fill", "power", "speaker.wave.3.fill", "lock.fill"};
    for (const char *n : used)
        EXPECT_TRUE(hasSymbol(QString::fromLatin1(n))) << n;
    EXPECT_NE(symbolPath("heart.fill", 20), symbolPath("heart", 20));
    EXPECT_NE(symbolPath("star.fill", 20), symbolPath("flame.fill", 20));
}

TEST(Symbols, ScaleWithThePointSizeAndUnknownNamesAreEmpty)
{
    const QRectF small = symbolPath("star.fill", 10).boundingRect();
    const QRectF big = symbolPath("star.fill", 40).boundingRect();
    EXPECT_NEAR(big.width(), 4 * small.width(), 0.05);
    EXPECT_NEAR(big.top(), 4 * small.top(), 0.05);
    const QPointF c(100, 50);
    const QRectF centred = symbolPathCentred("star.fill", 40, c).boundingRect();
    EXPECT_NEAR(centred.left() - big.left(), c.x() - symbolBoxSide(40) / 2, 1e-9);
    EXPECT_FALSE(hasSymbol("no.such.symbol"));
    EXPECT_TRUE(symbolPath("no.such.symbol", 20).isEmpty());
    EXPECT_TRUE(symbolBox("no.such.symbol", 20).isEmpty());
}
