#pragma once
#include "MonitorRecorder.h"

#include <optional>
#include <vector>

namespace dorvali::test {

// What became of keys whose sounds were recorded on the null sink's monitor:
// each key's sound is found from its send on, and compared with the sound it
// should be (its loudest sample, at the gain and pan it was played with).
// A sound's attack is its loudest part: a sound that lost its start peaks
// well below the whole sound; one summed with others, above it.
struct KeySound {
    double sentAt = 0;      // monotonic seconds
    float wholePeak = 0;    // the loudest sample of the whole sound as played
    // Filled by judge():
    bool heard = false;
    float peak = 0;         // recorded, over the sound's first 30 ms
    double heardMs = 0;     // from the send to when the sink plays the onset
    double spreadMs = 0;    // how closely the sink's timing reports agree on it
};

struct KeySoundCount {
    int whole = 0;
    int cut = 0;     // heard with its start lost (peak under 90 % of the whole sound's)
    int loud = 0;    // heard louder than one sound (over 110 %)
    int missing = 0; // not heard within `listen` seconds
};

// Finds each key's onset from its send to `listen` seconds after, and its peak.
KeySoundCount judge(const MonitorRecorder &rec, std::vector<KeySound> &keys, double listen = 0.15);

} // namespace dorvali::test
