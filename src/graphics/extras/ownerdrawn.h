// The kit's owner-drawn controls: the push button that shows its owner's background through its
// face (GTRANSPUSHBUTTON), the shaped push button with a face colour of its own
// (GFORMPUSHBUTTON), and the group box and fixed icon that draw only their lines and picture
// over the owner (GTRANSGROUPBOX, GTRANSFIXEDICON). Owns each control's face state and its
// picture fitting; knows the owner only as a GUI-layer window.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QRegion>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "graphics/windowbases.h"
#include "platform/gui/controls.h"
#include "platform/gui/layout.h"

class QPainter;

namespace vdm::graphics {

// Outline codes that SETFORM takes.
enum ButtonForm : int {
  kFormRoundRect = 0,  // corner ellipse of kDefaultCornerPx
  kFormEllipse = 1,
  kFormCircle = 2,  // stored as an ellipse once the button is square
  kFormRectangle = 5,
  kFormRoundRectMax = 6,  // corner ellipse as large as the smaller side; stored as 0
};
constexpr int kDefaultCornerPx = 10;

// Style switches of the owner-drawn buttons, with the values the layouts know them by.
enum ButtonStyle : unsigned {
  kStyleIcon = 0x40,         // the face shows an Icon picture
  kStyleBitmap = 0x80,       // the face shows a Bitmap picture
  kStyleMultiline = 0x2000,  // the caption wraps
  kStyleFlat = 0x8000,       // one outline instead of the raised edge
};

// The system colours the faces are drawn in, by their classic index numbers, taken from the
// application's palette.
enum SysColor : int {
  kColorScrollbar = 0,
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorGrayText = 17,
  kColorBtnText = 18,
  kColorBtnHighlight = 20,
  kColor3dDkShadow = 21,
};
QColor sysColor(int index);

// Where a picture lands on a face and which part of it is taken.
struct PictureFit {
  QRect target;  // in the button's pixels
  QRect source;  // in the picture's pixels
  bool stretched = false;
};

// Fits a bw x bh picture to a W x H face with a margin, by the button's fitting flags: stretched
// over the face (inside the rounded or elliptic outline when `inside`), or unscaled and centred,
// showing the picture's middle where it is larger than the face.
PictureFit fitPicture(int width, int height, int pictureWidth, int pictureHeight, int margin, bool stretch, bool inside,
                      int form, int corner);

// The window region of an outline: round rectangle, ellipse or rectangle of a W x H button.
QRegion outlineRegion(int form, int corner, int width, int height);

// What both owner-drawn buttons share: outline, states, picture, cursor, keys.
class OwnerDrawnButton : public gui::PushButton, public KitPaintable {
  Q_OBJECT
 public:
  // The picture of the face: none, a bitmap (its top-left pixel's colour is see-through) or an
  // icon (its own transparency).
  using Picture = std::variant<std::monostate, QImage, QIcon>;

  void SetCaption(const std::string& caption) override;
  OwnerDrawnButton& SETFORM(std::optional<int> form);
  OwnerDrawnButton& SETSTRETCH(std::optional<bool> stretch, std::optional<bool> inside, std::optional<bool> last);
  void SetStyle(unsigned style, bool on);
  unsigned Style() const { return style_; }
  void SetImage(const Picture& picture);
  const Picture& Image() const { return image_; }
  void PAINTNEW() override { repaintKitControl(*this); }
  // The width a single-line caption needs in the button's font: its text, the face's edge and
  // room on either side.
  int captionWidth() const;

  bool LPRESSED_ = false;
  bool LFOCUS_ = false;
  bool LSTRETCH_ = true;
  bool LINSIDE_ = true;
  bool LLAST_ = true;
  int WFORM_ = kFormRoundRect;
  int NCORNER_ = kDefaultCornerPx;
  QCursor PHANDCURSOR_;
  QColor TextColor;  // caption colour; never pure black, so it can be told apart from "unset"

