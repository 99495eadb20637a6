// The readers of notations across lines at a separator: compact notations and sheets with their
// quadrant, read from the one lexer's tokens, each word's fate from the notation table.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filetrans/blockreader.h"
#include "filetrans/lexer.h"
#include "filetrans/notationcells.h"
#include "filetrans/notationheight.h"
#include "filetrans/shorttext.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"
#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Notations across lines at a separator, read from the lexer's tokens. Words come one at a time;
// the last word of a field waits for what ends the field (a separator makes a notation there a
// point's), and the words behind a notation's separator on its line wait for the point's end.
// Nothing is held but the word in front, the open point's ends and the answers not yet given.
struct StreamPointReader::NotationTokens {
  struct Word {
    std::int64_t from = 0, to = 0;
    WordKind kind = WordKind::Text;
    bool quoted = false, overlong = false, hasValue = false;
    bool nameDigits = false;  // digits alone right behind a name's word: the name's
    bool stuck = false;       // a notation's letters and digits with other text stuck to them
    bool digits = false;      // ASCII digits alone
    bool shortRun = false;    // with sheets: fewer than three letters and digits, a digit among them
    double value = 0.0;
  };
  struct Answer {
    bool read = false;
    // A point read has its notation here, or, while it is the last point opened, in wordText: most
    // answers are given before another notation comes, and their notation is never copied.
    bool inWordText = false;
    std::string notation;
    double h = 0.0;
    int why = 0;
    bool namesSeparator = false;  // the reason names the separator
    std::int64_t to = 0;
    // The answer's words, [from, to) each.
    std::int64_t ranges[2][2] = {};
    int rangeCount = 0;
  };
  // The point of a notation whose separator came: the words behind it on its line up to the next
  // notation are its height and what stands behind it.
  struct Open {
    bool active = false;
    bool heightDue = false;         // in 3D the next word on the line is the height, whatever it holds
    int textInField = 0;            // words passed as text behind the point since the last separator
    std::int64_t notationFrom = 0;  // its text stands in wordText
    double h = 0.0;
    std::int64_t inPointTo = 0;  // behind the notation, or its height
    int why = 0;
    std::int64_t refusedFrom = -1;  // the words from here on go with the refused point
    // Refused for a word glued to a sheet's quadrant: it takes the rest of its line
    // (refusedPointTakes()).
    bool gluedQuadrant = false;
    std::int64_t lastTo = 0;  // behind the last word it took
    // A lone mark behind the point, noted as text unless a value follows it: then it is that
    // value's sign and goes with it.
    bool mark = false;
    std::int64_t markFrom = 0, markTo = 0;
  };

  NotationTokens(TextStream& t, std::int64_t start, const LexRules& rules, bool threeD, bool lineBreakParts,
                 bool sheets, WordLedger* ledger)
      : stream(t),
        lexer(t, start, rules),
        decimalMark(rules.words.decimalMark),
        threeD(threeD),
        lineBreakParts(lineBreakParts),
        heightRules{HeightMode::AcrossLines, rules.words.decimalMark, rules.separator, 0},
        sheets(sheets),
        ledger(ledger) {}

  TextStream& stream;
  StreamLexer lexer;
  char decimalMark;
  bool threeD, lineBreakParts;
  HeightRules heightRules;
  bool sheets;
  WordLedger* ledger;

  bool ended = false;
  // The last word of the field so far, and the words in front of it in its field.
  bool pending = false;
  Word word;
  bool wordGluedQuadrant = false;  // it is a sheet with a word glued to its quadrant (`3546 NW12-7.5`)
  // The waiting word's text where it may be a notation.
  ShortText wordText;
  int wordsInFront = 0;
  int fieldWords = 0;
  bool behindName = false;  // the word in front on the line, blanks alone between, is a name
  Open open;
  // The answers not yet given, from `head` on; the ones behind them are kept for their room.
  std::vector<Answer> answers;
  std::size_t head = 0, waiting = 0;
  Answer& newAnswer() {
    if (waiting == 0) head = 0;
    if (head + waiting == answers.size()) answers.emplace_back();
    Answer& a = answers[head + waiting++];
    a.read = a.namesSeparator = a.inWordText = false;
    a.why = 0;
    a.h = 0.0;
    return a;
  }

