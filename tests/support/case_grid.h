// What the generators of word cases share (word_cases.h for the readers of values, notation_cases.h
// for the readers of notations and the column reader): the grid of cases over readers, 2D and 3D,
// kinds, places, points, line ends and code pages; the writing of a case's source token by token;
// and one run of a reader over a source, its answers and its ledger held to each reading in turn.
// Knows nothing of what a word is made of: each generator brings its own tables and judges.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "helpers/fieldseparator.h"
#include "helpers/linereader.h"
#include "ledger_check.h"
#include "point_answers.h"
#include "reader_factory.h"

namespace casegrid {

// The line ends: LF, CR LF, and LF with none behind the last line.
inline constexpr std::string_view kLineEnds[] = {"\n", "\r\n", ""};
// The blanks between a word's parts (a name and its digits, a sign and its digits): one byte and
// more; in code page 1252 the thin ones are not written.
inline constexpr std::string_view kInnerBlanks[] = {" ", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"};

// `utf8` in code page 1252, nothing where it holds a character the code page has none for.
inline std::optional<std::string> inCodePage(std::string_view utf8) {
  std::string out;
  for (std::size_t k = 0; k < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[k]);
    unsigned cp = b;
    std::size_t n = 1;
    if (b >= 0xE0) {
      cp = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[k + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(utf8[k + 2]) & 0x3Fu);
      n = 3;
    } else if (b >= 0xC0) {
      cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[k + 1]) & 0x3Fu);
      n = 2;
    }
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
    } else if (cp == 0x2013) {
      out += '\x96';
    } else {
      return std::nullopt;
    }
    k += n;
  }
  return out;
}
inline bool ascii(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A reader a generator reads its cases with, and the separator it takes (none: by width or blank).
struct ReaderAt {
  vdm::test::ReaderKind reader;
  std::string_view separator;
};

// The options of a run of reader `r`, at its separator (";" where it has none) as the source's
// code page holds it.
inline vdm::filetrans::FileOptions optionsAt(const ReaderAt& r, bool codePage, bool threeD) {
  vdm::filetrans::FileOptions o;
  o.sourceSeparator = r.separator.empty() ? std::string(";") : std::string(r.separator);
  // A run reads an 8-bit source at its separator as the code page holds it, a byte a character.
  o.eightBitSource = codePage;
  if (codePage) o.sourceSeparator = vdm::separatorInAnsi(o.sourceSeparator);
  o.threeD = threeD;
  o.readPosition = 1;
  return o;
}

// Whether a source in code page 1252 is a case of its own: every character of the word, the blank
// between its parts and the separator has a byte there, and some byte is beyond ASCII (with
// `noBreak`, the blanks between words are: whether the source holds one, its generator knows).
inline bool worthCodePage(std::string_view word, std::string_view blank, std::string_view separator,
                          bool noBreak = false) {
  if (!inCodePage(word) || !inCodePage(blank) || !inCodePage(separator)) return false;
  return noBreak || !(ascii(separator) && ascii(word) && (ascii(blank) || word.find('_') == std::string_view::npos));
}

// The cell of a case: its reader, 2D or 3D, its word's kind and its place; the sources whose blanks
// between words are the code page's no-break space make cells of their own, so that a reader that
// takes that byte for a character leaves the cells of every other source judged.
inline std::string cellKeyOf(const std::string& reader, bool threeD, const char* kind, const char* place,
                             bool noBreak = false) {
  return reader + ", " + (threeD ? "3D" : "2D") + ", " + kind + " " + place +
         (noBreak ? ", blanks 0xA0 of code page 1252" : "");
}

// One reading the rules allow: the answers in order and each word's fate.
template <class Want>
struct ReadingOf {
  std::vector<Want> answers;
  std::vector<vdm::test::ExpectedWord> words;
};

// A case: its reader, 2D or 3D, its word's kind and place, and how its source is written.
template <class Kind, class Place>
struct CaseOf {
  std::size_t reader = 0;  // in the generator's readers
  bool threeD = false;
  Kind kind = {};
  Place place = {};
  std::size_t at = 0;       // the point (0 to 3) the word stands at
  std::size_t lineEnd = 0;  // in kLineEnds
  bool codePage = false;    // the source in code page 1252
  std::size_t sample = 0;   // in the kind's words
  std::size_t blank = 0;    // in kInnerBlanks
  // In code page 1252, every blank of one byte written between words (values, notations, the word
  // and its parts) is the code page's no-break space 0xA0.
  bool noBreak = false;
};

// Every case: each of `readers` readers, 2D and 3D, each kind in each place at each of `points`
// points, with each line end, in UTF-8 and code page 1252; the words of a kind (`samples(reader,
// kind)` of them) and the blanks between a word's parts take turns over these, so that each stands
// in each cell. `settle` changes a case's blank where its reader or the code page want another,
// `makesCase` says whether it is one; in code page 1252 the first word of the kind there is.
// Besides these, in code page 1252 with the no-break space 0xA0 as every blank between words, a
// cell of its own (cellKeyOf): the kind's first word on the first line with CR LF, its last word on
// the third line with LF (where the code page has no byte for it, the first that it has).
template <class Case, class Kind, class Place, class Samples, class Settle, class MakesCase>
std::vector<Case> everyCaseOf(std::size_t readers, std::span<const Kind> kinds, std::span<const Place> places,
                              std::size_t points, Samples samples, Settle settle, MakesCase makesCase) {
  std::vector<Case> out;
  for (std::size_t reader = 0; reader < readers; ++reader) {
    for (const bool threeD : {false, true}) {
      for (const Kind kind : kinds) {
        const std::size_t words = samples(reader, kind);
        for (const Place place : places) {
          std::size_t turn = 0;
          for (std::size_t at = 0; at < points; ++at) {
            for (std::size_t lineEnd = 0; lineEnd < std::size(kLineEnds); ++lineEnd) {
              for (const bool codePage : {false, true}) {
                Case c{
                    reader, threeD, kind, place, at, lineEnd, codePage, turn % words, turn % std::size(kInnerBlanks)};
                settle(c);
                for (std::size_t s = 0; codePage && !makesCase(c) && s < words; ++s) c.sample = s;
                if (makesCase(c)) {
                  out.push_back(c);
                  ++turn;
                }
                if (codePage && (at == 0 || at == 2) && lineEnd == (at == 0 ? 1 : 0)) {
                  Case n{reader, threeD, kind, place, at, lineEnd, true, at == 0 ? 0 : words - 1, 0, true};
                  for (std::size_t s = 0; !makesCase(n) && s < words; ++s) n.sample = s;
                  if (makesCase(n)) out.push_back(n);
                }
              }
            }
          }
        }
      }
    }
  }
  return out;
}

// A token of a source: its bytes [from, to), its role (-1: a text part of the word, -2: a refused
// part of it, 0 and up: a value or a notation of its point, by the generator's count) and its point.
struct Token {
  std::int64_t from, to;
  int role;
  std::size_t point;
};
// Writes a case's source into `source`, in UTF-8 or code page 1252, and notes its tokens; with
// `noBreak` (code page 1252 only) every space put between words is the no-break space 0xA0.
struct SourceWriter {
  std::string& source;
  bool codePage;
  bool noBreak = false;
  std::vector<Token> tokens = {};

  // Blanks, separators and line ends between words.
  void put(std::string_view utf8) {
    std::string text(utf8);
    for (std::size_t k = 0; noBreak && (k = text.find(' ', k)) != std::string::npos; k += 2) {
      text.replace(k, 1, "\xC2\xA0");
    }
    source += codePage ? *inCodePage(text) : text;
  }
  void token(std::string_view utf8, int role, std::size_t point) {
    const auto from = static_cast<std::int64_t>(source.size());
    source += codePage ? *inCodePage(utf8) : std::string(utf8);
    tokens.push_back({from, static_cast<std::int64_t>(source.size()), role, point});
  }
  // The word `sample` at `point`: one token where it is `whole`, else each part (`_` in the sample
  // parts them) a token, parted by `blank`; `roleOf(last)` gives a part's role, the whole's as last.
  template <class RoleOf>
  void word(std::string_view sample, bool whole, std::string_view blank, std::size_t point, RoleOf roleOf) {
    if (whole) {
      token(sample, roleOf(true), point);
      return;
    }
    std::size_t from = 0;
    while (true) {
      const std::size_t parted = sample.find('_', from);
      const bool last = parted == std::string_view::npos;
      token(sample.substr(from, parted - from), roleOf(last), point);
      if (last) return;
      put(blank);
      from = parted + 1;
    }
  }
};

// One answer of a reader: a point read (its notation, values and height), or a protocol line.
struct Answer {
  bool read = false;
  std::string notation;
  double x = 0.0, y = 0.0, h = 0.0;
  std::string error;
};
// What a run gave: its answers (nothing where the reader did not end, or a protocol line stood
// without a refused point), and its ledger's fault under each reading in turn.
struct Reply {
  std::optional<std::vector<Answer>> answers;
  std::vector<std::string> ledgerFaults;
};

// A run of reader `kind` over `source`, its ledger held to each list of words' fates in turn.
inline Reply run(vdm::test::ReaderKind kind, const vdm::filetrans::FileOptions& o, const std::string& source,
                 const std::vector<std::vector<vdm::test::ExpectedWord>>& words, const vdm::filetrans::RunTexts& texts,
                 std::size_t readBytes = 7) {
  using namespace vdm::filetrans;
  Reply out;
  static const int fd = ::memfd_create("word_cases", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, source.data(), source.size(), 0) != static_cast<ssize_t>(source.size())) {
    return out;
  }
  vdm::LargeFile file;
  if (!file.open(path, 4096)) return out;
  RecordTexts record;
  struct Lines : ErrorSink {
    void errorLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
  } sink;
  std::string fault;
  vdm::test::ChosenReader reader(kind, file, 0, o, texts, record, sink, readBytes, words.front(), &fault);
  std::vector<Answer> answers;
  for (std::size_t call = 0; call <= source.size() + 2; ++call) {
    PointValues p;
    std::string error;
    const std::size_t said = sink.lines.size();
    const int code = reader.read(p, error, static_cast<long>(call + 1));
    const bool refused = code == kReadError || code == kErrorCopied;
    if (sink.lines.size() != said + (refused ? 1 : 0)) return out;
    if (code == kSourceEnd) {
      out.answers = answers;
      out.ledgerFaults.push_back(fault);
      for (std::size_t k = 1; k < words.size(); ++k) out.ledgerFaults.push_back(reader.ledger().fault(words[k]));
      return out;
    }
    if (code == kPointRead) answers.push_back({true, p.notation, p.x, p.y, p.h, {}});
    if (refused) answers.push_back({false, {}, 0, 0, 0, sink.lines.back()});
  }
  return out;
}

