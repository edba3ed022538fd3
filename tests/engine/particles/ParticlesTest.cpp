/*
 * Feeds property-list text through the particle loader, runs the result in a scene under a stepped
 * clock, and checks the loaded definition, the particle counts and the quads drawn. A test
 * overrides a few keys of a quiet base definition, writes the text into the harness's resource
 * folder and loads it by name; it then adds the system to the scene, advances time and reads the
 * draw list. Expected numbers follow from that base, so changing it shifts results in many tests.
 * The director, resource root, log record and random seed are global, which is why tests clear the
 * log, restore the root or detach systems between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;
using Bytes = std::vector<unsigned char>;

// --- fixture data ----------------------------------------------------------------------

/// A complete definition with quiet numbers: no variance, long lives, one still particle
/// drawn 10 units wide from "dot.png". Tests override or drop single keys.
const std::map<std::string, std::string>& baseKeys() {
    // Built once, on the first call, and shared by every later call. Callers get a const
    // reference, so `plist` has to copy the map before it applies changes.
    static const std::map<std::string, std::string> keys = [] {
        std::map<std::string, std::string> k;
        auto real = [&](const char* key, double v) { k[key] = "<real>" + std::to_string(v) + "</real>"; };
        for (const char* key :
             {"angle", "angleVariance", "speed", "speedVariance", "particleLifespanVariance", "startParticleSizeVariance",
              "finishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
              "sourcePositionVariancex", "sourcePositionVariancey", "emitterType", "gravityx", "gravityy",
              "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
              "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond",
              "rotatePerSecondVariance"})
            real(key, 0);
        for (const char* part : {"Red", "Green", "Blue", "Alpha"}) {
            real((std::string("startColor") + part).c_str(), 1);
            real((std::string("finishColor") + part).c_str(), 1);
            real((std::string("startColorVariance") + part).c_str(), 0);
            real((std::string("finishColorVariance") + part).c_str(), 0);
        }
        // With 10 births a second and lives of 10 seconds, the pool of 100 fills only after about
        // ten seconds. In tests that leave these three keys alone and run for less, no particle
        // dies of age, so the count is simply the number of births up to the cap.
        real("maxParticles", 100);
        // A negative duration means that emission never ends, which the duration test relies on
        // for its endless system.
        real("duration", -1);
        real("emissionRate", 10);
        real("particleLifespan", 10);
        real("startParticleSize", 10);
        // The drawing test measures a 10-unit square to within 1e-3 after two frames, so this
        // value has to leave the size as it started instead of being a target to shrink towards.
        real("finishParticleSize", -1);
        k["blendFuncSource"] = "<integer>770</integer>";
        k["blendFuncDestination"] = "<integer>771</integer>";
        k["textureFileName"] = "<string>dot.png</string>";
        return k;
    }();
    return keys;
}

// Nine significant digits are enough to carry any float through text unchanged, and small values
// survive too: `num(0.001)` gives `<real>0.001</real>`. `std::to_string`, used for the base keys,
// stops at six decimals.
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<real>%.9g</real>", v);
    return buf;
}

/// Property-list text of the base keys with `changes` applied (an empty value drops the key).
std::string plist(const std::map<std::string, std::string>& changes = {}, bool withBase = true) {
    std::map<std::string, std::string> keys;
    // Without the base, the text holds just the keys in `changes`, which is how a test gets a
    // definition that lacks most of them.
    if (withBase) keys = baseKeys();
    for (const auto& [k, v] : changes) {
        if (v.empty()) keys.erase(k);
        else keys[k] = v;
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Values are pasted in as raw XML, with no escaping and no type check. That lets a case supply
    // `<dict/>`, `<true/>` or a nonsense number, but a caller must pass the whole element, tags
    // included.
    for (const auto& [k, v] : keys) out += "\t<key>" + k + "</key>\n\t" + v + "\n";
    return out + "</dict>\n</plist>\n";
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends and zero bytes exactly as given. The temporary stream is closed
    // at the end of this statement, so the file is complete before a load follows.
    std::ofstream(path, std::ios::binary) << text;
}

Bytes readBytes(const std::string& path) {
    auto data = FileUtils::instance().readData(path);
    // A failed read turns into an empty vector, so callers cannot tell it from an empty file.
    return data ? *data : Bytes();
}

std::string base64(const Bytes& in) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those past the end, and cuts them
        // into four 6-bit indices. For "Ma" the value is 0x4D6100, the indices are 19, 22 and 4,
        // and the absent third byte becomes '=', giving "TWE=".
        const unsigned v = (unsigned{in[i]} << 16) | (i + 1 < in.size() ? unsigned{in[i + 1]} << 8 : 0u) |
                           (i + 2 < in.size() ? unsigned{in[i + 2]} : 0u);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? alphabet[v & 63] : '=';
        // The first break comes after 19 whole groups, so a payload of 57 bytes or more has
        // whitespace inside its text. The decoder must skip it for the embedded-image cases to
        // load.
        if (out.size() % 77 == 76) out += "\n\t";  // line breaks as property-list editors write them
    }
    return out;
}

/// Deflates with a gzip (windowBits 31) or zlib (15) wrapper.
Bytes compress(const Bytes& in, int windowBits) {
    // Zero initialisation matters: null allocator fields tell zlib to use its own memory
    // functions.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // `deflateBound` has to be asked after the stream is initialised, since the answer depends on
    // its settings. A buffer of that size lets the single `Z_FINISH` call below complete without a
    // loop.
    Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())));
    // zlib declares its input pointer as non-const, but `deflate` only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The bound is an upper limit, so the buffer is cut back to the bytes really written; trailing
    // zeros would otherwise become part of the payload.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}
// 15 selects the largest deflate window, 32 KiB, and adding 16 to it asks zlib for a gzip wrapper
// in place of its own.
constexpr int kGzip = 31, kZlib = 15;

/// Whether some log line mentions both `file` and `fragment`.
bool logged(const std::string& file, const std::string& fragment) {
    for (const std::string& line : LogRecord::instance().lines())
        if (line.find(file) != std::string::npos && line.find(fragment) != std::string::npos) return true;
    return false;
}

// Corners 0 and 3 are diagonal opposites, bottom-left and top-right, so their midpoint is the
// centre whatever the rotation or scale.
Vec2 centreOf(const DrawQuad& q) { return (q.corners[0] + q.corners[3]) * 0.5f; }
// This is a view into the director's draw list, not a copy. The tests ask for it again after each
// step of the clock instead of holding on to it.
std::span<const DrawQuad> quads() { return Director::instance().drawList().quads(); }

// Gives each test its own harness with a running, empty scene and the one image that the base
// definition names.
class ParticlesTest : public ::testing::Test {
protected:
    Harness h;
    Scene* scene = nullptr;
    void SetUp() override {
        // The image must be registered before a definition is loaded, because the base keys refer
        // to it. Its 8 by 8 pixels differ from the 10-unit particle size, so a quad sized from the
        // texture would show up.
        h.addImage("dot.png", 8, 8);
        scene = Scene::create();
        h.run(scene);
    }
    /// Writes `text` as a resource and loads it as a particle system (not added anywhere).
    ParticleSystem* load(const std::string& name, const std::string& text) {
        // Cases rewrite the same file name again and again, so the tests count on `create` reading
        // the file anew each time. A cache keyed by name would hand later cases the first
        // definition.
        writeText(h.resourceRoot() + "/" + name, text);
        // Nothing here holds on to the returned system. A caller must add it to a parent or keep a
        // `RefPtr` to it before running frames.
        return ParticleSystem::create(name);
    }
    /// Loads and adds to the running scene at `at`.
    ParticleSystem* add(const std::string& text, Vec2 at = {0, 0}) {
        ParticleSystem* ps = load("fixture.plist", text);
        // gtest's fatal assertions cannot be used in a function that returns a value, so this
        // records the failure and returns null; callers then stop with their own `ASSERT_NE`.
        EXPECT_NE(ps, nullptr);
        if (!ps) return nullptr;
        ps->setPosition(at);
        scene->addChild(ps);
        return ps;
    }
};

// --- loading -----------------------------------------------------------------------------

TEST_F(ParticlesTest, ReadsNumbersFromEveryValueKind) {
    struct Case {
        const char* key;
        std::string value;
        std::function<float(const ParticleDefinition&)> field;
        float expected;
    };
    // Each case replaces one base key and reads back one field, because the key and the field do
    // not always share a name: `maxRadius` fills `startRadius` and `minRadius` fills `endRadius`.
    // For the two values that are not usable numbers, the expected 20 and 1 differ from the base
    // text's 0 and 10, so they can only come from the defaults.
    const Case cases[] = {
        {"angle", "<string> 45.5 </string>", [](const ParticleDefinition& d) { return d.angle; }, 45.5f},
        {"speed", "<integer>12</integer>", [](const ParticleDefinition& d) { return d.speed; }, 12},
        {"gravityy", "<real>-3.5e2</real>", [](const ParticleDefinition& d) { return d.gravity.y; }, -350},
        {"startColorAlpha", "<false/>", [](const ParticleDefinition& d) { return d.startColor.a; }, 0},
        {"finishColorVarianceRed", "<true/>", [](const ParticleDefinition& d) { return d.finishColorVariance.r; }, 1},
        {"maxRadius", "<real>+7</real>", [](const ParticleDefinition& d) { return d.startRadius; }, 7},
        {"minRadius", "<integer>3</integer>", [](const ParticleDefinition& d) { return d.endRadius; }, 3},
        {"sourcePositionVariancex", "<real>64</real>", [](const ParticleDefinition& d) { return d.sourceVariance.x; }, 64},
        {"rotatePerSecond", "<real>-30</real>", [](const ParticleDefinition& d) { return d.rotatePerSecond; }, -30},
        {"angleVariance", "<real>2.5e-3</real>", [](const ParticleDefinition& d) { return d.angleVariance; }, 0.0025f},
        // Beyond any double: no number, so the default stays.
        {"speedVariance", "<real>1e400</real>", [](const ParticleDefinition& d) { return d.speedVariance; }, 20},
        {"particleLifespan", "<real>inf</real>", [](const ParticleDefinition& d) { return d.lifespan; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ParticleSystem* ps = load("kinds.plist", plist({{c.key, c.value}}));
        ASSERT_NE(ps, nullptr);
        EXPECT_FLOAT_EQ(c.field(ps->definition()), c.expected);
    }
    LogRecord::instance().clear();  // the unusable ones are logged, as they should be

    // Numeric keys are given here as integer, real and string elements in turn, and each must
    // work. `emissionRate` is left out on purpose to exercise the derived rate.
    ParticleSystem* ps = load("whole.plist", plist({{"maxParticles", "<integer>40</integer>"},
                                                    {"emitterType", "<integer>1</integer>"},
                                                    {"blendFuncSource", "<real>1</real>"},
                                                    {"blendFuncDestination", "<string>1</string>"},
                                                    {"emissionRate", ""},
                                                    {"particleLifespan", num(4)},
                                                    {"textureFileName", "<string>art/dot.png</string>"}}));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->plistFile(), "whole.plist");
    EXPECT_EQ(ps->totalParticles(), 40);
    EXPECT_EQ(ps->definition().mode, EmitterMode::Radius);
    EXPECT_EQ(ps->blendFunc(), (BlendFunc{BlendFactor::One, BlendFactor::One}));
    EXPECT_FLOAT_EQ(ps->emissionRate(), 40.0f / 4.0f) << "rate defaults to maxParticles / lifespan";
    ASSERT_NE(ps->texture(), nullptr) << "directories in the texture name are dropped";
    EXPECT_EQ(ps->texture()->name(), "dot.png");
    EXPECT_EQ(ps->kind(), std::string("ParticleSystem"));
    // An unexpected line fails the test, so leaving out `emissionRate` has to pass silently,
    // unlike the absent keys that the broken-definition test expects to see reported.
    for (const std::string& line : LogRecord::instance().lines()) ADD_FAILURE() << "unexpected log: " << line;
}

TEST_F(ParticlesTest, AResourceFolderGivenRelativeToTheWorkingFolderFindsTheFiles) {
    writeText(h.resourceRoot() + "/relative.plist", plist({{"maxParticles", "<integer>12</integer>"}}));
    // As `./play --resources Resources` names it: a folder below the working folder.
    const std::filesystem::path absolute = h.resourceRoot(), working = std::filesystem::current_path();
    // The working folder moves to the parent of the resource folder, so that the folder's bare
    // name is a valid relative path.
    std::filesystem::current_path(absolute.parent_path());
    FileUtils::instance().setResourceRoot(absolute.filename().string());
    ParticleSystem* ps = ParticleSystem::create("relative.plist");
    // Both global settings are put back before the first assertion. A failing `ASSERT_NE` returns
    // at once and would otherwise leave later tests with the wrong root and working folder.
    FileUtils::instance().setResourceRoot(absolute.string());
    std::filesystem::current_path(working);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->totalParticles(), 12);
    // The base definition also names "dot.png", so an image that could not be found through the
    // relative root would be logged and fail here.
    for (const std::string& line : LogRecord::instance().lines()) ADD_FAILURE() << "unexpected log: " << line;
}

TEST_F(ParticlesTest, EmbeddedImageDataInEveryPacking) {
    // At 6 by 4 pixels the image cannot be confused with the fixture's 8 by 8 one, so the size
    // checks below prove that the pixels came from the embedded data.
    ASSERT_TRUE(testing::writePng(h.resourceRoot() + "/source.png", 6, 4));
    const Bytes png = readBytes(h.resourceRoot() + "/source.png");
    struct Case {
        const char* name;
        Bytes payload;
        const char* element;
    };
    const Case cases[] = {
        {"gzip", compress(png, kGzip), "string"},
        {"zlib", compress(png, kZlib), "string"},
        {"raw png", png, "string"},
        {"gzip in a data element", compress(png, kGzip), "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecord::instance().clear();
        const std::string el = c.element;
        // No image of this name is written to disk. The name only labels the texture, and an empty
        // log shows that the embedded data was used without complaint.
        ParticleSystem* ps = add(plist({{"textureFileName", "<string>embedded.png</string>"},
                                        {"textureImageData", "<" + el + ">\n\t" + base64(c.payload) + "\n</" + el + ">"}}));
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->texture(), nullptr);
        EXPECT_EQ(ps->texture()->pixelsWide(), 6);
        EXPECT_EQ(ps->texture()->pixelsHigh(), 4);
        EXPECT_EQ(ps->texture()->name(), "embedded.png");
        EXPECT_TRUE(ps->definition().textureImageData.empty()) << "the encoded text is not kept";
        h.frames(2);
        ASSERT_FALSE(quads().empty());
        EXPECT_EQ(quads().back().texture, ps->texture());
        EXPECT_TRUE(LogRecord::instance().lines().empty());
        // Detaching the system keeps its quads out of the next case, which looks at the last quad
        // drawn.
        ps->removeFromParent();
    }
}

TEST(EmbeddedImage, Base64EdgeCases) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    // Whitespace may fall anywhere, and padding may be left off altogether, as in "TWE". If
    // padding is present it must be exact and come last, so "TQ=", "TQ===" and "TW=u" are refused.
    // A lone "T" carries six bits, less than one byte, and the '-' and '_' of the URL alphabet are
    // not accepted.
    const Case cases[] = {
        {"", std::string()},
        {"TWFu", std::string("Man")},
        {"TWE=", std::string("Ma")},
        {"TWE", std::string("Ma")},
        {"TQ==", std::string("M")},
        {" T W\nF\tu ", std::string("Man")},
        {"TWFu\r\nTWE=", std::string("ManMa")},
        {"T", std::nullopt},
        {"TQ=", std::nullopt},
        {"TQ===", std::nullopt},
        {"TW=u", std::nullopt},
        {"TWF*", std::nullopt},
        {"TWFu-_", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto out = embedded::decodeBase64(c.text);
        // Stopping on a mismatch here is what makes it valid to dereference `c.decoded` below.
        ASSERT_EQ(out.has_value(), c.decoded.has_value());
        if (out) {
            EXPECT_EQ(std::string(out->begin(), out->end()), *c.decoded);
        }
    }
}

// --- bad definitions ---------------------------------------------------------------------

TEST_F(ParticlesTest, BrokenDefinitionsGiveDefaultsOrNullAndNameTheFile) {
    ASSERT_TRUE(testing::writePng(h.resourceRoot() + "/source.png", 6, 4));
    const Bytes gz = compress(readBytes(h.resourceRoot() + "/source.png"), kGzip);
    // Half of a real stream starts correctly and then breaks off, so the loader has to notice that
    // the end was never reached instead of using what it has inflated so far.
    const Bytes truncated(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
    // Zeros compress to a tiny payload that inflates to 1 MiB more than `kMaxImageBytes`. The
    // limit must therefore act on the inflated size, as the encoded size looks harmless.
    const Bytes bomb = compress(Bytes(embedded::kMaxImageBytes + (1u << 20), 0), kGzip);
    const Bytes notDeflate = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 'n', 'o', 't', ' ', 'd', 'e', 'f', 'l', 'a', 't', 'e'};
    // Expected fallbacks are read from a default-constructed definition, so changing a default
    // does not break these cases. The checks capture it by reference, so it has to stay alive as
    // long as `cases`.
    const ParticleDefinition defaults;
    auto imageData = [](const Bytes& b) { return "<string>" + base64(b) + "</string>"; };

    // `check` is called only when `loads` is true, so the cases that expect null leave it as
    // nullptr.
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: the file does not exist
        bool loads;
        const char* logFragment;
        std::function<void(ParticleSystem&)> check;
    };
    // Damage to one value costs only that value or the texture, and the system still loads. A file
    // that cannot be read as a property-list dictionary gives null. The binary case passes its
    // length explicitly because a string built from a plain literal would stop at the first zero
    // byte.
    const Case cases[] = {
        {"missing keys", plist({{"maxParticles", "<integer>7</integer>"}, {"textureFileName", "<string>dot.png</string>"}}, false),
         true, "lacks keys",
         [&](ParticleSystem& ps) {
             EXPECT_EQ(ps.totalParticles(), 7);
             EXPECT_EQ(ps.definition().speed, defaults.speed);
             EXPECT_EQ(ps.definition().lifespan, defaults.lifespan);
             EXPECT_EQ(ps.blendFunc(), defaults.blend);
             EXPECT_NE(ps.texture(), nullptr);
         }},
        {"wrong types",
         plist({{"speed", "<dict/>"}, {"angle", "<string>north</string>"}, {"particleLifespan", "<real>nan</real>"},
                {"emitterType", "<integer>7</integer>"}, {"startParticleSize", "<real>1e30</real>"},
                {"blendFuncSource", "<integer>12345</integer>"}, {"textureFileName", "<array/>"}}),
         true, "unusable values",
         [&](ParticleSystem& ps) {
             EXPECT_EQ(ps.definition().speed, defaults.speed);
             EXPECT_EQ(ps.definition().angle, defaults.angle);
             EXPECT_EQ(ps.definition().lifespan, defaults.lifespan);
             // 1e30 is a finite number that fits a float, yet it is refused, so sizes are checked
             // for range as well as for being numeric.
             EXPECT_EQ(ps.definition().startSize, defaults.startSize);
             EXPECT_EQ(ps.definition().mode, EmitterMode::Gravity);
             EXPECT_EQ(ps.blendFunc().src, defaults.blend.src);
             // The destination factor was valid in the text and is kept, which shows that the two
             // halves of the blend function fall back separately.
             EXPECT_EQ(ps.blendFunc().dst, BlendFactor::OneMinusSrcAlpha);
         }},
        {"negative maximum", plist({{"maxParticles", "<integer>-5</integer>"}}), true, "negative",
         [&](ParticleSystem& ps) { EXPECT_EQ(ps.totalParticles(), defaults.maxParticles); }},
        {"huge maximum", plist({{"maxParticles", "<real>1e9</real>"}}), true, "capped at 10000",
         [](ParticleSystem& ps) { EXPECT_EQ(ps.totalParticles(), 10000); }},
        {"broken base64", plist({{"textureFileName", ""}, {"textureImageData", "<string>iVBOR@@@@</string>"}}), true,
         "not valid base64", [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"broken gzip", plist({{"textureFileName", ""}, {"textureImageData", imageData(notDeflate)}}), true, "gzip",
         [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"truncated gzip", plist({{"textureFileName", ""}, {"textureImageData", imageData(truncated)}}), true, "gzip",
         [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"image inflating past the limit", plist({{"textureFileName", ""}, {"textureImageData", imageData(bomb)}}), true,
         "gzip", [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"inflates to something else", plist({{"textureFileName", ""}, {"textureImageData", imageData(compress({1, 2, 3}, kZlib))}}),
         true, "does not inflate to a PNG", [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"missing texture, directories dropped", plist({{"textureFileName", "<string>../elsewhere/nope.png</string>"}}), true,
         "texture 'nope.png' not found", [](ParticleSystem& ps) { EXPECT_EQ(ps.texture(), nullptr); }},
        {"missing file", std::nullopt, false, "not found", nullptr},
        {"bad XML", std::string("<plist><dict><key>speed</key><real>3</real>"), false, "not well-formed", nullptr},
        {"empty file", std::string(), false, "not well-formed", nullptr},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), false, "not well-formed", nullptr},
        {"no dictionary", std::string("<plist version=\"1.0\"><array/></plist>"), false, "no property-list dictionary",
         nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecord::instance().clear();
        // A separate name for each case means that the log check can only be met by a message
        // about this very file. For the case without text the file is never written.
        const std::string file = "broken" + std::to_string(index++) + ".plist";
        ParticleSystem* ps = c.text ? load(file, *c.text) : ParticleSystem::create(file);
        EXPECT_TRUE(logged(file, c.logFragment)) << "expected a log line naming " << file << " with '" << c.logFragment << "'";
        if (!c.loads) {
            EXPECT_EQ(ps, nullptr);
            continue;
        }
        ASSERT_NE(ps, nullptr);
        c.check(*ps);
        scene->addChild(ps);
        h.wait(0.5f);  // it runs and draws without trouble
        // Systems whose texture failed to load must emit as well: a null texture stops the
        // drawing, not the simulation.
        EXPECT_GT(ps->particleCount(), 0);
        ps->removeFromParent();
    }
}

// --- simulation --------------------------------------------------------------------------

TEST_F(ParticlesTest, EmissionFollowsTheRateTheClockAndThePool) {
    // At 20 a second each 1/60 s step earns a third of a particle, so births come from a carried
    // fraction and the counts below allow one either way. The 10-second base life means that none
    // dies during these checks.
    ParticleSystem* ps = load("rate.plist", plist({{"emissionRate", num(20)}}));
    ASSERT_NE(ps, nullptr);
    RefPtr<ParticleSystem> keep(ps);  // outlives the frames while it belongs to no parent
    h.wait(1.0f);
    EXPECT_EQ(ps->particleCount(), 0) << "no time passes for a system outside the running scene";

    scene->addChild(ps);
    h.wait(1.0f);
    EXPECT_NEAR(ps->particleCount(), 21, 1) << "one at once, then 20 a second";
    h.wait(1.0f);
    EXPECT_NEAR(ps->particleCount(), 41, 1);

    Director::instance().pause();
    h.wait(1.0f);
    EXPECT_NEAR(ps->particleCount(), 41, 1);
    Director::instance().resume();

    // Two more seconds at this rate would bring about 41 particles to 81, so reaching exactly 45
    // shows the cap at work.
    ps->setTotalParticles(45);
    h.wait(2.0f);
    EXPECT_EQ(ps->particleCount(), 45) << "the pool caps the count";
    ps->setTotalParticles(3);
    // Lowering the maximum drops the surplus at once, with no frame in between.
    EXPECT_EQ(ps->particleCount(), 3);
    LogRecord::instance().clear();
    ps->setTotalParticles(50000);
    EXPECT_EQ(ps->totalParticles(), 10000);
    EXPECT_TRUE(logged("rate.plist", "limited to 10000"));

    // Short lives at a high rate: the pool stays full, and a full pool banks nothing.
    ps->setTotalParticles(30);
    ps->setEmissionRate(1000);
    ps->resetSystem();
    // A reset discards the live particles immediately instead of letting them play out.
    EXPECT_EQ(ps->particleCount(), 0);
    h.wait(0.5f);
    EXPECT_EQ(ps->particleCount(), 30);

    // Removed with cleanup and added again, it goes on updating.
    ps->removeFromParent();
    scene->addChild(ps);
    ps->resetSystem();
    h.frames(3);
    EXPECT_GT(ps->particleCount(), 0);
}

/// The position, relative to the system, of its one particle after `seconds`.
Vec2 soleParticleAfter(Harness& h, ParticleSystem* ps, float seconds) {
    h.wait(seconds);
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(quads().size(), 1u);
    // Subtracting the emitter's world position makes the result independent of where the system
    // was placed. The empty check is needed because the expectations above do not stop the
    // function, and `front()` on an empty span is undefined.
    return quads().empty() ? Vec2() : centreOf(quads().front()) - ps->convertToWorldSpace({0, 0});
}

TEST_F(ParticlesTest, GravityModeMotion) {
    // Semi-implicit steps of 1/60 s: under a constant acceleration a the distance after
    // one second is a * 61/120, a little over a/2.
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        std::function<void(Vec2)> check;
    };
    // Gravity of -100 gives -100 * 61/120, about -50.83. The radial case loses its first step, so
    // 59 steps of gain remain: 10 + 100 * 59/120, about 59.17. Reaching 50 at speed 50 requires
    // the particle to move in the same step it is born; one step fewer would give 49.17. The
    // tangential path is only bounded, not computed.
    const Case cases[] = {
        {"speed along the angle", {{"speed", num(50)}, {"angle", num(0)}},
         [](Vec2 p) { EXPECT_NEAR(p.x, 50, 0.01); EXPECT_NEAR(p.y, 0, 0.01); }},
        {"angle is counter-clockwise from +x", {{"speed", num(30)}, {"angle", num(90)}},
         [](Vec2 p) { EXPECT_NEAR(p.x, 0, 0.01); EXPECT_NEAR(p.y, 30, 0.01); }},
        {"gravity", {{"gravityx", num(20)}, {"gravityy", num(-100)}},
         [](Vec2 p) { EXPECT_NEAR(p.x, 20 * 61.0 / 120, 0.01); EXPECT_NEAR(p.y, -100 * 61.0 / 120, 0.01); }},
        {"radial acceleration pushes away from the emitter",
         {{"speed", num(10)}, {"angle", num(0)}, {"radialAcceleration", num(100)}},
         // born at the emitter itself, it has no outward direction until its first step
         [](Vec2 p) { EXPECT_NEAR(p.x, 10 + 100 * 59.0 / 120, 0.01); EXPECT_NEAR(p.y, 0, 0.01); }},
        {"tangential acceleration turns counter-clockwise",
         {{"speed", num(100)}, {"angle", num(0)}, {"tangentialAcceleration", num(200)}},
         [](Vec2 p) { EXPECT_GT(p.y, 20); EXPECT_LT(p.x, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto keys = c.keys;
        // A pool of one keeps the base rate from adding a second particle, which
        // `soleParticleAfter` would reject.
        keys["maxParticles"] = num(1);
        ParticleSystem* ps = add(plist(keys), {300, 400});
        ASSERT_NE(ps, nullptr);
        c.check(soleParticleAfter(h, ps, 1.0f));
        ps->setGravity({0, 0});
        // The next case expects exactly one quad in the whole draw list, so this system has to
        // leave the scene first.
        ps->removeFromParent();
    }
}

TEST_F(ParticlesTest, RadiusModeCirclesFromStartToEndRadius) {
    // The tiny emission rate still lets the first particle out at once but earns the next only
    // after about 1000 seconds. Without it a new particle would take the dead one's place and the
    // final count would not be zero.
    ParticleSystem* ps = add(plist({{"emitterType", "<integer>1</integer>"}, {"maxParticles", num(1)},
                                    {"particleLifespan", num(1)}, {"emissionRate", num(0.001)}, {"maxRadius", num(100)},
                                    {"minRadius", num(20)}, {"rotatePerSecond", num(90)}, {"angle", num(0)}}),
                             {200, 200});
    ASSERT_NE(ps, nullptr);
    const Vec2 p = soleParticleAfter(h, ps, 0.5f);  // radius 100 -> 60, angle 0 -> 45 degrees
    EXPECT_NEAR(p.length(), 60, 0.01);
    EXPECT_NEAR(p.x, 60 * std::sqrt(0.5), 0.01);
    EXPECT_NEAR(p.y, 60 * std::sqrt(0.5), 0.01);
    // The total is now 1.1 seconds, just past the one-second life.
    h.wait(0.6f);
    EXPECT_EQ(ps->particleCount(), 0) << "it died at the end of its life";
}

TEST_F(ParticlesTest, DrawsOneQuadPerParticleThroughTheNodeTransform) {
    // Start and finish values are equal for both colour and rotation, so the expected quad does
    // not depend on the particle's age.
    ParticleSystem* ps = add(plist({{"maxParticles", num(1)}, {"startColorGreen", num(0.5)}, {"startColorBlue", num(0)},
                                    {"finishColorGreen", num(0.5)}, {"finishColorBlue", num(0)},
                                    {"blendFuncSource", "<integer>1</integer>"},
                                    {"blendFuncDestination", "<integer>1</integer>"},
                                    {"rotationStart", num(45)}, {"rotationEnd", num(45)}}),
                             {100, 200});
    ASSERT_NE(ps, nullptr);
    ps->setScale(2);
    ps->setOpacity(128);
    h.frames(2);
    ASSERT_EQ(quads().size(), 1u);
    const DrawQuad& q = quads().front();
    EXPECT_EQ(q.texture, ps->texture());
    EXPECT_EQ(q.blend, (BlendFunc{BlendFactor::One, BlendFactor::One}));
    // Green 0.5 is 127.5 on the byte scale and rounds up to 128. The opacity of 128 shows up in
    // alpha alone; red stays at 255 under this blend function.
    EXPECT_EQ(q.color, (Color4B{255, 128, 0, 128}));
    // The bottom-left corner takes v = 1 and the top-right v = 0, so v runs downwards in the image
    // while y runs upwards in the scene.
    EXPECT_EQ(q.uv[0], Vec2(0, 1));
    EXPECT_EQ(q.uv[3], Vec2(1, 0));
    // A 10-unit square turned 45 degrees clockwise, doubled: its bottom-left corner lies
    // straight left of the centre, its top-left corner straight above, half a diagonal away.
    const float d = 20 * std::sqrt(0.5f);
    EXPECT_NEAR(q.corners[0].x, 100 - d, 1e-3);
    EXPECT_NEAR(q.corners[0].y, 200, 1e-3);
    EXPECT_NEAR(q.corners[2].x, 100, 1e-3);
    EXPECT_NEAR(q.corners[2].y, 200 + d, 1e-3);
    EXPECT_NEAR(q.corners[3].x, 100 + d, 1e-3);

    // The particles move with the node.
    ps->setPosition(400, 500);
    h.frames(1);
    EXPECT_NEAR(centreOf(quads().front()).x, 400, 1e-3);

    ps->setTotalParticles(100);
    ps->setEmissionRate(200);
    h.wait(0.25f);
    EXPECT_GT(ps->particleCount(), 20);
    EXPECT_EQ(quads().size(), static_cast<std::size_t>(ps->particleCount()));

    ps->setTexture(nullptr);
    h.frames(1);
    EXPECT_TRUE(quads().empty()) << "no texture, nothing drawn";
}

TEST_F(ParticlesTest, DurationEndsEmissionAndAutoRemoveLeavesTheParent) {
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "stays");
        ParticleSystem* ps =
            add(plist({{"duration", num(0.5)}, {"particleLifespan", num(0.3)}, {"emissionRate", num(20)}}));
        ASSERT_NE(ps, nullptr);
        ps->setAutoRemoveOnFinish(autoRemove);
        // Auto-removal drops the parent's reference, and `ps` is still read after that, so the
        // test needs one of its own.
        RefPtr<ParticleSystem> watch(ps);
        // Emission stops at 0.5 s and lives last 0.3 s. At 0.4 s the system is active; at 0.6 s it
        // has stopped, but particles born after 0.3 s are still alive; by 1.1 s the last one, gone
        // at about 0.8 s, has long died.
        h.wait(0.4f);
        EXPECT_TRUE(ps->isActive());
        EXPECT_GT(ps->particleCount(), 0);
        h.wait(0.2f);
        EXPECT_FALSE(ps->isActive());
        const int left = ps->particleCount();
        EXPECT_GT(left, 0) << "live particles play out";
        h.wait(0.5f);
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_EQ(ps->parent(), autoRemove ? nullptr : scene);
        // The system that stays must be detached by hand, or the child count of zero checked
        // further down would fail.
        if (!autoRemove) ps->removeFromParent();
    }

    // With nobody else holding it, the parent's reference is the last: the system
    // removes itself from inside its own update and dies cleanly afterwards.
    ParticleSystem* ps = add(plist({{"duration", num(0.1)}, {"particleLifespan", num(0.1)}}));
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    h.wait(0.5f);
    // `ps` may no longer be used at this point, so the result is read from the scene.
    EXPECT_EQ(scene->childrenCount(), 0u);

    // stopSystem lets the particles play out; resetSystem starts again.
    ParticleSystem* endless = add(plist({{"particleLifespan", num(0.5)}, {"emissionRate", num(30)}}));
    ASSERT_NE(endless, nullptr);
    h.wait(2.0f);
    EXPECT_TRUE(endless->isActive()) << "a negative duration never ends";
    // Particles live for 0.5 s, so 0.2 s after the stop the younger ones remain, and after 0.7 s
    // none can.
    endless->stopSystem();
    h.wait(0.2f);
    EXPECT_GT(endless->particleCount(), 0);
    h.wait(0.5f);
    EXPECT_EQ(endless->particleCount(), 0);
    endless->resetSystem();
    h.wait(0.2f);
    EXPECT_TRUE(endless->isActive());
    EXPECT_GT(endless->particleCount(), 0);
}

TEST_F(ParticlesTest, SnowFallsFromTheTopEdgeOverTheWidth) {
    ParticleSystem* snow = ParticleSystem::createSnow();
    ASSERT_NE(snow, nullptr);
    ASSERT_NE(snow->texture(), nullptr) << "a generated flake without a snow image";
    EXPECT_EQ(snow->plistFile(), "");
    EXPECT_LT(snow->duration(), 0);
    scene->addChild(snow);
    h.wait(3.0f);
    ASSERT_GT(snow->particleCount(), 10);
    ASSERT_EQ(quads().size(), static_cast<std::size_t>(snow->particleCount()));
    for (const DrawQuad& q : quads()) {
        // Centres are compared instead of corners, so the size and rotation of a flake do not
        // affect the bounds.
        const Vec2 c = centreOf(q);
        EXPECT_GE(c.x, -20);
        EXPECT_LE(c.x, 788);
        EXPECT_GT(c.y, 700) << "young flakes are near the top";
        EXPECT_LT(c.y, 1034) << "and falling";
    }

    // The one-particle falling piece the hair salon makes from it.
    ParticleSystem* piece = ParticleSystem::createSnow();
    piece->setTotalParticles(1);
    piece->setSourcePositionVariance({0, 0});
    piece->setGravity({-300, -600});
    // Snow comes with a negative duration, so without this the piece would never become inactive.
    // All the settings are made before `addChild`, so they hold for the first particle born.
    piece->setDuration(2.0f);
    piece->setPosition(300, 500);
    scene->addChild(piece, 100);
    h.wait(0.5f);
    // The first snow system is still in the scene and drawing, so the count is taken from the
    // piece itself and not from the draw list.
    EXPECT_EQ(piece->particleCount(), 1);
    h.wait(1.6f);
    EXPECT_FALSE(piece->isActive());
}

// Uses no fixture, because each run builds and tears down its own harness and so begins with a
// fresh scene.
TEST(ParticlesSeeded, SeededRunsRepeatExactly) {
    auto run = [](std::uint64_t seed) {
        Harness h;
        h.addImage("dot.png", 8, 8);
        // Seeding comes before the scene and the system exist, so every random number they draw
        // belongs to the repeatable sequence.
        random::seed(seed);
        Scene* scene = Scene::create();
        h.run(scene);
        // The variances are what consume random numbers. With the base definition's zeros, every
        // seed would give the same picture and the last check would fail.
        writeText(h.resourceRoot() + "/spray.plist",
                  plist({{"angleVariance", num(180)}, {"speed", num(80)}, {"speedVariance", num(40)},
                         {"particleLifespanVariance", num(2)}, {"startParticleSizeVariance", num(5)},
                         {"sourcePositionVariancex", num(30)}, {"startColorVarianceRed", num(0.5)},
                         {"rotationEndVariance", num(90)}, {"radialAccelVariance", num(20)}, {"emissionRate", num(50)}}));
        ParticleSystem* ps = ParticleSystem::create("spray.plist");
        EXPECT_NE(ps, nullptr);
        if (ps) scene->addChild(ps);
        h.wait(1.0f);
        // Plain numbers are copied out because the quads belong to the draw list and are not meant
        // to outlive this run.
        std::vector<float> out;
        for (const DrawQuad& q : quads())
            for (const Vec2& c : q.corners) out.insert(out.end(), {c.x, c.y, static_cast<float>(q.color.r)});
        // The seed is global, so it is lifted again to keep later tests from running on this
        // sequence.
        random::unseed();
        return out;
    };
    const auto a = run(7);
    // Two empty results would also compare equal, so this first makes sure that something was
    // drawn. Each quad adds 12 numbers, three for each of its four corners, so at least nine quads
    // are needed.
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}

}  // namespace
}  // namespace engine
