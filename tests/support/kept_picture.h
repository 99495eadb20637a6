// Pictures a test shows for a reader's eye only: written to the folder named by VDM_KEEP_PICTURES
// when it is set, and nowhere otherwise, so a test run leaves nothing behind.
#pragma once

#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace vdm::test {

inline void keepPicture(const QImage& picture, const std::string& name) {
  if (const char* folder = std::getenv("VDM_KEEP_PICTURES")) {
    picture.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
}

}  // namespace vdm::test
