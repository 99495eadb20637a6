/*
 * Checks how Windows code page numbers map to iconv encoding names, and how text is decoded to and
 * encoded from UTF-16 under such names. Input that cannot be converted is replaced, whereas an
 * unknown encoding name gives no result at all.
 */
#include "platform/system/codepage_iconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdm {
namespace {

TEST(CodePageIconv, NamesOfWindowsCodePages) {
    struct Case {
        int codePage;
        std::string name;
    };
    const std::vector<Case> cases{
        {1252, "CP1252"},      {1251, "CP1251"},  {850, "CP850"}, {932, "CP932"}, {65001, "UTF-8"}, {20127, "ASCII"},
        {28595, "ISO-8859-5"}, {20866, "KOI8-R"}, {1200, ""},     {12345, ""},    {0, ""},          {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(iconvNameOfCodePage(c.codePage), c.name);
    }
}

TEST(CodePageIconv, SubstitutesWhatCannotBeConverted) {
    // The literal is split because \x takes up all hex digits that follow it: an unbroken \x81b
    // would be a single escape.
    EXPECT_EQ(iconvDecode("a\x81"
                          "b",
                          "CP1252"),
              u"a\uFFFDb");
    EXPECT_EQ(iconvDecode("a\xC3", "UTF-8"), u"a\uFFFD");  // cut off at the end
    // The emoji is two char16_t units, a surrogate pair, yet it gives one '?', so the result has
    // four bytes.
    EXPECT_EQ(iconvEncode(u"aЖ\U0001F600b", "CP1252"), "a??b");
    EXPECT_EQ(iconvEncode(u"aЖ", "CP1252", '_'), "a_");
    EXPECT_EQ(iconvDecode("x", "NO-SUCH-ENCODING"), std::nullopt);
    EXPECT_EQ(iconvEncode(u"x", "NO-SUCH-ENCODING"), std::nullopt);
    EXPECT_FALSE(iconvKnowsEncoding(""));
    // A long text grows the output buffer several times.
    const std::string big(100000, '\xE4');
    const auto wide = iconvDecode(big, "CP1252");
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, std::u16string(100000, u'ä'));
    EXPECT_EQ(iconvEncode(*wide, "UTF-8")->size(), 200000u);
}

}  // namespace
}  // namespace vdm
