#include "app/appglobals.h"

namespace vdm::app {

WindowColours gFarben;
std::array<QBrush, kWindowColourCount> gPinsel;
WindowColours gFarbenStandard;
std::string gFarbenText;
double gGradient = 15.0;
int gGradRichtung = 7;

bool gTooltip = true;
bool gBegruessung = true;
bool gEndeNachfrage = true;
bool gDateiNachfrage = true;
bool gTextIntern = true;
bool gDBaseIntern = true;
std::string gTextEditor;
std::string gDBaseEditor;

std::string gDateiPfadQ;
std::string gDateiPfadZ;
std::string gDateiPfadG;
std::string gDateiPfadN;
std::string gDateiPfadP;
std::string gPfadKonf;
std::string gDateiPfadB;

WindowColours defaultWindowColours() {
  return {QColor(220, 250, 235), QColor(255, 225, 225), QColor(240, 225, 255), QColor(153, 204, 153),
          QColor(222, 240, 222)};
}

}  // namespace vdm::app
