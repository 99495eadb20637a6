// Draw objects of the engine: OBJECTSHAPE, the base that picks each pass's surface (device,
// then a window's refresh bitmap), and the figure, marker and text objects the paint methods
// create for one call. They read the engine's settings when they draw; they own no state between calls.
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"

#include <QBrush>
#include <QPen>

#include <memory>
#include <string>
#include <vector>

namespace vdm::graphics {

class OBJECTSHAPE {
 public:
  explicit OBJECTSHAPE(GRAPHICS& graphics) : OGRAPH_(&graphics) {}
  virtual ~OBJECTSHAPE();
  OBJECTSHAPE(const OBJECTSHAPE&) = delete;
  OBJECTSHAPE& operator=(const OBJECTSHAPE&) = delete;

  virtual void DRAW() = 0;
  // The object's class and arguments in world values, for the recording device.
  virtual DrawRecord record() const = 0;

  // The surface of draw pass 1 (the device) or 2 (a window's refresh bitmap); null ends the drawing.
  std::unique_ptr<DrawContext> SELECTDRAWDC(int pass);
  // An 8 x 8 pattern brush of 64 pixel values 0x00RRGGBB, bottom row first.
  static QBrush CREATEBMPBRUSH(const std::array<std::uint32_t, 64>& pattern);

  GRAPHICS* OGRAPH_;
};

// How a filled figure's interior is painted.
struct FillStyle {
  QBrush brush;         // Qt::NoBrush when nothing is filled
  bool opaque = false;  // hatch gaps painted in the fill colour
  QColor background;
};
// Decodes the fill code. `noFillFor160` is the rule of rectangles and ellipses; polygons fill solid.
FillStyle decodeFill(const GRAPHICS& g, bool fillOn, bool noFillFor160);
void applyFill(QPainter& painter, const FillStyle& fill);

// The thin pen of outlines and the geometric pen of lines.
QPen areaPen(const GRAPHICS& g);
QPen linePen(const GRAPHICS& g);

// Qt pixel of a device pixel (y-up) on the pass's surface.
QPoint qtPoint(const DrawContext& context, QPoint device);
void setPixel(DrawContext& context, QPoint device, std::uint32_t rgb);
// An outline rectangle covering device pixels x1..x2 and y1..y2 (y-up), both corners included.
void drawBox(DrawContext& context, long x1, long y1, long x2, long y2);
// Fills device pixels x..x+width-1, y..y+height-1 (y-up) with a solid colour; nothing when empty.
void fillDeviceRect(DrawContext& context, long x, long y, long width, long height, const QColor& color);

// Runs `paint` on pass 1 and then pass 2, stopping at the first pass without a surface. With
// `useRasterMode` the engine's pen mix applies and the no-operation mix skips the pass.
template <class Paint>
void forEachPass(OBJECTSHAPE& object, Paint&& paint, bool useRasterMode = true) {
  for (int pass = 1; pass <= 2; ++pass) {
    std::unique_ptr<DrawContext> context = object.SELECTDRAWDC(pass);
    if (!context) return;
    if (useRasterMode && !context->setRasterMode(object.OGRAPH_->NRASTERMODE_)) continue;
    paint(*context);
  }
}

class OBJECTDEVICEVALUES : public OBJECTSHAPE {
 public:
  using OBJECTSHAPE::OBJECTSHAPE;
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTDEVICEVALUES", {}, {}}; }
};

class OBJECTREFRESHBMP : public OBJECTSHAPE {
 public:
  OBJECTREFRESHBMP(GRAPHICS& g, const QRect& area) : OBJECTSHAPE(g), OAREA_(area) {}
  void DRAW() override;
  DrawRecord record() const override;
  QRect OAREA_;
};

class OBJECTPOINTCOLOR : public OBJECTSHAPE {
 public:
  OBJECTPOINTCOLOR(GRAPHICS& g, double x, double y) : OBJECTSHAPE(g), FPOINTX_(x), FPOINTY_(y) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTPOINTCOLOR", {FPOINTX_, FPOINTY_}, {}}; }
  std::uint32_t GETCOLOR() const { return NCOLOR_; }
  double FPOINTX_;
  double FPOINTY_;
  std::uint32_t NCOLOR_ = kInvalidColor;
};

class OBJECTPOINT : public OBJECTSHAPE {
 public:
  OBJECTPOINT(GRAPHICS& g, double x, double y) : OBJECTSHAPE(g), x_(x), y_(y) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTPOINT", {x_, y_}, {}}; }

