#pragma once
#include "core/Hat.h"
#include "core/ZubPalette.h"
#include "stats/WeekRecap.h"

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <array>

class QPainter;

namespace dorvali {

// The square picture of a week: the same drawing for the sheet's preview and
// the exported image, so the two cannot differ. A plain value: it reads
// nothing but its fields and paints the same picture for the same fields.
struct RecapCard {
    WeekRecap recap;
    Hat hat = Hat::none;
    ZubPalette palette = ZubPalette::cream();
    QLocale locale;                 // dates and grouped numbers

    static constexpr qreal kSide = 540;       // points
    static constexpr qreal kExportScale = 2;  // the image is 1080 × 1080 pixels

    // The card at the painter's origin, kSide × kSide points.
    void paint(QPainter &p) const;
    // The card on a transparent image of kSide × scale pixels.
    QImage render(qreal scale) const;
    // The exported image: render(kExportScale) as PNG data; empty when
    // encoding failed.
    QByteArray png() const;

    // Pieces the tests look at, in card points.
    // Height of a day's bar: taps × 92 ÷ peak, at least 6 (and at most 92).
    static qreal barHeight(qint64 taps, qint64 peak);
    // The three tile values: top wpm, day streak, busiest day.
    std::array<QString, 3> tileValues() const;
    // The letter under each day's bar, in the order of recap.days.
    QStringList dayLetters() const;
    // "8 Mar – 14 Mar"; empty without days.
    QString dateRange() const;
};

// The card of the model now, as the sheet shows it and the image exports it.
RecapCard recapCardFor(const AppModel &model);

} // namespace dorvali
