/* window-ping WINDOW INTERVAL_MS STOP_FILE [X Y W H]
 * How long a window takes to answer: every INTERVAL_MS until STOP_FILE exists, asks the X window
 * WINDOW (a number, decimal or 0x hex) something and waits for the answer. Prints one line per
 * question: milliseconds since the first was asked, then the answer's delay in milliseconds. A
 * question unanswered after 60 s ends the run with status 1.
 * Without a rectangle the question is the ping a window manager sends to tell whether a program
 * still answers (WM_PROTOCOLS / _NET_WM_PING), which the program answers from its message loop.
 * With the rectangle X Y W H (window-relative pixels) of a control that shows when the pointer is
 * over it (a tool button), the question is an input and the answer a repaint: the pointer moves
 * onto the control, or off the window again, and the answer is the moment the rectangle's pixels
 * change, as the operator would see the window react. The pixels are read again when the X server
 * reports a drawing into the rectangle (the DAMAGE extension), and every 10 ms besides should a
 * report go missing: read every half millisecond instead, they kept the X server and the prober
 * busy for the whole job, beside the job being measured.
 * Built by window-bench: cc -O2 window-ping.c -lXdamage -lX11 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Waits for the answer to ping number `stamp`; false after `limitMs`. */
static int Answered(Display* d, Atom ping, long stamp, double limitMs) {
    const double until = Now() + limitMs;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == ping && e.xclient.data.l[1] == stamp)
                return 1;
        }
        const double left = until - Now();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* The pixels of the rectangle as they are now; the caller frees them. */
static XImage* Pixels(Display* d, Window window, int x, int y, int w, int h) {
    return XGetImage(d, window, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

static int SamePixels(const XImage* a, const XImage* b) {
    return a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

static int gDamageEvent = -1; /* the DAMAGE extension's first event number; -1 without it */

/* Waits up to `ms` for the X server to report a drawing that meets the rectangle. */
static void AwaitDrawing(Display* d, int x, int y, int w, int h, double ms) {
    const double until = Now() + ms;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (gDamageEvent < 0 || e.type != gDamageEvent + XDamageNotify) continue;
            const XRectangle* a = &((const XDamageNotifyEvent*)&e)->area;
            if (a->x < x + w && x < a->x + a->width && a->y < y + h && y < a->y + a->height) return;
        }
        const double left = until - Now();
        if (left <= 0) return;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* Moves the pointer onto the rectangle or off the window, and waits until the rectangle shows it;
 * false after `limitMs`. */
static int Repainted(Display* d, Window window, int x, int y, int w, int h, int onto, double limitMs) {
    XImage* before = Pixels(d, window, x, y, w, h);
    if (!before) return 0;
    if (onto) {
        XWarpPointer(d, None, window, 0, 0, 0, 0, x + w / 2, y + h / 2);
    } else {
        /* A corner of the screen the window does not cover. */
        XWindowAttributes a;
        Window child;
        int left = 0, top = 0;
        XGetWindowAttributes(d, window, &a);
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &left, &top, &child);
        const int farCorner = left < 2 && top < 2;
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, farCorner ? DisplayWidth(d, 0) - 1 : 0,
                     farCorner ? DisplayHeight(d, 0) - 1 : 0);
    }
    XFlush(d);
    const double until = Now() + limitMs;
    int changed = 0;
    while (!changed && Now() < until) {
        AwaitDrawing(d, x, y, w, h, gDamageEvent < 0 ? 0.5 : 10);
        XImage* now = Pixels(d, window, x, y, w, h);
        if (!now) break;
        changed = !SamePixels(before, now);
        XDestroyImage(now);
    }
    XDestroyImage(before);
    return changed;
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 8) {
        fprintf(stderr, "usage: window-ping WINDOW INTERVAL_MS STOP_FILE [X Y W H]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "window-ping: no X display\n");
        return 2;
    }
    const Window window = strtoul(argv[1], NULL, 0);
    const int intervalMs = atoi(argv[2]);
    const char* stopFile = argv[3];
    const Window root = DefaultRootWindow(d);
    /* The program answers by sending the ping back to the root window, to those that listen there
     * for changes of its structure (or of its children's). */
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    const double start = Now();
    if (argc == 8) {
        const int x = atoi(argv[4]), y = atoi(argv[5]), w = atoi(argv[6]), h = atoi(argv[7]);
        int damageError = 0;
        if (XDamageQueryExtension(d, &gDamageEvent, &damageError))
            XDamageCreate(d, window, XDamageReportRawRectangles);
        else
            gDamageEvent = -1;
        for (long n = 0; access(stopFile, F_OK) != 0; ++n) {
            const double sent = Now();
            if (!Repainted(d, window, x, y, w, h, n % 2 == 0, 60000)) {
                fprintf(stderr, "window-ping: no repaint within 60 s\n");
                return 1;
            }
            const double answered = Now();
            printf("%.1f %.2f\n", sent - start, answered - sent);
            fflush(stdout);
            const double wait = intervalMs - (answered - sent);
            if (wait > 0) usleep((useconds_t)(wait * 1000));
        }
        XCloseDisplay(d);
        return 0;
    }
    for (long stamp = 1; access(stopFile, F_OK) != 0; ++stamp) {
        XEvent e = {0};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)ping;
        e.xclient.data.l[1] = stamp;
        e.xclient.data.l[2] = (long)window;
        const double sent = Now();
        XSendEvent(d, window, False, NoEventMask, &e);
        XFlush(d);
        if (!Answered(d, ping, stamp, 60000)) {
            fprintf(stderr, "window-ping: no answer within 60 s\n");
            return 1;
        }
        const double answered = Now();
        printf("%.1f %.2f\n", sent - start, answered - sent);
        fflush(stdout);
        const double wait = intervalMs - (answered - sent);
        if (wait > 0) usleep((useconds_t)(wait * 1000));
    }
    XCloseDisplay(d);
    return 0;
}
