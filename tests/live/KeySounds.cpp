#include "KeySounds.h"

namespace dorvali::test {

KeySoundCount judge(const MonitorRecorder &rec, std::vector<KeySound> &keys, double listen)
{
    KeySoundCount count;
    const std::vector<MonitorRecorder::Onset> onsets = rec.onsets();
    size_t next = 0;
    for (KeySound &k : keys) {
        // A sound is never dated before its key by more than the dating's
        // own spread; a millisecond of margin keeps such an onset with its key.
        while (next < onsets.size() && onsets[next].heard < k.sentAt - 0.001)
            ++next;
        if (next == onsets.size() || onsets[next].heard > k.sentAt + listen) {
            k.heard = false;
            ++count.missing;
            continue;
        }
        const MonitorRecorder::Onset &o = onsets[next++];
        k.heard = true;
        k.heardMs = (o.heard - k.sentAt) * 1e3;
        k.spreadMs = o.heardSpread * 1e3;
        k.peak = rec.peak(o.frame, 0.03);
        if (k.peak < 0.9f * k.wholePeak)
            ++count.cut;
        else if (k.peak > 1.1f * k.wholePeak)
            ++count.loud;
        else
            ++count.whole;
    }
    return count;
}

} // namespace dorvali::test
