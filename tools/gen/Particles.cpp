/*
 * Builds the fixed list of particle emitters and turns a definition into property-list text.
 * makeDefs writes the endless sprays, puffs and steam and the spa's reward field by field, and
 * takes the wardrobe's sparkles from sparkleBurst and sparkleSwirl, the second being a burst
 * switched to the radius emitter. particleDefs runs makeDefs once and hands out the same vector
 * from then on. plistText formats one definition through key and colour; saving the text under the
 * definition's file name is left to the caller.
 */
#include "Particles.h"

#include <cstdio>

namespace gen {

namespace {

constexpr Rgba kWater{0.78, 0.9, 1.0, 0.9};
constexpr Rgba kGold{1.0, 0.85, 0.3, 1.0};
constexpr Rgba kPink{1.0, 0.6, 0.75, 1.0};
constexpr Rgba kSkyWhite{0.8, 0.92, 1.0, 1.0};

// The definition keeps these pointers without copying the text, so pass string literals or storage
// that lasts as long as the list. Fields not set here or by the caller keep ParticleDef's
// defaults: endless, gravity emitter, normal blending.
ParticleDef named(const char* file, const char* scene, const char* role, const char* texture) {
    ParticleDef d;
    d.file = file;
    d.scene = scene;
    d.role = role;
    d.texture = texture;
    return d;
}

// One short burst of sparkles: the wardrobe scenes add one per item put on and forget it, so
// each ends by itself (a short duration, particles gone within about a second).
ParticleDef sparkleBurst(const char* file, const char* role, Rgba colour, double spreadX, double spreadY,
                         double count, double size) {
    ParticleDef d = named(file, "dress-up, make-up", role, "particle_star.png");
    d.maxParticles = count;
    d.duration = 0.35;
    // Emits exactly count particles in the burst: 36 / 0.35 is about 102.9 a second, times 0.35 s
    // gives 36. The shortest life (0.8 - 0.25 = 0.55 s) outlasts the emission, so all of them are
    // alive together and maxParticles has to be the full count.
    d.emissionRate = count / 0.35;
    d.angle = 90;
    // 180 either way covers the full circle, so the base angle of 90 does not matter.
    d.angleVariance = 180;
    d.speed = 70;
    d.speedVariance = 40;
    d.life = 0.8;
    // The longest life is 1.05 s, so the last particle is gone at most 1.4 s after the start.
    d.lifeVariance = 0.25;
    d.startSize = size;
    d.startSizeVariance = size * 0.4;
    d.finishSize = size * 0.2;
    d.startColor = colour;
    d.startColorVariance = {0.08, 0.08, 0.15, 0};
    // Same colour with alpha 0, so a sparkle fades out without turning to another hue.
    d.finishColor = {colour.r, colour.g, colour.b, 0};
    d.rotationStartVariance = 180;
    d.rotationEnd = 90;
    d.rotationEndVariance = 180;
    d.sourceVarianceX = spreadX;
    d.sourceVarianceY = spreadY;
    d.gravityY = -40;
    d.blendDestination = 1;  // additive glow
    return d;
}

// Sparkles swirling round a small feature (an ear, an eye).
ParticleDef sparkleSwirl(const char* file, const char* role, Rgba colour, double radius, double count) {
    // Spread 0 puts every particle's centre of rotation on the feature itself. The burst's speed
    // and gravity stay in the definition and are still written out; the radius fields below
    // describe this motion.
    ParticleDef d = sparkleBurst(file, role, colour, 0, 0, count, 18);
    d.emitterType = 1;
    d.maxRadius = radius;
    d.maxRadiusVariance = radius * 0.3;
    d.minRadius = radius * 0.2;
    // Over the mean life of 0.8 s this is 192 degrees, a little more than half a turn.
    d.rotatePerSecond = 240;
    d.rotatePerSecondVariance = 60;
    d.angleVariance = 180;
    return d;
}

// Each block starts from a fresh definition, so no setting carries over to the next one. The order
// of the push_back calls is the order of the list.
std::vector<ParticleDef> makeDefs() {
    std::vector<ParticleDef> v;
    {
        ParticleDef d = named("shower_view1_particle.plist", "title, spa",
                              "endless spray of drops under the title's shower head", "particle_drop.png");
        d.maxParticles = 110;
        d.duration = -1;
        // Keep rate times life below maxParticles for an even spray: here 80 * 1.2 = 96 drops are
        // alive on average, against a cap of 110.
        d.emissionRate = 80;
        d.angle = 270;
        d.angleVariance = 7;
        d.speed = 170;
        d.speedVariance = 40;
        d.life = 1.2;
        d.lifeVariance = 0.25;
        d.startSize = 14;
        d.startSizeVariance = 4;
        d.finishSize = 10;
        d.finishSizeVariance = 3;
        d.startColor = kWater;
        d.startColorVariance = {0.05, 0.05, 0, 0.1};
        d.finishColor = {0.7, 0.85, 1.0, 0.0};
        // Wide and flat, so the drops start along a line and not from a point.
        d.sourceVarianceX = 60;
        d.sourceVarianceY = 3;
        d.gravityY = -320;
        v.push_back(d);
    }
    {
        // Warm air puffs that follow the salon dryer's nozzle.
        ParticleDef d = named("dryer_smoke.plist", "salon", "endless plume of warm air puffs at the dryer's nozzle",
                              "particle_puff.png");
        d.maxParticles = 40;
        // Even at the longest life, 30 * 1.2 = 36 puffs stay within the cap of 40.
        d.emissionRate = 30;
        d.angle = 90;
        d.angleVariance = 25;
        d.speed = 90;
        d.speedVariance = 30;
        d.life = 0.9;
        d.lifeVariance = 0.3;
        d.startSize = 36;
        d.startSizeVariance = 10;
        // The puff grows from 36 to 90 while its alpha falls from 0.45 to 0, which makes it look
        // like air spreading out.
        d.finishSize = 90;
        d.finishSizeVariance = 20;
        d.startColor = {1.0, 0.97, 0.92, 0.45};
        d.finishColor = {1.0, 1.0, 1.0, 0.0};
        d.sourceVarianceX = 12;
        d.sourceVarianceY = 12;
        v.push_back(d);
    }
    {
        ParticleDef d = named("hair_oil_part.plist", "salon", "endless golden oil drops sprayed where the oil touches",
                              "particle_drop.png");
        d.maxParticles = 60;
        // At most 50 * 0.9 = 45 drops are alive, under the cap of 60.
        d.emissionRate = 50;
        d.angle = 270;
        d.angleVariance = 50;
        d.speed = 90;
        d.speedVariance = 30;
        d.life = 0.7;
        d.lifeVariance = 0.2;
        d.startSize = 16;
        d.startSizeVariance = 5;
        d.finishSize = 8;
        d.startColor = {1.0, 0.82, 0.3, 0.95};
        d.startColorVariance = {0.05, 0.08, 0.1, 0};
        d.finishColor = {1.0, 0.9, 0.5, 0.0};
        d.sourceVarianceX = 14;
        d.sourceVarianceY = 8;
        d.gravityY = -220;
        v.push_back(d);
    }
    // Steam rising from the four spa pots, each tinted like its pot.
    const Rgba steamTints[4] = {{0.95, 0.9, 1.0, 0.55}, {0.9, 0.96, 1.0, 0.55}, {1.0, 0.92, 0.9, 0.55},
                                {0.9, 1.0, 0.95, 0.55}};
    // Entry i goes with steamTints[i], so both arrays must keep the same order. The spelling is
    // part of the file names and has to stay.
    static const char* const steamFiles[4] = {"steamParicle1.plist", "steamParicle2.plist", "steamParicle3.plist",
                                              "steamParicle4.plist"};
    for (int i = 0; i < 4; ++i) {
        ParticleDef d = named(steamFiles[i], "spa", "endless soft steam rising above a dragged steam pot",
                              "particle_puff.png");
        d.maxParticles = 40;
        // 22 * 1.6 is about 35 puffs alive on average, under the cap of 40.
        d.emissionRate = 22;
        d.angle = 90;
        d.angleVariance = 12;
        d.speed = 70;
        d.speedVariance = 20;
        d.life = 1.6;
        d.lifeVariance = 0.4;
        d.startSize = 30;
        d.startSizeVariance = 8;
        d.finishSize = 80;
        d.finishSizeVariance = 20;
        d.startColor = steamTints[i];
        // All four fade to clear white, so the tint shows mainly near the pot.
        d.finishColor = {1.0, 1.0, 1.0, 0.0};
        d.rotationStartVariance = 180;
        d.rotationEndVariance = 180;
        d.sourceVarianceX = 30;
        d.sourceVarianceY = 6;
        // Positive is upwards, so the steam gathers speed as it rises, unlike the drops above.
        d.gravityY = 20;
        v.push_back(d);
    }
    {
        // The spa's reward: a burst of colourful stars from the middle of the screen, falling
        // over the cream tool panel. Normal blending and the outlined star texture keep them
        // saturated there (added light would wash them out to white): red stays full, green
        // and blue spread between the palette's sunny (1, 0.8, 0.2), coral (1, 0.36, 0.2),
        // blush pink (1, 0.8, 0.8) and a lilac pink (1, 0.36, 0.8); the texture's grey rim
        // gives each star a darker edge of its own colour.
        ParticleDef d = named("PressView_Finish1Par.plist", "spa", "reward burst of colourful stars (about 2 s, ends by itself)",
                              "particle_star_edged.png");
        d.maxParticles = 90;
        d.duration = 0.4;
        // 225 * 0.4 s = 90, the whole of maxParticles. No star dies during the emission, as the
        // shortest life is 1 s; the last one is gone by 0.4 + 1.8 = 2.2 s.
        d.emissionRate = 225;
        d.angle = 90;
        d.angleVariance = 180;
        d.speed = 330;
        d.speedVariance = 120;
        d.life = 1.4;
        d.lifeVariance = 0.4;
        d.startSize = 40;
        d.startSizeVariance = 16;
        d.finishSize = 16;
        d.startColor = {0.97, 0.58, 0.5, 1.0};
        // Gives red 0.94 to 1, green 0.36 to 0.8 and blue 0.2 to 0.8. Alpha has no variance, so
        // each star starts fully solid.
        d.startColorVariance = {0.03, 0.22, 0.3, 0};
        d.finishColor = {0.97, 0.58, 0.5, 0.0};
        d.finishColorVariance = d.startColorVariance;
        d.rotationStartVariance = 180;
        d.rotationEnd = 180;
        d.rotationEndVariance = 180;
        d.sourceVarianceX = 20;
        d.sourceVarianceY = 20;
        d.gravityY = -260;
        v.push_back(d);
    }
    // The numbers are the spread to either side in x and y, the count and the size: 36 stars of 26
    // px over an area 140 by 60.
    v.push_back(sparkleBurst("hair.plist", "sparkle over a hair style or hair band put on", kGold, 70, 30, 36, 26));
    // Here the numbers are radius and count. Go by the role text and not the file name: lips.plist
    // serves the earrings and ring.plist the eyes.
    v.push_back(sparkleSwirl("lips.plist", "sparkle swirling round an earring (one per ear)", kPink, 26, 18));
    v.push_back(sparkleSwirl("ring.plist", "twinkle round an eye given a colour (one per eye)", kSkyWhite, 22, 16));
    v.push_back(sparkleBurst("eyeShadow.plist", "pink sparkle across both cheeks when blush is put on", kPink, 100, 18, 30, 20));
    v.push_back(sparkleBurst("Glodstar.plist", "gold stars for a necklace, dress or shoes put on", kGold, 80, 50, 44, 30));
    return v;
}

// Writes every number as a real with six significant digits, whole ones included: 110 gives "110"
// and 36 / 0.35 gives "102.857".
void key(std::string& s, const char* name, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    s += "\t<key>";
    s += name;
    s += "</key>\n\t<real>";
    s += buf;
    s += "</real>\n";
}

// Joins prefix and channel into the key name, as in startColorVarianceRed.
void colour(std::string& s, const char* prefix, const Rgba& c) {
    const std::string p(prefix);
    key(s, (p + "Red").c_str(), c.r);
    key(s, (p + "Green").c_str(), c.g);
    key(s, (p + "Blue").c_str(), c.b);
    key(s, (p + "Alpha").c_str(), c.a);
}

}  // namespace

const std::vector<ParticleDef>& particleDefs() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<ParticleDef> defs = makeDefs();
    return defs;
}

