#include "engine/storage/UserSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "engine/base/Log.h"
#include "engine/base/RealText.h"
#include "engine/storage/JsonLayout.h"
#include "engine/storage/SettingsFile.h"

namespace engine {

namespace {

constexpr int kFormatVersion = 1;

struct TypeName {
    UserSettings::Type type;
    const char* name;
};
// Order matches the Value variant's alternatives.
constexpr TypeName kTypeNames[] = {
    {UserSettings::Type::Bool, "bool"},     {UserSettings::Type::Int, "int"},
    {UserSettings::Type::Float, "float"},   {UserSettings::Type::Double, "double"},
    {UserSettings::Type::String, "string"},
};

// JSON has no literal for these, so non-finite floats and doubles are written as strings.
struct NonFinite {
    const char* text;
    double value;
};
constexpr NonFinite kNonFinite[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"-Infinity", -std::numeric_limits<double>::infinity()},
};

UserSettings::Type typeOf(const UserSettings::Value& v) { return kTypeNames[v.index()].type; }

// Shortest text that reads back as exactly the same float or double.
template <class T>
std::string realText(T v) {
    if (std::isnan(v)) return kNonFinite[0].text;
    if (std::isinf(v)) return v > 0 ? kNonFinite[1].text : kNonFinite[2].text;
    return realtext::shortest(v);
}

// Parses the whole of `text` as a T; nullopt when anything is left over or it does not fit.
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    if constexpr (std::is_floating_point_v<T>) {
        for (const NonFinite& n : kNonFinite)
            if (text == n.text) return static_cast<T>(n.value);
        if constexpr (std::is_same_v<T, float>) return realtext::parseFloat(text);
        else return realtext::parseDouble(text);
    } else {
        // (in the else branch, so that no floating-point from_chars is ever instantiated)
        T v{};
        const char* end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end || text.empty()) return std::nullopt;
        return v;
    }
}

std::string valueText(const UserSettings::Value& v) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return realText(f); }
        std::string operator()(double d) const { return realText(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}

// Strings, and floats or doubles that JSON has no number for, are written as JSON strings.
bool writtenAsText(const UserSettings::Value& v) {
    if (std::holds_alternative<std::string>(v)) return true;
    const auto* f = std::get_if<float>(&v);
    const auto* d = std::get_if<double>(&v);
    return (f && !std::isfinite(*f)) || (d && !std::isfinite(*d));
}

// The value as a double, for the numeric conversions; nullopt for text that is no number.
std::optional<double> numberOf(const UserSettings::Value& v) {
    struct Visitor {
        std::optional<double> operator()(bool b) const { return b ? 1.0 : 0.0; }
        std::optional<double> operator()(int i) const { return i; }
        std::optional<double> operator()(float f) const { return f; }
        std::optional<double> operator()(double d) const { return d; }
        std::optional<double> operator()(const std::string&) const { return std::nullopt; }
    };
    return std::visit(Visitor{}, v);
}

// Passes the reader's events on to the document, with two changes: nesting deeper than
// the store allows stops the parse (a hostile file), and numbers arrive as their text
// and are converted here, so a double reads back exactly and an
// integer literal "-0" (how a negative zero is written) keeps its sign.
class DocumentFeed : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentFeed> {
public:
    explicit DocumentFeed(rapidjson::Document& document) : doc_(document) {}

    /// Why the feed stopped the parse; empty when it did not.
    const std::string& why() const { return why_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return deeper() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth_; return doc_.EndObject(n); }
    bool StartArray() { return deeper() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth_; return doc_.EndArray(n); }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view t(text, length);
        if (t.find_first_of(".eE") == std::string_view::npos) {
            if (t.front() == '-') {
                if (const auto i = parseWhole<std::int64_t>(t)) return *i == 0 ? doc_.Double(-0.0) : doc_.Int64(*i);
            } else if (const auto u = parseWhole<std::uint64_t>(t)) {
                return doc_.Uint64(*u);
            }
        }
        if (const auto d = parseWhole<double>(t)) return doc_.Double(*d);
        why_ = "number out of range";
        return false;
    }

private:
    bool deeper() {
        if (++depth_ <= UserSettings::maxDepth) return true;
        why_ = "nesting too deep";
        return false;
    }

    rapidjson::Document& doc_;
    int depth_ = 0;
    std::string why_;
};

