// What the loading of the last profile had to replace, as its message named it: a batch run's
// protocol repeats it, since nobody reads the message of a run without a user.
#pragma once

#include <string>

namespace vdm::mainwindow {

// "<file>: <text naming the replaced keys>", or empty when the last profile was applied whole.
const std::string& lastProfileNote();

}  // namespace vdm::mainwindow