  void note(std::int64_t from, std::int64_t to, WordFate fate) const {
    if (ledger != nullptr && from < to) ledger->note(from, to, fate);
  }

  static NotationCell cellOf(const Word& w, NotationPlace place, std::string_view text) {
    // A sign shares its field with what stands behind it: the field is a value's.
    const NotationRole role = notationRole(w.kind, w.quoted, w.nameDigits, [&] { return partedSign(text, true); });
    return notationCell(NotationFinding::BySeparator, role, place);
  }

  Answer& refusedAlone(const Word& w, int why, bool namesSeparator = false) {
    Answer& a = newAnswer();
    a.why = why;
    a.namesSeparator = namesSeparator;
    a.to = w.to;
    a.ranges[0][0] = w.from;
    a.ranges[0][1] = w.to;
    a.rangeCount = 1;
    return a;
  }

  // A word that stands in no point, in front of a notation in its field or alone: the table's.
  void alone(const Word& w) {
    if (w.overlong) {
      // Its bytes are no longer held: a number or a notation cut short is named whole.
      if (w.kind == WordKind::NumberLike) {
        refusedAlone(w, kTextNumberApart);
      } else if (w.kind == WordKind::Notation || w.kind == WordKind::GluedNotation) {
        refusedAlone(w, kTextNotationWithoutSeparator, true);
      } else {
        note(w.from, w.to, WordFate::Text);
      }
      return;
    }
    if (wordGluedQuadrant) {
      // A point of its own, refused, that takes the rest of its line: its answer waits for the
      // line's end.
      startPoint(true, false);
      return;
    }
    if (w.kind == WordKind::Notation || w.stuck) {
      // Beside other text in its field, or with text stuck to it: it has no separator of its own.
      refusedAlone(w, kTextNotationWithoutSeparator, true);
      return;
    }
    const NotationCell cell = cellOf(w, NotationPlace::Alone, {});
    if (cell.outcome == NotationOutcome::Text) {
      note(w.from, w.to, w.nameDigits ? WordFate::Kept : WordFate::Text);
    } else {
      refusedAlone(w, notationWhy(cell, threeD));
    }
  }

  // The waiting word's point; one with text glued to it is refused for two readings, with the
  // words its point takes.
  void openPoint(bool glued, bool heightDue) {
    startPoint(glued, heightDue);
    if (const std::string_view text = wordText; word.quoted && text.size() >= 2 && text.front() == '"') {
      // Its quotes go.
      const std::string inner(text.substr(1, text.size() - 2));
      wordText.assign(inner);
    }
  }
  // The same but for the quotes, which a glued sheet has none of.
  void startPoint(bool glued, bool heightDue) {
    open.active = true;
    open.heightDue = heightDue;
    open.notationFrom = word.from;
    open.h = 0.0;
    open.why = 0;
    open.refusedFrom = -1;
    open.gluedQuadrant = glued && wordGluedQuadrant;
    open.textInField = 0;
    open.mark = false;
    open.inPointTo = open.lastTo = word.to;
    if (glued) {
      open.why = kTextNotationValueBehind;
      open.refusedFrom = word.from;
    }
  }

