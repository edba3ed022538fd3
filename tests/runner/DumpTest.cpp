// The dump: one JSON object holding the scene tree and every service's record.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runner/Dump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/JniCalls.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Texture2D.h"
#include "tests/support/JsonTree.h"
#include "engine/storage/UserSettings.h"
#include "tests/support/Harness.h"

namespace dumptest {
// Stands for a game class: the dump names it.
class PlayLayer : public engine::Layer {};
}  // namespace dumptest

namespace runner {
namespace {

using engine::json::Value;

// Numbers are compared through their text. A missing member gives -12345, which no check here
// expects, so the test fails at that line instead of following a null pointer.
double num(const Value* v) { return v ? std::stod(v->text) : -12345; }

// Gives every test a harness and a settings folder below its resource root. The settings, message,
// host call and audio records are reached through shared instances or free functions, so SetUp
// empties them; checks such as "exactly one message" depend on that.
class DumpTest : public ::testing::Test {
protected:
    engine::testing::Harness h{{600, 800}};
    // Built from the harness, so it must stay declared after h: members are initialised in order
    // of declaration.
    std::filesystem::path settingsDir = std::filesystem::path(h.resourceRoot()) / "settings";

    void SetUp() override {
        engine::UserSettings::instance().open(settingsDir.string());
        engine::UserSettings::instance().clear();
        engine::messagebox::clearRecord();
        engine::jni::clearCallRecord();
        engine::AudioEngine::setInstance(nullptr);
    }
    void TearDown() override {
        // Cleared and then flushed, so that the emptied settings are also what is saved, while the
        // harness still exists.
        engine::UserSettings::instance().clear();
        engine::UserSettings::instance().flush();
    }

