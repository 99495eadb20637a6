// Draw objects of curved figures: the spline through (or near) a point table, Bezier chains,
// ellipse parts, rounded rectangles and text set along a ring. They read the engine's settings
// when they draw and own nothing between calls; they know no window class.
#pragma once

#include "graphics/drawobjects.h"

#include <string>
#include <vector>

namespace vdm::graphics {

// Arc sine in radians, exact at +-1.
double GASIN(double x);

// The graph of a function y(x) through the points (parameter 0), the broken line (parameter
// below -0.00001) or a smoothing spline whose weighted residual approaches the parameter.
// Arrays are 1-based as in the formulas; index 0 is unused.
class OBJECTSPLINE : public OBJECTSHAPE {
 public:
  OBJECTSPLINE(GRAPHICS& g, std::vector<WorldRow> points, double parameter)
      : OBJECTSHAPE(g), FPARAMETER_(parameter), APOINTS_(std::move(points)) {}
  void DRAW() override;
  DrawRecord record() const override;

  // Device values and weights of the usable rows: the table ends at a malformed row or where
  // device x stops increasing. Returns the count.
  long preparePoints();
  void CALCULATESPLINE();
  void INITSPLINE();
  void SUBSTITUTION(double q);
  // The curve's device y at device x, whole pixels; x outside the table continues the end intervals.
  long GETCOORDINATE(double x) const;
  // Sum of ((y - a) / w)^2 over the points: how far the curve passes from them.
  double residual() const;

  double FPARAMETER_;
  long N_ = 0;
  std::vector<WorldRow> APOINTS_;
  std::vector<double> AX_, AY_, AW_, AA_, AB_, AC_, AD_;

 private:
  double straightLineResidual() const;
  std::vector<double> interval_, delta_, band5_, band6_, band7_, diag_, off1_, off2_;
};

class OBJECTBEZIER : public OBJECTSHAPE {
 public:
  OBJECTBEZIER(GRAPHICS& g, std::vector<QPointF> points, bool smooth, long fill)
      : OBJECTSHAPE(g), points_(std::move(points)), fill_(fill), smooth_(smooth) {}
  void DRAW() override;
  DrawRecord record() const override;
  // The device points drawn: 3k + 1 of them, control points mirrored at the joints when smooth.
  std::vector<QPoint> devicePoints() const;

 private:
  std::vector<QPointF> points_;
  long fill_;
  bool smooth_;
};

// Kind 0 arc, 2 pie sector, any other chord; angles are compass bearings in degrees.
class OBJECTELLIPSEPART : public OBJECTSHAPE {
 public:
  OBJECTELLIPSEPART(GRAPHICS& g, double x, double y, double rx, double ry, double a1, double a2, long kind, long fill,
                    long align)
      : OBJECTSHAPE(g), x_(x), y_(y), rx_(rx), ry_(ry), a1_(a1), a2_(a2), kind_(kind), fill_(fill), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  double x_, y_, rx_, ry_, a1_, a2_;
  long kind_, fill_, align_;
};

class OBJECTRECTANGLEROUNDED : public OBJECTSHAPE {
 public:
  OBJECTRECTANGLEROUNDED(GRAPHICS& g, double x, double y, double w, double h, double cw, double ch, long fill,
                         long align)
      : OBJECTSHAPE(g), x_(x), y_(y), w_(w), h_(h), cw_(cw), ch_(ch), fill_(fill), align_(align) {}
  void DRAW() override;
  DrawRecord record() const override;

 private:
  double x_, y_, w_, h_, cw_, ch_;
  long fill_, align_;
};

class OBJECTSTRINGRING : public OBJECTSHAPE {
 public:
  static constexpr size_t kMaxCharacters = 200;
  OBJECTSTRINGRING(GRAPHICS& g, double x, double y, double radius, double angle, long justify, long direction,
                   std::string text, long align)
      : OBJECTSHAPE(g),
        x_(x),
        y_(y),
        radius_(radius),
        angle_(angle),
        text_(std::move(text)),
        justify_(justify),
        direction_(direction),
        align_(align) {}
  void DRAW() override;
  DrawRecord record() const override;

  // Where each character goes: baseline start in device pixels and the turn in tenths of a degree
  // (clockwise on the output); empty when nothing is to be drawn.
  struct Placement {
    QPoint start;
    long turn;
    QString character;
  };
  std::vector<Placement> layout(const QFontMetrics& metrics) const;

 private:
  double x_, y_, radius_, angle_;
  std::string text_;
  long justify_, direction_, align_;
};

}  // namespace vdm::graphics