  // The waiting word ends its field: `separator` where a separator (or, with the blank or the tab
  // as separator, a line end) ends it at `at`, else a line end or another word. Asked at every
  // separator and line end, mostly with no word waiting: that look inlined.
  [[gnu::always_inline]] void fieldEnds(bool separator, bool lineEnd, std::int64_t at, int blanksInFront = 0) {
    if (pending) waitingFieldEnds(separator, lineEnd, at, blanksInFront);
  }
  void waitingFieldEnds(bool separator, bool lineEnd, std::int64_t at, int blanksInFront) {
    pending = false;
    const Word& w = word;
    // With sheets, digits alone are one (`3546`), and so is a shorter run with a digit where the
    // blanks in front of its separator make three characters (`A1 ;`).
    const bool notation =
        !w.overlong && (w.kind == WordKind::Notation || (sheets && w.digits && w.to - w.from >= 3 && !w.quoted) ||
                        (separator && w.shortRun && (w.to - w.from) + blanksInFront >= 3));
    const bool glued = !w.overlong && w.kind == WordKind::GluedNotation;
    if (separator && (notation || glued)) {
      if (at - w.from >= static_cast<std::int64_t>(kNotationSpanBytes)) {
        // Only blanks part it from a separator too far behind it to be its own.
        refusedAlone(w, kTextNotationWithoutSeparator, true);
        return;
      }
      openPoint(glued, threeD);
      return;
    }
    if (notation && lineEnd && wordsInFront == 0) {
      // Alone in its field at its line's end: read, with no height behind it.
      openPoint(false, false);
      return;
    }
    alone(w);
  }

  void refusePoint(std::int64_t from, int why) {
    open.refusedFrom = from;
    open.why = why;
    open.textInField = 0;
  }

  // A word behind an open point's separator on its line: false where it ends the point's words
  // (a notation, or one with text glued to it behind the height) and opens a field of its own.
  // `gluedQuadrant`: it is a sheet with a word glued to its quadrant.
  bool behindPoint(const Word& w, std::string_view text, bool gluedQuadrant) {
    const bool notation = !w.overlong && (w.kind == WordKind::Notation || w.kind == WordKind::GluedNotation);
    if (open.heightDue) {
      open.heightDue = false;
      open.lastTo = w.to;
      // A word glued to a sheet's quadrant where the height stands refuses the point, which takes
      // the rest of its line.
      open.gluedQuadrant = open.gluedQuadrant || gluedQuadrant;
      if (open.refusedFrom >= 0) return true;
      if (w.kind == WordKind::Number && !w.overlong) {
        FieldNumber n;
        if (!w.hasValue) n = readFieldNumber(text, {decimalMark, {}, false, false});
        if (w.hasValue || n) {
          open.h = w.hasValue ? w.value : n.value;
          open.inPointTo = w.to;
          return true;
        }
        refusePoint(open.notationFrom, heightWordRefusal(text, heightRules));
        return true;
      }
      const NotationCell cell = cellOf(w, NotationPlace::Between, text);
      int why = notationWhy(cell, threeD);
      // The number rule says why a word is no height where it knows more (the other decimal mark, a
      // dash for a sign).
      if ((why == kTextHeightNotANumber || why == kTextValueSign) && !w.overlong && !w.quoted) {
        why = heightWordRefusal(text, heightRules);
      }
      refusePoint(open.notationFrom, why);
      return true;
    }
    // A word that opens a point ends the point's words, but where the refused point takes it.
    if (!refusedPointTakes(open.gluedQuadrant, [&] { return notation; })) return false;
    open.lastTo = w.to;
    if (open.refusedFrom >= 0) return true;
    const NotationCell cell = cellOf(w, NotationPlace::Behind, text);
    if (w.kind == WordKind::LoneMark && !w.quoted) {
      markPassed();
      open.mark = true;
      open.markFrom = w.from;
      open.markTo = w.to;
      return true;
    }
    if (cell.outcome == NotationOutcome::RefusedWithPoint) {
      refusePoint(open.mark ? open.markFrom : w.from, notationWhy(cell, threeD));
      open.mark = false;
      return true;
    }
    markPassed();
    note(w.from, w.to, w.nameDigits ? WordFate::Kept : WordFate::Text);
    ++open.textInField;
    return true;
  }
  void markPassed() {
    if (open.mark) note(open.markFrom, open.markTo, WordFate::Text);
    open.mark = false;
  }

