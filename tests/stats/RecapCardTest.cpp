#include "StatsFixture.h"
#include "stats/RecapCard.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

using namespace dorvali;
using namespace dorvali::test;

namespace {
const QLocale gb(QLocale::English, QLocale::UnitedKingdom);

WeekRecap weekEnding(const QDate &last, const std::array<qint64, 7> &taps)
{
    QList<AppModel::DayTaps> days;
    for (int i = 0; i < 7; ++i)
        days.append({QDateTime(last.addDays(i - 6), QTime(14, 0), QTimeZone("UTC")), taps[size_t(i)]});
    return makeWeekRecap(days, {}, 0, 0);
}
} // namespace

TEST(RecapCard, BarHeights)
{
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(500, 500), 92);
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(10, 500), 6) << "a fiftieth gets the minimum";
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(250, 500), 46);
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(1, 1), 92) << "a peak of one tap";
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(0, 1), 6);
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(-80, 1), 6) << "negative counts keep the minimum";
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(9000, 500), 92) << "never above the tallest";
    EXPECT_DOUBLE_EQ(RecapCard::barHeight(5, 0), 92) << "peak at least one";
}

TEST(RecapCard, TilesAndDateRange)
{
    RecapCard card{weekEnding(QDate(2025, 3, 6), {0, 0, 0, 0, 0, 0, 0}), Hat::none,
                   ZubPalette::cream(), gb};
    EXPECT_EQ(card.tileValues()[0], QStringLiteral("\u2013"));
    EXPECT_EQ(card.tileValues()[1], QStringLiteral("0"));
    EXPECT_EQ(card.tileValues()[2], QStringLiteral("\u2013"));
    EXPECT_EQ(card.dateRange(), QStringLiteral("28 Feb \u2013 6 Mar")) << "both months";

    card.recap = weekEnding(QDate(2025, 3, 14), {1, 2, 3, 900, 4, 5, 6});
    card.recap.bestWPM = 1234;
    card.recap.streak = 12;
    EXPECT_EQ(card.tileValues()[0], QStringLiteral("1234"));
    EXPECT_EQ(card.tileValues()[1], QStringLiteral("12"));
    EXPECT_EQ(card.tileValues()[2], QStringLiteral("Tue")) << "11 March 2025";
    EXPECT_EQ(card.dateRange(), QStringLiteral("8 Mar \u2013 14 Mar"));

    card.recap.days.clear();
    EXPECT_EQ(card.dateRange(), QString());
}

class RecapExportModelTest : public StatsModelTest {
protected:
    void fill()
    {
        AppModel &m = make();
        for (int ago = 0; ago < 7; ++ago)
            setTaps(ago, 800 + 450 * ((ago * 3) % 5));
        m.setTotalTaps(48210);
        Records rec = m.records();
        rec.dayBestWPM.insert(dayKey(today().addDays(-2)), 87);
        m.setRecords(rec);
        m.setHat(Hat::crown);
    }
};

// The exported image is the card at scale 2, 1080 × 1080, and the same bytes
// every time for the same model.
TEST_F(RecapExportModelTest, ImageIs1080SquareAndByteIdentical)
{
    fill();
    const QByteArray a = recapCardFor(*model).png();
    const QByteArray b = recapCardFor(*model).png();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.startsWith("\x89PNG\r\n\x1a\n"));
    QBuffer buffer;
    buffer.setData(a);
    QImageReader reader(&buffer, "png");
    EXPECT_EQ(reader.size(), QSize(1080, 1080));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    // Rounded corners are transparent; the middle is the opaque backdrop.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(540, 1070)), 255);

    QFile out(artifactPath(QStringLiteral("recap-export.png")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(a);

    // The model moves on: the next image shows it.
    setTaps(0, 99999);
    EXPECT_NE(recapCardFor(*model).png(), a);
}

// The preview and the image are the same drawing.
TEST_F(RecapExportModelTest, PreviewAndImageAreOneDrawing)
{
    fill();
    const RecapCard card = recapCardFor(*model);
    const QImage twice = card.render(2);
    QBuffer buffer;
    QByteArray png = card.png();
    buffer.setData(png);
    QImage decoded = QImageReader(&buffer, "png").read().convertToFormat(twice.format());
    QImage plain = twice;
    plain.setDevicePixelRatio(1);
    EXPECT_EQ(decoded, plain);
    // And at scale 1 and 2 for the screenshots.
    EXPECT_TRUE(saveArtifact(card.render(1), QStringLiteral("recap-card@1x.png")));
    EXPECT_TRUE(saveArtifact(twice, QStringLiteral("recap-card@2x.png")));
}

// A week without a tap: the happy buddy, dashes, and faint minimum bars.
TEST_F(RecapExportModelTest, EmptyWeekCard)
{
    make();
    const RecapCard card = recapCardFor(*model);
    EXPECT_EQ(card.recap.total, 0);
    EXPECT_EQ(card.tileValues()[0], QStringLiteral("\u2013"));
    EXPECT_TRUE(saveArtifact(card.render(1), QStringLiteral("recap-card-empty@1x.png")));
    EXPECT_TRUE(saveArtifact(card.render(2), QStringLiteral("recap-card-empty@2x.png")));
}

// The letters under the bars are letters in every locale, the C locale of a
// minimal install included (whose narrow day names are digits).
TEST(RecapCard, DayLettersAreLettersInEveryLocale)
{
    const WeekRecap week = weekEnding(QDate(2025, 3, 14), {1, 2, 3, 4, 5, 6, 7}); // Sat … Fri
    const struct {
        QLocale locale;
        QStringList letters;
    } rows[] = {
        {QLocale::c(), {"S", "S", "M", "T", "W", "T", "F"}},
        {gb, {"S", "S", "M", "T", "W", "T", "F"}},
        {QLocale(QLocale::German, QLocale::Germany), {"S", "S", "M", "D", "M", "D", "F"}},
    };
    for (const auto &row : rows) {
        RecapCard card{week, Hat::none, ZubPalette::cream(), row.locale};
        EXPECT_EQ(card.dayLetters(), row.letters) << row.locale.name().toStdString();
    }
}

// At any scale the whole card is drawn, shrunk or grown, not a corner of it
// at full size: each rendering looks like the 1x one resampled.
TEST_F(RecapExportModelTest, EveryScaleDrawsTheWholeCard)
{
    fill();
    const RecapCard card = recapCardFor(*model);
    const QImage one = card.render(1).convertToFormat(QImage::Format_ARGB32);
    for (qreal scale : {0.5, 0.8, 1.6}) {
        const QImage image = card.render(scale).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.width(), qRound(540 * scale));
        const QImage resampled = one.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = resampled.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                       + std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        EXPECT_LT(sum / (4.0 * image.width() * image.height()), 6.0) << "scale " << scale;
    }
}
