// The judge of a reader's word ledger. It cuts and classifies nothing of the source: what a word is
// and where it stands comes from whoever built the source (the generator of word cases writes each
// word's span and fate beside it), and what the reader did is only what it noted. Without such
// fates (any bytes, as the fuzz targets read them) only what needs no word holds: every noted
// stretch lies in the text, and every byte that is no blank, line break or separator byte stands in
// exactly one noted stretch. A reader that keeps no ledger fails the check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/wordledger.h"
#include "helpers/fieldseparator.h"

namespace vdm::test {

inline const char* fateName(filetrans::WordFate f) {
  switch (f) {
    case filetrans::WordFate::InPoint:
      return "in a point";
    case filetrans::WordFate::Refused:
      return "refused";
    case filetrans::WordFate::Text:
      return "passed as text";
    case filetrans::WordFate::Kept:
      return "kept with its record";
  }
  return "";
}

// A word the builder of a source put there, and its fate: in the answer `answer` (counted from 0
// among the points read and refused) as a value of the point read or of the point refused there;
// passed as text (or kept with its record); or a value, in some point read or refused (where the
// pairing is judged by the order of the values, not word by word).
struct ExpectedWord {
  enum class Is { InPoint, Refused, Text, Value };
  std::int64_t from = 0, to = 0;
  Is is = Is::Text;
  long answer = -1;
};

inline const char* expectedName(ExpectedWord::Is is) {
  switch (is) {
    case ExpectedWord::Is::InPoint:
      return "in a point";
    case ExpectedWord::Is::Refused:
      return "refused";
    case ExpectedWord::Is::Text:
      return "passed as text";
    case ExpectedWord::Is::Value:
      return "in a point or refused";
  }
  return "";
}

class LedgerCheck final : public filetrans::WordLedger {
 public:
  // `bytes`: the whole file; its text begins at `start` (behind a byte-order mark). The bytes of
  // `separator` (and, for a two-byte one, the one byte the 8-bit code page holds it as) need no
  // note, as blanks and line breaks need none; so do semicolons with `semicolonEnds` (where
  // notations are found without a separator, a semicolon ends every word).
  LedgerCheck(std::string bytes, std::int64_t start, std::string separator = {}, bool semicolonEnds = false)
      : bytes_(std::move(bytes)),
        start_(start),
        separator_(std::move(separator)),
        semicolonEnds_(semicolonEnds && separator_.empty()) {}

  // The check of the file as `o` reads it: the separator of the source, and whether it holds
  // notations (found without a separator, a semicolon ends their words).
  static LedgerCheck forOptions(std::string bytes, std::int64_t start, const filetrans::FileOptions& o) {
    std::string separator;
    const bool csv = o.source == filetrans::SourceFormat::Csv;
    if (o.bySeparator || csv) {
      separator = csv ? std::string(separatorCharacterOrDefault(o.sourceSeparator)) : o.sourceSeparator;
    }
    return LedgerCheck(std::move(bytes), start, std::move(separator), o.notationSource != 0);
  }

  // The file's bytes, where they are known only once the reader has read it.
  void setSource(std::string bytes) { bytes_ = std::move(bytes); }
  // Whether a reader took the ledger: one that keeps none fails every check.
  void setKept(bool kept) { kept_ = kept; }
  bool kept() const { return kept_; }
  // The notes from here on belong to the read call that gives the answer `answer` (counted from 0
  // among the points read and refused), if it gives one.
  void callBegins(long answer) { answer_ = answer; }

  void note(std::int64_t from, std::int64_t to, filetrans::WordFate fate) override {
    entries_.push_back({from, to, fate, answer_});
  }