  void closePoint() {
    if (!open.active) return;
    open.active = false;
    markPassed();
    Answer& a = newAnswer();
    a.to = std::max(open.lastTo, open.inPointTo);
    if (open.refusedFrom < 0) {
      a.read = true;
      a.inWordText = true;
      a.h = open.h;
      a.ranges[0][0] = open.notationFrom;
      a.ranges[0][1] = open.inPointTo;
      a.rangeCount = 1;
      return;
    }
    a.why = open.why;
    a.ranges[0][0] = open.notationFrom;
    if (open.refusedFrom <= open.inPointTo) {
      a.ranges[0][1] = open.lastTo;
      a.rangeCount = 1;
    } else {
      a.ranges[0][1] = open.inPointTo;
      a.ranges[1][0] = open.refusedFrom;
      a.ranges[1][1] = open.lastTo;
      a.rangeCount = 2;
    }
  }

  // The next token of the lexer. With sheets, words of letters and digits wait for the next: a
  // sheet's four digits and its quadrant behind blanks are one notation, and so are two runs of
  // letters and digits parted by one space, a letter among them and a digit in the first or the
  // second no number. Of three such runs the last two are the notation, as a notation ends at its
  // separator.
  void add(const Token& k) {
    // A word's bytes are the stream's, read here without a call (an over-long word's are not held).
    const std::string_view text =
        k.type == TokenType::Word && !k.overlong ? stream.text(k.from, k.to) : std::string_view();
    if (!sheets) {
      step(k, text);
      return;
    }
    if (heldWords > 0 && k.type == TokenType::Separator && lineBreakParts && !held[heldWords - 1].separatorBehind) {
      held[heldWords - 1].separatorBehind = true;
      held[heldWords - 1].separator = k;
      return;
    }
    if (k.type == TokenType::Word && heldWords > 0) {
      const int join = joins(held[heldWords - 1], k, text);
      if (join == 2) {
        // A sheet and its quadrant: one notation, whatever follows.
        if (heldWords == 2) {
          release(0, false);
          held[0] = std::move(held[1]);
        }
        Held& a = held[0];
        heldWords = 1;
        joinInto(a, k, text, true);
        release(0, true);
        heldWords = 0;
        return;
      }
      if (join == 1) {
        if (heldWords == 2) {
          // The run in front goes alone; the last two may be one.
          release(0, false);
          held[0] = std::move(held[1]);
        }
        Held& b = held[1];
        b.gluedQuadrant = b.separatorBehind = false;
        b.token = k;
        b.text.assign(text);
        heldWords = 2;
        return;
      }
    }
    releaseAll();
    if (k.type == TokenType::Word && !k.quoted && !k.overlong && !text.empty() &&
        std::all_of(text.begin(), text.end(), isAlnumChar)) {
      held[0].gluedQuadrant = held[0].separatorBehind = false;
      held[0].token = k;
      held[0].text.assign(text);
      heldWords = 1;
      return;
    }
    step(k, text);
  }

  struct Held {
    Token token;
    ShortText text;
    bool gluedQuadrant = false;  // a sheet with a word glued to its quadrant
    bool separatorBehind = false;
    Token separator;
  };
  Held held[2];
  int heldWords = 0;

  // True for a quoted sheet with its quadrant (`"3546 NW12"`): a notation with a blank.
  static bool sheetQuoted(std::string_view text) {
    if (text.size() < 9 || text.front() != '"' || text.back() != '"' || text[5] != ' ') return false;
    const std::string_view sheet = text.substr(1, 4), quadrant = text.substr(6, text.size() - 7);
    return std::all_of(sheet.begin(), sheet.end(), isDigitChar) && quadrantRun(quadrant) == quadrant.size();
  }

  // 2: the word `k` is the quadrant of the held sheet, or a word glued to one (the glue rule's); 1:
  // two runs of one notation; 0: neither. Asked of every word a sheet may begin with: inlined.
  [[gnu::always_inline]] int joins(const Held& a, const Token& k, std::string_view text) const {
    if (k.quoted || k.overlong || text.empty()) return 0;
    const std::string_view first = a.text.view();
    const std::size_t q = quadrantRun(text);
    if (first.size() == 4 && std::all_of(first.begin(), first.end(), isDigitChar) && q > 0 &&
        (q == text.size() || gluedBehind(text, q))) {
      return 2;
    }
    // The height's word is taken as it stands.
    if (open.active && open.heightDue && heldWords == 1) return 0;
    if (k.blanks != 1 || k.tabInFront || k.from - a.token.to != 1 ||
        !std::all_of(text.begin(), text.end(), isAlnumChar)) {
      return 0;
    }
    // A notation spans fewer than kNotationSpanBytes; a number is no first run.
    if (k.to - a.token.from >= static_cast<std::int64_t>(kNotationSpanBytes) || a.token.kind == WordKind::Number)
      return 0;
    const bool letter =
        std::any_of(first.begin(), first.end(), isLetterChar) || std::any_of(text.begin(), text.end(), isLetterChar);
    const bool digit = std::any_of(first.begin(), first.end(), isDigitChar);
    return letter && (digit || k.kind != WordKind::Number) ? 1 : 0;
  }

