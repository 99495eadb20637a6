#include "controls/pictures.h"

#include <QApplication>
#include <QStyle>
#include <string>

// The resources live in a static library: register them before the first look-up.
static void initPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace vdm::controls {

namespace {

QString resourcePath(std::string_view name) {
  static const bool registered = (initPictureResources(), true);
  (void)registered;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return QString(":/vdm/pictures/") + QString::fromStdString(lower) + ".png";
}

}  // namespace

QPixmap loadBitmapResource(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  return QPixmap(resourcePath(name));
}

QIcon loadIconResource(std::string_view name) {
  const QPixmap pixmap = loadBitmapResource(name);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon predefinedIcon(int number) {
  QStyle* style = QApplication::style();
  switch (number) {
    case 1:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 2:
      return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case 3:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 4:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
      return loadIconResource("ICOAPP_VO");
  }
}

}  // namespace vdm::controls
