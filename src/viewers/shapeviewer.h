// The shape-file viewers of the source and the target file: the file drawn over the window's
// canvas through the engine's shape methods, the window kept in the proportions of the file's
// box, and the world position under the mouse in a label of its own per window.
#pragma once

#include <string>

#include "graphics/shapefile.h"
#include "viewers/viewerframe.h"

namespace vdm::viewers {

class DTASHAPEQUELL : public DTAVIEWERBASIS {
 public:
  explicit DTASHAPEQUELL(gui::Window* owner, const std::string& file);

  void PROFILLADEN() override;
  void PAINT(graphics::GRAPHICS& graphics) override;
  void MOUSEMOVE(const gui::MouseEvent& event) override;
  void BUTFARBE();
  void BUTAKTUAL() override;

  bool randomColours() const { return LZUFALLSFARBEN_; }
  const std::string& positionText() const { return lastText_; }
  gui::FixedText& positionLabel() const { return *OFITPOSITION_; }
  // The file's box and the pixels per world unit of the last paint that found the file.
  double xMin() const { return NXMIN_; }
  double yMin() const { return NYMIN_; }
  double factorX() const { return NFAKTORX_; }
  double factorY() const { return NFAKTORY_; }
  // Where the last paint put the file's box: its lower-left pixel and its size, counted upward
  // from the lower-left corner of the canvas like the drawing.
  const gui::BoundingBox& drawingArea() const { return area_; }
  // Pixels the drawing keeps from the canvas's edges and from the button row.
  static constexpr int kDrawingMargin = 8;

 protected:
  DTASHAPEQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info);
  gui::Control* fillingControl() const override { return nullptr; }

 private:
  // Height for `width` in the file's proportions, kept on the monitor; moves `y` up when the
  // window would reach below the screen. False when the file's box has no width or height.
  bool fitToFile(int width, int& y, int& height, int minHeight) const;
  // The part of a device of the given size that the file's box is drawn into: inside the margin
  // and, on the window, above the button row.
  gui::BoundingBox areaOn(long deviceWidth, long deviceHeight, bool window) const;
  // Says in the message line why the file draws nothing, or not all of it: it is no shapefile, it
  // holds no point, it is damaged at a byte, or its records hold no shape.
  void tellRefusal();

  bool LZUFALLSFARBEN_ = false;
  double NXMIN_ = 0.0, NYMIN_ = 0.0, NXMAX_ = 0.0, NYMAX_ = 0.0;
  double NFAKTORX_ = 0.0, NFAKTORY_ = 0.0;
  gui::BoundingBox area_;
  graphics::ViewMapping mapping_;
  gui::FixedText* OFITPOSITION_ = nullptr;
  std::string lastText_;
  bool built_ = false;
};

class DTASHAPEZIEL : public DTASHAPEQUELL {
 public:
  explicit DTASHAPEZIEL(gui::Window* owner, const std::string& file);
};

// The label text of a world position: each value with two decimals, joined by " / ".
std::string shapePositionText(double x, double y);

}  // namespace vdm::viewers
