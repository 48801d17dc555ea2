/* ping: how long a top-level window takes to answer, again and again.
 *
 *   ping TITLE_PREFIX SECONDS INTERVAL_MS
 * Sends the window manager's _NET_WM_PING to the window every INTERVAL_MS
 * for SECONDS and prints one line per ping, "<epoch seconds> <milliseconds
 * to the answer>". GTK answers it from its main loop, so the time is how
 * long the window thread was busy with something else. A ping that gets no
 * answer within 5 s is printed with the 5000 ms it waited.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "../common/xwin.h"

/* Waits for the answer to ping `stamp`; returns 0 when it came. */
static int await_answer(Display* dpy, Atom protocols, Atom ping, long stamp, double give_up) {
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == ClientMessage && e.xclient.message_type == protocols && (Atom)e.xclient.data.l[0] == ping &&
                e.xclient.data.l[1] == stamp)
                return 0;
        }
        const double left = give_up - now_epoch();
        if (left <= 0) return 1;
        struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, (int)(left * 1000) + 1);
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: ping TITLE_PREFIX SECONDS INTERVAL_MS\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "ping: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy), target = find_mapped_window(dpy, argv[1]);
    if (!target) {
        printf("NOWINDOW\n");
        return 1;
    }
    /* The answer is sent to the root window, to whoever listens there. */
    XSelectInput(dpy, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    const double end = now_epoch() + atof(argv[2]);
    const useconds_t interval = (useconds_t)(atoi(argv[3]) * 1000);
    long stamp = 1;
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (now_epoch() < end) {
        const double sent = now_epoch();
        send_ping(dpy, target, protocols, ping, ++stamp);
        const int lost = await_answer(dpy, protocols, ping, stamp, sent + 5.0);
        printf("%.6f %.2f\n", sent, lost ? 5000.0 : (now_epoch() - sent) * 1000.0);
        usleep(interval);
    }
    XCloseDisplay(dpy);
    return 0;
}
