/*
 * Turns the engine's live state into JSON text and writes it to disk. dumpJson reads the director,
 * settings, HTTP, message and log singletons in a fixed order, and hands the scene tree to
 * writeNode, which recurses over it. memoryJson does the same for textures and the process's
 * memory. Both build the whole text in a LayoutWriter before writeText opens the file, so a
 * failure to write is logged too late to appear in that dump. The class and image lookups serve
 * the node entries and are also open to other callers.
 */
#include "runner/Dump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/JsonLayout.h"
#include "engine/storage/UserSettings.h"
#if __has_include("engine/particles/ParticleSystem.h")
#include "engine/particles/ParticleSystem.h"
// Set only when the particle header exists, so a build without it still compiles and its nodes
// have no "plist" key.
#define TB_DUMP_PARTICLES 1
#endif

namespace runner {

namespace {

using engine::json::LayoutWriter;

// typeid on a reference gives the node's dynamic type, so a game subclass is named even through an
// engine::Node reference. If demangling fails, the mangled name is returned, never an empty
// string.
std::string demangledClass(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer that the caller owns, hence std::free as the
    // deleter and not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

void writeSize(LayoutWriter& w, engine::Size s) {
    w.beginObject().member("width", s.width).member("height", s.height).endObject();
}

// The layer a scene class is named after: the scene's first layer child.
const engine::Layer* sceneLayer(const engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->children())
        if (auto* layer = dynamic_cast<const engine::Layer*>(child)) return layer;
    return nullptr;
}

// Writes the node and its subtree as a flat run of objects, so the caller must have an array open.
// nextId is shared by reference through the recursion, which numbers nodes depth first, parents
// before children: a root with children A and B, where A has a child C, gives root 0, A 1, C 2, B
// 3.
void writeNode(LayoutWriter& w, const engine::Node& node, int parentId, int& nextId) {
    const int id = nextId++;
    w.beginObject();
    w.member("id", id);
    w.key("parent");
    // A negative parentId marks the root, since real ids start at 0.
    if (parentId < 0) w.null();
    else w.value(parentId);
    w.member("kind", node.kind());
    if (std::string cls = gameClassName(node); !cls.empty()) w.member("class", cls);
    if (dynamic_cast<const engine::Sprite*>(&node) || dynamic_cast<const engine::MenuItemSprite*>(&node))
        w.member("image", imageOf(node));
#ifdef TB_DUMP_PARTICLES
    if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(&node)) w.member("plist", particles->plistFile());
#endif
    const engine::Vec2 pos = node.position();
    // A position is in the parent's space, so it is the parent that converts it. The root has no
    // parent, and its position is used as it is.
    const engine::Vec2 world = node.parent() ? node.parent()->convertToWorldSpace(pos) : pos;
    const engine::Size size = node.contentSize();
    const engine::Rect box = node.boundingBox();
    const engine::Color3B color = node.color();
    w.member("x", pos.x).member("y", pos.y).member("worldX", world.x).member("worldY", world.y);
    w.member("anchorX", node.anchorPoint().x).member("anchorY", node.anchorPoint().y);
    w.member("width", size.width).member("height", size.height);
    w.member("scaleX", node.scaleX()).member("scaleY", node.scaleY()).member("rotation", node.rotation());
    w.member("z", node.zOrder()).member("tag", node.tag()).member("vertexZ", node.vertexZ());
    w.member("visible", node.isVisible()).member("opacity", static_cast<int>(node.opacity()));
    w.key("color").beginArray().value(static_cast<int>(color.r)).value(static_cast<int>(color.g)).value(static_cast<int>(color.b)).endArray();
    w.key("bbox").beginArray().value(box.origin.x).value(box.origin.y).value(box.size.width).value(box.size.height).endArray();
    w.member("actions", node.numberOfRunningActions());
    if (auto* layer = dynamic_cast<const engine::Layer*>(&node)) w.member("touch", layer->isTouchEnabled());
    if (auto* menu = dynamic_cast<const engine::Menu*>(&node)) w.member("enabled", menu->isEnabled());
    if (auto* item = dynamic_cast<const engine::MenuItem*>(&node)) w.member("enabled", item->isEnabled());
    w.endObject();
    // The recursion comes after endObject, so children follow their parent in the array instead of
    // nesting inside it; the "parent" id is what links them.
    for (const engine::Node* child : node.children()) writeNode(w, *child, id, nextId);
}

// The generic lambda is instantiated for each type the variant can hold, so a type added to Value
// must be one that LayoutWriter::value accepts.
void writeSettingValue(LayoutWriter& w, const engine::UserSettings::Value& v) {
    std::visit([&](const auto& x) { w.value(x); }, v);
}

}  // namespace