  // Whether a stretch noted with `fate` holds any byte of [from, to): a fact that knows where a word
  // stands by a rule of its own asks what the reader made of it.
  bool notedAs(std::int64_t from, std::int64_t to, filetrans::WordFate fate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.fate == fate && e.from < to && from < e.to; });
  }

  // Empty when every byte that needs a note stands in exactly one noted stretch; else the first
  // fault, in words, with the stretches noted near it.
  std::string fault() const { return fault({}); }
  // The same, and each word of `expected` noted whole with one fate, the one its builder wrote.
  std::string fault(const std::vector<ExpectedWord>& expected) const {
    if (!kept_) return "the reader keeps no word ledger";
    std::int64_t at = -1;
    std::string f = firstFault(expected, at);
    if (f.empty() || at < 0) return f;
    f += "; noted near it:";
    for (const Entry& e : entries_) {
      if (e.to < at - 120 || e.from > at + 120) continue;
      f += " [" + std::to_string(e.from) + "," + std::to_string(e.to) + ") " + fateName(e.fate) + " (answer " +
           std::to_string(e.answer + 1) + ") \"" + shown(text(e.from, std::min(e.to, e.from + 40))) + "\"";
    }
    return f;
  }

 private:
  struct Entry {
    std::int64_t from;
    std::int64_t to;
    filetrans::WordFate fate;
    long answer;
  };

  // The length of the blank, line break or separator at `at`, 0 where a byte that needs a note
  // stands. The blanks are the bytes a builder writes as blanks, in UTF-8 and in code page 1252.
  std::size_t freeAt(std::string_view t, std::size_t at) const {
    const auto b = static_cast<unsigned char>(t[at]);
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == 0xA0 || (semicolonEnds_ && b == ';')) return 1;
    // Each byte of a long source comes here: the longer blanks and the separator are compared only
    // behind their own first byte.
    if (b == 0xC2 || b == 0xE2) {
      for (const std::string_view blank : {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"}) {
        if (t.compare(at, blank.size(), blank) == 0) return blank.size();
      }
    }
    if (!separator_.empty() && t[at] == separator_[0] && t.compare(at, separator_.size(), separator_) == 0) {
      return separator_.size();
    }
    // `¦` and `§` as code page 1252 holds them.
    if (separator_.size() == 2 && static_cast<unsigned char>(separator_[0]) == 0xC2 && t[at] == separator_[1]) return 1;
    return 0;
  }

  std::string firstFault(const std::vector<ExpectedWord>& expected, std::int64_t& faultAt) const {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    for (const Entry& e : entries_) {
      if (e.from < start_ || e.to > size || e.from >= e.to) {
        return "a stretch noted outside the text: bytes " + std::to_string(e.from) + " to " + std::to_string(e.to);
      }
    }
    // How many stretches hold each byte.
    std::vector<std::uint8_t> count(bytes_.size(), 0);
    for (const Entry& e : entries_) {
      for (std::int64_t k = e.from; k < e.to; ++k) {
        auto& n = count[static_cast<std::size_t>(k)];
        if (n < 2) ++n;
      }
    }
    const std::string_view t = bytes_;
    for (auto at = static_cast<std::size_t>(start_); at < t.size();) {
      if (const std::size_t n = freeAt(t, at)) {
        at += n;
        continue;
      }
      if (count[at] != 1) {
        faultAt = static_cast<std::int64_t>(at);
        return "the byte " + quoted(faultAt, faultAt + 1) + (count[at] == 0 ? " has no outcome" : " is noted twice");
      }
      ++at;
    }
    for (const ExpectedWord& w : expected) {
      if (const std::string f = wordFault(w); !f.empty()) {
        faultAt = w.from;
        return "the word " + quoted(w.from, w.to) + f;
      }
    }
    return {};
  }

  // What is wrong with the notes of word `w`, empty where it is noted whole with the fate its
  // builder wrote.
  std::string wordFault(const ExpectedWord& w) const {
    const Entry* first = nullptr;
    std::int64_t covered = 0;
    for (const Entry& e : entries_) {
      const std::int64_t from = std::max(e.from, w.from), to = std::min(e.to, w.to);
      if (from >= to) continue;
      covered += to - from;
      if (first == nullptr) {
        first = &e;
      } else if (e.fate != first->fate || e.answer != first->answer) {
        return " is noted in parts, " + std::string(fateName(first->fate)) + " (answer " +
               std::to_string(first->answer + 1) + ") and " + fateName(e.fate) + " (answer " +
               std::to_string(e.answer + 1) + ")";
      }
    }
    if (first == nullptr || covered < w.to - w.from) return " has no outcome, in whole or in part";
    const auto got = [&] {
      return std::string(fateName(first->fate)) + " (answer " + std::to_string(first->answer + 1) + ")";
    };
    const std::string want = std::string(" is ") + expectedName(w.is);
    const std::string atAnswer = " (answer " + std::to_string(w.answer + 1) + ")";
    switch (w.is) {
      case ExpectedWord::Is::InPoint:
        if (first->fate != filetrans::WordFate::InPoint || first->answer != w.answer) {
          return want + atAnswer + ", noted " + got();
        }
        break;
      case ExpectedWord::Is::Refused:
        if (first->fate != filetrans::WordFate::Refused || first->answer != w.answer) {
          return want + atAnswer + ", noted " + got();
        }
        break;
      case ExpectedWord::Is::Text:
        if (first->fate != filetrans::WordFate::Text && first->fate != filetrans::WordFate::Kept) {
          return want + ", noted " + got();
        }
        break;
      case ExpectedWord::Is::Value:
        if (first->fate != filetrans::WordFate::InPoint && first->fate != filetrans::WordFate::Refused) {
          return want + ", noted " + got();
        }
        break;
    }
    return {};
  }

  std::string_view text(std::int64_t from, std::int64_t to) const {
    return std::string_view(bytes_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  // Control bytes shown as <hex>, so that a fault's text stays one line of readable text.
  static std::string shown(std::string_view t) {
    std::string out;
    for (const char c : t) {
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
        out += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += hex;
      }
    }
    return out;
  }
  std::string quoted(std::int64_t from, std::int64_t to) const {
    return "\"" + shown(text(from, std::min(to, from + 60))) + (to - from > 60 ? "…" : "") + "\" at byte " +
           std::to_string(from);
  }

  std::string bytes_;
  std::int64_t start_;
  std::string separator_;
  bool semicolonEnds_;
  bool kept_ = true;
  long answer_ = 0;
  std::vector<Entry> entries_;
};

