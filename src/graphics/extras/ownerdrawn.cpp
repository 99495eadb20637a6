#include "graphics/extras/ownerdrawn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "controls/pictures.h"
#include "graphics/kitresources.h"
#include "platform/gui/window.h"

namespace vdm::graphics {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The inset of the 45-degree point of an arc of diameter d from the edge it rounds.
double arcInset(double d) { return (d - std::sqrt(d * d / 2.0)) / 2.0; }

int toPixel(double value) { return static_cast<int>(std::lround(value)); }

// The caption is drawn this far inside the edge of a rectangular or round-rectangular face.
constexpr int kCaptionInsetPx = 3;

// Insets of a picture or caption kept inside a rounded or elliptic outline, before the margin.
std::pair<double, double> outlineInsets(int form, int corner, int width, int height) {
  if (form == kFormEllipse) return {arcInset(width), arcInset(height)};
  // The corner arcs of a round rectangle, stretched by its proportions.
  float ratio = 1.0F;
  if (width > corner) {
    ratio = static_cast<float>(width - corner) / static_cast<float>(width);
  } else if (height > corner) {
    ratio = static_cast<float>(height) / static_cast<float>(height - corner);
  }
  const double cx = corner / static_cast<double>(ratio);
  const double cy = corner * static_cast<double>(ratio);
  return {arcInset(cx), arcInset(cy)};
}

// A round rectangle, ellipse or rectangle as pixel region from (l, t) to (r, b), right and bottom
// excluded; `corner` is the diameter of the corner ellipse.
QRegion shapeRegion(int form, int corner, int l, int t, int r, int b) {
  const QRect box(l, t, std::max(0, r - l), std::max(0, b - t));
  if (box.isEmpty()) return {};
  if (form == kFormEllipse) return QRegion(box, QRegion::Ellipse);
  if (form == kFormRoundRect && corner > 1) {
    QPainterPath path;
    path.addRoundedRect(QRectF(box), corner / 2.0, corner / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
  }
  return QRegion(box);
}

// The outline of a shape on the box (l, t)-(r, b), right and bottom excluded, in the painter's pen;
// `corner` is the diameter of the corner ellipse.
void drawShape(QPainter& painter, int form, int corner, int l, int t, int r, int b) {
  const QRect box(l, t, r - l - 1, b - t - 1);
  if (box.width() < 0 || box.height() < 0) return;
  if (form == kFormEllipse) {
    painter.drawEllipse(box);
  } else if (form == kFormRoundRect && corner > 1) {
    painter.drawRoundedRect(box, corner / 2.0, corner / 2.0, Qt::AbsoluteSize);
  } else {
    painter.drawRect(box);
  }
}

QPen outlinePen(int colourIndex, bool dotted, int width) {
  QPen pen(sysColor(colourIndex));
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (dotted) {
    // Every other pixel, as an alternating cosmetic pen draws it.
    pen.setWidth(1);
    pen.setDashPattern({1.0, 1.0});
    pen.setCapStyle(Qt::FlatCap);
  } else {
    pen.setWidth(std::max(1, width));
  }
  return pen;
}

// The bitmap with every pixel of its top-left colour made see-through.
QImage keyedImage(const QImage& bitmap) {
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const QRgb key = image.pixel(0, 0) | 0xFF000000U;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] | 0xFF000000U) == key) row[x] = 0;
    }
  }
  return image;
}

QColor notPureBlack(QColor colour) {
  if (colour.red() < 1) colour.setRed(1);
  return colour;
}

}  // namespace

QColor sysColor(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case kColorScrollbar:
      return palette.color(QPalette::Midlight);
    case kColorBtnFace:
      return palette.color(QPalette::Button);
    case kColorBtnShadow:
      return palette.color(QPalette::Dark);
    case kColorGrayText:
      return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case kColorBtnText:
      return palette.color(QPalette::ButtonText);
    case kColorBtnHighlight:
      return palette.color(QPalette::Light);
    case kColor3dDkShadow:
      return palette.color(QPalette::Shadow);
    default:
      return palette.color(QPalette::WindowText);
  }
}