std::string plistText(const ParticleDef& d) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    key(s, "maxParticles", d.maxParticles);
    key(s, "duration", d.duration);
    if (d.emissionRate > 0) key(s, "emissionRate", d.emissionRate);
    key(s, "angle", d.angle);
    key(s, "angleVariance", d.angleVariance);
    key(s, "speed", d.speed);
    key(s, "speedVariance", d.speedVariance);
    // The key strings belong to the loader and often differ from the field names, so renaming a
    // field must not change them.
    key(s, "particleLifespan", d.life);
    key(s, "particleLifespanVariance", d.lifeVariance);
    key(s, "startParticleSize", d.startSize);
    key(s, "startParticleSizeVariance", d.startSizeVariance);
    key(s, "finishParticleSize", d.finishSize);
    key(s, "finishParticleSizeVariance", d.finishSizeVariance);
    colour(s, "startColor", d.startColor);
    colour(s, "startColorVariance", d.startColorVariance);
    colour(s, "finishColor", d.finishColor);
    colour(s, "finishColorVariance", d.finishColorVariance);
    key(s, "rotationStart", d.rotationStart);
    key(s, "rotationStartVariance", d.rotationStartVariance);
    key(s, "rotationEnd", d.rotationEnd);
    key(s, "rotationEndVariance", d.rotationEndVariance);
    key(s, "sourcePositionVariancex", d.sourceVarianceX);
    key(s, "sourcePositionVariancey", d.sourceVarianceY);
    key(s, "emitterType", d.emitterType);
    key(s, "gravityx", d.gravityX);
    key(s, "gravityy", d.gravityY);
    key(s, "radialAcceleration", d.radialAccel);
    key(s, "radialAccelVariance", d.radialAccelVariance);
    key(s, "tangentialAcceleration", d.tangentialAccel);
    key(s, "tangentialAccelVariance", d.tangentialAccelVariance);
    key(s, "maxRadius", d.maxRadius);
    key(s, "maxRadiusVariance", d.maxRadiusVariance);
    key(s, "minRadius", d.minRadius);
    key(s, "minRadiusVariance", d.minRadiusVariance);
    key(s, "rotatePerSecond", d.rotatePerSecond);
    key(s, "rotatePerSecondVariance", d.rotatePerSecondVariance);
    key(s, "blendFuncSource", d.blendSource);
    key(s, "blendFuncDestination", d.blendDestination);
    s += "\t<key>textureFileName</key>\n\t<string>";
    // Goes in unescaped, so a texture name must not contain XML's special characters such as & or
    // <.
    s += d.texture;
    s += "</string>\n</dict>\n</plist>\n";
    return s;
}

}  // namespace gen
