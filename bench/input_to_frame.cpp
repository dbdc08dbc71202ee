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
//   copy:KEYSYM[+KEYSYM...]  a chord that copies (Control_L+c); the time is to the whole copied
//                            text read from the clipboard as UTF-8, and a second line, "read MS",
//                            times reading it again from its idle owner: the transfer alone
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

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
int fixes_event = 0;
// Ours, unmapped: it takes the clipboard before a copy and receives what is read from it.
Window reader = 0;

// The next event of TYPE, or nothing by deadline; the events before it are passed over.
std::optional<XEvent> next_event(int type, Clock::time_point deadline)
{
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == type)
                return event;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd x{ ConnectionNumber(display), POLLIN, 0 };
        poll(&x, 1, int(left.count()));
    }
}

// The next damage of more than a blink, or nothing by deadline.
std::optional<Clock::time_point> next_frame(Clock::time_point deadline)
{
    while (const auto event = next_event(damage_event + XDamageNotify, deadline)) {
        if (reinterpret_cast<const XDamageNotifyEvent &>(*event).area.width > cursor_width)
            return Clock::now();
    }
    return std::nullopt;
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

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "input_to_frame: %s\n", what);
    std::exit(1);
}

// Reads the clipboard as UTF-8 text to its end, in pieces where the owner sends it so (INCR);
// returns its bytes.
size_t read_clipboard()
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom into = XInternAtom(display, "INPUT_TO_FRAME", False);
    const auto deadline = Clock::now() + ceiling;
    XConvertSelection(display, clipboard, utf8, into, reader, CurrentTime);
    XFlush(display);
    const auto notified = next_event(SelectionNotify, deadline);
    if (!notified || notified->xselection.property == None)
        fail("the clipboard gave no text");
    // take: the property's value, deleted as it is read, which asks an INCR owner for more.
    auto take = [&](Atom *type) {
        unsigned long items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(display, reader, into, 0, 0x7fffffff, True, AnyPropertyType, type, &format, &items,
                           &after, &data);
        XFree(data);
        return size_t(items) * size_t(format / 8);
    };
    Atom type = None;
    size_t bytes = take(&type);
    if (type != incr)
        return bytes;
    for (bytes = 0;;) {
        std::optional<XEvent> changed;
        do {
            changed = next_event(PropertyNotify, deadline);
            if (!changed)
                fail("the clipboard's text stopped coming");
        } while (changed->xproperty.atom != into || changed->xproperty.state != PropertyNewValue);
        const size_t piece = take(&type);
        if (piece == 0)
            return bytes;
        bytes += piece;
    }
}

// The reader owns the clipboard, so that the copy's owner is known by the clipboard changing hands.
void own_clipboard()
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, reader, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != reader)
        fail("cannot take the clipboard");
}

bool new_clipboard_owner(Clock::time_point deadline)
{
    for (;;) {
        const auto event = next_event(fixes_event + XFixesSelectionNotify, deadline);
        if (!event)
            return false;
        if (reinterpret_cast<const XFixesSelectionNotifyEvent &>(*event).owner != reader)
            return true;
    }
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
    } else if (kind == "copy") {
        own_clipboard();
        XSync(display, False);
        sent = Clock::now();
        key_chord(what);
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

void report(const char *input, Clock::time_point sent, Clock::time_point shown)
{
    std::printf("%s %.3f\n", input, std::chrono::duration<double, std::milli>(shown - sent).count());
    std::fflush(stdout);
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
    if (!XFixesQueryExtension(display, &fixes_event, &error_base)) {
        std::fprintf(stderr, "input_to_frame: needs an X display with XFixes\n");
        return 2;
    }
    window = Window(std::strtoul(argv[1], nullptr, 0));
    reader = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, reader, PropertyChangeMask);
    XFixesSelectSelectionInput(display, reader, XInternAtom(display, "CLIPBOARD", False),
                               XFixesSetSelectionOwnerNotifyMask);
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
            const auto sent = send(argv[i]);
            if (!sent) {
                // unmeasured
            } else if (std::strncmp(argv[i], "copy:", 5) == 0) {
                if (!new_clipboard_owner(*sent + ceiling))
                    fail("nothing was copied");
                if (read_clipboard() == 0)
                    fail("the copied text is empty");
                report(argv[i], *sent, Clock::now());
                const auto again = Clock::now();
                read_clipboard();
                report("read", again, Clock::now());
            } else if (const auto frame = next_frame(*sent + ceiling)) {
                report(argv[i], *sent, *frame);
            } else {
                std::fprintf(stderr, "input_to_frame: no frame after %s\n", argv[i]);
                return 1;
            }
            finish(argv[i]);
        }
    }
    XCloseDisplay(display);
    return 0;
}
