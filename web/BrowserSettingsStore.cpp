/*
 * Keeps the settings text under one localStorage key and turns the storage's answers into the
 * status the settings code works with. read() gives the text or the reason there is none; update()
 * hands that to the caller's merge, sets the old text aside when the merge asks for it, then
 * writes the replacement. Text crosses from JavaScript as allocated C strings, which take() copies
 * and frees.
 */
#include "web/BrowserSettingsStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/base/Log.h"

// localStorage through the page (web/shell/platform.js, Module.tbStorage). get: 0 the text is
// in *text, 1 nothing stored, 2 the storage may not be read (*text says why). set: null when
// written, else why not (the caller frees what it is given).
EM_JS(int, tb_js_storage_get, (const char* key, char** text), {
    var r = Module.tbStorage.get(UTF8ToString(key));
    HEAPU32[text >> 2] = r.text === null ? 0 : allocateUTF8(r.text);
    return r.status;
});
EM_JS(char*, tb_js_storage_set, (const char* key, const char* text), {
    var why = Module.tbStorage.set(UTF8ToString(key), UTF8ToString(text));
    return why === null ? 0 : allocateUTF8(why);
});

namespace web {

namespace {

std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

}  // namespace

BrowserSettingsStore::BrowserSettingsStore(std::string folder)
    : folder_(std::move(folder)), key_("tobbelmere:" + folder_ + "/UserSettings.json") {}

engine::SettingsStore::Contents BrowserSettingsStore::read(std::size_t maxBytes) {
    char* text = nullptr;
    const int status = tb_js_storage_get(key_.c_str(), &text);
    Contents c;
    // Taken before the status is looked at, so the string is freed on every path; with status 2 it
    // holds the reason instead of the settings.
    std::string got = take(text);
    if (status == 1) return c;  // Missing
    if (status != 0) {
        c.status = Status::Denied;
        c.why = got.empty() ? "the browser's storage may not be used" : got;
        return c;
    }
    // Counts UTF-8 bytes; a text of exactly maxBytes still passes.
    if (got.size() > maxBytes) {
        c.status = Status::Unusable;
        c.why = "larger than " + std::to_string(maxBytes) + " bytes";
        return c;
    }
    c.status = Status::Ok;
    c.text = std::move(got);
    return c;
}

// Reads the text afresh and with no size limit, so a text that read() calls Unusable for its
// length can still be kept whole.
bool BrowserSettingsStore::keepAside(std::string& keptAs, std::string& why) {
    char* text = nullptr;
    const int status = tb_js_storage_get(key_.c_str(), &text);
    const std::string current = take(text);
    if (status != 0) {
        why = status == 1 ? "nothing is stored" : current;
        return false;
    }
    // The first free name of "<key>.corrupt", "<key>.corrupt.1", ...
    for (int n = 0; n < 1000; ++n) {
        const std::string name = key_ + ".corrupt" + (n ? "." + std::to_string(n) : std::string());
        char* existing = nullptr;
        const int there = tb_js_storage_get(name.c_str(), &existing);
        take(existing);
        // A name is used only when it is known to be empty: one that holds something, or cannot be
        // read, is passed over, so no earlier copy is overwritten.
        if (there != 1) continue;
        if (char* failed = tb_js_storage_set(name.c_str(), current.c_str())) {
            why = take(failed);
            return false;
        }
        keptAs = name;
        return true;
    }
    why = "no free name to keep it under";
    return false;
}

bool BrowserSettingsStore::update(std::size_t maxBytes, const Merge& merge) {
    const Contents current = read(maxBytes);
    if (current.status == Status::Denied) {
        engine::log("BrowserSettingsStore: %s not written: %s", key_.c_str(), current.why.c_str());
        return false;
    }
    const Replacement r = merge(current);
    // The old text must be kept before it is replaced; when that fails, the update ends here and
    // the stored text stays as it was.
    if (!r.asideWhy.empty() && current.status != Status::Missing) {
        std::string keptAs, why;
        if (!keepAside(keptAs, why)) {
            engine::log("BrowserSettingsStore: %s not written: cannot keep its contents aside (%s)", key_.c_str(), why.c_str());
            return false;
        }
        engine::log("BrowserSettingsStore: %s kept aside as %s (%s)", key_.c_str(), keptAs.c_str(), r.asideWhy.c_str());
    }
    // A merge without text wants nothing written, which counts as success.
    if (!r.text) return true;
    if (hook_) hook_(key_);
    if (char* failed = tb_js_storage_set(key_.c_str(), r.text->c_str())) {
        const std::string why = take(failed);
        if (!toldWriteFailure_) engine::log("BrowserSettingsStore: the settings are not kept in the browser (%s); the game goes on with them in memory", why.c_str());
        toldWriteFailure_ = true;
        return false;
    }
    return true;
}

}  // namespace web
