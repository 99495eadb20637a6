// Every reader of notations and of values on sources the input builds from tokens whose meaning is
// known (fuzz/token_cases.h), judged by what was put into them, as the unit test judges them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "token_cases.h"

namespace {

using notationtokens::Reader;

constexpr Reader kAll[] = {Reader::NotationLineSeparator, Reader::NotationLineColumn,
                           Reader::NotationCsv,           Reader::BlankLineSeparator,
                           Reader::BlankLineBlank,        Reader::NotationAcrossSeparator,
                           Reader::NotationAcrossWidth,   Reader::BlankAcrossSeparator,
                           Reader::BlankAcrossBlank,      Reader::ValuesAcrossSeparator,
                           Reader::ValuesAcrossWidth,     Reader::ValuesLineSeparator,
                           Reader::ValuesLineColumn,      Reader::ValuesCsv};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsource::judgeTokenCase(std::string_view(reinterpret_cast<const char*>(data), size), kAll);
  return 0;
}