 protected:
  OwnerDrawnButton(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                   const std::string& caption, std::optional<int> form);
  // Draws the bitmap or icon into the face (margin in pixels from the edge).
  void PAINTBMP(QPainter& painter, int margin) const;
  void PAINTICON(QPainter& painter, int margin) const;
  // The three clips of a face, by the outline: whole face, 4 pixels in, 3 pixels in (caption).
  QRegion faceClip() const;
  QRegion innerClip() const;
  QRegion textClip() const;
  // The picture over the frame, 4 pixels inside the edge.
  void paintPictureOver(QPainter& painter) const;
  // The caption font, made smaller where the caption would not fit inside the outline.
  QFont captionFontThatFits(const QFont& font, const QString& text) const;
  // Caption in the face's layout; `shadow` adds the inverted copy one pixel up and left.
  void paintCaption(QPainter& painter, const QFont& font, bool shadow) const;
  // The face paints its caption and fits it inside the outline itself.
  std::optional<int> captionRoom() const override { return std::nullopt; }
  bool hasText() const;

  void paintEvent(QPaintEvent* event) override = 0;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void applyRegion();
  // A button made for a shorter caption or a smaller font grows to its caption, keeping its left
  // edge, and goes back to its own width when the caption fits that again. Shaped, multi-line
  // and picture buttons keep their size.
  void fitWidthToCaption();

  unsigned style_ = 0;
  std::optional<int> widthBeforeGrowth_;
  bool maxCorner_ = false;  // the corner follows the smaller side through every resize
  bool enterDown_ = false;  // Enter went down on this button and has not come up yet
  Picture image_;
};

// Shows the owner's background through its face: it paints no fill of its own.
class GTRANSPUSHBUTTON : public OwnerDrawnButton {
  Q_OBJECT
 public:
  GTRANSPUSHBUTTON(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                   const std::string& caption = {}, std::optional<int> form = {});
  GTRANSPUSHBUTTON& SETSHADOW(std::optional<bool> shadow);
  bool LSHADOW_ = false;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws one outline `inset` pixels inside the edge.
  void PAINTPART(QPainter& painter, int sysColor, bool dotted, int inset) const;
};

// An opaque face in a colour of its own (the palette's button colour), framed in three shades.
class GFORMPUSHBUTTON : public OwnerDrawnButton {
  Q_OBJECT
 public:
  GFORMPUSHBUTTON(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                  const std::string& caption = {}, std::optional<int> form = {});
  // Only an explicit true sets a flag.
  GFORMPUSHBUTTON& SETSTRETCH(std::optional<bool> stretch, std::optional<bool> inside, std::optional<bool> last);
  // A colour becomes the face; none gives the system's button face back.
  GFORMPUSHBUTTON& SETBACKCOLOR(std::optional<QColor> colour);
  QBrush BACKGROUND() const;
  void SetBACKGROUND(const QBrush& brush);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PAINTPART(QPainter& painter, int sysColor, bool fill, bool dotted, int inset, int shift, int penWidth) const;
};

// Where a row of controls laid from the right edge leftwards places each of them now, as
// distances of their left edges from that edge: the design placed controls of `designWidth` at
// `designDistances`; each control keeps the design's gap to its neighbour on the right, and
// wider controls push the ones to their left further left.
std::vector<int> distancesFromRight(const std::vector<int>& designDistances, int designWidth,
                                    const std::vector<int>& widths);

// A layout maker that makes the named items GFORMPUSHBUTTONs of the given forms and leaves every
// other item to its kind.
gui::ControlMaker formPushButtons(std::vector<std::pair<std::string, int>> forms);

// An etched frame with its caption in the top edge and nothing else: the owner's background
// shows inside and around it, and it lets every click through to what lies under it.
class GTRANSGROUPBOX : public gui::GroupBox, public KitPaintable {
  Q_OBJECT
 public:
  GTRANSGROUPBOX(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size,
                 const std::string& caption = {});
  void PAINTNEW() override { repaintKitControl(*this); }
  int NWIDTH_ = 0;
  int NHEIGHT_ = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An icon whose see-through pixels show the owner's background. The icon is named by the
// caption (a picture resource); without a name it is the desktop's question mark.
class GTRANSFIXEDICON : public gui::FixedIcon, public KitPaintable {
  Q_OBJECT
 public:
  static constexpr int kIconSizePx = 32;
  GTRANSFIXEDICON(gui::Window* owner, const std::string& name, gui::Point origin);
  void SetCaption(const std::string& caption) override;
  void PAINTNEW() override { repaintKitControl(*this); }
  int NICONWIDTH_ = kIconSizePx;
  int NICONHEIGHT_ = kIconSizePx;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vdm::graphics
