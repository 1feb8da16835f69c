/*
 * Finds a top-level X11 window of another process and asks it to close, talking to the display
 * directly through Xlib. Each public call opens its own Connection, which installs the error
 * handler below and closes the display when it goes out of scope. find polls findOnce every 100 ms
 * until it finds a match or the timeout passes. findOnce walks the root window's children and
 * reads their _NET_WM_PID and _NET_WM_NAME through property. requestClose sends a WM_DELETE_WINDOW
 * client message and syncs so the message leaves before the connection closes.
 */
#include "x11windows.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Windows of other processes come and go while we look at them: a request
// about one that just went away is answered with an error, which is ignored
// here instead of ending the process.
int ignoreError(Display*, XErrorEvent*)
{
    // Xlib does not use the return value; what matters is that the handler returns instead of
    // exiting.
    return 0;
}

class Connection
{
public:
    // XOpenDisplay(nullptr) uses the DISPLAY environment variable, and display stays null when
    // that fails, which every caller checks; the error handler is process-wide and is not restored
    // by the destructor.
    Connection() : display(XOpenDisplay(nullptr)) { XSetErrorHandler(ignoreError); }
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    // A copy would close the same display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display;
};

// Returns format-8 data as raw bytes (a title) and format-32 data as the decimal text of its first
// item (a PID), so callers can use toLongLong; a wrong type or format or a failed request gives an
// empty array, which toLongLong reads as 0.
QByteArray property(Display* display, Window window, const char* name, Atom type)
{
    const Atom atom = XInternAtom(display, name, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QByteArray result;
    // The length 1024 is counted in 32-bit units, and False leaves the property on the window.
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success && data) {
        // Xlib hands out format-32 items as unsigned long even on 64-bit hosts, hence the read
        // through an unsigned long pointer.
        if (actualType == type && format == 8)
            result = QByteArray(reinterpret_cast<const char*>(data), int(count));
        else if (actualType == type && format == 32 && count > 0)
            result = QByteArray::number(qulonglong(*reinterpret_cast<unsigned long*>(data)));
    }
    // data can be set even when the type did not match, so it is freed outside the success branch.
    if (data)
        XFree(data);
    return result;
}

// One pass over the root's direct children: the first viewable window whose PID equals pid and
// whose UTF-8 name starts with title, or 0; an empty title matches any name.
unsigned long findOnce(Display* display, const QString& title, qint64 pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // A window that went away after XQueryTree fails here and is skipped, as are unmapped
        // ones.
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        if (property(display, children[i], "_NET_WM_PID", XA_CARDINAL).toLongLong() != pid)
            continue;
        const QString name =
            QString::fromUtf8(property(display, children[i], "_NET_WM_NAME", utf8));
        if (name.startsWith(title))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

namespace x11windows {

// findOnce runs at least once even when timeoutMs is 0 or negative, and all passes share one
// connection.
unsigned long find(const QString& title, qint64 pid, int timeoutMs)
{
    Connection connection;
    if (!connection.display)
        return 0;
    QElapsedTimer timer;
    timer.start();
    do {
        if (const unsigned long window = findOnce(connection.display, title, pid))
            return window;
        QThread::msleep(100);
    } while (timer.elapsed() < timeoutMs);
    return 0;
}

bool requestClose(unsigned long window)
{
    Connection connection;
    if (!connection.display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window; a nonzero
    // status only means the request was sent, not that the window closed.
    const Status sent = XSendEvent(connection.display, window, False, NoEventMask, &event);
    // Waits for the server so the message is out before the destructor closes the display.
    XSync(connection.display, False);
    return sent != 0;
}

} // namespace x11windows
