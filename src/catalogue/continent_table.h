// The stored form of one continent's entries: names, codes, display positions and the pair and
// reference lists as compact number text, checked at compile time and expanded when loaded.
// Knows nothing of completion, languages in force or the geodetic library.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace vdm::catalogue {

// One entry of a continent, in index order. `pairs` holds blank-separated tokens "system:reference"
// or "first-last:reference" (a run of systems ascending by one, all with that reference);
// `references` holds tokens "number" or "first-last".
struct EntryRow {
    std::string_view code;
    std::string_view nameDe;
    std::string_view nameEn;
    int positionDe;
    int positionEn;
    std::string_view pairs;
    std::string_view references;
};

namespace table_detail {

inline constexpr int kMaxNumber = 65535;  // the library's numbers are 16-bit words
inline constexpr int kMaxEntries = 128;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a whole number at text[pos]; -1 when there is none or it is out of range.
constexpr int readNumber(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || !isDigit(text[pos])) {
        return -1;
    }
    int value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        if (value > kMaxNumber) {
            return -1;
        }
        ++pos;
    }
    return value;
}

}  // namespace table_detail

// Calls onRun(first, last, reference) for every token, reference -1 when the tokens carry none.
// Returns false at the first token that does not fit the form.
template <class OnRun>
constexpr bool forEachRun(std::string_view text, bool withReference, OnRun&& onRun) {
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
        if (pos == text.size()) {
            return true;
        }
        const int first = table_detail::readNumber(text, pos);
        int last = first;
        if (first < 0) {
            return false;
        }
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
            last = table_detail::readNumber(text, pos);
            if (last < first) {
                return false;
            }
        }
        int reference = -1;
        if (withReference) {
            if (pos >= text.size() || text[pos] != ':') {
                return false;
            }
            ++pos;
            reference = table_detail::readNumber(text, pos);
            if (reference < 0) {
                return false;
            }
        }
        if (pos < text.size() && text[pos] != ' ') {
            return false;
        }
        onRun(first, last, reference);
    }
}

// The shape every continent method relies on: positions per language a permutation of 1..n, the
// entry for all coordinate systems last with code "##", position n and empty lists, lists well formed.
constexpr bool isWellFormed(std::span<const EntryRow> rows) {
    const int n = static_cast<int>(rows.size());
    if (n < 1 || n >= table_detail::kMaxEntries) {
        return false;
    }
    std::array<bool, table_detail::kMaxEntries> seenDe{};
    std::array<bool, table_detail::kMaxEntries> seenEn{};
    for (const EntryRow& row : rows) {
        if (row.positionDe < 1 || row.positionDe > n || seenDe[row.positionDe] || row.positionEn < 1 ||
            row.positionEn > n || seenEn[row.positionEn]) {
            return false;
        }
        seenDe[row.positionDe] = true;
        seenEn[row.positionEn] = true;
        const auto ignore = [](int, int, int) {};
        if (!forEachRun(row.pairs, true, ignore) || !forEachRun(row.references, false, ignore)) {
            return false;
        }
    }
    const EntryRow& all = rows.back();
    return all.code == "##" && all.positionDe == n && all.positionEn == n && all.pairs.empty() &&
           all.references.empty();
}

struct Pair;

// The lists a row's text stands for, runs expanded.
std::vector<Pair> expandPairs(std::string_view text);
std::vector<int> expandReferences(std::string_view text);

// The stored continents, each defined beside its data.
std::span<const EntryRow> europeEntries();
std::span<const EntryRow> northAmericaEntries();
std::span<const EntryRow> centralAmericaEntries();
std::span<const EntryRow> southAmericaEntries();
std::span<const EntryRow> asiaEntries();
std::span<const EntryRow> nearEastEntries();
std::span<const EntryRow> africaEntries();
std::span<const EntryRow> australiaEntries();
std::span<const EntryRow> pacificEntries();
std::span<const EntryRow> worldwideEntries();

}  // namespace vdm::catalogue
