/* mapwatch: waits for a top-level window whose title starts with a prefix to
 * be mapped on the X display, and prints how long after a given launch time
 * the X server reported it (MapNotify on the root window's substructure).
 *
 *   mapwatch TITLE_PREFIX LAUNCH_EPOCH_S [TIMEOUT_S]
 * prints "MAPPED <seconds since LAUNCH_EPOCH_S>" (or "TIMEOUT") on stdout.
 * A window that is already mapped when the watch starts is reported at once,
 * with the word ALREADY, so a late watcher never claims a too-early time.
 * Override-redirect windows (menus, tooltips) are ignored.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

static double now_epoch(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (double)tv.tv_sec + (double)tv.tv_usec / 1e6;
}

static int title_matches(Display* dpy, Window w, const char* prefix) {
    int ok = 0;
    Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data) {
        ok = strncmp((const char*)data, prefix, strlen(prefix)) == 0;
        XFree(data);
        if (ok) return 1;
    }
    char* name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        ok = strncmp(name, prefix, strlen(prefix)) == 0;
        XFree(name);
    }
    return ok;
}

static int is_candidate(Display* dpy, Window w, const char* prefix, int need_viewable) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return 0;
    if (a.override_redirect) return 0;
    if (need_viewable && a.map_state != IsViewable) return 0;
    return title_matches(dpy, w, prefix);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;  // the window may be gone by the time we look at it
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mapwatch TITLE_PREFIX LAUNCH_EPOCH_S [TIMEOUT_S]\n");
        return 2;
    }
    const char* prefix = argv[1];
    const double t0 = atof(argv[2]);
    const double timeout = argc > 3 ? atof(argv[3]) : 30.0;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "mapwatch: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    Window r, p, *kids = NULL;
    unsigned int nk = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &nk)) {
        for (unsigned int i = 0; i < nk; ++i) {
            if (is_candidate(dpy, kids[i], prefix, 1)) {
                printf("MAPPED %.3f ALREADY\n", now_epoch() - t0);
                return 0;
            }
        }
        if (kids) XFree(kids);
    }

    const double deadline = now_epoch() + timeout;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify) continue;
            const double t = now_epoch();
            if (ev.xmap.override_redirect) continue;
            if (is_candidate(dpy, ev.xmap.window, prefix, 0)) {
                printf("MAPPED %.3f\n", t - t0);
                return 0;
            }
        }
        const double left = deadline - now_epoch();
        if (left <= 0) break;
        poll(&pfd, 1, (int)(left * 1000) + 1);
    }
    printf("TIMEOUT\n");
    return 1;
}
