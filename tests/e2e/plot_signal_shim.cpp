// Preloaded by the report signal test: a signal while the picture is written. With
// ZELKPICK_TEST_PLOT_SIGNAL=N the program sends itself signal N once the PNG file is written
// under its temporary name, before it is moved onto its own; with ZELKPICK_TEST_PLOT_READY=FILE
// it then creates FILE and waits up to a minute, for the test to send a signal of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

// Cairo's call as the program links it; its status is an enum, passed as an int.
extern "C" int cairo_surface_write_to_png(void* surface, const char* name) {
    using Call = int (*)(void*, const char*);
    static const Call next = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "cairo_surface_write_to_png"));
    const int status = next(surface, name);
    if (const char* signal = std::getenv("ZELKPICK_TEST_PLOT_SIGNAL")) raise(std::atoi(signal));
    if (const char* ready = std::getenv("ZELKPICK_TEST_PLOT_READY")) {
        close(open(ready, O_CREAT | O_WRONLY, 0600));
        for (int tenth = 0; tenth < 600; ++tenth) {
            const timespec pause{0, 100'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    return status;
}