PictureFit fitPicture(int width, int height, int pictureWidth, int pictureHeight, int margin, bool stretch, bool inside,
                      int form, int corner) {
  PictureFit fit;
  if (stretch) {
    int mx = margin;
    int my = margin;
    if (inside && (form == kFormEllipse || form == kFormRoundRect)) {
      const auto [ix, iy] = outlineInsets(form, corner, width, height);
      mx = toPixel(margin - 2 + ix);
      my = toPixel(margin - 2 + iy);
    }
    fit.target = QRect(mx, my, width - 2 * mx, height - 2 * my);
    fit.source = QRect(0, 0, pictureWidth, pictureHeight);
    fit.stretched = true;
    return fit;
  }
  const int areaWidth = width - 2 * margin;
  const int areaHeight = height - 2 * margin;
  const int dx = (areaWidth - pictureWidth) / 2;
  const int dy = (areaHeight - pictureHeight) / 2;
  const int w = std::min(areaWidth, pictureWidth);
  const int h = std::min(areaHeight, pictureHeight);
  fit.target = QRect(margin + std::max(dx, 0), margin + std::max(dy, 0), w, h);
  fit.source = QRect(std::max(-dx, 0), std::max(-dy, 0), w, h);
  return fit;
}

QRegion outlineRegion(int form, int corner, int width, int height) {
  if (form == kFormRoundRect || form == kFormEllipse) return shapeRegion(form, corner, 0, 0, width + 1, height + 1);
  return shapeRegion(kFormRectangle, 0, 0, 0, width, height);
}

// ------------------------------------------------------------------ shared button behaviour

OwnerDrawnButton::OwnerDrawnButton(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                                   const std::string& caption, std::optional<int> form)
    : gui::PushButton(owner, name, origin, size), PHANDCURSOR_(GCURHAND()) {
  // The face is drawn here in full; Qt's own button look and its Return handling stay out.
  setAutoDefault(false);
  setFlat(true);
  setFocusPolicy(Qt::StrongFocus);
  // The hand belongs to this button alone; other widgets of the same kind keep their pointer.
  setCursor(PHANDCURSOR_);
  TextColor = notPureBlack(sysColor(kColorBtnText));
  SetCaption(caption);
  SETFORM(form);
}