// Parses `text` into `doc`; false with the reason and its byte offset when it is no JSON
// text or breaks the feed's bounds.
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& why) {
    if (text.empty()) {
        why = "empty file";
        return false;
    }
    // JSON text never holds a NUL byte, and the reader would take one for the end.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        why = formatString("NUL byte at byte %zu", nul);
        return false;
    }
    rapidjson::Reader reader;
    DocumentFeed feed(doc);
    auto generate = [&](rapidjson::Document&) {
        rapidjson::StringStream in(text.c_str());
        return !reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(in, feed).IsError();
    };
    doc.Populate(generate);
    if (!reader.HasParseError()) return true;
    const std::string what = feed.why().empty() ? rapidjson::GetParseError_En(reader.GetParseErrorCode()) : feed.why();
    why = formatString("%s at byte %zu", what.c_str(), reader.GetErrorOffset());
    return false;
}

std::string_view textOf(const rapidjson::Value& string) { return {string.GetString(), string.GetStringLength()}; }

// The last member named `name` of `object` (later members win, as in a file edited by
// hand); null when there is none or `object` is no object.
const rapidjson::Value* lastMember(const rapidjson::Value& object, std::string_view name) {
    if (!object.IsObject()) return nullptr;
    const rapidjson::Value* found = nullptr;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m)
        if (textOf(m->name) == name) found = &m->value;
    return found;
}

// The float a number in the file stands for. Its text is the float's shortest form (at
// most 9 significant digits), but the document holds the double nearest to that text, and
// narrowing the double can round twice and miss the float the text names (7.038531e-26
// does). The double's 9-digit form is the text's own value again, and reads as the float.
std::optional<float> floatOf(double nearest) {
    return parseWhole<float>(realtext::scientific(nearest, 8));
}

// Reads one "key": {"type": ..., "value": ...} entry; false when it is malformed.
bool parseEntry(const rapidjson::Value& entry, UserSettings::Value& out, std::string& why) {
    const rapidjson::Value* type = lastMember(entry, "type");
    const rapidjson::Value* value = lastMember(entry, "value");
    if (!type || !value || !type->IsString()) {
        why = "entry without type and value";
        return false;
    }
    const std::string_view t = textOf(*type);
    // A string for a float or double: a non-finite one, or a number kept as text.
    const std::optional<std::string_view> realText =
        value->IsString() ? std::optional(textOf(*value)) : std::nullopt;
    if (t == "bool" && value->IsBool()) {
        out = value->GetBool();
    } else if (t == "int" && value->IsNumber()) {
        if (!value->IsInt()) { why = "int out of range"; return false; }
        out = value->GetInt();
    } else if (t == "float" && (value->IsNumber() || realText)) {
        const auto f = realText ? parseWhole<float>(*realText) : floatOf(value->GetDouble());
        if (!f) { why = "bad float"; return false; }
        out = *f;
    } else if (t == "double" && (value->IsNumber() || realText)) {
        const auto d = realText ? parseWhole<double>(*realText) : std::optional(value->GetDouble());
        if (!d) { why = "bad double"; return false; }
        out = *d;
    } else if (t == "string" && value->IsString()) {
        out = std::string(textOf(*value));
    } else {
        why = "type '" + std::string(t) + "' does not match its value";
        return false;
    }
    return true;
}

// The key quoted as the file writes it, for the log.
std::string quotedKey(std::string_view key) {
    json::LayoutWriter w;
    w.value(key);
    return w.str();
}

