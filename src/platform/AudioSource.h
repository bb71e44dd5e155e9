#pragma once
#include <cstdint>

namespace dorvali {

// What an output pulls its sound from, on its audio thread: stereo frames
// along a timeline that can be moved back to render a span again (an output
// that keeps a queue ahead of the sound server re-renders the unplayed part
// when a new sound comes). Nothing here may allocate, lock or log.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Writes `frames` interleaved stereo frames from the current frame on and
    // moves the timeline on. New sounds start at the first frame written,
    // unless `takeSounds` is false (they keep waiting).
    virtual void render(float *out, int frames, bool takeSounds) = 0;
    // The frame the next render() starts at.
    virtual int64_t frame() const = 0;
    // Moves the timeline back towards `frame` as far as the source can
    // render again exactly; returns the frame it went to.
    virtual int64_t rewind(int64_t frame) = 0;
    // Whether new sounds wait to be taken.
    virtual bool hasNewSounds() const = 0;
    // Before the first frame of a new stream, on the output's thread (or
    // with it stopped): nothing rendered so far plays on, so nothing glides
    // from it.
    virtual void restart() {}
};

} // namespace dorvali
