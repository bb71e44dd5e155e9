// A deliberate data race with one side run by Qt's event loop: a single-shot
// timer writes a plain int that another thread writes too, with nothing to
// order the two. Built with ThreadSanitizer it must be reported with the
// project's suppressions in force: a suppression that hides it (one naming a
// whole Qt library) hides every real race whose stack passes through Qt.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <thread>

namespace {
int written = 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::thread other([] { written = 1; });
    // The other thread is neither joined nor waited for before this runs.
    QTimer::singleShot(50, &app, [&app] {
        written = 2;
        app.quit();
    });
    const int code = app.exec();
    other.join();
    std::printf("%d\n", written);
    return code;
}