void OwnerDrawnButton::SetCaption(const std::string& caption) {
  Control::SetCaption(caption);
  // An ampersand is a character of the caption, never a keyboard shortcut.
  setText(qs(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
  fitWidthToCaption();
  update();
}

int OwnerDrawnButton::captionWidth() const {
  const QFontMetrics metrics(font());
  return metrics.horizontalAdvance(qs(Caption())) + 2 * (kCaptionInsetPx + gui::captionMarginPx(metrics));
}

void OwnerDrawnButton::fitWidthToCaption() {
  const bool fitted = (WFORM_ == kFormRoundRect || WFORM_ == kFormRectangle) && (style_ & kStyleMultiline) == 0 &&
                      std::holds_alternative<std::monostate>(image_) && hasText();
  const int own = widthBeforeGrowth_.value_or(width());
  const int wanted = fitted ? std::max(own, captionWidth()) : own;
  if (wanted > own) {
    widthBeforeGrowth_ = own;
  } else {
    widthBeforeGrowth_.reset();
  }
  if (wanted != width()) resize(wanted, height());
}

OwnerDrawnButton& OwnerDrawnButton::SETFORM(std::optional<int> form) {
  int code = form.value_or(kFormRoundRect);
  if (code != kFormRoundRect && code != kFormEllipse && code != kFormCircle && code != kFormRectangle &&
      code != kFormRoundRectMax) {
    code = kFormRoundRect;
  }
  // The outline is made on the button's own width; the caption may widen it again below.
  if (widthBeforeGrowth_) {
    resize(*widthBeforeGrowth_, height());
    widthBeforeGrowth_.reset();
  }
  const int w = width();
  const int h = height();
  maxCorner_ = false;
  switch (code) {
    case kFormRoundRectMax:
      maxCorner_ = true;
      NCORNER_ = std::min(w, h);
      WFORM_ = kFormRoundRect;
      break;
    case kFormCircle: {
      // The longer side is cut to the shorter one around the same centre.
      const gui::Point origin = Origin();
      if (w > h) {
        SetSize({h, h});
        SetOrigin({origin.x + (w - h) / 2, origin.y});
      } else if (w < h) {
        SetSize({w, w});
        SetOrigin({origin.x, origin.y + (h - w) / 2});
      }
      WFORM_ = kFormEllipse;
      break;
    }
    case kFormEllipse:
      WFORM_ = kFormEllipse;
      break;
    case kFormRectangle:
      WFORM_ = kFormRectangle;
      break;
    default:
      WFORM_ = kFormRoundRect;
      NCORNER_ = kDefaultCornerPx;
      break;
  }
  fitWidthToCaption();
  applyRegion();
  return *this;
}

OwnerDrawnButton& OwnerDrawnButton::SETSTRETCH(std::optional<bool> stretch, std::optional<bool> inside,
                                               std::optional<bool> last) {
  LSTRETCH_ = stretch.value_or(true);
  LINSIDE_ = inside.value_or(true);
  LLAST_ = last.value_or(false);
  return *this;
}

void OwnerDrawnButton::SetStyle(unsigned style, bool on) {
  style_ = on ? (style_ | style) : (style_ & ~style);
  fitWidthToCaption();
  update();
}

void OwnerDrawnButton::SetImage(const Picture& picture) {
  image_ = picture;
  fitWidthToCaption();
  update();
}

void OwnerDrawnButton::applyRegion() {
  setMask(outlineRegion(WFORM_, NCORNER_, width(), height()));
  update();
}

QRegion OwnerDrawnButton::faceClip() const {
  const int w = width();
  const int h = height();
  if (WFORM_ == kFormRoundRect || WFORM_ == kFormEllipse) {
    return shapeRegion(WFORM_, NCORNER_ + 1, -1, -1, w + 2, h + 2);
  }
  return shapeRegion(kFormRectangle, 0, 0, 0, w, h);
}

QRegion OwnerDrawnButton::innerClip() const {
  const int w = width();
  const int h = height();
  if (WFORM_ == kFormRoundRect || WFORM_ == kFormEllipse) return shapeRegion(WFORM_, NCORNER_ - 8, 4, 4, w - 3, h - 3);
  return shapeRegion(kFormRectangle, 0, 4, 4, w - 4, h - 4);
}

QRegion OwnerDrawnButton::textClip() const {
  const int w = width();
  const int h = height();
  if (WFORM_ == kFormRoundRect || WFORM_ == kFormEllipse) return shapeRegion(WFORM_, NCORNER_ - 6, 3, 3, w - 2, h - 2);
  return shapeRegion(kFormRectangle, 0, 3, 3, w - 3, h - 3);
}

bool OwnerDrawnButton::hasText() const {
  const std::string& text = Caption();
  return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

void OwnerDrawnButton::PAINTBMP(QPainter& painter, int margin) const {
  const QImage* bitmap = std::get_if<QImage>(&image_);
  if (bitmap == nullptr || bitmap->isNull()) return;
  const PictureFit fit =
      fitPicture(width(), height(), bitmap->width(), bitmap->height(), margin, LSTRETCH_, LINSIDE_, WFORM_, NCORNER_);
  if (fit.target.width() <= 0 || fit.target.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(fit.target, keyedImage(*bitmap), fit.source);
  painter.restore();
}

void OwnerDrawnButton::PAINTICON(QPainter& painter, int margin) const {
  const QIcon* icon = std::get_if<QIcon>(&image_);
  if (icon == nullptr || icon->isNull()) return;
  const QList<QSize> sizes = icon->availableSizes();
  const QSize size =
      sizes.isEmpty() ? QSize(GTRANSFIXEDICON::kIconSizePx, GTRANSFIXEDICON::kIconSizePx) : sizes.first();
  const QImage picture = icon->pixmap(size).toImage();
  if (picture.isNull()) return;
  const PictureFit fit =
      fitPicture(width(), height(), picture.width(), picture.height(), margin, LSTRETCH_, LINSIDE_, WFORM_, NCORNER_);
  if (fit.target.width() <= 0 || fit.target.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(fit.target, picture, fit.source);
  painter.restore();
}

void OwnerDrawnButton::paintPictureOver(QPainter& painter) const {
  // An icon always lies over the frame; a bitmap only when it is to come last, and then it
  // takes the place of the icon.
  const bool bitmap = (style_ & kStyleBitmap) != 0 && LLAST_;
  if (!bitmap && (style_ & kStyleIcon) == 0) return;
  painter.save();
  painter.setClipRegion(innerClip());
  if (bitmap) {
    PAINTBMP(painter, 6);
  } else {
    PAINTICON(painter, 6);
  }
  painter.restore();
}

void OwnerDrawnButton::paintCaption(QPainter& painter, const QFont& font, bool shadow) const {
  if (!hasText()) return;
  const int w = width();
  const int h = height();
  const bool multiline = (style_ & kStyleMultiline) != 0;
  int ml = 2;
  int mt = 2;
  if (multiline && (WFORM_ == kFormEllipse || WFORM_ == kFormRoundRect)) {
    const auto [ix, iy] = outlineInsets(WFORM_, NCORNER_, w, h);
    ml = toPixel(1 + ix);
    mt = toPixel(1 + iy);
  }
  const int flags = Qt::AlignHCenter | Qt::AlignVCenter | (multiline ? Qt::TextWordWrap : Qt::TextSingleLine);
  const QString text = qs(Caption());
  painter.save();
  painter.setClipRegion(textClip());
  const QFont shown = multiline ? font : captionFontThatFits(font, text);
  painter.setFont(shown);
  const QFontMetrics metrics(shown);
  const int textHeight = metrics.boundingRect(QRect(ml, mt, w - 2 * ml, h - 2 * mt), flags, text).height();
  int top = h / 2 - (textHeight >> 1);
  if (shown != font) {
    // A caption made smaller is centred by its ink, so that nothing of it meets the outline.
    const QRect ink = metrics.tightBoundingRect(text);
    top = h / 2 - ink.height() / 2 - (metrics.ascent() + ink.top()) + (textHeight - metrics.height()) / 2;
  }
  QRect rect(ml, top, w - 2 * ml, textHeight);
  if (LPRESSED_) rect.translate(1, 1);
  const bool enabled = isEnabled() && TextColor.isValid();
  const QColor shadowColour = QColor::fromRgb(TextColor.rgb() ^ 0xFFFFFFU);
  painter.setPen(!enabled ? sysColor(kColorGrayText) : (shadow ? shadowColour : TextColor));
  painter.drawText(rect, flags, text);
  if (enabled && shadow) {
    painter.setPen(TextColor);
    painter.drawText(rect.translated(1, 1), flags, text);
  }
  painter.restore();
}

QFont OwnerDrawnButton::captionFontThatFits(const QFont& font, const QString& text) const {
  // The room inside the outline: an ellipse holds a centred box of about 0.7 of its sides.
  const QRect clip = textClip().boundingRect();
  const double share = WFORM_ == kFormEllipse ? 0.7 : 1.0;
  const int roomWidth = static_cast<int>(clip.width() * share);
  const int roomHeight = static_cast<int>(clip.height() * share);
  const auto fits = [&](const QFont& f) {
    const QRect ink = QFontMetrics(f).tightBoundingRect(text);
    return ink.width() <= roomWidth && ink.height() <= roomHeight;
  };
  return gui::largestFontThatFits(font, fits);
}

void OwnerDrawnButton::resizeEvent(QResizeEvent* event) {
  gui::PushButton::resizeEvent(event);
  // The outline follows the button's size; a region kept from another size would cut the face
  // or leave a stale corner.
  if (maxCorner_) NCORNER_ = std::min(width(), height());
  applyRegion();
}

void OwnerDrawnButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    LPRESSED_ = true;
    setFocus(Qt::MouseFocusReason);
    update();
  }
  gui::PushButton::mousePressEvent(event);
}

void OwnerDrawnButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    LPRESSED_ = false;
    update();
  }
  // The click may run an action that ends the owner and this button with it: nothing of the
  // button is touched after the base has run.
  gui::PushButton::mouseReleaseEvent(event);
}

void OwnerDrawnButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && LFOCUS_) {
    enterDown_ = true;
    LPRESSED_ = true;
    update();
    event->accept();
    return;
  }
  gui::PushButton::keyPressEvent(event);
}

