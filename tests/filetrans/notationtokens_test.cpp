// Every notation reader and the readers of values across lines on sources built from tokens whose
// meaning is known (notation_tokens.h): notations of both kinds with and without heights, the
// height words of the one table, values alone on a line and in pairs, the separators, blanks of
// every width, LF, CRLF and the source's end. Each source is judged by what was put into it: every
// notation written as itself with the height its word holds, or refused and named; every two
// values one point in the order they stand; no height taken from part of a word, no notation or
// value lost or moved.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../support/notation_cases.h"
#include "../support/notation_tokens.h"
#include "filetrans/notationcells.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

using namespace notationtokens;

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
    } else if (e.is == Expected::Is::Text) {
      out += "(text " + byteText(e.notation) + ")";
    } else if (!e.notation.empty()) {
      out += e.notation + "/" + std::to_string(e.h);
    } else {
      out += std::to_string(e.x) + ";" + std::to_string(e.y) + ";" + std::to_string(e.h);
    }
  }
  return out;
}

std::string described(const std::optional<std::vector<Answer>>& answers) {
  if (!answers) return " no end, or a protocol line that is no refused point's one line";
  std::string out;
  for (const Answer& a : *answers) {
    out += " ";
    if (!a.read) {
      out += "[" + a.error + "]";
    } else if (!a.notation.empty()) {
      out += a.notation + "/" + std::to_string(a.h);
    } else {
      out += std::to_string(a.x) + ";" + std::to_string(a.y) + ";" + std::to_string(a.h);
    }
  }
  return out;
}

// The cases of one reader under one setting: one, two and three notations, each height part behind
// the first, the blanks of every width beside its separator or between its words, every kind of
// break between two notations and every end of the source; the second and third notations' parts
// cycle through the table, so that every part stands behind a break too; and a line of text in
// front of, between or behind them.
std::vector<Case> casesOf(Reader reader, bool threeD, bool decimalComma, const std::string& separator) {
  std::vector<Case> cases;
  const auto& parts = threeD ? heightParts(bySeparator(reader)) : std::vector<std::vector<std::string_view>>{{}};
  const std::vector<std::string_view> notations =
      withBlank(reader) ? std::vector<std::string_view>(std::begin(kWithBlank), std::end(kWithBlank))
                        : std::vector<std::string_view>(std::begin(kCompact), std::end(kCompact));
  const std::size_t nNotations = notations.size();
  std::vector<std::string_view> between(std::begin(kLineBreaks), std::end(kLineBreaks));
  if (acrossLines(reader)) between.insert(between.end(), std::begin(kBlanks), std::end(kBlanks));
  const std::size_t nBlanks = std::size(kBlanks);
  // A tab beside the tab separator is a separator of its own.
  const auto besideSeparator = [&](std::string_view& blank) {
    if (separator == "\t" && blank == "\t") blank = " ";
  };
  for (std::size_t a = 0; a < parts.size(); ++a) {
    for (std::size_t p = 0; p < nBlanks; ++p) {
      // A notation without its separator is tried where it has no height behind it.
      const std::vector<bool> separators =
          bySeparator(reader) && parts[a].empty() ? std::vector<bool>{true, false} : std::vector<bool>{true};
      for (const bool withSeparator : separators) {
        for (std::size_t j = 0; j < between.size(); ++j) {
          for (std::size_t e = 0; e < std::size(kEnds); ++e) {
            Case c{reader, threeD, decimalComma, separator, {}, {}, kEnds[e]};
            Record first{notations[(a + j) % nNotations], withSeparator, (j % 2) != 0 ? kBlanks[p] : "", kBlanks[p],
                         parts[a]};
            // CSV keeps a blank in front of the separator in the notation's field, as a space.
            if (reader == Reader::NotationCsv) first.before = "";
            besideSeparator(first.before);
            besideSeparator(first.after);
            c.records.push_back(first);
            // One notation alone, once for each end.
            if (j == 0 && meansOneThing(c)) cases.push_back(c);
            const std::size_t b = (a * 3 + j + 1) % parts.size();
            Record second{notations[(a + j + 1) % nNotations], (a + j) % 3 != 2, kBlanks[(p + j) % nBlanks],
                          kBlanks[(p + j + 1) % nBlanks], parts[b]};
            if (reader == Reader::NotationCsv) second.before = "";
            besideSeparator(second.before);
            besideSeparator(second.after);
            c.records.push_back(second);
            c.between.push_back(between[j]);
            if (meansOneThing(c)) cases.push_back(c);
            if (e != 0) continue;
            Record third{notations[(a + p + 2) % nNotations], true, "", kBlanks[(p + 2) % nBlanks],
                         parts[(a + p) % parts.size()]};
            besideSeparator(third.after);
            c.records.push_back(third);
            c.between.push_back(between[(j + p) % between.size()]);
            if (meansOneThing(c)) cases.push_back(c);
            // A line of text in front of, between or behind the notations, on a line of its own.
            if (p % 2 != 0) continue;
            Case t = c;
            const std::size_t at = (a + j) % (c.records.size() + 1);
            const std::string_view lineEnd = kLineBreaks[(a + p) % std::size(kLineBreaks)];
            t.records.insert(t.records.begin() + static_cast<long>(at),
                             Record{{}, false, {}, {}, {}, kHeadings[(a + j + p) % std::size(kHeadings)]});
            if (at == 0) {
              t.between.insert(t.between.begin(), lineEnd);
            } else if (at == c.records.size()) {
              t.between.push_back(lineEnd);
            } else {
              t.between[at - 1] = lineEnd;
              t.between.insert(t.between.begin() + static_cast<long>(at), lineEnd);
            }
            if (meansOneThing(t)) cases.push_back(t);
          }
        }
      }
    }
  }
  return cases;
}

