/* click: clicks the left button at a point of a top-level window, through
 * XTest as a person's click arrives, and prints when the press was sent.
 *
 *   click TITLE_PREFIX X Y
 * X, Y are relative to the window's top-left corner. Prints
 * "CLICKED <epoch seconds>" for the moment the X server had the release (a
 * button acts on release), or "NOWINDOW".
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "../common/xwin.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: click TITLE_PREFIX X Y\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "click: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy), target = find_mapped_window(dpy, argv[1]);
    if (!target) {
        printf("NOWINDOW\n");
        return 1;
    }
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, target, root, atoi(argv[2]), atoi(argv[3]), &x, &y, &child);
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
    usleep(50000);  // the pointer has entered the button before it is pressed
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    usleep(30000);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    printf("CLICKED %.6f\n", now_epoch());
    XCloseDisplay(dpy);
    return 0;
}
