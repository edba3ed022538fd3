#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
/// Embedded images larger than this on a side are refused before their pixels are decoded.
constexpr std::uint32_t kMaxEmbeddedSide = 2048;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Clamping first keeps the cast within 0..255, and the added half rounds to nearest: 0.5 gives
// 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }
/// A uniform float in [-1, 1) from the system's own generator (SplitMix64).
float nextMinusOneToOne(std::uint64_t& state) {
    // The state itself just advances by a fixed step; the mixing works on a copy.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly. Zero maps to -1, 2^23 to 0, and the largest value to
    // just under 1.
    return static_cast<float>(z >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// A base of 90 with variance 10 gives 80 to 100. A number is drawn even when the variance is zero,
// so changing a variance does not shift the later draws of a seeded run.
float spread(std::uint64_t& rng, float base, float variance) { return base + variance * nextMinusOneToOne(rng); }

ParticleColor spreadColor(std::uint64_t& rng, const ParticleColor& base, const ParticleColor& variance) {
    // Channels drawn in a fixed order, so seeded runs repeat.
    const float r = clamp01(spread(rng, base.r, variance.r));
    const float g = clamp01(spread(rng, base.g, variance.g));
    const float b = clamp01(spread(rng, base.b, variance.b));
    const float a = clamp01(spread(rng, base.a, variance.a));
    return {r, g, b, a};
}

std::uint32_t readBigEndian32(const unsigned char* p) {
    // Each byte is widened before its shift, because a plain byte would be promoted to signed int
    // and could be shifted into the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

/// The texture of an embedded image, or null with a log line naming the definition file.
Texture2D* embeddedTexture(const ParticleDefinition& def, const std::string& plist) {
    std::string why;
    auto png = embedded::decodeImageText(def.textureImageData, why);
    if (!png) {
        log("ParticleSystem: particle file '%s': %s", plist.c_str(), why.c_str());
        return nullptr;
    }
    // Width and height sit at bytes 16..23 of the header chunk.
    if (png->size() >= 24 && (readBigEndian32(png->data() + 16) > kMaxEmbeddedSide ||
                              readBigEndian32(png->data() + 20) > kMaxEmbeddedSide)) {
        // Data too short to hold both sizes skips this test and goes on to createWithPngData,
        // whose null result is logged below.
        log("ParticleSystem: particle file '%s': embedded image is larger than %ux%u", plist.c_str(), kMaxEmbeddedSide,
            kMaxEmbeddedSide);
        return nullptr;
    }
    // Without a file name the texture is named after its definition file, so unnamed images from
    // different files do not share a name.
    const std::string name = def.textureFileName.empty() ? plist + "#textureImageData" : def.textureFileName;
    Texture2D* t = Texture2D::createWithPngData(*png, name, TextureCache::instance().loadPixels());
    if (!t) log("ParticleSystem: particle file '%s': embedded image is not a readable PNG", plist.c_str());
    return t;
}

/// The texture a definition names: the image file when the resources have it, else the
/// embedded image. Null, with a log line naming the definition file, when neither works.
Texture2D* definitionTexture(const ParticleDefinition& def, const std::string& plist) {
    TextureCache& cache = TextureCache::instance();
    const std::string& file = def.textureFileName;
    // The cache is asked first, so a texture already held under this name serves even when no such
    // file exists.
    if (!file.empty() && (cache.textureForKey(file) || FileUtils::instance().exists(file))) {
        // A file that exists but does not load falls through to the embedded image.
        if (Texture2D* t = cache.addImage(file)) return t;
    }
    if (!def.textureImageData.empty()) return embeddedTexture(def, plist);
    if (file.empty()) log("ParticleSystem: particle file '%s' names no texture", plist.c_str());
    else log("ParticleSystem: particle file '%s': texture '%s' not found", plist.c_str(), file.c_str());
    return nullptr;
}

/// A 32 x 32 soft white disc (premultiplied), made once and kept for the process.
Texture2D* snowFlakeTexture() {
    static Texture2D* flake = [] {
        constexpr int side = 32;
        std::vector<std::uint8_t> rgba(side * side * 4);
        // The centre is 15.5, between the two middle pixels, which makes the disc symmetric.
        const float c = (side - 1) / 2.0f;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (side / 2.0f);
                // Distances are in units of the 16-pixel radius. A corner pixel lies at about
                // 1.37, so the clamp stops pow from getting a negative base and returning NaN; the
                // middle pixels reach 238 of 255.
                const float a = std::pow(clamp01(1.0f - d), 1.5f);
                const std::uint8_t v = toByte(a);
                const std::size_t i = static_cast<std::size_t>(y * side + x) * 4;
                // Premultiplied white has colour equal to alpha, so one value fills all four
                // channels.
                rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = v;
            }
        }
        Texture2D* t = Texture2D::createWithPixels(side, side, std::move(rgba), "<snow flake>");
        t->retain();  // held for the rest of the process
        return t;
    }();
    return flake;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    auto def = loadParticleDefinition(plistFile);
    if (!def) return false;
    // A missing texture is no failure: the system is set up and updates, while draw returns early.
    initWithDefinition(*def, definitionTexture(*def, plistFile), plistFile);
    return true;
}

void ParticleSystem::initStandIn(const std::string& plistFile) {
    ParticleDefinition none;
    none.maxParticles = 0;
    none.duration = 0;
    initWithDefinition(none, nullptr, plistFile);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithFile(plistFile)) {
        // A failed object is never handed to autoreleased, so its reference is dropped here.
        ps->release();
        return nullptr;
    }
    return autoreleased(ps);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& def, Texture2D* texture) {
    auto* ps = new ParticleSystem();
    ps->initWithDefinition(def, texture, {});
    return autoreleased(ps);
}

