// The colour dialog: the five window colours, the strength and direction of the background
// transition, previewed on the dialog's own background. Owns a working copy of the colour
// settings; only "Übernehmen" writes it back to the globals and tells the open windows.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPointer>

#include <array>

#include "app/appglobals.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "platform/gui/controls.h"

class QSlider;

namespace vdm::app {

// The direction that follows `code` in the cycle 7, 0, 4, 2, 5, 1, 6, 3, which alternates between
// the spot shapes and the linear ones; a code outside 0 to 7 stays as it is.
int nextGradientDirection(int code);
// The colours as kept in the settings file: red, green and blue of each colour, three digits each.
std::string colourDigits(const WindowColours& colours);

class DLGFARBEN : public graphics::GDIALOGWINDOW {
 public:
  static constexpr int kMaxGradient = 20;
  static constexpr int kStandardGradient = 15;
  static constexpr int kStandardDirection = 7;

  explicit DLGFARBEN(gui::Window* owner);

  void SPRACHE();
  void PAINT(graphics::GRAPHICS& graphics) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  // The slider's position became the working strength.
  void HORIZONTALSLIDE();
  void FARBRICHTUNG();
  void FARBSTANDARD();
  void FARBHILFE();
  void FARBABBRECHEN();
  void FARBWEITER();

  bool changed() const { return LGEAENDERT_; }
  const WindowColours& workingColours() const { return AFARBEN_; }
  int workingGradient() const { return NGRADIENT_; }
  int workingDirection() const { return NRICHTUNG_; }
  gui::SingleLineEdit* colourField(int n) const { return fields_.at(static_cast<std::size_t>(n - 1)); }
  QSlider* slider() const { return slider_; }

 private:
  void setField(int n, const QColor& colour);

  bool LGEAENDERT_ = false;
  WindowColours AFARBEN_;
  std::array<QBrush, kWindowColourCount> APINSEL_;
  NumberedTexts ATEXTE_;
  int NGRADIENT_ = kStandardGradient;
  int NRICHTUNG_ = kStandardDirection;
  std::array<gui::SingleLineEdit*, kWindowColourCount> fields_{};
  gui::PushButton* apply_ = nullptr;
  QPointer<QSlider> slider_;
};

}  // namespace vdm::app