    // Dumps and parses in one step, so every caller also proves that the dump is valid JSON.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value; on a
    // parse failure the caller gets an empty Value.
    Value dumpNow(const std::vector<GlobalValue>& globals = {}) {
        const std::string text = dumpJson(globals);
        engine::json::ParseError error;
        auto v = engine::json::parse(text, &error);
        EXPECT_TRUE(v) << error.what << " at " << error.offset;
        return v ? *v : Value{};
    }
};

// Builds a small tree in which the order of adding differs from the order of drawing, then checks
// the flat node list: its order, the parent links, which members each kind carries, and the
// geometry of one scaled sprite.
TEST_F(DumpTest, NodesDepthFirstInDrawingOrder) {
    h.addImage("cat.png", 40, 30);
    h.addImage("btn.png", 20, 10);
    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createNode<dumptest::PlayLayer>();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    engine::Sprite* cat = engine::Sprite::create("cat.png");
    cat->setPosition(100, 200);
    cat->setScale(2);
    cat->setVertexZ(4);
    cat->setColor({10, 20, 30});
    // Added first but with z 3, so it must come after the menu, which is added later with z 1.
    layer->addChild(cat, 3, 7);
    engine::MenuItemImage* item = engine::MenuItemImage::create("btn.png", "", "", nullptr);
    item->setPosition(300, 400);
    item->setEnabled(false);
    engine::Menu* menu = engine::Menu::createWithItems({item});
    menu->setPosition(0, 0);
    layer->addChild(menu, 1);
    layer->setPosition(10, 0);
    h.run(scene);

    const Value d = dumpNow();
    // The scene is named after the class of its layer, not after the plain Scene node that holds
    // it.
    EXPECT_EQ(d.find("scene")->text, "dumptest::PlayLayer");
    EXPECT_EQ(num(d.find("frame")->find("width")), 600);
    // The frame is the surface given to the harness, 600 x 800; the window is the design space,
    // whose height stays 1024.
    EXPECT_EQ(num(d.find("window")->find("height")), 1024);
    const auto& nodes = d.find("nodes")->items;
    ASSERT_EQ(nodes.size(), 6u);  // scene, layer, menu, item, item's image, cat (z 3 after the menu's z 1)
    std::vector<std::string> kinds;
    for (const Value& n : nodes) kinds.push_back(n.find("kind")->text);
    EXPECT_EQ(kinds, (std::vector<std::string>{"Scene", "Layer", "Menu", "MenuItem", "Sprite", "Sprite"}));
    // An id is the node's place in the list, which is what makes the parent numbers below usable
    // as indexes: the image at 4 hangs under the menu item at 3, and the cat at 5 under the layer
    // at 1.
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(num(nodes[i].find("id")), static_cast<double>(i));
    EXPECT_EQ(nodes[0].find("parent")->kind, Value::Kind::Null);
    EXPECT_EQ(num(nodes[4].find("parent")), 3);
    EXPECT_EQ(num(nodes[5].find("parent")), 1);

    EXPECT_EQ(nodes[1].find("class")->text, "dumptest::PlayLayer");
    EXPECT_EQ(nodes[5].find("class"), nullptr);  // engine classes carry no class
    EXPECT_TRUE(nodes[1].find("touch")->boolean);
    EXPECT_TRUE(nodes[2].find("enabled")->boolean);
    EXPECT_FALSE(nodes[3].find("enabled")->boolean);
    EXPECT_EQ(nodes[3].find("image")->text, "btn.png");
    // A member that does not apply to a kind is left out altogether, which a reader can tell apart
    // from false.
    EXPECT_EQ(nodes[5].find("touch"), nullptr);

    const Value& c = nodes[5];
    EXPECT_EQ(c.find("image")->text, "cat.png");
    EXPECT_EQ(num(c.find("x")), 100);
    EXPECT_EQ(num(c.find("worldX")), 110);  // the layer sits at x 10
    EXPECT_EQ(num(c.find("worldY")), 200);
    EXPECT_EQ(num(c.find("width")), 40);
    EXPECT_EQ(num(c.find("scaleY")), 2);
    EXPECT_EQ(num(c.find("z")), 3);
    EXPECT_EQ(num(c.find("tag")), 7);
    EXPECT_EQ(num(c.find("vertexZ")), 4);
    EXPECT_EQ(num(c.find("anchorX")), 0.5);
    EXPECT_TRUE(c.find("visible")->boolean);
    EXPECT_EQ(num(c.find("opacity")), 255);
    ASSERT_EQ(c.find("color")->items.size(), 3u);
    EXPECT_EQ(num(&c.find("color")->items[2]), 30);
    // The box is in the parent's space: it starts at x 60, without the layer's offset of 10 that
    // worldX includes. The size is the scaled one, 40 * 2 by 30 * 2, and the anchor of 0.5 puts
    // the position at its middle.
    const auto& box = c.find("bbox")->items;
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(num(&box[0]), 60);   // 100 - 40 * 2 / 2
    EXPECT_EQ(num(&box[1]), 170);  // 200 - 30 * 2 / 2
    EXPECT_EQ(num(&box[2]), 80);
    EXPECT_EQ(num(&box[3]), 60);
    EXPECT_EQ(num(c.find("actions")), 0);
}

// Leaves one known entry in each service, then reads them all back from a single dump. The texts
// hold quotes, a backslash, a tab and a line break, so they come back unchanged only if the writer
// escapes them.
TEST_F(DumpTest, GlobalsSettingsAndServiceRecords) {
    h.run(engine::Scene::create());
    engine::UserSettings::instance().setInt("MyMultiLanguageID", 5);
    engine::UserSettings::instance().setBool("Ad_Gravity_Bottom", true);
    engine::UserSettings::instance().setString("Text", "a \"b\"\n");
    engine::messageBox("AdColony ad Available", "Title \\ here");
    engine::log("tab\there and \"quotes\"");
    engine::AudioEngine::instance().playEffect("missing.m4a", false);
    engine::jni::callStaticVoid("com/marrowfen/tobbelmere/AppActivity", "call_multilang", "(Ljava/lang/String;)V", "38");
    h.frames(3);

    const Value d = dumpNow({{"music", false, 1}, {"ScalePixels", true, 91.5}});
    // Four frames of 1/60: the three asked for above and one played by run.
    EXPECT_NEAR(num(d.find("time")), 4.0 / 60, 1e-6);
    EXPECT_EQ(d.find("scene")->kind, Value::Kind::Null);  // a scene without a layer
    EXPECT_EQ(num(d.find("globals")->find("music")), 1);
    EXPECT_EQ(num(d.find("globals")->find("ScalePixels")), 91.5);
    const Value* settings = d.find("settings");
    EXPECT_EQ(num(settings->find("MyMultiLanguageID")), 5);
    EXPECT_TRUE(settings->find("Ad_Gravity_Bottom")->boolean);
    EXPECT_EQ(settings->find("Text")->text, "a \"b\"\n");

    ASSERT_EQ(d.find("messages")->items.size(), 1u);
    EXPECT_EQ(d.find("messages")->items[0].find("title")->text, "Title \\ here");
    EXPECT_EQ(d.find("messages")->items[0].find("message")->text, "AdColony ad Available");

    const auto& audio = d.find("audio")->items;
    // Guards the back() calls below, which need at least one entry.
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.back().find("op")->text, "playEffect");
    EXPECT_EQ(audio.back().find("file")->text, "missing.m4a");
    // The file does not exist, so the play failed, and the record shows it with id 0.
    EXPECT_EQ(num(audio.back().find("id")), 0);
    EXPECT_FALSE(audio.back().find("loop")->boolean);
    EXPECT_NE(audio.back().find("t"), nullptr);
    EXPECT_NE(audio.back().find("value"), nullptr);

