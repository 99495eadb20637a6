// Every word case (word_cases.h) is read as the generator's table says, answers and ledger, or its
// cell is on the list of open cells; a listed cell read wholly as the table says fails too, so that
// the list only shrinks. With VELDOMAR_OPEN_CELLS set to a file name the cells that disagree today are
// written there, in the list's own form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "../support/word_cases.h"
#include "filetrans/filerun.h"

namespace {

using namespace wordcases;

const vdm::filetrans::RunTexts& texts() {
  static const vdm::filetrans::RunTexts t = [] {
    vdm::filetrans::RunTexts r;
    vdm::filetrans::loadRunOwnTexts(r);
    return r;
  }();
  return t;
}

std::string byteText(std::string_view text) {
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

TEST(WordCasesTest, EveryCellIsReadAsTheTableSaysOrIsOpen) {
  std::map<std::string, std::string> failing;  // cell → what its first failing case gave
  std::map<std::string, bool> seen;
  const std::vector<Case> all = everyCase();
  for (const Case& c : all) {
    const std::string key = cellKey(c);
    seen[key] = true;
    if (failing.count(key) != 0) continue;
    const Built b = build(c);
    const Reply r = run(c, b, texts());
    const std::string fault = judged(c, b, r, texts());
    if (fault.empty()) continue;
    std::string what = fault + " at point " + std::to_string(c.at + 1) + ", source \"" + byteText(b.source) + "\":";
    if (r.answers) what += shown(*r.answers, texts());
    failing[key] = what;
  }
  std::string unlisted, mended;
  for (const auto& [key, what] : failing) {
    if (!std::any_of(openCells().begin(), openCells().end(), [&](const OpenCell& o) { return key == o.key; })) {
      unlisted += "\n  " + key + ": " + what;
    }
  }
  for (const OpenCell& o : openCells()) {
    if (failing.count(o.key) == 0) mended += "\n  " + std::string(o.key) + (seen[o.key] ? "" : " (no such cell)");
  }
  EXPECT_TRUE(unlisted.empty()) << "of " << all.size() << " cases, cells not read as the table says:" << unlisted;
  EXPECT_TRUE(mended.empty()) << "cells on the open list read as the table says (take them off it):" << mended;
  if (const char* path = std::getenv("VELDOMAR_OPEN_CELLS")) {
    std::ofstream list(path);
    list << "// The cells of word cases (word_cases.h: reader, 2D or 3D, kind, place) the readers do not yet read\n"
            "// as the table says, each with what its first such case gave; included into openCells().\n";
    for (const auto& [key, what] : failing) list << "{\"" << byteText(key) << "\",\n \"" << byteText(what) << "\"},\n";
  }
}

}  // namespace