 private:
  double x_, y_;
};

class OBJECTPOINTGROUP : public OBJECTSHAPE {
 public:
  OBJECTPOINTGROUP(GRAPHICS& g, const std::vector<WorldRow>& points, double shiftX, double shiftY)
      : OBJECTSHAPE(g), points_(points), shiftX_(shiftX), shiftY_(shiftY) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  std::vector<WorldRow> points_;
  double shiftX_, shiftY_;
};

class OBJECTLINE : public OBJECTSHAPE {
 public:
  OBJECTLINE(GRAPHICS& g, double x1, double y1, double x2, double y2)
      : OBJECTSHAPE(g), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTLINE", {x1_, y1_, x2_, y2_}, {}}; }

 private:
  double x1_, y1_, x2_, y2_;
};

class OBJECTLINIENGROUP : public OBJECTSHAPE {
 public:
  OBJECTLINIENGROUP(GRAPHICS& g, const std::vector<WorldRow>& rows, double shiftX, double shiftY)
      : OBJECTSHAPE(g), rows_(rows), shiftX_(shiftX), shiftY_(shiftY) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  std::vector<WorldRow> rows_;
  double shiftX_, shiftY_;
};

class OBJECTPOLYGON : public OBJECTSHAPE {
 public:
  OBJECTPOLYGON(GRAPHICS& g, const std::vector<QPointF>& points, long fill)
      : OBJECTSHAPE(g), points_(points), fill_(fill) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  std::vector<QPointF> points_;
  long fill_;
};

class OBJECTRECTANGLE : public OBJECTSHAPE {
 public:
  // Corner mode 1: (x2, y2) is the opposite corner; otherwise width and height.
  OBJECTRECTANGLE(GRAPHICS& g, double x1, double y1, double x2, double y2, long fill, long align, long cornerMode)
      : OBJECTSHAPE(g), x1_(x1), y1_(y1), x2_(x2), y2_(y2), fill_(fill), align_(align), cornerMode_(cornerMode) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  double x1_, y1_, x2_, y2_;
  long fill_, align_, cornerMode_;
};

class OBJECTELLIPSE : public OBJECTSHAPE {
 public:
  OBJECTELLIPSE(GRAPHICS& g, double x, double y, double rx, double ry, long fill, long align)
      : OBJECTSHAPE(g), x_(x), y_(y), rx_(rx), ry_(ry), fill_(fill), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  double x_, y_, rx_, ry_;
  long fill_, align_;
};

class OBJECTMARKER : public OBJECTSHAPE {
 public:
  OBJECTMARKER(GRAPHICS& g, double x, double y) : OBJECTSHAPE(g), x_(x), y_(y) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTMARKER", {x_, y_}, {}}; }

 private:
  double x_, y_;
};

class OBJECTMARKERGROUP : public OBJECTSHAPE {
 public:
  OBJECTMARKERGROUP(GRAPHICS& g, const std::vector<WorldRow>& points, double offsetX, double offsetY)
      : OBJECTSHAPE(g), points_(points), offsetX_(offsetX), offsetY_(offsetY) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  std::vector<WorldRow> points_;
  double offsetX_, offsetY_;
};

class OBJECTCROSS : public OBJECTSHAPE {
 public:
  OBJECTCROSS(GRAPHICS& g, double x, double y) : OBJECTSHAPE(g), x_(x), y_(y) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTCROSS", {x_, y_}, {}}; }

 private:
  double x_, y_;
};

class OBJECTSAVEDAREA : public OBJECTSHAPE {
 public:
  OBJECTSAVEDAREA(GRAPHICS& g, double x, double y, double w, double h, long align)
      : OBJECTSHAPE(g), x_(x), y_(y), w_(w), h_(h), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override { return {"OBJECTSAVEDAREA", {x_, y_, w_, h_, double(align_)}, {}}; }

 private:
  double x_, y_, w_, h_;
  long align_;
};

class OBJECTSTRING : public OBJECTSHAPE {
 public:
  OBJECTSTRING(GRAPHICS& g, double x, double y, std::string text, long align = 0, long bkMode = 10,
               bool measure = false)
      : OBJECTSHAPE(g),
        FPOSX_(x),
        FPOSY_(y),
        CTEXT_(std::move(text)),
        WALIGN_(align),
        WBKMODE_(bkMode),
        LMEASURE_(measure) {}
  void DRAW() override;
  DrawRecord record() const override;

  double FPOSX_, FPOSY_;
  std::string CTEXT_;
  long WALIGN_, WBKMODE_;
  bool LMEASURE_;
  double FWEITE_ = 0.0;
  double FHOEHE_ = 0.0;
};

}  // namespace vdm::graphics
