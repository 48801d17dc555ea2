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

static double now_epoch(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (double)tv.tv_sec + (double)tv.tv_usec / 1e6;
}

static int title_matches(Display* dpy, Window w, const char* prefix) {
    char* name = NULL;
    int ok = 0;
    if (XFetchName(dpy, w, &name) && name) {
        ok = strncmp(name, prefix, strlen(prefix)) == 0;
        XFree(name);
    }
    return ok;
}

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
    Window root = DefaultRootWindow(dpy), r, p, *kids = NULL, target = 0;
    unsigned int nk = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &nk)) {
        for (unsigned int i = 0; i < nk && !target; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && !a.override_redirect && a.map_state == IsViewable &&
                title_matches(dpy, kids[i], argv[1]))
                target = kids[i];
        }
        if (kids) XFree(kids);
    }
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
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)ping;
        e.xclient.data.l[1] = ++stamp;
        e.xclient.data.l[2] = (long)target;
        const double sent = now_epoch();
        XSendEvent(dpy, target, False, NoEventMask, &e);
        XFlush(dpy);
        const int lost = await_answer(dpy, protocols, ping, stamp, sent + 5.0);
        printf("%.6f %.2f\n", sent, lost ? 5000.0 : (now_epoch() - sent) * 1000.0);
        usleep(interval);
    }
    XCloseDisplay(dpy);
    return 0;
}
