// SPDX-License-Identifier: MIT
// Starts a program on the X display and reports, in one line:
//   the milliseconds from its start to its window "Ostrolan" being mapped,
//   its peak resident memory in KiB once it has sat idle for a moment,
//   the milliseconds from asking its window to close to the process's end, and its status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peak_rss_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

bool named_ostrolan(Display *display, Window window)
{
    char *name = nullptr;
    const bool match = XFetchName(display, window, &name) && name && std::strcmp(name, "Ostrolan") == 0;
    if (name)
        XFree(name);
    return match;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }

    Window window = 0;
    double map_ms = 0;
    while (!window) {
        XEvent event;
        XNextEvent(display, &event);
        // The name is set before the window is mapped; no window manager reparents it here.
        if (event.type == MapNotify && named_ostrolan(display, event.xmap.window)) {
            map_ms = ms_since(started);
            window = event.xmap.window;
        }
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rss = peak_rss_kib(pid);

    XEvent close {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    const auto asked = Clock::now();
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    int status = 0;
    waitpid(pid, &status, 0);
    const double close_ms = ms_since(asked);

    std::printf("%.2f %ld %.2f %d\n", map_ms, rss, close_ms, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    XCloseDisplay(display);
    return 0;
}
