// Every notation reader and the readers of values across lines on sources built from tokens whose
// meaning is known (notation_tokens.h): notations of both kinds with and without heights, the
// height words of the one table, values alone on a line and in pairs, the separators, blanks of
// every width, LF, CRLF and the source's end. Each source is judged by what was put into it: every
// notation written as itself with the height its word holds, or refused and named; every two
// values one point in the order they stand; no height taken from part of a word, no notation or
// value lost or moved.
#include <string>
#include <vector>

#include "../support/notation_tokens.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

using namespace notationtokens;

std::string byteText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b >= 0x80 || b < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string described(const Case& c) {
  return std::string(nameOf(c.reader)) + (c.threeD ? ", 3D" : ", 2D") +
         (c.decimalComma ? ", decimal comma" : ", decimal point") + ", separator " + byteText(c.separator) + ": " +
         byteText(sourceOf(c));
}

std::string described(const std::vector<Expected>& expected) {
  std::string out;
  for (const Expected& e : expected) {
    out += " ";
    if (e.is == Expected::Is::Refused) {
      out += "refused";
      continue;
    }
    out += std::string(e.notation) + "/" + std::to_string(e.h);
    if (e.is == Expected::Is::WrittenOrRefused) out += "|refused";
  }
  return out;
}

std::string described(const std::optional<std::vector<Answer>>& answers) {
  if (!answers) return " no end";
  std::string out;
  for (const Answer& a : *answers) {
    out += " ";
    out += a.read ? a.notation + "/" + std::to_string(a.h) : a.named ? "refused" : "refused without a word";
  }
  return out;
}

// The cases of one reader under one setting: one, two and three notations, each height part behind
// the first, the blanks of every width beside its separator or between its words, every kind of
// break between two notations and every end of the source; the second and third notations' parts
// cycle through the table, so that every part stands behind a break too.
std::vector<Case> casesOf(Reader reader, bool threeD, bool decimalComma, const std::string& separator) {
  std::vector<Case> cases;
  const auto& parts = threeD ? heightParts(bySeparator(reader)) : std::vector<std::vector<std::string_view>>{{}};
  const auto& notations = withBlank(reader) ? kWithBlank : kCompact;
  std::vector<std::string_view> between(std::begin(kLineBreaks), std::end(kLineBreaks));
  if (acrossLines(reader)) between.insert(between.end(), std::begin(kBlanks), std::end(kBlanks));
  const std::size_t nBlanks = std::size(kBlanks);
  for (std::size_t a = 0; a < parts.size(); ++a) {
    for (std::size_t p = 0; p < nBlanks; ++p) {
      // A notation without its separator is tried where it has no height behind it.
      const std::vector<bool> separators =
          bySeparator(reader) && parts[a].empty() ? std::vector<bool>{true, false} : std::vector<bool>{true};
      for (const bool withSeparator : separators) {
        for (std::size_t j = 0; j < between.size(); ++j) {
          for (std::size_t e = 0; e < std::size(kEnds); ++e) {
            Case c{reader, threeD, decimalComma, separator, {}, {}, kEnds[e]};
            Record first{notations[0], withSeparator, (j % 2) != 0 ? kBlanks[p] : "", kBlanks[p], parts[a]};
            // CSV keeps a blank in front of the separator in the notation's field, as a space; a tab
            // beside the tab separator is a separator of its own.
            if (reader == Reader::Csv) first.before = "";
            const auto besideSeparator = [&](std::string_view& blank) {
              if (separator == "\t" && blank == "\t") blank = " ";
            };
            besideSeparator(first.before);
            besideSeparator(first.after);
            c.records.push_back(first);
            // One notation alone, once for each end.
            if (j == 0 && meansOneThing(c)) cases.push_back(c);
            const std::size_t b = (a * 3 + j + 1) % parts.size();
            Record second{notations[1], (a + j) % 3 != 2, kBlanks[(p + j) % nBlanks], kBlanks[(p + j + 1) % nBlanks],
                          parts[b]};
            if (reader == Reader::Csv) second.before = "";
            besideSeparator(second.before);
            besideSeparator(second.after);
            c.records.push_back(second);
            c.between.push_back(between[j]);
            if (meansOneThing(c)) cases.push_back(c);
            if (e != 0) continue;
            Record third{notations[2], true, "", kBlanks[(p + 2) % nBlanks], parts[(a + p) % parts.size()]};
            besideSeparator(third.after);
            c.records.push_back(third);
            c.between.push_back(between[(j + p) % between.size()]);
            if (meansOneThing(c)) cases.push_back(c);
          }
        }
      }
    }
  }
  return cases;
}

// Values across lines, 2D: four and six values, every way of parting each two of them that the
// separator allows (a blank or a tab at the blank separator, a tab at the tab separator, the
// separator inside a pair at another one; a line break everywhere), and every end of the source.
std::vector<Case> valueCasesOf(Reader reader, const std::string& separator) {
  const std::vector<std::string_view> inPair = valueGaps(reader, separator, true);
  const std::vector<std::string_view> betweenPairs = valueGaps(reader, separator, false);
  std::vector<Case> cases;
  for (const std::string_view end : kEnds) {
    for (std::size_t a = 0; a < inPair.size(); ++a) {
      for (std::size_t b = 0; b < betweenPairs.size(); ++b) {
        for (std::size_t d = 0; d < inPair.size(); ++d) {
          Case c{reader, false, false, separator, {}, {inPair[a], betweenPairs[b], inPair[d]}, end, {0, 1, 2, 3}};
          cases.push_back(c);
          c.values = {0, 1, 2, 3, 4, 5};
          c.between.push_back(betweenPairs[(a + d) % betweenPairs.size()]);
          c.between.push_back(inPair[(b + 1) % inPair.size()]);
          cases.push_back(c);
        }
      }
    }
  }
  return cases;
}

class NotationTokensTest : public ReaderTest {};

// Every notation reader, 2D and 3D, both decimal marks, the separators ";", the blank and the tab,
// and values across lines by each separator and by width: each case as its token list says.
TEST_F(NotationTokensTest, EveryNotationAndValueIsReadAsItsTokensSayOrRefused) {
  long disagreements = 0;
  std::size_t cases = 0;
  std::vector<std::string> shownCases;
  std::vector<Case> all;
  for (const Reader reader : kReaders) {
    const std::vector<std::string> separators =
        bySeparator(reader) ? std::vector<std::string>{";", " ", "\t"} : std::vector<std::string>{";"};
    for (const std::string& separator : separators) {
      for (const auto& [threeD, comma] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        for (const Case& c : casesOf(reader, threeD, comma, separator)) all.push_back(c);
      }
    }
  }
  for (const std::string separator : {";", " ", "\t"}) {
    for (const Case& c : valueCasesOf(Reader::ValuesBySeparator, separator)) all.push_back(c);
  }
  for (const Case& c : valueCasesOf(Reader::ValuesByWidth, ";")) all.push_back(c);
  for (const Case& c : all) {
    ++cases;
    const std::vector<Expected> expected = expectedOf(c);
    const std::optional<std::vector<Answer>> answers = answersOf(c, texts_);
    const bool agrees = answers && agree(expected, *answers);
    if (agrees) continue;
    ++disagreements;
    if (shownCases.size() < 25) {
      shownCases.push_back(described(c) + "\n      expected" + described(expected) + "\n      reader  " +
                           described(answers));
    }
  }
  std::string shownAll;
  for (const std::string& s : shownCases) shownAll += "\n  " + s;
  EXPECT_EQ(disagreements, 0) << "of " << cases << " cases" << shownAll;
}

}  // namespace
}  // namespace vdm::filetrans
