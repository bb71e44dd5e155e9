#include "platform/linux/ExitSave.h"

#include <cstdlib>
#include <mutex>
#include <thread>

namespace dorvali {

namespace {

// exit() handlers take no context: the one live save waits here.
std::function<void()> pendingSave;
std::thread::id mainThread;

extern "C" void runPendingSave()
{
    if (!pendingSave || std::this_thread::get_id() != mainThread)
        return;
    auto save = std::move(pendingSave);
    pendingSave = nullptr;
    save();
}

} // namespace

ExitSave::ExitSave(std::function<void()> save)
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(runPendingSave); });
    mainThread = std::this_thread::get_id();
    pendingSave = std::move(save);
}

ExitSave::~ExitSave()
{
    pendingSave = nullptr;
}

} // namespace dorvali
