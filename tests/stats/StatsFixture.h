#pragma once
#include "FakeAppServices.h"
#include "core/model/AppModel.h"
#include "core/model/DayKey.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace dorvali::test {

// A model on fake services; the clock stands at 14:00 UTC on Tuesday
// 10 March 2026 until a test moves it.
class StatsModelTest : public ::testing::Test {
protected:
    FakeAppServices fakes;
    std::unique_ptr<AppModel> model;

    AppModel &make()
    {
        model = std::make_unique<AppModel>(fakes.keyServices());
        model->setCountingDay(dayKey(fakes.clock.now().date()));
        return *model;
    }
    QDate today() const { return fakes.clock.now().date(); }
    // Keys written since the store's log was cleared, leaving out the
    // statistics the model saves by itself (its start-up badge check runs
    // on a timer while a test waits for painting).
    QStringList preferenceWrites() const
    {
        static const QStringList statistics = {"history", "tapsToday", "tapsDay", "totalTaps",
                                               "records", "ownedHats"};
        QStringList keys;
        for (const QString &k : fakes.store.writes)
            if (!statistics.contains(k))
                keys.append(k);
        return keys;
    }
    // Taps of a day `ago` days before today (0 is today).
    void setTaps(int ago, qint64 taps)
    {
        if (ago == 0) {
            model->setTapsToday(taps);
            return;
        }
        auto history = model->history();
        history.insert(dayKey(today().addDays(-ago)), taps);
        model->setHistory(history);
    }
};

// Where the screenshots go; made on first use.
QString artifactPath(const QString &file);
// Saves an image under the artefacts folder; false when it could not.
bool saveArtifact(const QImage &image, const QString &file);

} // namespace dorvali::test