    const auto& host = d.find("host")->items;
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host[0].find("class")->text, "com/marrowfen/tobbelmere/AppActivity");
    EXPECT_EQ(host[0].find("method")->text, "call_multilang");
    EXPECT_EQ(host[0].find("signature")->text, "(Ljava/lang/String;)V");
    ASSERT_EQ(host[0].find("args")->items.size(), 1u);
    EXPECT_EQ(host[0].find("args")->items[0].text, "38");
    // No Java side answers in this test, yet the call is still recorded with its arguments and
    // marked as not found.
    EXPECT_FALSE(host[0].find("found")->boolean);

    EXPECT_EQ(d.find("http")->kind, Value::Kind::Array);
    bool logged = false;
    // The log may hold other lines too, so the wanted one is searched for instead of being
    // expected at a fixed place.
    for (const Value& line : d.find("log")->items) logged = logged || line.text == "tab\there and \"quotes\"";
    EXPECT_TRUE(logged);
}

TEST_F(DumpTest, BytesThatAreNotUtf8AreEscapedSoTheDumpStaysUtf8) {
    // A settings file edited by another tool, with bytes that are no UTF-8, loaded.
    engine::UserSettings::instance().flush();
    {
        // The inner block closes the stream, so the file is completely written before the settings
        // are opened again.
        std::ofstream out(settingsDir / engine::UserSettings::fileName, std::ios::binary | std::ios::trunc);
        // Mixes several kinds of malformed bytes: \xff and \xf8, which never occur in UTF-8; \xc3
        // followed by a plain "(" instead of a continuation byte; and \xed\xa0\x80, an encoded
        // surrogate. The closing \xc3\xa9 is well formed and must pass through unchanged.
        out << "{\"version\": 1, \"settings\": {\"k\xff\": {\"type\": \"string\", \"value\": \"a\xc3\x28\xed\xa0\x80\xf8 \xc3\xa9\"}}}";
    }
    engine::UserSettings::instance().open(settingsDir.string());
    engine::log("log \xfe\x80 line");
    h.run(engine::Scene::create());
    // The raw text is kept beside the parsed dump because parsing turns escapes back into
    // characters, so only the raw text shows how they were written.
    const std::string text = dumpJson({});
    const Value d = dumpNow();
    // The stray bytes read as the characters of their numbers; well-formed ones as they are.
    const Value* value = d.find("settings")->find("k\xc3\xbf");
    // The key's stray byte 0xFF is read as the character U+00FF, which is \xc3\xbf in UTF-8.
    ASSERT_NE(value, nullptr);
    // Byte by byte: \xc3 becomes U+00C3 (\xc3\x83), "(" stays, \xed becomes \xc3\xad, \xa0 becomes
    // \xc2\xa0, \x80 becomes \xc2\x80 and \xf8 becomes \xc3\xb8.
    EXPECT_EQ(value->text, "a\xc3\x83(\xc3\xad\xc2\xa0\xc2\x80\xc3\xb8 \xc3\xa9");
    EXPECT_NE(text.find("\\u00FF"), std::string::npos);
    rapidjson::Document doc;
    // RapidJSON checks the encoding only when this flag is given; without it, stray bytes inside
    // strings would parse without an error. The whole dump is covered, including the log line with
    // its two stray bytes.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << "not UTF-8 at byte " << doc.GetErrorOffset();
}