// The settings held in a parsed document; false (with the reason) when it is not ours.
bool parseDocument(const rapidjson::Value& doc, std::map<std::string, UserSettings::Value>& out,
                   std::string& why) {
    const rapidjson::Value* version = lastMember(doc, "version");
    const rapidjson::Value* settings = lastMember(doc, "settings");
    if (!version || !version->IsInt() || version->GetInt() != kFormatVersion) {
        why = "missing or unknown version";
        return false;
    }
    if (!settings || !settings->IsObject()) {
        why = "missing settings";
        return false;
    }
    for (auto m = settings->MemberBegin(); m != settings->MemberEnd(); ++m) {
        UserSettings::Value v;
        if (!parseEntry(m->value, v, why)) {
            why += " for key " + quotedKey(textOf(m->name));
            return false;
        }
        out[std::string(textOf(m->name))] = std::move(v);
    }
    return true;
}

// One entry as the file writes it, the key's value object.
void writeEntry(json::LayoutWriter& w, const std::string& key, const UserSettings::Value& value) {
    w.key(key).beginObject().member("type", UserSettings::typeName(typeOf(value))).key("value");
    if (writtenAsText(value)) w.value(valueText(value));
    else if (std::holds_alternative<float>(value) || std::holds_alternative<double>(value))
        w.rawNumber(valueText(value));  // keeps a negative zero's sign
    else std::visit([&w](const auto& v) { w.value(v); }, value);
    w.endObject();
}

std::string jsonOf(const std::map<std::string, UserSettings::Value>& values) {
    json::LayoutWriter w(2);  // one key per line
    w.beginObject().member("version", kFormatVersion).key("settings").beginObject();
    for (const auto& [key, value] : values) writeEntry(w, key, value);
    w.endObject().endObject();
    return w.str() + "\n";
}

// What one entry adds to the file at most: its text, its indent, the comma and line break.
constexpr std::size_t kEntryFraming = 8;
std::size_t entryBytes(const std::string& key, const UserSettings::Value& value) {
    json::LayoutWriter w;
    w.beginObject();
    writeEntry(w, key, value);
    w.endObject();
    return w.str().size() + kEntryFraming;
}

std::size_t bytesOf(const std::map<std::string, UserSettings::Value>& values) {
    std::size_t n = jsonOf({}).size();
    for (const auto& [key, value] : values) n += entryBytes(key, value);
    return n;
}

// The settings in `text`; false with the reason when it is not ours.
bool parseText(const std::string& text, std::map<std::string, UserSettings::Value>& out, std::string& why) {
    rapidjson::Document doc;
    return parseJson(text, doc, why) && parseDocument(doc, out, why);
}

SettingsStoreMaker& storeMaker() {
    static SettingsStoreMaker maker;
    return maker;
}

}  // namespace

UserSettings& UserSettings::instance() {
    static UserSettings settings;
    return settings;
}

void UserSettings::setStoreMaker(SettingsStoreMaker maker) { storeMaker() = std::move(maker); }

const char* UserSettings::typeName(Type type) { return kTypeNames[static_cast<int>(type)].name; }

UserSettings::UserSettings() {
    // The log must outlive the shared store, whose destructor may log a failed flush.
    LogRecord::instance();
}

UserSettings::~UserSettings() {
    std::lock_guard lock(mutex_);
    if (state_.dirty) flushLocked();
}

void UserSettings::open(const std::string& folder) {
    const SettingsStoreMaker& maker = storeMaker();
    open(maker ? maker(folder) : std::make_unique<SettingsFile>(folder));
}

void UserSettings::open(std::unique_ptr<SettingsStore> store) {
    std::lock_guard lock(mutex_);
    openLocked(std::move(store));
}

void UserSettings::openLocked(std::unique_ptr<SettingsStore> store) {
    if (state_.dirty) flushLocked();
    state_ = State{};
    state_.store = std::move(store);
    if (state_.store) state_.store->setBeforeReplaceHook(flushHook_);
    state_.bytes = bytesOf({});
    loadLocked();
}

