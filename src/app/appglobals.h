// The program-wide settings that the shell loads at start and saves at the end (window colours,
// gradient, options, last folders, external viewers) and the run flags every window reads.
// Owns these values only; knows nothing of how they are shown or edited.
#pragma once

#include <QBrush>
#include <QColor>

#include <array>
#include <string>

#include "helpers/runflags.h"

namespace vdm::app {

inline constexpr int kWindowColourCount = 5;
using WindowColours = std::array<QColor, kWindowColourCount>;

// Colour 1 input fields, 2 output fields, 3 selection lists, 4 window background and button
// face, 5 second colour of the background transition.
extern WindowColours gFarben;
extern std::array<QBrush, kWindowColourCount> gPinsel;  // one solid brush per colour
extern WindowColours gFarbenStandard;                   // the defaults, filled on every load
extern std::string gFarbenText;                         // 45 digits as kept in the settings file
extern double gGradient;                                // strength of the transition, 0 to 20
extern int gGradRichtung;                               // its direction code, 0 to 7

extern bool gTooltip;
extern bool gBegruessung;     // greeting at start
extern bool gEndeNachfrage;   // ask before the program ends
extern bool gDateiNachfrage;  // ask before a file run
extern bool gTextIntern;      // text files in the program's own viewer
extern bool gDBaseIntern;     // dBase files in the program's own viewer
extern std::string gTextEditor;
extern std::string gDBaseEditor;

// Folders last used, each ending in "/": source, target, GPS, NTv2 grid, protocol and map
// service files, settings files, saved window images.
extern std::string gDateiPfadQ;
extern std::string gDateiPfadZ;
extern std::string gDateiPfadG;
extern std::string gDateiPfadN;
extern std::string gDateiPfadP;
extern std::string gPfadKonf;
extern std::string gDateiPfadB;

// The run flags are program-wide: the shell and the windows read the same three values.
using vdm::gBatchModus;
using vdm::gDateiLaeuft;
using vdm::gDateiModus;

// The five default colours.
WindowColours defaultWindowColours();

}  // namespace vdm::app
