/*
 * Looks up blank-separated +key=value words in a definition text, builds a datum from them when
 * the ellipsoid and the link parse completely, and can cut the link out or compare two ellipsoids.
 */
#include "platform/zelkor/owndatum.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zelkor {

namespace {

constexpr std::string_view kLink = " +towgs84=";

// The value of " key" up to the next blank; empty when absent.
std::string_view valueOf(std::string_view definition, std::string_view key) {
    const std::size_t at = definition.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t begin = at + key.size();
    const std::size_t end = definition.find(' ', begin);
    return definition.substr(begin, end == std::string_view::npos ? end : end - begin);
}

bool number(std::string_view text, double& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be one finite number; 7x or inf is refused.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

std::optional<OwnDatum> ownDatumOf(const std::string& definition) {
    std::string_view link = valueOf(definition, kLink);
    if (link.empty()) return std::nullopt;
    OwnDatum own;
    if (!number(valueOf(definition, " +a="), own.ell.aM) || !number(valueOf(definition, " +rf="), own.ell.invF) ||
        own.ell.aM <= 0 || own.ell.invF <= 1)
        return std::nullopt;
    std::size_t k = 0;
    while (k < own.ref.helmert.size()) {
        const std::size_t comma = link.find(',');
        // An empty item, as after a trailing comma, fails in number() and refuses the whole link.
        if (!number(link.substr(0, comma), own.ref.helmert[k++])) return std::nullopt;
        if (comma == std::string_view::npos) break;
        link.remove_prefix(comma + 1);
    }
    // k counts the values stored: three are a pure shift, a full list adds rotations and scale.
    if (k != own.ref.helmert.size() && k != 3) return std::nullopt;
    own.ref.method = RefMethod::Helmert;
    own.ref.hasParams = true;
    own.ref.coordinateFrame = false;
    return own;
}

std::string withoutDatumLink(std::string definition) {
    const std::size_t at = definition.find(kLink);
    if (at == std::string::npos) return definition;
    const std::size_t end = definition.find(' ', at + kLink.size());
    // The blank before the link goes with it and the one after it stays, so the neighbours remain
    // separated by one blank.
    definition.erase(at, end == std::string::npos ? std::string::npos : end - at);
    return definition;
}

bool sameEllipsoid(const Ellipsoid& a, const Ellipsoid& b) {
    // The minor axes may differ by rounding, so a micrometre is allowed; the major axes must match
    // exactly.
    return a.aM == b.aM && std::abs(a.semiMinor() - b.semiMinor()) < 1e-6;
}

}  // namespace zelkor
