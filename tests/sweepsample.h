// Sweeps over every EPSG code, and over every short line a reader can meet, take minutes under
// the sanitizers; there they check a sample instead.
// VELDOMAR_SWEEP_STRIDE=n (n > 1) keeps every n-th item, the first included, so the sample still
// spans the whole range; unset, every item is checked.
#pragma once

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vdm::test {

inline std::size_t sweepStride() {
  const char* text = std::getenv("VELDOMAR_SWEEP_STRIDE");
  std::size_t stride = 1;
  if (text != nullptr) std::from_chars(text, text + std::strlen(text), stride);
  return stride > 1 ? stride : 1;
}

template <typename T>
std::vector<T> sweepSample(const std::vector<T>& all) {
  const std::size_t stride = sweepStride();
  if (stride == 1) return all;
  std::vector<T> sample;
  for (std::size_t i = 0; i < all.size(); i += stride) sample.push_back(all[i]);
  return sample;
}

}  // namespace vdm::test