void OwnerDrawnButton::keyReleaseEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || !LFOCUS_) {
    gui::PushButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
  // A held key repeats its press; the action runs once, when the key really comes up. A release
  // whose press went elsewhere (to a box that closed on it) is not a press of this button.
  if (event->isAutoRepeat() || !enterDown_) return;
  enterDown_ = false;
  const QPointer<OwnerDrawnButton> self(this);
  if (gui::Window* owner = Owner(); owner != nullptr && isEnabled()) owner->notifyButtonClick(this);
  // The action may have closed the owner and destroyed this button.
  if (self.isNull()) return;
  LPRESSED_ = false;
  update();
}

void OwnerDrawnButton::focusInEvent(QFocusEvent* event) {
  LFOCUS_ = true;
  update();
  gui::PushButton::focusInEvent(event);
}

void OwnerDrawnButton::focusOutEvent(QFocusEvent* event) {
  LFOCUS_ = false;
  enterDown_ = false;
  update();
  gui::PushButton::focusOutEvent(event);
}

void OwnerDrawnButton::changeEvent(QEvent* event) {
  gui::PushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitWidthToCaption();
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange ||
      event->type() == QEvent::PaletteChange) {
    update();
  }
}

bool OwnerDrawnButton::hitButton(const QPoint& pos) const {
  return outlineRegion(WFORM_, NCORNER_, width(), height()).contains(pos);
}

