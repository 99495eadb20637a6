// The unit tests' side of a generator's open list (case_grid.h): the cells whose cases were not read
// as the table says, held to the list (a failing cell off it fails, and so does a listed cell read
// wholly as the table says, so that the list only shrinks), and the list written anew on request.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "case_grid.h"
#include "filetrans/filerun.h"

namespace casegrid {

inline const vdm::filetrans::RunTexts& runOwnTexts() {
  static const vdm::filetrans::RunTexts t = [] {
    vdm::filetrans::RunTexts r;
    vdm::filetrans::loadRunOwnTexts(r);
    return r;
  }();
  return t;
}

// `text` as the inside of a C++ string literal.
inline std::string literalOf(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b >= 0x80 || b < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
      // A hex escape must not run on into a following hex digit.
      out += "\" \"";
    } else {
      out += ch;
    }
  }
  return out;
}

// The cells a test has run and what the first failing case of each gave.
class CellTally {
 public:
  // Notes a case of cell `key`; false where the cell has failed already and need not run again.
  bool wants(const std::string& key) {
    seen_[key] = true;
    ++cases_;
    return failing_.count(key) == 0;
  }
  // Notes the judge's `fault` (none: the case was read as the table says) of the case at point
  // `at` over `source`, with `shown(answers)` for what the reader answered.
  template <class Shown>
  void judge(const std::string& key, const std::string& fault, std::size_t at, const std::string& source,
             const Reply& r, Shown shown) {
    if (fault.empty()) return;
    std::string what = fault + " at point " + std::to_string(at + 1) + ", source \"" + literalOf(source) + "\":";
    if (r.answers) what += shown(*r.answers);
    failing_[key] = what;
  }
  std::size_t cases() const { return cases_; }
  std::size_t cells() const { return seen_.size(); }

  // Holds the failing cells to `open`: every one on it, and every one on it failing (`counted`
  // says how many cases were run). Where the variable `listVariable` names a file, writes the
  // failing cells there in the list's own form, behind the comment `heading`.
  void check(const std::vector<OpenCell>& open, const std::string& counted, const char* listVariable,
             const char* heading) {
    std::string unlisted, mended;
    for (const auto& [key, what] : failing_) {
      if (!std::any_of(open.begin(), open.end(), [&](const OpenCell& o) { return key == o.key; })) {
        unlisted += "\n  " + key + ": " + what;
      }
    }
    for (const OpenCell& o : open) {
      if (failing_.count(o.key) == 0) mended += "\n  " + std::string(o.key) + (seen_[o.key] ? "" : " (no such cell)");
    }
    EXPECT_TRUE(unlisted.empty()) << counted << ", cells not read as the table says:" << unlisted;
    EXPECT_TRUE(mended.empty()) << "cells on the open list read as the table says (take them off it):" << mended;
    if (const char* path = std::getenv(listVariable)) {
      std::ofstream list(path);
      list << heading;
      for (const auto& [key, what] : failing_)
        list << "{\"" << literalOf(key) << "\",\n \"" << literalOf(what) << "\"},\n";
      list.close();
      // A list that was not written whole would be copied over the open list as if it were.
      EXPECT_TRUE(list.good()) << "the open list could not be written to " << path;
    }
  }

 private:
  std::map<std::string, std::string> failing_;  // cell → what its first failing case gave
  std::map<std::string, bool> seen_;
  std::size_t cases_ = 0;
};

}  // namespace casegrid