// A run held to each of `readings` in turn (case_grid.h's run).
template <class Reading>
Reply runHeldTo(vdm::test::ReaderKind kind, const vdm::filetrans::FileOptions& o, const std::string& source,
                const std::vector<Reading>& readings, const vdm::filetrans::RunTexts& texts,
                std::size_t readBytes = 7) {
  std::vector<std::vector<vdm::test::ExpectedWord>> words;
  for (const Reading& r : readings) words.push_back(r.words);
  return run(kind, o, source, words, texts, readBytes);
}

// Whether the protocol line says the text numbered `reason`, up to where the run fills in a
// separator or a text of the source.
inline bool says(const std::string& error, int reason, const vdm::filetrans::RunTexts& texts) {
  const std::string& text = texts[reason];
  if (text.empty()) return false;
  const std::string lead = text.substr(0, text.find_first_of("#%\""));
  const std::size_t colon = error.find(": ");
  return colon != std::string::npos && error.compare(colon + 2, lead.size(), lead) == 0;
}

// Whether a protocol line `error`, the answer numbered `k` from 0, names the place it should (its
// `line`, else the answer's number) with one of `reasons` (none: any).
inline bool namedAsWanted(const std::string& error, std::size_t k, long line, const std::vector<int>& reasons,
                          const vdm::filetrans::RunTexts& texts) {
  if (pointanswers::placeNamed(error) != (line != 0 ? line : static_cast<long>(k + 1))) return false;
  return reasons.empty() ||
         std::any_of(reasons.begin(), reasons.end(), [&](int reason) { return says(error, reason, texts); });
}

