/* answerwatch: how soon a window answers once it is mapped, and how long it
 * keeps anyone waiting afterwards.
 *
 *   answerwatch TITLE_PREFIX [WATCH_S] [X Y RIGHTS]
 *
 * Waits for a top-level window whose title starts with TITLE_PREFIX to be
 * mapped (MapNotify on the root window), then asks it _NET_WM_PING over and
 * over, one question at a time, 10 ms apart, for WATCH_S seconds (default 3;
 * a question still open then is waited for, up to 300 s). GTK answers a ping
 * from its event loop, so the answer comes only when the window handles
 * input. With X Y RIGHTS it then clicks at X,Y in the window and presses
 * Right RIGHTS times (XTest), as a user opening a tab, and watches again.
 *
 * One line per watch, times in seconds:
 *   <name> first=<map to first answer> longest=<longest wait for an answer>
 *          answering=<time after which every answer came within 0.1 s>
 * `answering` is the time to first answer for good: from then on the window
 * kept answering.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "../common/xwin.h"

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static int net_wm_name_matches(Display* dpy, Window w, const char* prefix) {
    Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format, ok = 0;
    unsigned long n, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data) {
        ok = strncmp((const char*)data, prefix, strlen(prefix)) == 0;
        XFree(data);
    }
    return ok;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static Window wait_for_map(Display* dpy, Window root, const char* prefix) {
    Window r, p, *kids = NULL;
    unsigned int nk = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &nk)) {
        for (unsigned int i = 0; i < nk; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && !a.override_redirect && a.map_state == IsViewable &&
                net_wm_name_matches(dpy, kids[i], prefix)) {
                Window w = kids[i];
                XFree(kids);
                return w;
            }
        }
        if (kids) XFree(kids);
    }
    const double deadline = now() + 60;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    while (now() < deadline) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect && net_wm_name_matches(dpy, ev.xmap.window, prefix))
                return ev.xmap.window;
        }
        poll(&pfd, 1, 50);
    }
    return None;
}

/* Pings `w` for `watch` seconds from `start`; prints one line. */
static int watch_answers(Display* dpy, Window root, Window w, const char* name, double start, double watch) {
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    static long serial = 1;
    double first = -1, longest = 0, answering = 0;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    while (now() - start < watch) {
        const double asked = now();
        send_ping(dpy, w, protocols, ping, ++serial);
        int answered = 0;
        while (!answered) {
            if (now() - asked > 300) {
                printf("%s first=%.3f longest=>300 answering=never\n", name, first);
                return 1;
            }
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == ClientMessage && ev.xclient.window == root && (Atom)ev.xclient.data.l[0] == ping &&
                    ev.xclient.data.l[1] == serial)
                    answered = 1;
            }
            if (!answered) poll(&pfd, 1, 5);
        }
        const double t = now(), wait = t - asked;
        if (first < 0) first = t - start;
        if (wait > longest) longest = wait;
        if (wait > 0.1) answering = t - start;
        struct timespec gap = {0, 10 * 1000 * 1000};
        nanosleep(&gap, NULL);
    }
    printf("%s first=%.3f longest=%.3f answering=%.3f\n", name, first, longest, answering);
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: answerwatch TITLE_PREFIX [WATCH_S] [X Y RIGHTS]\n");
        return 2;
    }
    const double watch = argc > 2 ? atof(argv[2]) : 3.0;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "answerwatch: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    Window w = wait_for_map(dpy, root, argv[1]);
    if (w == None) {
        printf("TIMEOUT\n");
        return 1;
    }
    if (watch_answers(dpy, root, w, "after-map", now(), watch)) return 1;
    if (argc > 5) {
        const int x = atoi(argv[3]), y = atoi(argv[4]), rights = atoi(argv[5]);
        int wx = 0, wy = 0;
        Window child;
        XTranslateCoordinates(dpy, w, root, x, y, &wx, &wy, &child);
        const double start = now();
        XTestFakeMotionEvent(dpy, -1, wx, wy, 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 0);
        const KeyCode right = XKeysymToKeycode(dpy, XK_Right);
        for (int i = 0; i < rights; ++i) {
            XTestFakeKeyEvent(dpy, right, True, 0);
            XTestFakeKeyEvent(dpy, right, False, 0);
        }
        XFlush(dpy);
        if (watch_answers(dpy, root, w, "after-page-switch", start, watch)) return 1;
    }
    return 0;
}
