// Where a window may stand: a saved rectangle pulled into the area the window may occupy, and the origin that
// centres a window in a box. Whole pixels, y upward, counted as the window's origin counts.
// Pure computation on values, header only; knows nothing of monitors or widgets. The window forms are templates
// over any window type whose layer offers placementArea, centringArea and primaryMonitorArea for it.
#pragma once

#include <algorithm>
#include <optional>

namespace vdm {

// No side of a placed window is shorter than this, unless the area itself is smaller.
inline constexpr int kMinWindowSidePx = 100;

// A window's or an area's lower-left corner and size, y upward.
struct PlacementBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const PlacementBox&, const PlacementBox&) = default;
};

// The window's box pulled into `area`: each side at least kMinWindowSidePx and at most the area's, then the
// corner moved until the whole window lies inside. With `flipFromTop`, window.y is the distance of the
// window's upper edge below the area's upper edge. An empty area (no monitor) leaves the box as given.
constexpr PlacementBox fitIntoArea(const PlacementBox& area, PlacementBox window, bool flipFromTop = false) {
    if (area.width <= 0 || area.height <= 0) return window;
    if (flipFromTop) {
        // Saved values come from settings files: keep any int out of overflow.
        const long long fromTop = 0LL + area.y + area.height - window.height - window.y;
        window.y = static_cast<int>(std::clamp<long long>(fromTop, area.y, 0LL + area.y + area.height));
    }
    window.width = std::min(std::max(window.width, kMinWindowSidePx), area.width);
    window.height = std::min(std::max(window.height, kMinWindowSidePx), area.height);
    window.x = std::clamp(window.x, area.x, area.x + area.width - window.width);
    window.y = std::clamp(window.y, area.y, area.y + area.height - window.height);
    return window;
}

// The lower-left corner that centres a window of the given size in `over`; halves are whole pixels.
constexpr PlacementBox centredIn(const PlacementBox& over, int width, int height) {
    return {over.x + over.width / 2 - width / 2, over.y + over.height / 2 - height / 2, width, height};
}

// A box type with left, bottom, right and top (y upward) as a PlacementBox.
template <class Box>
constexpr PlacementBox placementBoxOf(const Box& box) {
    return {box.left, box.bottom, box.right - box.left, box.top - box.bottom};
}

// --- Window forms. `placementArea(window)` is the area the window's origin may move in (its owner's canvas or
// the desktop), `centringArea(window)` the part of its owner (or of the primary monitor) below the caption,
// `primaryMonitorArea(window)` the primary monitor, each in the coordinates of the window's origin.

// Restores a saved position and size, clipped into the window's area; a size not given is the current one.
// The size is set before the origin.
template <class Window>
void FENAUFFENPOSITIONIEREN(Window& window, int x, int y, std::optional<int> width = std::nullopt,
                            std::optional<int> height = std::nullopt, bool flip = false) {
    const auto size = window.Size();
    const PlacementBox placed = fitIntoArea(placementBoxOf(placementArea(window)),
                                            {x, y, width.value_or(size.width), height.value_or(size.height)}, flip);
    window.SetSize({placed.width, placed.height});
    window.SetOrigin({placed.x, placed.y});
}

// Centres the window over its owner's area below the caption, or over the primary monitor without owner.
template <class Window>
void FENAUFFENZENTRIEREN(Window& window) {
    const auto size = window.Size();
    const PlacementBox placed = centredIn(placementBoxOf(centringArea(window)), size.width, size.height);
    window.SetOrigin({placed.x, placed.y});
}

// Moves the window to the middle of the primary monitor, keeping its size.
template <class Window>
void FENZENTRIEREN(Window& window) {
    const auto size = window.Size();
    const PlacementBox placed = centredIn(placementBoxOf(primaryMonitorArea(window)), size.width, size.height);
    window.SetOrigin({placed.x, placed.y});
}

}  // namespace vdm