// ------------------------------------------------------------------ transparent push button

GTRANSPUSHBUTTON::GTRANSPUSHBUTTON(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                                   const std::string& caption, std::optional<int> form)
    : OwnerDrawnButton(owner, name, origin, size, caption, form) {
  // Nothing of its own under the face: Qt composes the owner's canvas under it.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
}

GTRANSPUSHBUTTON& GTRANSPUSHBUTTON::SETSHADOW(std::optional<bool> shadow) {
  LSHADOW_ = shadow.value_or(false);
  return *this;
}

void GTRANSPUSHBUTTON::PAINTPART(QPainter& painter, int colourIndex, bool dotted, int inset) const {
  painter.save();
  painter.setPen(outlinePen(colourIndex, dotted, 1));
  painter.setBrush(Qt::NoBrush);
  drawShape(painter, WFORM_, NCORNER_ - 2 * inset, inset, inset, width() - inset, height() - inset);
  painter.restore();
}

void GTRANSPUSHBUTTON::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const bool flat = (Style() & kStyleFlat) != 0;
  const bool bitmap = (Style() & kStyleBitmap) != 0;
  painter.setClipRegion(faceClip());
  if (bitmap && !LLAST_) PAINTBMP(painter, 2);
  const bool sunk = LPRESSED_ || LFOCUS_;
  PAINTPART(painter, sunk ? kColor3dDkShadow : kColorBtnHighlight, false, 0);
  if (!flat) PAINTPART(painter, sunk ? kColorBtnHighlight : kColor3dDkShadow, false, 1);
  if (LFOCUS_) PAINTPART(painter, kColor3dDkShadow, true, flat ? 3 : 4);
  painter.setClipping(false);
  paintPictureOver(painter);
  QFont captionFont = font();
  captionFont.setStyleStrategy(QFont::NoAntialias);
  paintCaption(painter, captionFont, LSHADOW_);
}