std::string gameClassName(const engine::Node& node) {
    std::string name = demangledClass(node);
    return name.starts_with("engine::") ? std::string() : name;
}

std::string dumpJson(const std::vector<GlobalValue>& globals) {
    engine::Director& director = engine::Director::instance();
    LayoutWriter w(2, LayoutWriter::Bytes::Utf8);
    w.beginObject();

    // Null both without a scene and for a scene with no layer child. An engine layer appears here
    // under its full "engine::" name, whereas runningSceneName gives its kind.
    const engine::Layer* layer = sceneLayer(director.runningScene());
    w.key("scene");
    if (layer) w.value(demangledClass(*layer));
    else w.null();
    w.member("time", engine::clock::now());
    w.key("window");
    writeSize(w, director.winSize());
    w.key("frame");
    writeSize(w, director.frameSize());

    w.key("globals").beginObject();
    for (const GlobalValue& g : globals) {
        w.key(g.name);
        // GlobalValue carries both types as a double, and the cast restores the original one. A
        // float 0.1f widens to about 0.10000000149, so it is narrowed again before writing; an int
        // 3 goes out as an integer.
        if (g.isFloat) w.value(static_cast<float>(g.value));
        else w.value(static_cast<long long>(g.value));
    }
    w.endObject();

    w.key("settings").beginObject();
    for (const auto& entry : engine::UserSettings::instance().entries()) {
        w.key(entry.key);
        writeSettingValue(w, entry.value);
    }
    w.endObject();

    w.key("nodes").beginArray();
    if (const engine::Scene* scene = director.runningScene()) {
        // Numbering restarts with each dump, so an id identifies a node only within one dump.
        int nextId = 0;
        writeNode(w, *scene, -1, nextId);
    }
    w.endArray();

    w.key("audio").beginArray();
    // The pointer form of dynamic_cast gives null for another kind of audio engine, and the array
    // then stays empty but present.
    if (auto* recording = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance())) {
        for (const engine::AudioRecord& r : recording->records()) {
            w.beginObject().member("t", r.t).member("op", r.op).member("file", r.file).member("loop", r.loop);
            w.member("id", r.id).member("value", r.value).endObject();
        }
    }
    w.endArray();

    w.key("host").beginArray();
    for (const engine::jni::CallRecord& r : engine::jni::callRecord()) {
        w.beginObject().member("t", r.time).member("class", r.className).member("method", r.method);
        w.member("signature", r.signature);
        w.key("args").beginArray();
        for (const std::string& a : r.arguments) w.value(a);
        w.endArray();
        w.member("static", r.isStatic).member("found", r.found).member("outcome", engine::jni::outcomeName(r.outcome));
        w.endObject();
    }
    w.endArray();

    w.key("http").beginArray();
    for (const auto& r : engine::HttpClient::instance().sentRecord())
        w.beginObject().member("t", r.t).member("method", r.method).member("url", r.url).member("tag", r.tag).member("queued", r.queued).endObject();
    w.endArray();

    w.key("messages").beginArray();
    for (const auto& m : engine::messagebox::record())
        w.beginObject().member("t", m.t).member("title", m.title).member("message", m.message).endObject();
    w.endArray();

    w.key("log").beginArray();
    for (const std::string& line : engine::LogRecord::instance().snapshot()) w.value(line);
    w.endArray();

    w.endObject();
    std::string text = w.str();
    text.push_back('\n');
    return text;
}