// Values: a point a line or across lines, 2D and 3D; one to three points, the last one short of a
// value or whole; every way of parting each two values that the separator allows, every end of
// the source; a line of text in front of, between or behind them; point numbers in front.
std::vector<Case> valueCasesOf(Reader reader, std::string_view separator) {
  const std::vector<std::string_view> inPoint = valueGaps(reader, separator, true);
  const std::vector<std::string_view> betweenPoints = valueGaps(reader, separator, false);
  std::vector<Case> cases;
  std::size_t turn = 0;
  for (const bool threeD : {false, true}) {
    const std::size_t n = threeD ? 3 : 2;
    for (const std::string_view end : kEnds) {
      for (std::size_t a = 0; a < inPoint.size(); ++a) {
        for (std::size_t b = 0; b < betweenPoints.size(); ++b) {
          ++turn;
          // Whole points, and a last point one value short.
          for (const std::size_t count : {2 * n, 3 * n, 3 * n - 1}) {
            Case c{reader, threeD, false, std::string(separator), {}, {}, end};
            for (std::size_t k = 0; k < count; ++k) {
              c.values.push_back((k + turn) % std::size(kValues));
              if (k + 1 == count) break;
              c.between.push_back((k + 1) % n != 0 ? inPoint[(a + k) % inPoint.size()]
                                                   : betweenPoints[(b + k) % betweenPoints.size()]);
            }
            // The last point short of a value one point a line: its line ends where the source does.
            if (!acrossLines(reader) && count % n != 0 && c.end.find_first_not_of("\r\n") != std::string_view::npos) {
              continue;
            }
            cases.push_back(c);
            // A line of text in front of, between or behind the points.
            Case t = c;
            t.heading = kHeadings[(turn + count) % std::size(kHeadings)];
            t.headingAt = std::min<std::size_t>(((turn + count) % 3) * n, c.values.size());
            const std::string_view lineEnd = kLineBreaks[turn % std::size(kLineBreaks)];
            if (t.headingAt > 0 && t.headingAt < t.values.size()) t.between[t.headingAt - 1] = lineEnd;
            if (t.headingAt == t.values.size() && !acrossLines(reader)) t.end = lineEnd;
            cases.push_back(t);
            // Point numbers in front of the values.
            if (reader != Reader::ValuesLineColumn && separator != "\t") {
              Case numbered = c;
              numbered.numbered = true;
              if (acrossLines(reader) || count % n == 0) cases.push_back(numbered);
            }
          }
        }
      }
    }
  }
  return cases;
}

// The number of the run's text that a protocol line says (the longest that fits), 0 for none.
int reasonOf(const std::string& error, const RunTexts& texts) {
  int best = 0;
  std::size_t bestLead = 0;
  for (int id = 1; id < kRunOwnTextsFrom + kRunOwnTextCount; ++id) {
    const std::string& text = texts[id];
    const std::size_t lead = std::min(text.size(), text.find_first_of("#%\""));
    if (lead > bestLead && says(error, id, texts)) {
      best = id;
      bestLead = lead;
    }
  }
  return best;
}

std::string expectedText(const Expected& x, long place) {
  switch (x.is) {
    case Expected::Is::Written:
      return "written at " + std::to_string(place);
    case Expected::Is::Text:
      return "text passed or named at " + std::to_string(place);
    case Expected::Is::Refused: {
      std::string out = "refused at " + std::to_string(place) + " for";
      for (const int r : x.reasons) out += " " + std::to_string(r);
      return x.reasons.empty() ? out + " any reason" : out;
    }
  }
  return {};
}
std::string answerText(const Answer* a, const RunTexts& texts) {
  if (a == nullptr) return "nothing more";
  if (a->read) return "written";
  return "refused at " + std::to_string(placeNamed(a->error)) + " for " + std::to_string(reasonOf(a->error, texts));
}

