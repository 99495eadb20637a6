// The program's own pictures: the message pictures, the application icon and the button images,
// looked up by resource name without regard to case, and the picture argument that the message
// windows take. Owns the compiled-in picture resources; knows nothing of any window.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <string_view>
#include <variant>

namespace vdm::controls {

// A picture resource by name ("bmpFehler", "ICOAPP_VO" ...), case ignored; null when unknown.
QPixmap loadBitmapResource(std::string_view name);
QIcon loadIconResource(std::string_view name);

// The desktop's picture for a predefined icon number: 1 stop, 2 question, 3 exclamation,
// 4 information; any other number gives the application icon.
QIcon predefinedIcon(int number);

// The picture of a message window: none, a predefined icon number (> 0), an icon or a bitmap.
using Picture = std::variant<std::monostate, int, QIcon, QPixmap>;

// One class per picture, so that a window writes BMPSMILEY() instead of a resource name.
struct BMPFEHLER : QPixmap {
  BMPFEHLER() : QPixmap(loadBitmapResource("bmpFehler")) {}
};
struct BMPERFOLG : QPixmap {
  BMPERFOLG() : QPixmap(loadBitmapResource("bmpErfolg")) {}
};
struct BMPHINWEIS : QPixmap {
  BMPHINWEIS() : QPixmap(loadBitmapResource("bmpHinweis")) {}
};
struct BMPGPSCHART : QPixmap {
  BMPGPSCHART() : QPixmap(loadBitmapResource("bmpGpsChart")) {}
};
struct BMPGPSMONITOR : QPixmap {
  BMPGPSMONITOR() : QPixmap(loadBitmapResource("bmpGpsMonitor")) {}
};
struct BMPZARUZIZI : QPixmap {
  BMPZARUZIZI() : QPixmap(loadBitmapResource("bmpZaruzizi")) {}
};
struct BMPPISPIRALE : QPixmap {
  BMPPISPIRALE() : QPixmap(loadBitmapResource("bmpPiSpirale")) {}
};
struct BMPSMILEY : QPixmap {
  BMPSMILEY() : QPixmap(loadBitmapResource("bmpSmiley")) {}
};
struct ICOAPP_VO : QIcon {
  ICOAPP_VO() : QIcon(loadIconResource("ICOAPP_VO")) {}
};

}  // namespace vdm::controls
