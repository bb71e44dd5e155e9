/*
 * Turns a recorder's onsets into per-key latencies in milliseconds and formats sets of them as
 * report text. keyLatency converts one key's times from seconds to milliseconds after its send;
 * the other functions summarise the collected results. NaN marks a bound that was not reported: it
 * travels through the structs and is dropped just before percentiles or maxima are taken.
 */
#include "KeyLatency.h"

#include "BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvali::bench {

namespace {

// Keys in these benchmarks are at least 250 ms apart: the previous key's
// onset stays out of a window that opens 100 ms early.
constexpr double lookBack = 0.1;

// A negative time counts as not reported and becomes NaN; 12.005 s against a send at 12 s gives 5.
double msAfter(double t, double sentAt) { return t < 0 ? std::numeric_limits<double>::quiet_NaN() : (t - sentAt) * 1e3; }

// The values that are known (not NaN).
std::vector<double> known(std::vector<double> v)
{
    // NaN compares false with every number, which would upset the ordering that max_element relies
    // on.
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    return v;
}

QString ms(double v) { return QString::number(v, 'f', 2); }

} // namespace

std::optional<KeyLatency> keyLatency(const test::MonitorRecorder &rec, double sentAt, double listen)
{
    for (const test::MonitorRecorder::Onset &o : rec.onsets()) {
        if (o.heard < sentAt - lookBack)
            continue;
        // Stopping here relies on onsets in ascending order. With sentAt 10 and listen 0.5, an
        // onset at 9.85 is skipped, one at 9.95 gives -50 ms, and one at 10.6 ends the search.
        if (o.heard > sentAt + listen)
            break;
        KeyLatency k;
        k.heard = (o.heard - sentAt) * 1e3;
        // A width rather than a point in time, so sentAt is not subtracted.
        k.heardSpread = o.heardSpread * 1e3;
        k.passedAfter = msAfter(o.passedAfter, sentAt);
        k.passedBy = msAfter(o.passedBy, sentAt);
        return k;
    }
    return std::nullopt;
}

QString spreadMs(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("none");
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("min %1 / median %2 / p95 %3 / max %4 ms")
        .arg(ms(*lo), ms(interpolatedPercentile(values, 0.5)), ms(interpolatedPercentile(values, 0.95)), ms(*hi));
}

std::vector<double> heardMs(const std::vector<KeyLatency> &latencies)
{
    std::vector<double> v;
    for (const KeyLatency &k : latencies)
        v.push_back(k.heard);
    return v;
}

QString passedMs(const std::vector<KeyLatency> &latencies)
{
    std::vector<double> after, by;
    for (const KeyLatency &k : latencies) {
        after.push_back(k.passedAfter);
        by.push_back(k.passedBy);
    }
    // Each list is filtered by itself, so a printed pair joins the same statistic of two lists,
    // not one key's two bounds.
    after = known(after);
    by = known(by);
    if (after.empty() || by.empty())
        return QStringLiteral("not reported");
    return QStringLiteral("median %1…%2 / p95 %3…%4 / max %5…%6 ms")
        .arg(ms(interpolatedPercentile(after, 0.5)), ms(interpolatedPercentile(by, 0.5)),
             ms(interpolatedPercentile(after, 0.95)), ms(interpolatedPercentile(by, 0.95)),
             ms(*std::max_element(after.begin(), after.end())), ms(*std::max_element(by.begin(), by.end())));
}

QString heardResolution(const std::vector<KeyLatency> &latencies)
{
    // The worst spread of the set, 0 when the set is empty.
    double clock = 0;
    for (const KeyLatency &k : latencies)
        clock = std::max(clock, k.heardSpread);
    return QStringLiteral("±%1 ms (1 sample at 48 kHz); the sink's clock reports agree within ±%2 ms")
        .arg(QString::number(1e3 / test::MonitorRecorder::rate, 'f', 2), QString::number(clock, 'f', 3));
}

QString passedResolution(const std::vector<KeyLatency> &latencies)
{
    std::vector<double> gaps;
    // One missing bound makes the difference NaN, so known() drops that key; bounds of 0.4 and 1.6
    // give 1.2.
    for (const KeyLatency &k : latencies)
        gaps.push_back(k.passedBy - k.passedAfter);
    gaps = known(gaps);
    if (gaps.empty())
        return QStringLiteral("-");
    return QStringLiteral("bounds %1 ms apart (median), %2 ms at most")
        .arg(ms(interpolatedPercentile(gaps, 0.5)), ms(*std::max_element(gaps.begin(), gaps.end())));
}

} // namespace dorvali::bench
