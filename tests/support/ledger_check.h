// The check of a reader's word ledger: after a read to the source's end, every word of the source
// (cut as every reader cuts it) stands in exactly one noted stretch, and no number or notation was
// passed as text. The words are the source's own, cut and classified here from its bytes; what the
// reader found is only what it noted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"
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

class LedgerCheck final : public filetrans::WordLedger {
 public:
  // `bytes`: the whole file; its text begins at `start` (behind a byte-order mark). `separator`
  // ends a word as the reader's cut does (empty where the reader cuts at blanks and line breaks
  // only); `rules` classify the words.
  LedgerCheck(std::string bytes, std::int64_t start, std::string separator, filetrans::WordRules rules)
      : bytes_(std::move(bytes)), start_(start), separator_(std::move(separator)), rules_(rules) {}

  // The check of the file as `o` reads it: the separator and the decimal mark of the source, notations
  // or values.
  static LedgerCheck forOptions(std::string bytes, std::int64_t start, const filetrans::FileOptions& o) {
    std::string separator;
    if (o.bySeparator || o.source == filetrans::SourceFormat::Csv) {
      separator = o.source == filetrans::SourceFormat::Csv ? std::string(separatorCharacterOrDefault(o.sourceSeparator))
                                                           : o.sourceSeparator;
    }
    return LedgerCheck(std::move(bytes), start, std::move(separator),
                       {o.decimalCommaSource ? ',' : '.', o.notationSource != 0});
  }

  void note(std::int64_t from, std::int64_t to, filetrans::WordFate fate) override {
    entries_.push_back({from, to, fate});
  }

  // Empty when the ledger holds every word once and no number or notation as text; else the first
  // fault, in words.
  std::string fault() const {
    std::vector<Entry> entries = entries_;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.from < b.from; });
    const auto size = static_cast<std::int64_t>(bytes_.size());
    std::size_t reaching = 0;  // the stretch that reaches furthest of those in front
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (e.from < start_ || e.to > size || e.from >= e.to) {
        return "a stretch noted outside the text: bytes " + std::to_string(e.from) + " to " + std::to_string(e.to);
      }
      const Entry& r = entries[reaching];
      if (i > 0 && e.from < r.to && overlapHoldsWord(e.from, std::min(e.to, r.to))) {
        return "the bytes " + quoted(r.from, r.to) + " (" + fateName(r.fate) + ") and " + quoted(e.from, e.to) + " (" +
               fateName(e.fate) + ") share a word";
      }
      if (e.to > r.to) reaching = i;
    }
    // Every word in some stretch: a walk over the words beside one over the sorted stretches.
    std::size_t next = 0;
    std::int64_t covered = start_;  // bytes in front of it lie in a stretch
    for (const Word& w : words(start_, size)) {
      for (std::int64_t k = w.from; k < w.to;) {
        while (next < entries.size() && entries[next].from <= k) covered = std::max(covered, entries[next++].to);
        if (covered <= k) return "the word " + quoted(w.from, w.to) + " has no outcome";
        k = covered;
      }
    }
    // No number or notation passed as text.
    for (const Entry& e : entries) {
      if (e.fate != filetrans::WordFate::Text) continue;
      for (const Word& w : words(e.from, e.to)) {
        const filetrans::WordKind kind = filetrans::wordKind(text(w.from, w.to), rules_);
        if (kind == filetrans::WordKind::Number || kind == filetrans::WordKind::Notation ||
            kind == filetrans::WordKind::GluedNotation) {
          return "the " + std::string(kind == filetrans::WordKind::Number ? "number " : "notation ") +
                 quoted(w.from, w.to) + " was passed as text";
        }
      }
    }
    return {};
  }

 private:
  struct Entry {
    std::int64_t from;
    std::int64_t to;
    filetrans::WordFate fate;
  };
  struct Word {
    std::int64_t from;
    std::int64_t to;
  };

  std::string_view text(std::int64_t from, std::int64_t to) const {
    return std::string_view(bytes_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  std::string quoted(std::int64_t from, std::int64_t to) const {
    std::string t(text(from, std::min(to, from + 60)));
    return "\"" + t + (to - from > 60 ? "…" : "") + "\" at byte " + std::to_string(from);
  }

  bool separatorAt(std::string_view t, std::size_t at) const {
    return !separator_.empty() && t.compare(at, separator_.size(), separator_) == 0;
  }

  // The words of the bytes [from, to), cut as the readers cut them: at blanks, line breaks and the
  // separator, which belong to no word.
  std::vector<Word> words(std::int64_t from, std::int64_t to) const {
    const std::string_view t = text(0, to);
    std::vector<Word> out;
    auto at = static_cast<std::size_t>(from);
    while (at < t.size()) {
      if (const std::size_t n = filetrans::blankLength(t, at)) {
        at += n;
      } else if (filetrans::isLineBreakByte(t[at])) {
        ++at;
      } else if (separatorAt(t, at)) {
        at += separator_.size();
      } else {
        const std::size_t end = filetrans::wordEndAt(t, at, separator_);
        out.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(end)});
        at = end;
      }
    }
    return out;
  }

  // True when the bytes [from, to) hold a byte of a word: two stretches may share the blanks or the
  // separator between their words, never a word.
  bool overlapHoldsWord(std::int64_t from, std::int64_t to) const { return !words(from, to).empty(); }

  std::string bytes_;
  std::int64_t start_;
  std::string separator_;
  filetrans::WordRules rules_;
  std::vector<Entry> entries_;
};

// What a fault of a ledger does: the tests and the fuzz targets end with it, naming the source's
// word, as any broken fact of the readers does.
inline void ledgerFault(const std::string& what, std::string_view readerName) {
  std::fprintf(stderr, "word ledger of the reader \"%.*s\": %s\n", static_cast<int>(readerName.size()),
               readerName.data(), what.c_str());
  std::abort();
}

// A reader read through this has its ledger checked once it has read to the source's end, where it
// keeps one.
class LedgerChecked {
 public:
  LedgerChecked(filetrans::PointReader& reader, LedgerCheck check, std::string name)
      : reader_(reader), check_(std::move(check)), name_(std::move(name)), kept_(reader.keepLedger(&check_)) {}
  LedgerChecked(const LedgerChecked&) = delete;
  LedgerChecked& operator=(const LedgerChecked&) = delete;
  ~LedgerChecked() { reader_.keepLedger(nullptr); }

  int read(filetrans::PointValues& point, std::string& errorLine, long counter) {
    const int code = reader_.read(point, errorLine, counter);
    if (code == filetrans::kSourceEnd && kept_) {
      kept_ = false;
      if (const std::string fault = check_.fault(); !fault.empty()) ledgerFault(fault, name_);
    }
    return code;
  }

 private:
  filetrans::PointReader& reader_;
  LedgerCheck check_;
  std::string name_;
  bool kept_;
};

}  // namespace vdm::test
