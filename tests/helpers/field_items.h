// Fields as the tokenisers hand them back, written briefly in the tests' tables: T("text"), N(1.5).
#pragma once

#include <string>
#include <vector>

#include "helpers/tokens.h"

namespace vdm::test {

using Items = std::vector<FieldValue>;

inline FieldValue T(std::string s) { return s; }
inline FieldValue N(double d) { return d; }

}  // namespace vdm::test
