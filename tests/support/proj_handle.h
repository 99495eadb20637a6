// A PROJ object owned by a handle that destroys it, for the tests that compare with PROJ.
#pragma once

#include <proj.h>

#include <memory>

namespace vdm::test {

struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using Pj = std::unique_ptr<PJ, PjDeleter>;

}  // namespace vdm::test
