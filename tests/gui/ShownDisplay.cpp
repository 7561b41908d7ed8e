/*
 * Reads pixels from the X server and sends it pointer input, over a short-lived connection per
 * call. A unique_ptr closes that connection on every return path. Both pointer functions go
 * through withTestExtension, which checks for the extension, runs the request and waits for the
 * server before the connection closes.
 */
#include "ShownDisplay.h"

// Xlib's names clash with JUCE's: this file includes no JUCE header (and is left out of the batches).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace corvane::test
{
namespace
{
using DisplayConnection = std::unique_ptr<Display, int (*) (Display*)>;

DisplayConnection openDisplay()
{
    // Null makes Xlib use the DISPLAY variable. When opening fails the unique_ptr is empty, and
    // XCloseDisplay is then not called.
    return DisplayConnection (XOpenDisplay (nullptr), XCloseDisplay);
}
} // namespace

std::optional<std::vector<uint32_t>> readShownPixels (void* window, int x, int y, int width, int height)
{
    // Sizes are checked while still signed: a width of -1 cast to unsigned would ask for a huge
    // image.
    if (window == nullptr || width <= 0 || height <= 0)
        return std::nullopt;
    const auto display = openDisplay();
    if (display == nullptr)
        return std::nullopt;
    XSync (display.get(), False);
    const auto drawable = static_cast<::Window> (reinterpret_cast<uintptr_t> (window));
    XImage* image = XGetImage (display.get(), drawable, x, y, static_cast<unsigned> (width),
                               static_cast<unsigned> (height), AllPlanes, ZPixmap);
    // Null is seen here only if the installed X error handler returns; Xlib's default handler ends
    // the process on a bad window or area.
    if (image == nullptr)
        return std::nullopt;
    std::vector<uint32_t> pixels;
    pixels.reserve (static_cast<size_t> (width) * static_cast<size_t> (height));
    // The pixel at (column, row) lands at index row * width + column. The mask drops bits above
    // the colour: 0xff336699 becomes 0x336699.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back (static_cast<uint32_t> (XGetPixel (image, column, row)) & 0xffffffu);
    XDestroyImage (image);
    return pixels;
}

namespace
{
template <typename Action>
bool withTestExtension (Action&& action)
{
    const auto display = openDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || ! XTestQueryExtension (display.get(), &event, &error, &major, &minor))
        return false;
    action (display.get());
    // The action only queues its request. XSync sends it and waits until the server has handled
    // it, so true doesn't mean that a window has reacted yet.
    XSync (display.get(), False);
    return true;
}
} // namespace

bool movePointerTo (int screenX, int screenY)
{
    // Screen -1 means the one the pointer is on already, and CurrentTime asks for no delay.
    return withTestExtension ([=] (Display* display)
                              { XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime); });
}

bool pressLeftButton (bool down)
{
    constexpr unsigned leftButton = 1;
    return withTestExtension ([=] (Display* display)
                              { XTestFakeButtonEvent (display, leftButton, down ? True : False, CurrentTime); });
}
} // namespace corvane::test
