/*
 * Reads a particle-definition file, an XML property list, into a ParticleDefinition. Loading
 * checks that the file exists and is within the size limit, then hands its bytes to the parser,
 * which first maps each key to its value element and then reads the values in a fixed order. The
 * emitter mode is read before the number table, because it decides which absent keys are reported.
 * A bad or absent single value never fails the parse: the field keeps its default and the key
 * joins one of two lists, each logged once at the end. Only an unreadable file, broken XML or a
 * missing dictionary yields no definition.
 */
#include "engine/particles/ParticleDefinition.h"

#include <pugixml.hpp>

#include <cmath>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RealText.h"

namespace engine {

namespace {

/// Definition files larger than this are refused before they are read.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
/// Numbers past this magnitude are treated as unusable: they would only make the
/// simulation produce infinities.
constexpr double kMaxMagnitude = 1e7;

/// When a missing key is worth a log line: always, only in one emitter mode, or never.
enum class Need { Always, Gravity, Radius, Optional };

using Field = float& (*)(ParticleDefinition&);
// `field` is a function rather than a pointer to member, because a pointer to member cannot reach
// into a nested member such as startColor.r.
struct NumberKey {
    const char* key;
    Field field;
    Need need;
};

// The lambda captures nothing, so it converts to the plain function pointer `Field` and the table
// can be constexpr.
#define TB_FIELD(member) [](ParticleDefinition& d) -> float& { return d.member; }
// `need` only governs the report of an absent key. A key that is present is stored in either mode,
// so gravityx in a Radius file still sets gravity.x.
constexpr NumberKey kNumberKeys[] = {
    {"duration", TB_FIELD(duration), Need::Always},
    {"emissionRate", TB_FIELD(emissionRate), Need::Optional},
    {"angle", TB_FIELD(angle), Need::Always},
    {"angleVariance", TB_FIELD(angleVariance), Need::Always},
    {"particleLifespan", TB_FIELD(lifespan), Need::Always},
    {"particleLifespanVariance", TB_FIELD(lifespanVariance), Need::Always},
    {"startParticleSize", TB_FIELD(startSize), Need::Always},
    {"startParticleSizeVariance", TB_FIELD(startSizeVariance), Need::Always},
    {"finishParticleSize", TB_FIELD(finishSize), Need::Always},
    {"finishParticleSizeVariance", TB_FIELD(finishSizeVariance), Need::Always},
    {"startColorRed", TB_FIELD(startColor.r), Need::Always},
    {"startColorGreen", TB_FIELD(startColor.g), Need::Always},
    {"startColorBlue", TB_FIELD(startColor.b), Need::Always},
    {"startColorAlpha", TB_FIELD(startColor.a), Need::Always},
    {"startColorVarianceRed", TB_FIELD(startColorVariance.r), Need::Always},
    {"startColorVarianceGreen", TB_FIELD(startColorVariance.g), Need::Always},
    {"startColorVarianceBlue", TB_FIELD(startColorVariance.b), Need::Always},
    {"startColorVarianceAlpha", TB_FIELD(startColorVariance.a), Need::Always},
    {"finishColorRed", TB_FIELD(finishColor.r), Need::Always},
    {"finishColorGreen", TB_FIELD(finishColor.g), Need::Always},
    {"finishColorBlue", TB_FIELD(finishColor.b), Need::Always},
    {"finishColorAlpha", TB_FIELD(finishColor.a), Need::Always},
    {"finishColorVarianceRed", TB_FIELD(finishColorVariance.r), Need::Always},
    {"finishColorVarianceGreen", TB_FIELD(finishColorVariance.g), Need::Always},
    {"finishColorVarianceBlue", TB_FIELD(finishColorVariance.b), Need::Always},
    {"finishColorVarianceAlpha", TB_FIELD(finishColorVariance.a), Need::Always},
    {"rotationStart", TB_FIELD(rotationStart), Need::Optional},
    {"rotationStartVariance", TB_FIELD(rotationStartVariance), Need::Optional},
    {"rotationEnd", TB_FIELD(rotationEnd), Need::Optional},
    {"rotationEndVariance", TB_FIELD(rotationEndVariance), Need::Optional},
    {"sourcePositionVariancex", TB_FIELD(sourceVariance.x), Need::Always},
    {"sourcePositionVariancey", TB_FIELD(sourceVariance.y), Need::Always},
    {"speed", TB_FIELD(speed), Need::Gravity},
    {"speedVariance", TB_FIELD(speedVariance), Need::Gravity},
    {"gravityx", TB_FIELD(gravity.x), Need::Gravity},
    {"gravityy", TB_FIELD(gravity.y), Need::Gravity},
    {"radialAcceleration", TB_FIELD(radialAccel), Need::Gravity},
    {"radialAccelVariance", TB_FIELD(radialAccelVariance), Need::Gravity},
    {"tangentialAcceleration", TB_FIELD(tangentialAccel), Need::Gravity},
    {"tangentialAccelVariance", TB_FIELD(tangentialAccelVariance), Need::Gravity},
    {"maxRadius", TB_FIELD(startRadius), Need::Radius},
    {"maxRadiusVariance", TB_FIELD(startRadiusVariance), Need::Radius},
    {"minRadius", TB_FIELD(endRadius), Need::Radius},
    {"minRadiusVariance", TB_FIELD(endRadiusVariance), Need::Radius},
    {"rotatePerSecond", TB_FIELD(rotatePerSecond), Need::Radius},
    {"rotatePerSecondVariance", TB_FIELD(rotatePerSecondVariance), Need::Radius},
};
#undef TB_FIELD

struct GlBlend {
    long gl;
    BlendFactor factor;
};
// A number without a row here makes blendFactorFromGl return nullopt, and the parser then reports
// the key as unusable and keeps the default factor.
constexpr GlBlend kGlBlendFactors[] = {
    {0, BlendFactor::Zero},
    {1, BlendFactor::One},
    {0x0300, BlendFactor::SrcColor},
    {0x0301, BlendFactor::OneMinusSrcColor},
    {0x0302, BlendFactor::SrcAlpha},
    {0x0303, BlendFactor::OneMinusSrcAlpha},
    {0x0304, BlendFactor::DstAlpha},
    {0x0305, BlendFactor::OneMinusDstAlpha},
    {0x0306, BlendFactor::DstColor},
    {0x0307, BlendFactor::OneMinusDstColor},
};

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(space);
    if (b == std::string_view::npos) return {};
    // A non-space character exists by now, so the second search cannot fail. For " ab " the first
    // is at 1 and the last at 2, giving a length of 2.
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

/// A finite number from <real>, <integer>, <string>, <true/> or <false/>; nullopt otherwise.
std::optional<double> numberOf(pugi::xml_node v) {
    const std::string_view tag = v.name();
    if (tag == "true") return 1.0;
    if (tag == "false") return 0.0;
    if (tag != "real" && tag != "integer" && tag != "string") return std::nullopt;
    std::string_view text = trim(v.child_value());
    // One leading plus sign is dropped, so "+5" reaches the parser as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::optional<double> value = realtext::parseDouble(text);
    // Rejecting NaN matters to the callers: it would pass both range checks on maxParticles and
    // reach the cast to int, which is undefined for NaN.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

/// Text from <string> (or <data>, when `allowData`); nullopt for other elements.
std::optional<std::string> textOf(pugi::xml_node v, bool allowData) {
    const std::string_view tag = v.name();
    if (tag == "string" || (allowData && tag == "data")) return std::string(v.child_value());
    return std::nullopt;
}

/// The last path component; empty for "", "." and "..".
std::string bareFileName(std::string_view path) {
    // Both separators count, so "art\fx/spark.png" becomes "spark.png". A path that ends in a
    // separator gives an empty name.
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    path = trim(path);
    if (path == "." || path == "..") return {};
    return std::string(path);
}

void appendName(std::string& list, std::string_view key) {
    if (!list.empty()) list += ", ";
    list += key;
}

}  // namespace

// A negative rate means that none was given, and one is derived to keep the emitter full: 100
// particles living 2 seconds give 50 per second. An explicit 0 is returned as 0. The test on
// lifespan avoids dividing by zero.
float ParticleDefinition::effectiveEmissionRate() const {
    if (emissionRate >= 0) return emissionRate;
    const auto count = static_cast<float>(maxParticles);
    return lifespan > 0 ? count / lifespan : count;
}

std::optional<BlendFactor> blendFactorFromGl(long glEnum) {
    for (const GlBlend& b : kGlBlendFactors)
        if (b.gl == glEnum) return b.factor;
    return std::nullopt;
}

std::optional<ParticleDefinition> loadParticleDefinition(const std::string& file) {
    // Tested apart from the read, so the log can tell an absent file from an unreadable or
    // oversized one.
    if (!FileUtils::instance().exists(file)) {
        log("ParticleSystem: particle file '%s' not found", file.c_str());
        return std::nullopt;
    }
    auto data = FileUtils::instance().readData(file, static_cast<std::size_t>(kMaxFileBytes));
    if (!data) {
        log("ParticleSystem: particle file '%s' is unreadable or larger than %ju bytes", file.c_str(), kMaxFileBytes);
        return std::nullopt;
    }
    // The view borrows `data`, which lives until the call returns; the definition keeps its own
    // copies of the strings.
    return parseParticleDefinition({reinterpret_cast<const char*>(data->data()), data->size()}, file);
}

// `name` serves only the log messages. The element handles gathered below point into `doc`, so
// they must not leave this function.
std::optional<ParticleDefinition> parseParticleDefinition(std::string_view xml, const std::string& name) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        log("ParticleSystem: particle file '%s' is not well-formed XML (%s at byte %lld)", name.c_str(),
            parsed.description(), static_cast<long long>(parsed.offset));
        return std::nullopt;
    }
    // In pugixml a child of a null node is again null, so the chain needs no check in between. A
    // file without the plist wrapper is accepted through the fallback.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        log("ParticleSystem: particle file '%s' holds no property-list dictionary", name.c_str());
        return std::nullopt;
    }

    // Key -> value element; a later duplicate wins, a key without a value counts as missing.
    std::unordered_map<std::string, pugi::xml_node> values;
    // Only direct children of the dictionary are paired; keys inside a nested dictionary are not
    // seen.
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || std::string_view(n.name()) != "key") continue;
        pugi::xml_node v = n.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        // `n` is not advanced here, so the next key is still visited. In key a, key b, real 1, a
        // is dropped and b gets 1.
        if (!v || std::string_view(v.name()) == "key") continue;
        values[std::string(trim(n.child_value()))] = v;
        // Continues after the value, so it is not looked at again.
        n = v;
    }
    auto find = [&](const char* key) -> pugi::xml_node {
        auto it = values.find(key);
        return it == values.end() ? pugi::xml_node() : it->second;
    };

    ParticleDefinition def;
    std::string missing, unusable;

    // The emitter mode first: it decides which keys a complete file has.
    if (pugi::xml_node v = find("emitterType")) {
        const auto n = numberOf(v);
        // Exactly 0 or 1 is accepted; 0.5 is listed as unusable and the default mode stays.
        if (n && (*n == 0 || *n == 1)) def.mode = *n == 0 ? EmitterMode::Gravity : EmitterMode::Radius;
        else appendName(unusable, "emitterType");
    } else {
        appendName(missing, "emitterType");
    }

    if (pugi::xml_node v = find("maxParticles")) {
        const auto n = numberOf(v);
        if (!n) {
            appendName(unusable, "maxParticles");
        } else if (*n < 0) {
            log("ParticleSystem: particle file '%s': maxParticles %g is negative, using %d", name.c_str(), *n,
                def.maxParticles);
        } else if (*n > ParticleDefinition::kMaxParticles) {
            log("ParticleSystem: particle file '%s': maxParticles %g capped at %d", name.c_str(), *n,
                ParticleDefinition::kMaxParticles);
            def.maxParticles = ParticleDefinition::kMaxParticles;
        } else {
            // The branches above leave 0 to kMaxParticles, so the cast fits. It drops the
            // fraction: 12.9 becomes 12.
            def.maxParticles = static_cast<int>(*n);
        }
    } else {
        appendName(missing, "maxParticles");
    }

    for (const NumberKey& k : kNumberKeys) {
        pugi::xml_node v = find(k.key);
        if (!v) {
            // Relies on def.mode being settled above. With an unusable emitterType, the default
            // mode decides what is reported.
            const bool needed = k.need == Need::Always || (k.need == Need::Gravity && def.mode == EmitterMode::Gravity) ||
                                (k.need == Need::Radius && def.mode == EmitterMode::Radius);
            if (needed) appendName(missing, k.key);
            continue;
        }
        const auto n = numberOf(v);
        // The limit itself is still accepted, with either sign.
        if (!n || std::fabs(*n) > kMaxMagnitude) {
            appendName(unusable, k.key);
            continue;
        }
        k.field(def) = static_cast<float>(*n);
    }

    struct BlendKey {
        const char* key;
        // src and dst are direct members of BlendFunc, so a pointer to member is enough here.
        BlendFactor BlendFunc::* factor;
    };
    for (const BlendKey& k : {BlendKey{"blendFuncSource", &BlendFunc::src}, BlendKey{"blendFuncDestination", &BlendFunc::dst}}) {
        pugi::xml_node v = find(k.key);
        // Absent blend keys keep the default without being reported.
        if (!v) continue;
        const auto n = numberOf(v);
        // The magnitude test comes first so that lround gets a value that fits a long. "770" is
        // whole and equals 0x0302, so it selects SrcAlpha; 1.5 is unusable.
        const bool whole = n && std::fabs(*n) < 1e6 && *n == std::round(*n);
        const auto factor = whole ? blendFactorFromGl(std::lround(*n)) : std::nullopt;
        if (factor) def.blend.*k.factor = *factor;
        else appendName(unusable, k.key);
    }

    if (pugi::xml_node v = find("textureFileName")) {
        // A string that reduces to an empty name is stored as empty, not reported; a data element
        // is reported.
        if (auto text = textOf(v, false)) def.textureFileName = bareFileName(*text);
        else appendName(unusable, "textureFileName");
    }
    if (pugi::xml_node v = find("textureImageData")) {
        // The text is kept as it stands in the file, without decoding or checking it here. It is
        // moved because it can be large.
        if (auto text = textOf(v, true)) def.textureImageData = std::move(*text);
        else appendName(unusable, "textureImageData");
    }

    if (!missing.empty())
        log("ParticleSystem: particle file '%s' lacks keys (defaults used): %s", name.c_str(), missing.c_str());
    if (!unusable.empty())
        log("ParticleSystem: particle file '%s' has unusable values (defaults used): %s", name.c_str(), unusable.c_str());
    return def;
}

}  // namespace engine