  // The word `k` joined to the held one `a`: one notation with one blank inside, or a sheet and a
  // word glued to its quadrant.
  static void joinInto(Held& a, const Token& k, std::string_view text, bool sheet) {
    a.token.to = k.to;
    a.token.kind = WordKind::Notation;
    if (sheet && k.kind != WordKind::Notation && text.size() > 2) {
      // A quadrant alone is two letters (a name) or letters and digits (a notation): anything else
      // holds more, glued to it.
      a.token.kind = WordKind::GluedNotation;
      a.gluedQuadrant = true;
    }
    a.token.hasValue = false;
    a.text.appendBehindBlank(text);
    a.separatorBehind = false;
  }

  // Gives the held word `at` on, then the separator behind it.
  void release(int at, bool /*joined*/) {
    // Nothing a step does touches the held words.
    const Held& h = held[at];
    step(h.token, h.text, h.gluedQuadrant);
    if (h.separatorBehind) step(h.separator, {});
  }
  void releaseAll() {
    if (heldWords == 2) {
      Held& a = held[0];
      joinInto(a, held[1].token, held[1].text, false);
      a.separatorBehind = held[1].separatorBehind;
      a.separator = held[1].separator;
    }
    if (heldWords > 0) release(0, heldWords == 2);
    heldWords = 0;
  }

  // Asked of every token: inlined.
  [[gnu::always_inline]] void step(const Token& k, std::string_view text, bool gluedQuadrant = false) {
    switch (k.type) {
      case TokenType::Word:
        addWord(k, text, gluedQuadrant);
        return;
      case TokenType::Separator:
        // A run of blanks as separator parts a name from its digits no more than a blank does.
        behindName = behindName && lineBreakParts;
        if (open.active && open.heightDue) {
          // An empty field where the height belongs: it is missing.
          open.heightDue = false;
          refusePoint(open.notationFrom, heightWordRefusal({}, heightRules));
        }
        open.textInField = 0;
        fieldEnds(true, false, k.from, k.blanks);
        fieldWords = 0;
        return;
      case TokenType::LineEnd:
      case TokenType::End:
        behindName = false;
        fieldEnds(lineBreakParts, true, k.from);
        fieldWords = 0;
        closePoint();
        if (k.type == TokenType::End) ended = true;
        return;
    }
  }