namespace {

bool writeText(const std::string& path, const std::string& text, const char* what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so the test must come after it to catch a write that
    // fails only then. A failed open leaves the stream in a failed state too, so one test covers
    // both.
    out.close();
    if (!out) {
        engine::log("tobbelmere: cannot write the %s %s", what, path.c_str());
        return false;
    }
    return true;
}

// The lines of /proc/self/status the report reads, each a size in kB.
struct StatusField {
    // Includes the colon, so the prefix test matches the whole field name and the number starts
    // right after it.
    std::string_view name;
    std::size_t ResidentMemory::*member;
};
constexpr StatusField kStatusFields[] = {
    {"RssAnon:", &ResidentMemory::anonymous},
    {"VmRSS:", &ResidentMemory::total},
    {"VmHWM:", &ResidentMemory::peakTotal},
};

}  // namespace

bool writeDump(const std::string& path, const std::vector<GlobalValue>& globals) {
    return writeText(path, dumpJson(globals), "dump");
}

// When the file cannot be opened, the first getline fails and the zero defaults are returned.
ResidentMemory residentMemory() {
    ResidentMemory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        for (const StatusField& f : kStatusFields) {
            if (!line.starts_with(f.name)) continue;
            // strtoull skips the blanks before the number and stops at the unit: "VmRSS:    2048
            // kB" gives 2048, stored as 2097152 bytes.
            m.*f.member = static_cast<std::size_t>(std::strtoull(line.c_str() + f.name.size(), nullptr, 10)) * 1024;
        }
    }
    return m;
}

std::string memoryJson() {
    // The totals and the list below come from this one vector, so they agree with each other.
    const std::vector<engine::TextureMemory> textures = engine::TextureCache::instance().livingTextures();
    std::size_t pixelBytes = 0, gpuBytes = 0, cached = 0;
    for (const engine::TextureMemory& t : textures) {
        pixelBytes += t.pixelBytes;
        gpuBytes += t.gpuBytes;
        cached += t.cached ? 1 : 0;
    }
    // Read before the report's text is built, so the memory that text takes is not in the figures.
    const ResidentMemory resident = residentMemory();
    LayoutWriter w(2, LayoutWriter::Bytes::Utf8);
    w.beginObject();
    w.member("textureCount", textures.size()).member("cachedCount", cached);
    w.member("pixelBytes", pixelBytes).member("gpuBytes", gpuBytes);
    // The renderer's own figure, kept apart from the gpuBytes summed over the textures.
    w.member("backendBytes", engine::Director::instance().renderer().textureMemoryBytes());
    w.key("resident").beginObject();
    w.member("anonymous", resident.anonymous).member("total", resident.total).member("peakTotal", resident.peakTotal);
    w.endObject();
    w.key("textures").beginArray();
    for (const engine::TextureMemory& t : textures) {
        w.beginObject().member("name", t.name).member("width", t.width).member("height", t.height);
        w.member("refs", t.refs).member("cached", t.cached).member("pixelBytes", t.pixelBytes).member("gpuBytes", t.gpuBytes);
        w.endObject();
    }
    w.endArray();
    w.endObject();
    std::string text = w.str();
    text.push_back('\n');
    return text;
}

bool writeMemoryReport(const std::string& path) { return writeText(path, memoryJson(), "memory report"); }

std::string imageOf(const engine::Node& node) {
    if (auto* item = dynamic_cast<const engine::MenuItemSprite*>(&node)) {
        // Tested before the general case because a MenuItemImage gives its file name directly.
        // Other sprite items are asked for their normal image, which yields a file only if it is a
        // Sprite; a null image fails the cast and gives "".
        if (auto* image = dynamic_cast<const engine::MenuItemImage*>(item)) return image->normalImageFile();
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(item->normalImage())) return sprite->imageFile();
        return {};
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) return sprite->imageFile();
    return {};
}

// Falls back step by step: "(none)" without a scene, the first layer's game class, that layer's
// kind when it is an engine class, and the scene's kind when it has no layer.
std::string runningSceneName() {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return "(none)";
    if (const engine::Layer* layer = sceneLayer(scene)) {
        std::string cls = gameClassName(*layer);
        return cls.empty() ? layer->kind() : cls;
    }
    return scene->kind();
}

}  // namespace runner
