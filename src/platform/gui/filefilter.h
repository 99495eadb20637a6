// The desktop file dialog's line for one filter of the program's file dialogs.
#pragma once

#include <QString>

#include "platform/gui/dialogs.h"

namespace vdm::gui {

// The description with its patterns in brackets, once. A language text that already ends in its
// bracketed patterns ("Settings files (*.kna)") keeps only its words before them.
QString qtNameFilter(const FileFilter& filter);

}  // namespace vdm::gui