ParticleDefinition ParticleSystem::snowDefinition() {
    Size win = Director::instance().winSize();
    // The fallback size stands in while the director reports no usable window.
    if (win.width <= 0 || win.height <= 0) win = {768, 1024};
    ParticleDefinition d;
    d.maxParticles = 250;
    d.duration = -1;
    // Ten per second living about 22 seconds keeps some 220 flakes alive, below the limit of 250.
    d.emissionRate = 10;
    d.angle = -90;
    d.angleVariance = 8;
    d.speed = 40;
    d.speedVariance = 12;
    d.gravity = {0, -4};
    d.radialAccelVariance = 2;
    d.tangentialAccelVariance = 4;  // a little sideways drift
    d.lifespan = 22;
    d.lifespanVariance = 6;
    d.startSize = 12;
    d.startSizeVariance = 6;
    d.finishSize = -1;
    d.startColor = {1, 1, 1, 1};
    d.startColorVariance = {0, 0, 0, 0.2f};
    d.finishColor = {1, 1, 1, 0.2f};
    // Half the width to either side of the emitter covers the full width, given that createSnow
    // centres it.
    d.sourceVariance = {win.width / 2, 0};
    d.blend = BlendFunc::premultiplied();
    return d;
}

ParticleSystem* ParticleSystem::createSnow() {
    const ParticleDefinition d = snowDefinition();
    const Size win = Director::instance().winSize();
    TextureCache& cache = TextureCache::instance();
    Texture2D* texture = nullptr;
    if (cache.textureForKey(kSnowTextureFile) || FileUtils::instance().exists(kSnowTextureFile))
        texture = cache.addImage(kSnowTextureFile);
    if (!texture) texture = snowFlakeTexture();
    ParticleSystem* ps = createWithDefinition(d, texture);
    // Ten units above the top edge hides births: the largest flake is 12 + 6 = 18 across, so it
    // reaches 9 below its centre.
    ps->setPosition((win.width > 0 ? win.width : 768) / 2, (win.height > 0 ? win.height : 1024) + 10);
    return ps;
}

void ParticleSystem::initWithDefinition(const ParticleDefinition& def, Texture2D* texture, std::string plistFile) {
    Node::init();
    def_ = def;
    // This clears the system's own copy; the caller's definition keeps its text.
    def_.textureImageData.clear();  // decoded already; the text is not kept
    def_.textureImageData.shrink_to_fit();
    plistFile_ = std::move(plistFile);
    texture_ = texture;
    // One draw from the engine's source seeds the system's own generator: a seeded run
    // repeats exactly, and particles do not pay for the strong source many times each.
    const std::uint64_t high = random::next32();
    rng_ = (high << 32) | random::next32();
    // The clamp comes before the cast, since a negative count would turn into a huge size.
    pool_.resize(static_cast<std::size_t>(std::clamp(def_.maxParticles, 0, kMaxTotalParticles)));
    // Must precede resetSystem, which primes the emission counter from rate_.
    setEmissionRate(def_.effectiveEmissionRate());
    resetSystem();
    scheduleUpdate();
    updateScheduled_ = true;
}

