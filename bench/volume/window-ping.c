/* window-ping WINDOW INTERVAL_MS STOP_FILE
 * How long a window takes to answer: every INTERVAL_MS until STOP_FILE exists, sends the X window
 * WINDOW (a number, decimal or 0x hex) the ping a window manager sends to tell whether a program
 * still answers (WM_PROTOCOLS / _NET_WM_PING) and waits for the answer, which the program gives
 * from its message loop, as it handles keys and clicks. Prints one line per ping: milliseconds since
 * the first ping was sent, then the answer's delay in milliseconds. A ping unanswered after 60 s
 * ends the run with status 1.
 * Built by window-bench: cc -O2 window-ping.c -lX11 */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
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

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: window-ping WINDOW INTERVAL_MS STOP_FILE\n");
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
