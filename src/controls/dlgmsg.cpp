#include "controls/dlgmsg.h"

#include <QWidget>

#include "helpers/sounds.h"
#include "platform/gui/infront.h"
#include "platform/gui/placement_qt.h"

namespace vdm::controls {

DLGMSG* gMeldung = nullptr;

namespace {

constexpr const char* kClassName = "DLGMSG";
constexpr const char* kDefaultSound[3] = {"SystemHand", "SystemAsterisk", "SystemExclamation"};

// The boxes below the one of a message, in the order they stack.
constexpr DLGMSG::Kind kStackBelow[3][2] = {
    {DLGMSG::Kind::Success, DLGMSG::Kind::Hint},
    {DLGMSG::Kind::Hint, DLGMSG::Kind::Error},
    {DLGMSG::Kind::Success, DLGMSG::Kind::Error},
};

QPixmap pictureOf(DLGMSG::Kind kind) {
  switch (kind) {
    case DLGMSG::Kind::Error:
      return BMPFEHLER();
    case DLGMSG::Kind::Success:
      return BMPERFOLG();
    case DLGMSG::Kind::Hint:
      return BMPHINWEIS();
  }
  return {};
}

// Puts the box's outer top-left corner (its title bar's) at (x, yFromTop) of the screen, on top and
// visible, without taking the focus; gives the screen row below its outer frame.
int placeBox(WAITBOX& box, int x, int yFromTop) {
  QWidget* top = box.TopWidget();
  if (top == nullptr) return yFromTop;
  gui::Dimension outer = gui::PLACEFRAME(box, x, yFromTop);
  const bool hidden = !top->isVisible();
  // In front of the window the user works in, also where that one covers the screen's corner.
  gui::SHOWINFRONT(*top);
  // Shown, the box may know its own frame at once: placed again by that one.
  if (hidden) outer = gui::PLACEFRAME(box, x, yFromTop);
  return yFromTop + outer.height;
}

}  // namespace

DLGMSG::DLGMSG() {
  SPRACHE();
  for (const Kind kind : {Kind::Error, Kind::Success, Kind::Hint}) {
    auto* box = new WAITBOX(nullptr, texts_[index(kind) + 1], std::nullopt, kMessageBoxSeconds, kMessageBoxTextWidthPx,
                            pictureOf(kind), true, true, true, 0);
    box->SetDeleteOnClose(false);
    if (QWidget* top = box->TopWidget()) gui::MAKEMESSAGEWINDOW(*top);
    boxes_[index(kind)] = box;
  }
}

DLGMSG::~DLGMSG() {
  for (QPointer<WAITBOX>& box : boxes_) {
    if (box != nullptr) {
      box->Destroy();
      delete box.data();
    }
  }
  if (gMeldung == this) gMeldung = nullptr;
}

void DLGMSG::SPRACHE() {
  texts_ = GETSPRACHFILETEXT(kClassName);
  language_ = gSprache;
  for (const Kind kind : {Kind::Error, Kind::Success, Kind::Hint}) {
    if (WAITBOX* box = Box(kind)) box->SetTitle(texts_[index(kind) + 1]);
  }
}

void DLGMSG::MELDUNGFEHLER(const std::string& text, std::optional<std::string> sound, bool always) {
  if (!always && errorShown_) return;
  show(Kind::Error, text, sound.value_or(kDefaultSound[0]));
  errorShown_ = true;
}

void DLGMSG::errorUntilClosed(const std::string& text) {
  MELDUNGFEHLER(text);
  if (WAITBOX* box = Box(Kind::Error)) box->holdUntilClosed();
}

void DLGMSG::MELDUNGERFOLG(const std::string& text, std::optional<std::string> sound) {
  show(Kind::Success, text, sound.value_or(kDefaultSound[1]));
}

void DLGMSG::MELDUNGHINWEIS(const std::string& text, std::optional<std::string> sound) {
  show(Kind::Hint, text, sound.value_or(kDefaultSound[2]));
}

bool DLGMSG::STATUSFEHLER(std::optional<bool> value) {
  if (value) errorShown_ = *value;
  return errorShown_;
}

void DLGMSG::show(Kind kind, const std::string& text, const std::string& sound) {
  if (gSprache != language_) SPRACHE();
  WAITBOX* box = Box(kind);
  if (box == nullptr) return;
  std::string& last = lastText_[index(kind)];
  // A box that still shows this very text keeps its layout; only its countdown starts again.
  if (!box->IsVisible() || text != last) {
    box->TEXTVALUE(text);
    last = text;
  }
  box->RESETTIMER();
  int y = placeBox(*box, kMessageBoxScreenMarginPx, kMessageBoxScreenMarginPx);
  for (const Kind below : kStackBelow[index(kind)]) {
    WAITBOX* other = Box(below);
    if (other != nullptr && other->IsVisible()) y = placeBox(*other, kMessageBoxScreenMarginPx, y);
  }
  TON(sound);
}

void DLGMSG::hide(Kind kind) {
  if (WAITBOX* box = Box(kind)) box->Hide();
}

}  // namespace vdm::controls
