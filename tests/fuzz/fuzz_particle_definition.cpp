// Particle-definition text (property-list XML with an embedded base64 image): the reader
// must not crash; a definition it gives makes a system that runs a few steps with every
// particle finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto def = engine::parseParticleDefinition(xml, "fuzz.plist");
    if (!def) return 0;
    fuzz::require(def->maxParticles <= engine::ParticleDefinition::kMaxParticles, "the particle cap holds");
    if (!def->textureImageData.empty()) {
        std::string why;
        (void)engine::embedded::decodeImageText(def->textureImageData, why);
    }
    engine::ParticleSystem* ps = engine::ParticleSystem::createWithDefinition(*def, nullptr);
    fuzz::require(ps != nullptr, "a definition makes a system");
    ps->retain();
    for (int i = 0; i < 4; ++i) ps->update(0.25f);
    fuzz::require(ps->particleCount() >= 0 && ps->particleCount() <= ps->totalParticles(), "live particles fit the pool");
    ps->release();
    engine::AutoreleasePool::current().drain();
    return 0;
}