  // Asked of every word: inlined.
  [[gnu::always_inline]] void addWord(const Token& k, std::string_view text, bool gluedQuadrant) {
    Word w;
    w.from = k.from;
    w.to = k.to;
    w.kind = k.kind;
    w.quoted = k.quoted;
    w.overlong = k.overlong;
    w.hasValue = k.hasValue;
    w.value = k.value;
    // Digits alone matter to a sheet and to a name's digits, which are a number.
    w.digits =
        (sheets || k.kind == WordKind::Number) && !text.empty() && std::all_of(text.begin(), text.end(), isDigitChar);
    w.shortRun = sheets && k.kind == WordKind::Name && !k.quoted && text.size() < 3 &&
                 std::all_of(text.begin(), text.end(), isAlnumChar) &&
                 std::any_of(text.begin(), text.end(), isDigitChar);
    w.nameDigits = behindName && k.blankInFront && !k.tabInFront && k.kind == WordKind::Number && !k.quoted && w.digits;
    behindName = k.kind == WordKind::Name && !k.quoted && !k.overlong;
    if (k.kind == WordKind::Text && !k.quoted && !k.overlong) {
      bool notation = false;
      w.stuck = notationRunAt(text, 0, notation) < text.size() && notation;
    }
    std::string_view inner = text;
    if (sheets && k.quoted && sheetQuoted(text)) {
      // A quoted notation with a blank inside is one as it stands in its quotes.
      w.kind = WordKind::Notation;
      inner = text.substr(1, text.size() - 2);
    }
    // Words in front of it in its field: the words the point in front took are none.
    int inFront = fieldWords++;
    if (pending) fieldEnds(false, false, k.from);
    if (open.active) {
      if (behindPoint(w, text, gluedQuadrant)) return;
      inFront = open.refusedFrom >= 0 ? 0 : open.textInField;
      closePoint();
    }
    pending = true;
    word = w;
    wordGluedQuadrant = gluedQuadrant;
    wordsInFront = inFront;
    if (!w.overlong &&
        (w.kind == WordKind::Notation || w.kind == WordKind::GluedNotation || (sheets && w.digits) || w.shortRun)) {
      // The point closed last, if its answer still waits, keeps its notation.
      for (std::size_t k = head; k < head + waiting; ++k) {
        if (answers[k].inWordText) {
          answers[k].notation.assign(wordText.view());
          answers[k].inWordText = false;
        }
      }
      wordText.assign(inner);
    }
  }

  // True when nothing waits for what follows.
  bool idle() const { return !pending && heldWords == 0 && !open.active && waiting == 0; }
};

// Both here, where the notations' token reader is a complete type.
StreamPointReader::StreamPointReader(LargeFile& file, std::int64_t start, std::size_t readBytes, std::int64_t span,
                                     const RunTexts& texts, ErrorSink& errors)
    : stream_(file, start, readBytes, span), position_(start), texts_(texts), errors_(errors) {}

StreamPointReader::~StreamPointReader() = default;

bool StreamPointReader::notationAnswersWaiting() const {
  return notationTokens_ != nullptr && notationTokens_->waiting > 0;
}

int StreamPointReader::notationsBySeparator(PointValues& point, std::string& errorLine, const FileOptions& options,
                                            bool sheets) {
  const std::string_view sep = separatorOrDefault(options.sourceSeparator);
  if (!notationTokens_) {
    notationTokens_ = std::make_unique<NotationTokens>(stream_, position_, lexRulesOf(options, sep, true),
                                                       options.threeD, lineBreakSeparates(sep), sheets, ledger_);
  }
  NotationTokens& n = *notationTokens_;
  while (n.waiting == 0) {
    if (n.ended) return kSourceEnd;
    if (quickLines_ && notationLineStart_ && n.idle()) {
      if (const int code = plainSeparatedNotation(point, n.lexer, sep, options, sheets); code != kNotPlain) return code;
    }
    const Token t = n.lexer.next();
    notationLineStart_ = t.type == TokenType::LineEnd;
    n.add(t);
    // The stream is not kept from here: its held bytes stay within its span as they are, since
    // where a token would run past the span's end the lexer lets the bytes in front of the token go
    // and holds the token whole, a wide blank's bytes too.
    // A long way without a point ends the call behind a line break, so that a run shows its
    // progress.
    if (t.type == TokenType::LineEnd && n.idle() && t.to - position_ >= kLongestWay) {
      position_ = t.to;
      return kSkipped;
    }
  }
  const NotationTokens::Answer& a = n.answers[n.head];
  ++n.head;
  --n.waiting;
  position_ = std::max(position_ + 1, a.to);
  for (int k = 0; k < a.rangeCount; ++k) {
    n.note(a.ranges[k][0], a.ranges[k][1], a.read ? WordFate::InPoint : WordFate::Refused);
  }
  if (!a.read) {
    return pointFailed(errorLine, a.namesSeparator ? separatorNamed(texts_[a.why], sep) : texts_[a.why]);
  }
  if (a.inWordText) {
    point.notation.assign(n.wordText.view());
  } else {
    point.notation.assign(a.notation);
  }
  point.h = a.h;
  point.x = point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
