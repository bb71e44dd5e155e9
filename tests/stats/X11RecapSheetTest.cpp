// The recap sheet as a real window on a private X server with a window
// manager: what the desktop shows must be the whole card at 0.8 of its size,
// the same drawing the image export makes, not a corner of it. Off-screen
// drawing cannot show this; the server's own pixels can.
#include "StatsFixture.h"
#include "ExposeWindow.h"
#include "TestEnvironment.h"
#include "shell/BrandButton.h"
#include "stats/RecapCard.h"
#include "stats/RecapSheet.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Mean difference per channel (0…255) between two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                   + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

class X11RecapSheetTest : public StatsModelTest {};

} // namespace

TEST_F(X11RecapSheetTest, RealWindowShowsTheWholeCard)
{
    WindowManager wm;
    ASSERT_TRUE(wm.ok()) << "openbox did not start (`make deps` installs it)";
    make();
    for (int ago = 0; ago < 7; ++ago)
        setTaps(ago, 300 + 500 * ((ago * 3) % 5));
    model->setTotalTaps(48210);
    model->setHat(Hat::crown);

    RecapSheet sheet(*model);
    sheet.show();
    ASSERT_TRUE(waitUntilExposedUnderWindowManager(sheet));
    EXPECT_EQ(sheet.windowHandle()->title(), QStringLiteral("Weekly Recap"))
        << "named for the window list, not in the card's capitals";
    // Let the window manager settle and the first frame reach the server.
    QTest::qWait(400);

    const qreal dpr = sheet.devicePixelRatioF();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(sheet.winId());
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(STATS_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    shot.save(QStringLiteral("%1/recap-sheet-window@%2x.png").arg(dir).arg(qRound(dpr)));

    // The card as the export draws it, at the preview's size, over the
    // sheet's own pixels around its rounded corners.
    const QRect preview(sheet.preview()->geometry().topLeft() * dpr, sheet.preview()->size() * dpr);
    QImage expected = shot.toImage().copy(preview).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(1);
    {
        QImage card = recapCardFor(*model).render(0.8 * dpr);
        card.setDevicePixelRatio(1);
        QPainter p(&expected);
        p.drawImage(0, 0, card);
    }
    const QImage shown = shot.toImage().copy(preview);

    EXPECT_EQ(shown.size(), QSize(qRound(432 * dpr), qRound(432 * dpr)));
    EXPECT_LT(meanDifference(shown, expected), 4.0)
        << "the window shows another drawing than the card at 0.8 (a corner of it at full size?)";
    // Its lower right quarter holds the bars and the web address, not backdrop.
    const QImage corner = shown.copy(shown.width() / 2, shown.height() / 2, shown.width() / 2,
                                     shown.height() / 2);
    const QImage expectedCorner = expected.copy(corner.rect().translated(shown.width() / 2, shown.height() / 2));
    EXPECT_LT(meanDifference(corner, expectedCorner), 4.0);

    // Done, Copy Image and Save Image… stand on one line: their visible
    // shapes share a vertical centre.
    const auto centreY = [&](QWidget *b) {
        const QRect r = b->geometry();
        if (b == sheet.saveButton())
            return r.top() + BrandButton::shadowMargins().top()
                   + (r.height() - BrandButton::shadowMargins().top() - BrandButton::shadowMargins().bottom()) / 2.0;
        return r.top() + r.height() / 2.0;
    };
    EXPECT_NEAR(centreY(sheet.doneButton()), centreY(sheet.saveButton()), 1.0);
    EXPECT_NEAR(centreY(sheet.copyButton()), centreY(sheet.saveButton()), 1.0);
}