// The first place where a reader's answers leave the expected list, as a kind of disagreement:
// what was expected there (its place and the reasons that fit) and what the reader gave (its place
// and reason), so that the disagreements of many cases fall into few kinds.
std::string firstDisagreement(const std::vector<Expected>& expected, const std::vector<Answer>& answers,
                              bool acrossLines, const RunTexts& texts) {
  std::size_t e = 0, a = 0;
  // Across lines a point's place is its number among the points read and refused, unless the
  // expectation states it; one point a line, its line.
  const auto placeOf = [&](const Expected& x, std::size_t at) {
    return acrossLines && x.line == 0 ? static_cast<long>(at + 1) : x.line;
  };
  const auto fits = [&](const Expected& x, std::size_t at) {
    const Answer* got = at < answers.size() ? &answers[at] : nullptr;
    if (got == nullptr) return false;
    if (x.is == Expected::Is::Written) {
      return got->read && got->notation == x.notation && got->h == x.h && got->x == x.x && got->y == x.y;
    }
    if (got->read || placeNamed(got->error) != placeOf(x, at)) return false;
    bool fit = x.reasons.empty() || x.is == Expected::Is::Text;
    for (const int reason : x.reasons) fit = fit || says(got->error, reason, texts);
    return fit;
  };
  for (; e < expected.size(); ++e, ++a) {
    const Expected& x = expected[e];
    if (x.is == Expected::Is::Text) {
      if (e + 1 == expected.size() ? a == answers.size() : fits(expected[e + 1], a)) {
        --a;
        continue;
      }
      const Answer* got = a < answers.size() ? &answers[a] : nullptr;
      if (got && got->read && !got->notation.empty() && x.notation.starts_with(got->notation)) continue;
    }
    if (!fits(x, a)) {
      std::string out = "expected " + expectedText(x, placeOf(x, a)) + ", reader " +
                        answerText(a < answers.size() ? &answers[a] : nullptr, texts);
      if (x.is == Expected::Is::Written && a < answers.size() && answers[a].read) out += " other values";
      return out;
    }
  }
  if (a < answers.size()) return "expected nothing more, reader " + answerText(&answers[a], texts);
  return "the ways of passing a text over disagree further on";
}

class NotationTokensTest : public ReaderTest {
 protected:
  // Every case as its tokens say; the disagreements grouped by kind (the reader, 2D or 3D, and
  // where the answers first leave the expected list), each kind with its count, the separators it
  // was seen at and its first case.
  void expectEveryCaseAsItsTokensSay(const std::vector<Case>& all) {
    long disagreements = 0;
    struct Kind {
      long count = 0;
      std::string separators;
      std::string shown;
    };
    std::map<std::string, Kind> kinds;
    for (const Case& c : all) {
      const std::optional<std::vector<Answer>> answers = answersOf(c, texts_);
      const bool agrees = answers && judged(c, *answers, texts_);
      if (agrees) continue;
      ++disagreements;
      const std::string how = !answers ? std::string("no end, or a protocol line that is no refused point's one line")
                              : judgedByOrder(c)
                                  ? std::string("a value neither in a written point in its order nor named")
                                  : firstDisagreement(expectedOf(c), *answers, acrossLines(c.reader), texts_);
      const std::string key = std::string(nameOf(c.reader)) + (c.threeD ? ", 3D" : ", 2D") + ": " + how;
      Kind& kind = kinds[key];
      if (kind.count++ == 0) {
        kind.shown =
            described(c) + "\n      expected" +
            (judgedByOrder(c) ? std::string(" every value written in its order or named") : described(expectedOf(c))) +
            "\n      reader  " + described(answers);
      }
      if (kind.separators.find(byteText(c.separator)) == std::string::npos)
        kind.separators += " " + byteText(c.separator);
    }
    std::vector<std::pair<std::string, Kind>> sorted(kinds.begin(), kinds.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& l, const auto& r) { return l.second.count > r.second.count; });
    std::string shownAll;
    for (std::size_t k = 0; k < sorted.size() && k < 60; ++k) {
      const auto& [key, kind] = sorted[k];
      shownAll += "\n  " + std::to_string(kind.count) + " x " + key + " (at" + kind.separators + ")\n    " + kind.shown;
    }
    if (sorted.size() > 60) shownAll += "\n  and " + std::to_string(sorted.size() - 60) + " kinds more";
    EXPECT_EQ(disagreements, 0) << "of " << all.size() << " cases, " << kinds.size() << " kinds" << shownAll;
  }
};

