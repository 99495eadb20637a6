// Points, sizes and boxes of the GUI layer, counted in whole pixels with y growing upward
// from the lower-left corner of the owner's canvas (or of the screen).
// Owns only the conversion to Qt's top-left system; knows nothing of widgets.
#pragma once

namespace vdm::gui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Dimension {
  int width = 0;
  int height = 0;
  friend bool operator==(const Dimension&, const Dimension&) = default;
};

// A box in y-up coordinates: bottom <= top, left <= right.
struct BoundingBox {
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;

  static BoundingBox fromOriginSize(Point origin, Dimension size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
  }
  Point Origin() const { return {left, bottom}; }
  Dimension Size() const { return {Width(), Height()}; }
  int Width() const { return right - left; }
  int Height() const { return top - bottom; }
  bool IsEmpty() const { return right <= left || top <= bottom; }
  // True when the two boxes overlap in an area; boxes that only touch do not.
  bool Intersects(const BoundingBox& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
  }
  friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

// The Qt y (distance of the top edge from the top) of something of `height` whose lower edge
// stands `y` above the bottom of an area `areaHeight` high. The map is its own inverse.
constexpr int flipY(int areaHeight, int y, int height) { return areaHeight - y - height; }

}  // namespace vdm::gui
