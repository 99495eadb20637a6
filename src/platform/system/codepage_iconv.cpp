#include "platform/system/codepage_iconv.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace vdm {
namespace {

const char* const kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// iconv_open loads a conversion module each time; the program converts the same few pairs again and again.
class DescriptorCache {
public:
    ~DescriptorCache() {
        for (auto& entry : descriptors_) {
            if (entry.second != kNoDescriptor) iconv_close(entry.second);
        }
    }
    iconv_t get(const std::string& to, const std::string& from) {
        auto key = std::make_pair(to, from);
        auto it = descriptors_.find(key);
        if (it == descriptors_.end()) {
            it = descriptors_.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        }
        if (it->second != kNoDescriptor) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> descriptors_;
};

DescriptorCache& cache() {
    thread_local DescriptorCache descriptors;
    return descriptors;
}

// Runs all of `in` through `cd`. Where iconv stops at input it cannot convert, `substitute` is written and
// `skipBytes(rest, restLength)` bytes of input are passed over.
template <class SkipFn>
std::string runConversion(iconv_t cd, std::string_view in, std::string_view substitute, SkipFn skipBytes) {
    std::string out(in.size() * 2 + 16, '\0');
    std::size_t used = 0;
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    bool flushing = false;
    for (;;) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t result =
            flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft) : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        int err = errno;
        used = static_cast<std::size_t>(outPtr - out.data());
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            flushing = true;  // stateful encodings write their closing shift sequence here
            continue;
        }
        if (err == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (flushing || inLeft == 0) break;
        // EILSEQ, EINVAL (cut off at the end) or anything else: substitute and go on behind the bad unit.
        if (out.size() - used < substitute.size()) out.resize(out.size() + substitute.size() + 16);
        std::memcpy(out.data() + used, substitute.data(), substitute.size());
        used += substitute.size();
        std::size_t skip = std::min(inLeft, skipBytes(inPtr, inLeft));
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string iconvNameOfCodePage(int codePage) {
    struct Named {
        int codePage;
        const char* name;
    };
    // Windows numbers whose iconv name is not "CP" and the number.
    static constexpr std::array kNamed{
        Named{65001, "UTF-8"},      Named{20127, "ASCII"},       Named{20866, "KOI8-R"},
        Named{21866, "KOI8-U"},     Named{10000, "MACINTOSH"},   Named{54936, "GB18030"},
        Named{51932, "EUC-JP"},     Named{51949, "EUC-KR"},      Named{50220, "ISO-2022-JP"},
        Named{1361, "JOHAB"},       Named{28591, "ISO-8859-1"},  Named{28592, "ISO-8859-2"},
        Named{28593, "ISO-8859-3"}, Named{28594, "ISO-8859-4"},  Named{28595, "ISO-8859-5"},
        Named{28596, "ISO-8859-6"}, Named{28597, "ISO-8859-7"},  Named{28598, "ISO-8859-8"},
        Named{28599, "ISO-8859-9"}, Named{28603, "ISO-8859-13"}, Named{28605, "ISO-8859-15"},
    };
    // UTF-16 and UTF-32 are not byte code pages: text in them never arrives as 8-bit text.
    if (codePage <= 0 || codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001) {
        return {};
    }
    std::string name;
    for (const Named& entry : kNamed) {
        if (entry.codePage == codePage) name = entry.name;
    }
    if (name.empty()) name = "CP" + std::to_string(codePage);
    return iconvKnowsEncoding(name) ? name : std::string{};
}

bool iconvKnowsEncoding(const std::string& encoding) {
    if (encoding.empty()) return false;
    return cache().get(kUtf16Native, encoding) != kNoDescriptor && cache().get(encoding, kUtf16Native) != kNoDescriptor;
}

std::optional<std::u16string> iconvDecode(std::string_view bytes, const std::string& encoding) {
    iconv_t cd = cache().get(kUtf16Native, encoding);
    if (cd == kNoDescriptor) return std::nullopt;
    if (bytes.empty()) return std::u16string{};
    const char16_t replacement = u'\uFFFD';
    std::string raw = runConversion(cd, bytes, std::string_view(reinterpret_cast<const char*>(&replacement), 2),
                                    [](const char*, std::size_t) { return std::size_t{1}; });
    std::u16string text(raw.size() / 2, u'\0');
    std::memcpy(text.data(), raw.data(), text.size() * 2);
    return text;
}

std::optional<std::string> iconvEncode(std::u16string_view text, const std::string& encoding, char substitute) {
    iconv_t cd = cache().get(encoding, kUtf16Native);
    if (cd == kNoDescriptor) return std::nullopt;
    if (text.empty()) return std::string{};
    std::string_view raw(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return runConversion(cd, raw, std::string_view(&substitute, 1), [](const char* at, std::size_t left) {
        // A character outside the basic plane is one substitute, not two.
        if (left >= 4) {
            char16_t first = 0;
            char16_t second = 0;
            std::memcpy(&first, at, 2);
            std::memcpy(&second, at + 2, 2);
            if (isHighSurrogate(first) && isLowSurrogate(second)) return std::size_t{4};
        }
        return std::size_t{2};
    });
}

}  // namespace vdm