void UserSettings::loadLocked() {
    if (!state_.store) return;
    SettingsStore& store = *state_.store;
    const std::string path = store.name();
    const SettingsStore::Contents read = store.read(maxFileBytes);
    if (read.status == SettingsStore::Status::Missing) return;  // first run: nothing stored yet
    if (read.status == SettingsStore::Status::Denied) {
        // Not corruption: the file stays as it is and nothing is written over it.
        state_.writeBlocked = state_.blockedSaid = true;
        log("UserSettings: %s %s; playing with defaults in memory and not writing over it", path.c_str(),
            read.why.c_str());
        return;
    }
    std::string why = read.why;
    if (read.status == SettingsStore::Status::Ok) {
        std::map<std::string, Value> values;
        if (parseText(read.text, values, why)) {
            state_.values = std::move(values);
            state_.bytes = bytesOf(state_.values);
            return;
        }
    }

    // Keep the unusable file for inspection and start from defaults.
    std::string aside, asideWhy;
    if (store.keepAside(aside, asideWhy)) {
        log("UserSettings: %s is unusable (%s); kept aside as %s, using defaults", path.c_str(), why.c_str(),
            aside.c_str());
    } else {
        state_.writeBlocked = state_.blockedSaid = true;
        log("UserSettings: %s is unusable (%s) and cannot be kept aside (%s); using defaults and "
            "not overwriting it",
            path.c_str(), why.c_str(), asideWhy.c_str());
    }
}

std::string UserSettings::folder() const {
    std::lock_guard lock(mutex_);
    return state_.store ? state_.store->folder() : std::string();
}

std::string UserSettings::filePath() const {
    std::lock_guard lock(mutex_);
    return state_.store ? state_.store->name() : std::string();
}

const UserSettings::Value* UserSettings::findLocked(const std::string& key) const {
    const auto it = state_.values.find(key);
    return it == state_.values.end() ? nullptr : &it->second;
}

bool UserSettings::getBool(const std::string& key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    if (const auto* s = std::get_if<std::string>(v)) {
        if (*s == "true" || *s == "1") return true;
        if (*s == "false" || *s == "0") return false;
        return defaultValue;
    }
    const double d = *numberOf(*v);
    return std::isnan(d) ? defaultValue : d != 0;
}

int UserSettings::getInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    if (const auto* i = std::get_if<int>(v)) return *i;
    if (const auto* s = std::get_if<std::string>(v)) return parseWhole<int>(*s).value_or(defaultValue);
    const double d = *numberOf(*v);
    if (std::isnan(d)) return defaultValue;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(d, lo, hi)));
}

float UserSettings::getFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    if (const auto* f = std::get_if<float>(v)) return *f;
    if (const auto* s = std::get_if<std::string>(v)) return parseWhole<float>(*s).value_or(defaultValue);
    return static_cast<float>(*numberOf(*v));
}

double UserSettings::getDouble(const std::string& key, double defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    if (const auto* s = std::get_if<std::string>(v)) return parseWhole<double>(*s).value_or(defaultValue);
    return *numberOf(*v);
}

std::string UserSettings::getString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    return v ? valueText(*v) : defaultValue;
}

bool UserSettings::setLocked(const std::string& key, Value value) {
    const auto it = state_.values.find(key);
    const std::size_t before = it == state_.values.end() ? 0 : entryBytes(key, it->second);
    const std::size_t after = entryBytes(key, value);
    if (state_.bytes - before + after > maxFileBytes) {
        // Such a file would load as unusable: refuse this value and keep storing the rest.
        log("UserSettings: not storing %s: the settings file would be larger than %zu bytes",
            quotedKey(key.substr(0, 64)).c_str(), maxFileBytes);
        return false;
    }
    state_.bytes = state_.bytes - before + after;
    state_.values[key] = std::move(value);
    state_.changed.insert(key);
    state_.removed.erase(key);
    state_.dirty = true;
    return true;
}