// What a fault of a ledger does: the tests and the fuzz targets end with it, naming the source's
// word, as any broken fact of the readers does.
inline void ledgerFault(const std::string& what, std::string_view readerName) {
  std::fprintf(stderr, "word ledger of the reader \"%.*s\": %s\n", static_cast<int>(readerName.size()),
               readerName.data(), what.c_str());
  std::abort();
}

// Whether a read call's code is an answer the protocol counts: a point read or refused.
inline bool countedAnswer(int code) {
  return code == filetrans::kPointRead || code == filetrans::kReadError || code == filetrans::kErrorCopied;
}

// A reader read through this has its ledger checked once it has read to the source's end; a reader
// that keeps none fails at once.
class LedgerChecked {
 public:
  LedgerChecked(filetrans::PointReader& reader, LedgerCheck check, std::string name)
      : reader_(reader), check_(std::move(check)), name_(std::move(name)) {
    check_.setKept(reader.keepLedger(&check_));
    if (!check_.kept()) ledgerFault(check_.fault(), name_);
  }
  LedgerChecked(const LedgerChecked&) = delete;
  LedgerChecked& operator=(const LedgerChecked&) = delete;
  ~LedgerChecked() { reader_.keepLedger(nullptr); }

  // The notes so far (all of them once the reader has read to the source's end).
  const LedgerCheck& ledger() const { return check_; }

  int read(filetrans::PointValues& point, std::string& errorLine, long counter) {
    check_.callBegins(answers_);
    const int code = reader_.read(point, errorLine, counter);
    if (countedAnswer(code)) ++answers_;
    if (code == filetrans::kSourceEnd && !checked_) {
      checked_ = true;
      if (const std::string fault = check_.fault(); !fault.empty()) ledgerFault(fault, name_);
    }
    return code;
  }

 private:
  filetrans::PointReader& reader_;
  LedgerCheck check_;
  std::string name_;
  long answers_ = 0;
  bool checked_ = false;
};

}  // namespace vdm::test
