// Every notation case and every column case (notation_cases.h) is read as the generator's table
// says, answers and ledger, or its cell is on the list of open cells; a listed cell read wholly as
// the table says fails too, so that the list only shrinks. With VELDOMAR_OPEN_NOTATION_CELLS set to
// a file name the cells that disagree today are written there, in the list's own form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "../support/notation_cases.h"
#include "filetrans/filerun.h"

namespace {

const vdm::filetrans::RunTexts& notationRunTexts() {
  static const vdm::filetrans::RunTexts t = [] {
    vdm::filetrans::RunTexts r;
    vdm::filetrans::loadRunOwnTexts(r);
    return r;
  }();
  return t;
}

// `text` as the inside of a C++ string literal.
std::string literalOf(std::string_view text) {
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

TEST(NotationCasesTest, EveryCellIsReadAsTheTableSaysOrIsOpen) {
  using namespace notationcases;
  std::map<std::string, std::string> failing;  // cell → what its first failing case gave
  std::map<std::string, bool> seen;
  std::size_t cases = 0;
  const auto judge = [&](const std::string& key, const std::string& source, const Reply& r, const std::string& fault,
                         std::size_t at) {
    if (fault.empty()) return;
    std::string what = fault + " at point " + std::to_string(at + 1) + ", source \"" + literalOf(source) + "\":";
    if (r.answers) what += shown(*r.answers, notationRunTexts());
    failing[key] = what;
  };
  for (const Case& c : everyCase()) {
    const std::string key = cellKey(c);
    seen[key] = true;
    ++cases;
    if (failing.count(key) != 0) continue;
    const Built b = build(c);
    const Reply r = run(c, b, notationRunTexts());
    judge(key, b.source, r, judged(b, r, notationRunTexts()), c.at);
  }
  for (const wordcases::Case& c : columns::everyCase()) {
    const std::string key = columns::cellKey(c);
    seen[key] = true;
    ++cases;
    if (failing.count(key) != 0) continue;
    const wordcases::Built b = columns::build(c);
    const Reply r = columns::run(c, b, notationRunTexts());
    judge(key, b.source, r, columns::judged(b, r, notationRunTexts()), c.at);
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
  EXPECT_TRUE(unlisted.empty()) << "of " << cases << " cases in " << seen.size()
                                << " cells, cells not read as the table says:" << unlisted;
  EXPECT_TRUE(mended.empty()) << "cells on the open list read as the table says (take them off it):" << mended;
  if (const char* path = std::getenv("VELDOMAR_OPEN_NOTATION_CELLS")) {
    std::ofstream list(path);
    list << "// The cells of notation and column cases (notation_cases.h: reader, 2D or 3D, kind, place) the\n"
            "// readers do not yet read as the table says, each with what its first such case gave.\n";
    for (const auto& [key, what] : failing)
      list << "{\"" << literalOf(key) << "\",\n \"" << literalOf(what) << "\"},\n";
  }
}

}  // namespace