bool UserSettings::setBool(const std::string& key, bool value) {
    std::lock_guard lock(mutex_);
    return setLocked(key, value);
}
bool UserSettings::setInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    return setLocked(key, value);
}
bool UserSettings::setFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    return setLocked(key, value);
}
bool UserSettings::setDouble(const std::string& key, double value) {
    std::lock_guard lock(mutex_);
    return setLocked(key, value);
}
bool UserSettings::setString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    return setLocked(key, value);
}

bool UserSettings::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return findLocked(key) != nullptr;
}

void UserSettings::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = state_.values.find(key);
    if (it != state_.values.end()) {
        state_.bytes -= entryBytes(key, it->second);
        state_.values.erase(it);
    }
    state_.changed.erase(key);
    state_.removed.insert(key);
    state_.dirty = true;
}

void UserSettings::clear() {
    std::lock_guard lock(mutex_);
    state_.values.clear();
    state_.changed.clear();
    state_.removed.clear();
    state_.cleared = true;
    state_.dirty = true;
    state_.bytes = bytesOf({});
}

std::vector<std::string> UserSettings::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, value] : state_.values) out.push_back(key);
    return out;
}

std::vector<UserSettings::Entry> UserSettings::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    for (const auto& [key, value] : state_.values) out.push_back({key, typeOf(value), value});
    return out;
}

std::string UserSettings::toJson() const {
    std::lock_guard lock(mutex_);
    return jsonLocked();
}

std::string UserSettings::jsonLocked() const { return jsonOf(state_.values); }

bool UserSettings::flush() {
    std::lock_guard lock(mutex_);
    return flushLocked();
}

bool UserSettings::flushLocked() {
    if (!state_.store) {
        state_.dirty = false;  // in memory only: nothing to write to
        return true;
    }
    SettingsStore& store = *state_.store;
    if (state_.writeBlocked) {
        if (!state_.blockedSaid)
            log("UserSettings: not writing %s: it holds a file that could not be read or kept aside",
                store.name().c_str());
        state_.blockedSaid = true;
        return false;
    }
    std::map<std::string, Value> merged;
    bool denied = false;
    const bool written = store.update(maxFileBytes, [&](const SettingsStore::Contents& current) {
        SettingsStore::Replacement r;
        if (current.status == SettingsStore::Status::Denied) {
            denied = true;
            log("UserSettings: not writing %s: %s", store.name().c_str(), current.why.c_str());
            return r;
        }
        std::string why = current.why;
        const bool usable = current.status == SettingsStore::Status::Ok && parseText(current.text, merged, why);
        if (current.status != SettingsStore::Status::Missing && !usable) r.asideWhy = why;
        if (usable && !state_.cleared) {
            // Another program's keys stay; this store's changes go on top.
            for (const std::string& key : state_.removed) merged.erase(key);
            for (const std::string& key : state_.changed) merged[key] = state_.values.at(key);
        } else {
            // Nothing (usable) stored, or cleared here: this store's values are the text.
            merged = state_.values;
        }
        std::string text = jsonOf(merged);
        if (text.size() > maxFileBytes) {
            log("UserSettings: not writing %s: %zu bytes merged with what another program stored is more than the "
                "%zu a settings file may hold",
                store.name().c_str(), text.size(), maxFileBytes);
            return r;
        }
        r.text = std::move(text);
        return r;
    });
    if (denied) state_.writeBlocked = state_.blockedSaid = true;
    if (!written) return false;
    state_.values = std::move(merged);
    state_.bytes = bytesOf(state_.values);
    state_.changed.clear();
    state_.removed.clear();
    state_.cleared = false;
    state_.dirty = false;
    return true;
}

void UserSettings::setFlushHookForTests(std::function<void(const std::string& tempPath)> hook) {
    std::lock_guard lock(mutex_);
    flushHook_ = hook;
    if (state_.store) state_.store->setBeforeReplaceHook(std::move(hook));
}

}  // namespace engine