// Whether `answers` are `wants` in order: each one written where it should be, as
// `sameWritten(want, answer)` says, each refusal named as it should be.
template <class Want, class SameWritten>
bool agreeInOrder(const std::vector<Want>& wants, const std::vector<Answer>& answers,
                  const vdm::filetrans::RunTexts& texts, SameWritten sameWritten) {
  if (answers.size() != wants.size()) return false;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const Want& w = wants[k];
    const Answer& a = answers[k];
    if (w.written != a.read) return false;
    if (w.written ? !sameWritten(w, a) : !namedAsWanted(a.error, k, w.line, w.reasons, texts)) return false;
  }
  return true;
}

// The answers in short: a point's notation or values and its height, or "[i for r]" with those of
// `reasons` the line says.
inline std::string shown(const std::vector<Answer>& answers, const vdm::filetrans::RunTexts& texts,
                         std::span<const int> reasons) {
  std::string out;
  for (const Answer& a : answers) {
    if (a.read) {
      out += " (" + (a.notation.empty() ? std::to_string(a.x) + " " + std::to_string(a.y) : a.notation) + " " +
             std::to_string(a.h) + ")";
      continue;
    }
    out += " [" + std::to_string(pointanswers::placeNamed(a.error));
    for (const int reason : reasons) {
      if (says(a.error, reason, texts)) out += " for " + std::to_string(reason);
    }
    out += "]";
  }
  return out;
}

// A cell the readers do not yet read as the generator's table says, with what it gave when the
// list was written.
struct OpenCell {
  const char* key;
  const char* outcome;
};

}  // namespace casegrid