void ParticleSystem::setTotalParticles(int count) {
    if (count < 0 || count > kMaxTotalParticles) {
        const int capped = std::clamp(count, 0, kMaxTotalParticles);
        log("ParticleSystem: total particles %d for '%s' limited to %d", count, plistFile_.c_str(), capped);
        count = capped;
    }
    const auto n = static_cast<std::size_t>(count);
    // Taken before the resize, after which the old size is gone.
    const bool shrinking = n < pool_.size();
    pool_.resize(n);
    if (shrinking) pool_.shrink_to_fit();
    // Shrinking drops the live particles in the highest slots, whatever their age. The emission
    // rate is left as it was.
    count_ = std::min(count_, count);
    def_.maxParticles = count;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    // NaN, infinity, zero and negative values all become 0, which update treats as no emission and
    // never divides by. The result is written back to def_, replacing a negative "derive it" value
    // with the real rate.
    rate_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0.0f;
    def_.emissionRate = rate_;
}

void ParticleSystem::setTexture(Texture2D* texture) { texture_ = texture; }

void ParticleSystem::stopSystem() {
    // Live particles are left to finish their lives; just emission ends.
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    // Drops all live particles at once; their slots stay allocated for reuse.
    count_ = 0;
    // The first particle leaves at the first update rather than one interval later.
    emitCounter_ = rate_ > 0 ? 1.0 / rate_ : 0.0;
}

