// The arithmetic-operation indicator: the small "i" button beside the source point blinks in the
// source colour, the target colour or both while summands or multipliers change numeric points,
// and its command explains them and leads to their window.
#include <QApplication>
#include <QPalette>

#include <array>

#include "controls/textboxmb.h"
#include "mainwindow/koordtrans.h"
#include "platform/system/shell.h"

namespace vdm::mainwindow {

namespace {

constexpr int kRest = 0;
constexpr int kSourceShown = 1;
constexpr int kTargetShown = 2;
constexpr int kTextCaption = 86;
constexpr int kTextMessage = 87;
constexpr int kInfoIcon = 4;
constexpr const char* kSummandsKey = "SUMMULT";

const QColor kSourceColour(255, 0, 0);
const QColor kTargetColour(0, 160, 0);

void paintFace(QWidget* button, const QColor& colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

}  // namespace

void DTAKOORDTRANS::BUTRECHOPCOLOR() {
  // At rest the button has the face every small button of the window has.
  const QColor face = shellLook().farben[3];
  const bool sourceActive = NKOORDTYPQ_ == 0 && (LKONSTQUELL_ || LMULTIQUELL_);
  const bool targetActive = NKOORDTYPZ_ == 0 && (LKONSTZIEL_ || LMULTIZIEL_);
  if (sourceActive) {
    if (blinkPhase_ == kSourceShown) {
      paintFace(OCCBUTRECHOPINFO, targetActive ? kTargetColour : face);
      blinkPhase_ = kRest;
    } else {
      paintFace(OCCBUTRECHOPINFO, kSourceColour);
      blinkPhase_ = kSourceShown;
    }
    blinkActiveSeen_ = true;
    return;
  }
  if (targetActive) {
    if (blinkPhase_ == kTargetShown) {
      paintFace(OCCBUTRECHOPINFO, face);
      blinkPhase_ = kRest;
    } else {
      paintFace(OCCBUTRECHOPINFO, kTargetColour);
      blinkPhase_ = kTargetShown;
    }
    blinkActiveSeen_ = true;
    return;
  }
  if (blinkPhase_ != kRest || blinkActiveSeen_) {
    paintFace(OCCBUTRECHOPINFO, face);
    blinkPhase_ = kRest;
    blinkActiveSeen_ = false;
  }
}

void DTAKOORDTRANS::BUTRECHOPINFO() {
  std::array<controls::ButtonCaption, controls::kTextBoxMaxButtons> captions{};
  captions[0] = static_cast<int>(kButtonYes);
  captions[1] = static_cast<int>(kButtonNo);
  captions[2] = static_cast<int>(kButtonHelp);
  controls::TEXTBOXMB box(this, meldung(kTextCaption), meldung(kTextMessage), std::string(),
                          controls::kTextBoxDefaultTextWidthPx, controls::kTextBoxDefaultButtonWidthPx, kInfoIcon,
                          captions);
  box.SHOW();
  const ShellLinks& links = shellLinks();
  const bool open = links.openWindow && links.openWindow(kSummandsKey) != nullptr;
  switch (box.Result()) {
    case 1:
      // Open brings the window to the top; closed creates it.
      if (open) {
        if (links.raise) links.raise(*links.openWindow(kSummandsKey));
      } else if (links.toggleWindow) {
        links.toggleWindow(kSummandsKey);
      }
      break;
    case 2:
      if (open && links.toggleWindow) links.toggleWindow(kSummandsKey);
      break;
    case 3:
      if (links.showHelp) links.showHelp("a_summmulti");
      break;
    default:
      break;
  }
}

}  // namespace vdm::mainwindow
