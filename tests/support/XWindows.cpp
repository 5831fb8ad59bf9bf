/*
 * Finds, inspects and drives top-level windows on the X display named by DISPLAY through one Xlib
 * connection that the object opens and closes. A recursive walk from the root window matches
 * titles for find and findAll. grab, bounds and share read screen pixels and geometry, while
 * requestClose and resize act on a window as another client would. hasWindowManager polls the root
 * window's property, which OpenboxSession uses while waiting for openbox to come up.
 */
#include "tests/support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// Windows come and go while the tree is walked; a request on one that has gone is an error
// to skip, not a reason to end the process (Xlib's default).
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

XWindows::XWindows() : m_display(XOpenDisplay(nullptr))
{
    // With no display, ok() reports false and no error handler is installed.
    if (!m_display)
        return;
    // The handler is process-wide, so it also silences errors on any other Xlib connection.
    XSetErrorHandler(&ignoreXError);
    // A bare X server has no window manager, which is what creates these atoms on a desktop;
    // JUCE only looks them up, so without them its windows take no close request.
    for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                             "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom(dpy(m_display), atom, False);
    // XInternAtom with False creates missing atoms; the sync makes sure they exist on the server
    // before any later client looks them up.
    XSync(dpy(m_display), False);
}

XWindows::~XWindows()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

unsigned long XWindows::find(const std::string& title)
{
    std::vector<unsigned long> found;
    // With all set to false, the walk stops at the first match, so at most one window is
    // collected.
    find(DefaultRootWindow(dpy(m_display)), title, found, false);
    return found.empty() ? 0 : found.front();
}

std::vector<unsigned long> XWindows::findAll(const std::string& title)
{
    std::vector<unsigned long> found;
    find(DefaultRootWindow(dpy(m_display)), title, found, true);
    return found;
}

juce::Image XWindows::grab(unsigned long w)
{
    Display* d = dpy(m_display);
    const auto area = bounds(w);
    // A window that has gone has empty bounds, and the result is then a null image.
    if (area.isEmpty())
        return {};
    // Only the part on the screen can be read; the rest of the picture stays black.
    const juce::Rectangle<int> screen(0, 0, DisplayWidth(d, DefaultScreen(d)),
                                      DisplayHeight(d, DefaultScreen(d)));
    const juce::Rectangle<int> shown = screen.getIntersection(area);
    // The last argument clears the image, which is what leaves off-screen parts black.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    if (shown.isEmpty())
        return image;
    XImage* xi = XGetImage(d, DefaultRootWindow(d), shown.getX(), shown.getY(),
                           static_cast<unsigned>(shown.getWidth()),
                           static_cast<unsigned>(shown.getHeight()), AllPlanes, ZPixmap);
    if (!xi)
        return {};
    for (int py = 0; py < shown.getHeight(); ++py)
        for (int px = 0; px < shown.getWidth(); ++px) {
            const unsigned long p = XGetPixel(xi, px, py);
            // Screen pixels are placed at their offset within the window, so a window at x = -10
            // that is 100 wide shows 90 columns, and the first one read lands at image x = 10.
            image.setPixelAt(shown.getX() - area.getX() + px, shown.getY() - area.getY() + py,
                             juce::Colour(static_cast<juce::uint8>((p & xi->red_mask) >> 16),
                                          static_cast<juce::uint8>((p & xi->green_mask) >> 8),
                                          static_cast<juce::uint8>(p & xi->blue_mask)));
        }
    XDestroyImage(xi);
    return image;
}

juce::Rectangle<int> XWindows::bounds(unsigned long w)
{
    Display* d = dpy(m_display);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // Translating the client origin (0, 0) to the root gives the on-screen position, whatever
    // frame a window manager has added.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

bool XWindows::hasWindowManager()
{
    Display* d = dpy(m_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager that announces itself stores one window id in this property on the root
    // window.
    const bool found =
        XGetWindowProperty(d, DefaultRootWindow(d),
                           XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data)
        XFree(data);
    return found;
}

double XWindows::share(unsigned long w, juce::Rectangle<int> area, juce::Colour colour)
{
    const juce::Image image = grab(w);
    // The share is taken only over the part that lies inside the grabbed image, so an area partly
    // outside counts just its inside pixels.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return 0.0;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getARGB() == colour.getARGB();
    // For example, 20 matching pixels out of a 10x10 area give 0.2.
    return static_cast<double>(count) / (area.getWidth() * area.getHeight());
}

void XWindows::requestClose(unsigned long w)
{
    Display* d = dpy(m_display);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window, as a window
    // manager's close request does.
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

void XWindows::resize(unsigned long w, int width, int height)
{
    Display* d = dpy(m_display);
    XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XSync, unlike XFlush, waits until the server has processed the resize.
    XSync(d, False);
}

unsigned long XWindows::focus()
{
    Window w = 0;
    int revert = 0;
    XGetInputFocus(dpy(m_display), &w, &revert);
    return w;
}

void XWindows::find(unsigned long w, const std::string& title, std::vector<unsigned long>& found,
                    bool all)
{
    Display* d = dpy(m_display);
    // The title may be UTF8_STRING rather than STRING (JUCE writes UTF-8), so the bytes are
    // compared whatever the encoding.
    XTextProperty name{};
    if (XGetWMName(d, w, &name) && name.value) {
        const bool match =
            title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
        XWindowAttributes a{};
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            found.push_back(w);
            // A matching window's own descendants are not searched.
            return;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        // XQueryTree lists children from bottom to top, so with `all` set, later entries lie
        // higher in the stack.
        for (unsigned i = 0; i < count && (all || found.empty()); ++i)
            find(children[i], title, found, all);
        if (children)
            XFree(children);
    }
}
