#pragma once
// A reference-counted text: the engine's string object, for code that keeps text in
// containers of engine objects (arrays of file names, call-back arguments).
//
// Ownership: like every Ref, a new string starts with one reference held by its creator;
// `create` hands that reference to the autorelease pool.
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class RefString : public Ref {
public:
    /// A new string holding `text`, autoreleased.
    static RefString* create(std::string text);
    /// The text.
    const std::string& text() const { return text_; }
    /// The text as a zero-terminated string, valid while the object lives and is unchanged.
    const char* c_str() const { return text_.c_str(); }
    /// Replaces the text.
    void setText(std::string text) { text_ = std::move(text); }
    /// Number of bytes of text.
    std::size_t length() const { return text_.size(); }
    /// Whether the two strings hold the same text.
    bool isEqual(const RefString* other) const { return other && other->text_ == text_; }

protected:
    explicit RefString(std::string text = {}) : text_(std::move(text)) {}

private:
    std::string text_;
};

}  // namespace engine