// Every notation reader, 2D and 3D, both decimal marks, every separator the file dialog takes:
// each case as its token list says.
TEST_F(NotationTokensTest, EveryNotationIsReadAsItsTokensSayOrRefusedAtItsPlace) {
  std::vector<Case> all;
  for (const Reader reader : kReaders) {
    const std::vector<std::string_view> separators =
        bySeparator(reader) ? std::vector<std::string_view>(std::begin(kSeparators), std::end(kSeparators))
                            : std::vector<std::string_view>{";"};
    for (const std::string_view separator : separators) {
      // The separators ";", the blank and the tab take every setting; the others 2D and 3D with
      // the decimal point (`,` is the decimal comma's own mark, refused as the separator).
      const bool every = separator == ";" || blankSeparator(separator);
      for (const auto& [threeD, comma] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        if (!every && comma) continue;
        for (const Case& c : casesOf(reader, threeD, comma, std::string(separator))) all.push_back(c);
      }
    }
  }
  expectEveryCaseAsItsTokensSay(all);
}

// Every reader of values, a point a line and across lines, 2D and 3D, every separator the file
// dialog takes, lines of text and point numbers beside the values: every value in a written point
// as the source pairs it, or named at its place.
TEST_F(NotationTokensTest, EveryValueIsInAWrittenPointOrNamedAtItsPlace) {
  std::vector<Case> all;
  for (const Reader reader : kValueReaders) {
    const std::vector<std::string_view> separators =
        bySeparator(reader) ? std::vector<std::string_view>(std::begin(kSeparators), std::end(kSeparators))
                            : std::vector<std::string_view>{";"};
    for (const std::string_view separator : separators) {
      for (const Case& c : valueCasesOf(reader, separator)) all.push_back(c);
    }
  }
  expectEveryCaseAsItsTokensSay(all);
}

// The one table the readers of notations across lines ask is the judge's: for every kind of word
// in every place, found at a separator or without one, the product's cell has the outcome the
// generator holds the readers to, and one of the reasons it allows.
TEST(NotationCellsTest, TheReadersTableIsTheJudgesAcrossLines) {
  using notationcases::Kind;
  using notationcases::Mode;
  using notationcases::Outcome;
  using notationcases::Place;
  const auto roleOf = [](Kind k) {
    switch (k) {
      case Kind::Code:
        return NotationRole::Code;
      case Kind::Name:
        return NotationRole::Name;
      case Kind::Quoted:
        return NotationRole::Quoted;
      case Kind::Remark:
        return NotationRole::Remark;
      case Kind::RemarkMark:  // its last word, the lone mark, decides
      case Kind::Sign:
        return NotationRole::Sign;
      case Kind::Number:
        return NotationRole::Number;
      case Kind::NumberLike:
        return NotationRole::NumberLike;
      case Kind::Glued:
      case Kind::QuoteGlued:
        return NotationRole::Glued;
    }
    return NotationRole::Remark;
  };
  const auto outcomeOf = [](NotationOutcome o) {
    return o == NotationOutcome::Text           ? Outcome::Text
           : o == NotationOutcome::RefusedAlone ? Outcome::RefusedAlone
                                                : Outcome::RefusedWithPoint;
  };
  for (const auto& [mode, finding] : {std::pair{Mode::AcrossSeparator, NotationFinding::BySeparator},
                                      std::pair{Mode::AcrossFound, NotationFinding::Found}}) {
    for (const bool threeD : {false, true}) {
      for (const Kind kind : notationcases::kKinds) {
        for (const Place place : notationcases::kPlaces) {
          // Nothing stands between a notation and its height in 2D.
          if (place == Place::Between && !threeD) continue;
          SCOPED_TRACE(testing::Message() << (threeD ? "3D, " : "2D, ") << notationcases::nameOf(kind) << ", "
                                          << notationcases::nameOf(place)
                                          << (finding == NotationFinding::Found ? ", found" : ", by separator"));
          const notationcases::Cell judge = notationcases::cellOf(kind, place, mode, false, threeD, false);
          const NotationCell& cell = notationCell(finding, roleOf(kind), static_cast<NotationPlace>(place));
          EXPECT_EQ(outcomeOf(cell.outcome), judge.outcome);
          if (!judge.reasons.empty()) {
            EXPECT_NE(std::find(judge.reasons.begin(), judge.reasons.end(), notationWhy(cell, threeD)),
                      judge.reasons.end());
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