// Needs a free slot, so the caller must check count_ against the pool first. The order of the
// random draws is part of the result: reordering them changes what a given seed produces.
void ParticleSystem::emitOne() {
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    const ParticleDefinition& d = def_;
    p.timeToLive = std::max(0.0f, spread(rng_, d.lifespan, d.lifespanVariance));
    // A zero lifetime divides by 1 instead, keeping the rates below finite.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    // Braces evaluate left to right, so x is drawn before y.
    p.origin = {d.sourceVariance.x * nextMinusOneToOne(rng_), d.sourceVariance.y * nextMinusOneToOne(rng_)};
    p.pos = p.origin;

    const ParticleColor start = spreadColor(rng_, d.startColor, d.startColorVariance);
    const ParticleColor end = spreadColor(rng_, d.finishColor, d.finishColorVariance);
    p.color = start;
    // Change per second, so that the end colour is reached at death: alpha going from 1 to 0.2
    // over 4 seconds gives -0.2.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};

    p.size = std::max(0.0f, spread(rng_, d.startSize, d.startSizeVariance));
    // With a negative finish size no number is drawn and the size stays constant.
    p.deltaSize = d.finishSize < 0 ? 0.0f : (std::max(0.0f, spread(rng_, d.finishSize, d.finishSizeVariance)) - p.size) / life;

    p.rotation = spread(rng_, d.rotationStart, d.rotationStartVariance);
    p.deltaRotation = (spread(rng_, d.rotationEnd, d.rotationEndVariance) - p.rotation) / life;

    const float angle = spread(rng_, d.angle, d.angleVariance) * kDegToRad;
    if (d.mode == EmitterMode::Gravity) {
        const float speed = spread(rng_, d.speed, d.speedVariance);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = spread(rng_, d.radialAccel, d.radialAccelVariance);
        p.tangentialAccel = spread(rng_, d.tangentialAccel, d.tangentialAccelVariance);
    } else {
        p.radius = spread(rng_, d.startRadius, d.startRadiusVariance);
        p.deltaRadius = (spread(rng_, d.endRadius, d.endRadiusVariance) - p.radius) / life;
        p.angle = angle;
        // The stored rate is in radians per second, since update adds it directly to the angle in
        // radians.
        p.degreesPerSecond = spread(rng_, d.rotatePerSecond, d.rotatePerSecondVariance) * kDegToRad;
        p.pos = p.origin + Vec2(std::cos(angle) * p.radius, std::sin(angle) * p.radius);
    }
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const int total = totalParticles();
    if (active_ && rate_ > 0) {
        const double interval = 1.0 / rate_;
        emitCounter_ += dt;
        // At 10 per second the interval is 0.1. The first update starts with 0.1 banked, so a step
        // of 0.25 makes 0.35: three particles leave and 0.05 carries over, which keeps the average
        // rate independent of the frame rate.
        while (count_ < total && emitCounter_ >= interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        // A full pool does not bank emissions for a burst later.
        if (count_ >= total) emitCounter_ = std::min(emitCounter_, interval);
    }
    elapsed_ += dt;
    // Checked after emission, so even a duration of 0 lets particles out in the first update.
    if (active_ && def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();

    const bool gravityMode = def_.mode == EmitterMode::Gravity;
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = pool_[static_cast<std::size_t>(--count_)];  // the last live particle takes this slot
            // i does not advance, because the particle just moved into this slot has not been aged
            // yet.
            continue;
        }
        if (gravityMode) {
            Vec2 radial;
            const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly on the emitter has no outward direction, and the test avoids
            // dividing by zero.
            if (len > 0) radial = p.pos * (1.0f / len);
            // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = def_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            // Velocity changes before position, so this step already moves with the new velocity.
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Computed afresh from angle and radius each time, so no position error builds up over
            // the orbit.
            p.pos = p.origin + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        // Colours may drift slightly outside 0..1 here; toByte clamps them when drawing.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (autoRemove_ && !active_ && count_ == 0 && parent()) {
        // The parent may hold the last reference: keep this node alive until the end of
        // the frame, when the pool drains, so the scheduler's call into it returns safely.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(DrawList& list, PackedColor shown) {
    if (!texture_ || count_ == 0) return;
    const AffineTransform& m = nodeToWorldTransform();
    const float tint[4] = {shown.red() / 255.0f, shown.green() / 255.0f, shown.blue() / 255.0f, shown.opacity() / 255.0f};
    // A texture that stores every pixel leaves nothing to clip: the quads are made in place in
    // the list (reused from frame to frame, each written once) instead of copied through the
    // general clip.
    const Texture2D* texture = texture_.get();
    const bool whole = texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0 ||
                       texture->storedRect() == PixelRect{0, 0, texture->pixelsWide(), texture->pixelsHigh()};
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<std::size_t>(i)];
        const float half = p.size * 0.5f;
        // Half-axes of the square in the system's space (rotation clockwise), then in the world.
        Vec2 ax(half, 0), ay(0, half);
        if (p.rotation != 0) {
            const float rad = -p.rotation * kDegToRad;
            const float c = std::cos(rad), s = std::sin(rad);
            ax = {c * half, s * half};
            ay = {-s * half, c * half};
        }
        const Vec2 centre = m.apply(p.pos);
        const Vec2 wx(m.a * ax.x + m.c * ax.y, m.b * ax.x + m.d * ax.y);
        const Vec2 wy(m.a * ay.x + m.c * ay.y, m.b * ay.x + m.d * ay.y);
        const Vec2 corners[4] = {centre - wx - wy, centre + wx - wy, centre - wx + wy, centre + wx + wy};
        // Packed first and written whole (a colour made a byte at a time and then copied is
        // read back before its bytes have landed).
        const Color3B rgb{toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]), toByte(p.color.b * tint[2])};
        const Color4B color = PackedColor::of(toByte(p.color.a * tint[3]), rgb).unpacked();
        if (whole)
            list.emplace(corners, kUv, texture, color, def_.blend);
        else
            appendClippedToStoredPixels(list, DrawQuad(corners, kUv, texture, color, def_.blend));
    }
}

void ParticleSystem::onEnter() {
    // A system that was cleaned up (removed with cleanup) and added again resumes updating.
    if (!updateScheduled_) {
        scheduleUpdate();
        updateScheduled_ = true;
    }
    Node::onEnter();
}

void ParticleSystem::cleanup() {
    Node::cleanup();
    // Clearing the flag lets the next onEnter schedule updates again.
    updateScheduled_ = false;
}

}  // namespace engine