TEST_F(DumpTest, WriteDumpReportsAFileItCannotWrite) {
    h.run(engine::Scene::create());
    // The folder is missing, and writeDump answers false instead of creating it.
    EXPECT_FALSE(writeDump("/nonexistent/folder/d.json", {}));
    const std::string path = (std::filesystem::path(h.resourceRoot()) / "d.json").string();
    EXPECT_TRUE(writeDump(path, {}));
    EXPECT_TRUE(std::filesystem::file_size(path) > 100);
}

// The memory report: the textures alive with their bytes, their totals, and the resident
// memory.
TEST_F(DumpTest, MemoryReportListsTheTexturesHeldAndTheResidentMemory) {
    h.addImage("cat.png", 40, 30);
    h.addImage("btn.png", 20, 10);
    // Set before the sprites are made, so that their textures are loaded with the pixels this test
    // counts.
    engine::TextureCache::instance().setLoadPixels(true);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create("cat.png"));
    scene->addChild(engine::Sprite::create("btn.png"));
    h.run(scene);
    const std::string path = (std::filesystem::path(h.resourceRoot()) / "m.json").string();
    ASSERT_TRUE(writeMemoryReport(path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto report = engine::json::parse(text, nullptr);
    ASSERT_TRUE(report) << text;
    EXPECT_EQ(num(report->find("textureCount")), 2);
    EXPECT_EQ(num(report->find("cachedCount")), 2);
    // 1200 and 200 pixels at four bytes each, 5600 bytes in all.
    EXPECT_EQ(num(report->find("pixelBytes")), (40 * 30 + 20 * 10) * 4);
    EXPECT_EQ(num(report->find("gpuBytes")), 0);  // nothing was drawn on a GPU
    const Value* resident = report->find("resident");
    ASSERT_TRUE(resident);
    EXPECT_GT(num(resident->find("anonymous")), 0);
    // The amounts differ from run to run, so only their relations are checked: anonymous memory is
    // part of the total, and the peak is never below the present total.
    EXPECT_GE(num(resident->find("total")), num(resident->find("anonymous")));
    EXPECT_GE(num(resident->find("peakTotal")), num(resident->find("total")));
    const Value* textures = report->find("textures");
    ASSERT_TRUE(textures);
    ASSERT_EQ(textures->items.size(), 2u);
    // The list is not sorted by name, or btn.png would stand first; cat.png was loaded first and
    // is also the larger one.
    const Value& cat = textures->items[0];
    EXPECT_EQ(cat.find("name")->text, "cat.png");
    EXPECT_EQ(num(cat.find("width")), 40);
    EXPECT_EQ(num(cat.find("refs")), 2);
    EXPECT_EQ(num(cat.find("pixelBytes")), 40 * 30 * 4);

    EXPECT_FALSE(writeMemoryReport("/nonexistent/folder/m.json"));
}

}  // namespace
}  // namespace runner
