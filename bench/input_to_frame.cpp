// SPDX-License-Identifier: MIT
// What a person feels, measured from outside the program: sends an input to a window through
// XTest, as a keyboard or a mouse would, and reports the milliseconds until the first frame that
// changes the window (XDamage), once the window has been quiet. A text cursor's blink (a damage
// at most cursor_width pixels wide) is neither quiet's end nor the frame.
//   input_to_frame WINDOW REPEATS INPUT...
// WINDOW is an X window id; each repeat sends every INPUT in turn and prints one time per INPUT:
//   key:KEYSYM[+KEYSYM...]   a chord (Control_L+a), pressed in order and let go in reverse
//   wheel:up | wheel:down    one step of the wheel where the pointer is
//   drag:X,Y,LINES           a press at X, Y of the window (every other one 200 pixels further
//                            right), a move down by LINES lines of 15 pixels, a release; the
//                            time is to the frame after the move
//   move:X,Y | click:X,Y     the pointer to X, Y of the window, and a click there: unmeasured,
//                            they print nothing
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int cursor_width = 3;
constexpr auto quiet = std::chrono::milliseconds(150);
constexpr auto ceiling = std::chrono::seconds(10);

Display *display = nullptr;
Window window = 0;
int damage_event = 0;

// The next damage of more than a blink, or nothing by deadline.
std::optional<Clock::time_point> next_frame(Clock::time_point deadline)
{
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damage_event + XDamageNotify)
                continue;
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            if (damage.area.width > cursor_width)
                return Clock::now();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd x{ ConnectionNumber(display), POLLIN, 0 };
        poll(&x, 1, int(left.count()));
    }
}

// Until no frame for a while.
bool wait_quiet()
{
    const auto give_up = Clock::now() + ceiling;
    while (next_frame(Clock::now() + quiet)) {
        if (Clock::now() > give_up)
            return false;
    }
    return true;
}

void key_chord(const std::string &keys)
{
    std::vector<KeyCode> codes;
    size_t start = 0;
    for (;;) {
        const size_t plus = keys.find('+', start + 1);
        const std::string name = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol || !XKeysymToKeycode(display, sym)) {
            std::fprintf(stderr, "input_to_frame: no key %s\n", name.c_str());
            std::exit(2);
        }
        codes.push_back(XKeysymToKeycode(display, sym));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
}

void pointer_to(int x, int y)
{
    Window child;
    int root_x = 0, root_y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
}

// Sends one input; returns when its timed part went out, or nothing if it is not timed.
std::optional<Clock::time_point> send(const std::string &input)
{
    const std::string kind = input.substr(0, input.find(':'));
    const std::string what = input.substr(input.find(':') + 1);
    int x = 0, y = 0, lines = 0;
    auto sent = Clock::now();
    if (kind == "key") {
        key_chord(what);
    } else if (kind == "wheel") {
        const unsigned button = what == "up" ? 4 : 5;
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    } else if ((kind == "move" || kind == "click") && std::sscanf(what.c_str(), "%d,%d", &x, &y) == 2) {
        pointer_to(x, y);
        if (kind == "click") {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
        }
        XSync(display, False);
        return std::nullopt;
    } else if (kind == "drag" && std::sscanf(what.c_str(), "%d,%d,%d", &x, &y, &lines) == 3) {
        // Every other drag starts further right, so that no press makes a double click.
        static int drags = 0;
        x += 200 * (drags++ % 2);
        pointer_to(x, y);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        wait_quiet();
        sent = Clock::now();
        pointer_to(x, y + 15 * lines);
    } else {
        std::fprintf(stderr, "input_to_frame: cannot send %s\n", input.c_str());
        std::exit(2);
    }
    XSync(display, False);
    return sent;
}

// What a drag leaves pressed is let go, unmeasured.
void finish(const std::string &input)
{
    if (input.rfind("drag:", 0) == 0) {
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: input_to_frame WINDOW REPEATS INPUT...\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    int error_base = 0, major = 0, minor = 0, opcode = 0;
    if (!display || !XDamageQueryExtension(display, &damage_event, &error_base)
        || !XTestQueryExtension(display, &opcode, &error_base, &major, &minor)) {
        std::fprintf(stderr, "input_to_frame: needs an X display with XDamage and XTest\n");
        return 2;
    }
    window = Window(std::strtoul(argv[1], nullptr, 0));
    const int repeats = std::atoi(argv[2]);
    // Every rectangle as it comes, so that a blink is told from a frame by its size.
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int i = 3; i < argc; ++i) {
            if (!wait_quiet()) {
                std::fprintf(stderr, "input_to_frame: the window never went quiet\n");
                return 1;
            }
            if (const auto sent = send(argv[i])) {
                const auto frame = next_frame(*sent + ceiling);
                if (!frame) {
                    std::fprintf(stderr, "input_to_frame: no frame after %s\n", argv[i]);
                    return 1;
                }
                std::printf("%s %.3f\n", argv[i], std::chrono::duration<double, std::milli>(*frame - *sent).count());
                std::fflush(stdout);
            }
            finish(argv[i]);
        }
    }
    XCloseDisplay(display);
    return 0;
}
