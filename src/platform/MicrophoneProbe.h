#pragma once

namespace dorvali {

// Whether some program records from the default input device right now.
// A quick synchronous answer; any failure counts as not in use.
class MicrophoneProbe {
public:
    virtual ~MicrophoneProbe() = default;
    virtual bool isMicrophoneInUse() = 0;
};

} // namespace dorvali
