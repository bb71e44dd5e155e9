#pragma once
#include <functional>

namespace dorvali {

// Runs `save` if the process is ended through exit() while this lives, on the
// main thread only. Qt ends the process that way, from inside its event
// processing, when its own X connection breaks (the server crashed, or a
// logout ended it before its clients): nothing on main()'s stack gets to run
// then. One instance per process; an ordinary return from main() destroys it
// first, so it does nothing there.
class ExitSave {
public:
    explicit ExitSave(std::function<void()> save);
    ~ExitSave();
    ExitSave(const ExitSave &) = delete;
    ExitSave &operator=(const ExitSave &) = delete;
};

} // namespace dorvali
