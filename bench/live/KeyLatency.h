#pragma once
#include "MonitorRecorder.h"

#include <QString>
#include <optional>
#include <vector>

namespace dorvali::bench {

// From a key's send to its sound on the private server's null sink, in
// milliseconds and never clipped: a sound dated before its key is shown as
// a negative figure, a fault of the dating to be seen rather than hidden.
struct KeyLatency {
    double heard = 0;       // the sink plays the sound's first loud sample
    double heardSpread = 0; // how closely the sink's timing reports agree on it
    // The sink passed that sample to its monitor between these (NaN: not
    // reported): when the server had mixed it.
    double passedAfter = 0, passedBy = 0;
};

// The first onset from 100 ms before `sentAt` to `listen` seconds after it.
std::optional<KeyLatency> keyLatency(const test::MonitorRecorder &rec, double sentAt, double listen);

// "min a / median b / p95 c / max d ms" (interpolated percentiles), or
// "none" for no values.
QString spreadMs(const std::vector<double> &ms);

// What a set of latencies resolves: a sample and how closely the sink's
// timing reports agree on its clock; for the monitor, the gap between the
// two reports around each onset.
QString heardResolution(const std::vector<KeyLatency> &latencies);
QString passedResolution(const std::vector<KeyLatency> &latencies);

// The heard figures, and the bounds ("0.4…1.6"), of a set of latencies.
std::vector<double> heardMs(const std::vector<KeyLatency> &latencies);
QString passedMs(const std::vector<KeyLatency> &latencies);

} // namespace dorvali::bench
