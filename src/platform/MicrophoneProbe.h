#pragma once

namespace dorvali {

// Whether some program records from the default input device right now.
// A quick synchronous answer that never waits for a device or a server: it
// may be the latest one known (a probe begun at this call answers at a later
// one). Any failure counts as not in use.
class MicrophoneProbe {
public:
    virtual ~MicrophoneProbe() = default;
    virtual bool isMicrophoneInUse() = 0;
};

} // namespace dorvali
