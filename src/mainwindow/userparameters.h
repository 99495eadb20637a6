// The user-defined parameters of the main window as values: the two user coordinate systems, the
// user ellipsoids of both sides and the user datum shift, each with its comment. The parameter
// dialogs read them and hand them back; plain data that knows nothing of windows.
#pragma once

#include <array>
#include <string>

namespace vdm::mainwindow {

// A user coordinate system: its type (0 not set) and its eight parameters in the order the
// geodetic library names them.
struct UserCoordSystem {
  int type = 0;
  std::array<double, 8> parameters{};
};
struct UserCoordSystems {
  std::array<UserCoordSystem, 2> systems;  // user system 1 and 2
  std::string comment;
};

// One side's ellipsoid: its number (1000 the user's own) and the user ellipsoid's semi-axes in metres.
struct UserEllipsoid {
  int number = 0;
  double semiMajor = 0;
  double semiMinor = 0;
};
struct UserEllipsoids {
  UserEllipsoid source, target;
  std::string comment;
};

// The user datum shift: its method, one or two steps, and per step three shifts in metres, three
// rotations in arc seconds and the scale in ppm.
struct UserDatumShift {
  int method = 0;
  int steps = 0;
  std::array<std::array<double, 7>, 2> values{};
  std::string comment;
};

}  // namespace vdm::mainwindow