// ------------------------------------------------------------------ shaped button with a face colour

GFORMPUSHBUTTON::GFORMPUSHBUTTON(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                                 const std::string& caption, std::optional<int> form)
    : OwnerDrawnButton(owner, name, origin, size, caption, form) {
  QPalette face = palette();
  face.setColor(QPalette::Button, notPureBlack(sysColor(kColorBtnFace)));
  setPalette(face);
}

GFORMPUSHBUTTON& GFORMPUSHBUTTON::SETSTRETCH(std::optional<bool> stretch, std::optional<bool> inside,
                                             std::optional<bool> last) {
  LSTRETCH_ = stretch.value_or(false);
  LINSIDE_ = inside.value_or(false);
  LLAST_ = last.value_or(false);
  return *this;
}

GFORMPUSHBUTTON& GFORMPUSHBUTTON::SETBACKCOLOR(std::optional<QColor> colour) {
  SetBACKGROUND(QBrush(colour.value_or(sysColor(kColorBtnFace))));
  return *this;
}

QBrush GFORMPUSHBUTTON::BACKGROUND() const { return palette().brush(QPalette::Button); }

void GFORMPUSHBUTTON::SetBACKGROUND(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return;
  // The face brush lives in the palette, where the windows' colour settings put it as well.
  QPalette face = palette();
  face.setBrush(QPalette::Button, brush);
  setPalette(face);
  update();
}

void GFORMPUSHBUTTON::PAINTPART(QPainter& painter, int colourIndex, bool fill, bool dotted, int inset, int shift,
                                int penWidth) const {
  painter.save();
  painter.setPen(outlinePen(colourIndex, dotted, penWidth));
  painter.setBrush(fill ? BACKGROUND() : QBrush(Qt::NoBrush));
  const int l = inset - shift;
  const int r = -inset - shift;
  drawShape(painter, WFORM_, NCORNER_ - 2 * l, l, l, width() + r, height() + r);
  painter.restore();
}

void GFORMPUSHBUTTON::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const bool flat = (Style() & kStyleFlat) != 0;
  const bool bitmap = (Style() & kStyleBitmap) != 0;
  painter.setClipRegion(outlineRegion(WFORM_, NCORNER_, width(), height()));
  PAINTPART(painter, kColorScrollbar, true, false, 0, 1, 1);
  if (bitmap && !LLAST_) PAINTBMP(painter, 2);
  struct Part {
    int colour, inset, shift, pen;
  };
  std::vector<Part> parts;
  if (!flat) {
    if (LPRESSED_) {
      parts = {{kColor3dDkShadow, 0, 0, 2}};
    } else if (LFOCUS_) {
      parts = {{kColorBtnHighlight, 0, 0, 5}, {kColorBtnShadow, -1, 1, 5}, {kColor3dDkShadow, 0, 0, 2}};
    } else {
      parts = {{kColorBtnHighlight, -2, 0, 6}, {kColorBtnShadow, -4, 2, 6}};
    }
  } else if (LPRESSED_ || LFOCUS_) {
    parts = {{kColor3dDkShadow, 0, 0, 3}};
  } else {
    parts = {{kColor3dDkShadow, 0, 0, 3}, {kColorBtnHighlight, 2, 0, 1}};
  }
  for (const Part& part : parts) PAINTPART(painter, part.colour, false, false, part.inset, part.shift, part.pen);
  if (LFOCUS_) PAINTPART(painter, kColor3dDkShadow, false, true, flat ? 3 : 4, 0, 1);
  painter.setClipping(false);
  paintPictureOver(painter);
  paintCaption(painter, font(), false);
}

