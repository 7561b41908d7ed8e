#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::test
{
// The display as a user meets it, through the X server itself rather than JUCE's peers: what a window
// shows (read back, not painted again) and clicks of the real pointer. Each call opens a connection of
// its own to the display DISPLAY names, so JUCE's stays untouched.

// The pixels of an area of a native window as the display shows them: 0xRRGGBB, row by row from the
// top. Nothing when the display or the area cannot be read. `window` is the peer's native handle; the
// area is in the window's own pixels.
std::optional<std::vector<uint32_t>> readShownPixels (void* window, int x, int y, int width, int height);

// The real pointer, as the mouse moves it (through the display's test extension): to a point of the
// screen, and the left button down or up where it is. False when the display or the extension is missing.
bool movePointerTo (int screenX, int screenY);
bool pressLeftButton (bool down);
} // namespace corvane::test