std::vector<int> distancesFromRight(const std::vector<int>& designDistances, int designWidth,
                                    const std::vector<int>& widths) {
  std::vector<int> distances;
  distances.reserve(designDistances.size());
  int designRight = 0;  // the design's distance of the right edge of the next control
  int right = 0;
  for (std::size_t i = 0; i < designDistances.size(); ++i) {
    const int gap = designDistances[i] - designWidth - designRight;
    const int width = i < widths.size() ? widths[i] : designWidth;
    distances.push_back(right + gap + width);
    designRight = designDistances[i];
    right = distances.back();
  }
  return distances;
}

gui::ControlMaker formPushButtons(std::vector<std::pair<std::string, int>> forms) {
  return
      [forms = std::move(forms)](gui::Window& owner, const gui::LayoutItem& item, const QRect& rect) -> gui::Control* {
        for (const auto& [name, form] : forms) {
          if (name != item.name) continue;
          const gui::Point origin{rect.x(), gui::flipY(owner.CanvasArea().Height(), rect.y(), rect.height())};
          return new GFORMPUSHBUTTON(&owner, item.name, origin, {rect.width(), rect.height()}, item.caption, form);
        }
        return nullptr;
      };
}

// ------------------------------------------------------------------ transparent group box

GTRANSGROUPBOX::GTRANSGROUPBOX(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                               const std::string& caption)
    : gui::GroupBox(owner, name, origin, size, caption), NWIDTH_(size.width), NHEIGHT_(size.height) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  // Only lines and a caption: the controls inside and the owner under it get every click.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The light line lies one pixel right of and below the frame it was given.
  resize(NWIDTH_ + 1, NHEIGHT_ + 2);
}

void GTRANSGROUPBOX::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QString caption = QString::fromStdString(Caption());
  const QFontMetrics metrics(font());
  const int cx = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
  const int half = metrics.height() >> 1;
  constexpr int kTextLeft = 10;
  constexpr int kGap = 4;
  const int w = NWIDTH_;
  const int h = NHEIGHT_;
  // Each line ends one pixel short of its end point, as a line to a point is drawn.
  const auto frame = [&](int x0, int y0, int right, int bottom) {
    if (caption.isEmpty()) {
      painter.drawLine(x0, y0, right - 1, y0);
    } else {
      painter.drawLine(x0, y0, kTextLeft - kGap - 1, y0);
      painter.drawLine(kTextLeft + cx + kGap, y0, right - 1, y0);
    }
    painter.drawLine(right, y0, right, bottom - 1);
    painter.drawLine(right, bottom, x0 + 1, bottom);
    painter.drawLine(x0, bottom, x0, y0 + 1);
  };
  painter.setPen(sysColor(kColorBtnHighlight));
  frame(1, half + 1, w, h + 1);
  painter.setPen(sysColor(kColorBtnShadow));
  frame(0, half, w - 1, h);
  if (!caption.isEmpty()) {
    QFont captionFont = font();
    captionFont.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(captionFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(kTextLeft, metrics.ascent()), caption);
  }
}

// ------------------------------------------------------------------ transparent fixed icon

GTRANSFIXEDICON::GTRANSFIXEDICON(gui::Window* owner, const std::string& name, gui::Point origin)
    : gui::FixedIcon(owner, name, origin, kIconSizePx) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  const gui::Point corner = Origin();
  SetSize({NICONWIDTH_, NICONHEIGHT_});
  SetOrigin(corner);
}

void GTRANSFIXEDICON::SetCaption(const std::string& caption) {
  gui::FixedIcon::SetCaption(caption);
  update();
}

void GTRANSFIXEDICON::paintEvent(QPaintEvent* /*event*/) {
  // Chosen and loaded at every paint, so a new caption shows at once.
  const QIcon icon = Caption().empty() ? controls::predefinedIcon(2) : controls::loadIconResource(Caption());
  if (icon.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, icon.pixmap(NICONWIDTH_, NICONHEIGHT_));
}

}  // namespace vdm::graphics
