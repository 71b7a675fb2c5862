#pragma once
// A field value naming an object template, written in a file by the
// template's name (its file's stem). The template library owns templates
// for the life of the content, so the pointer stays valid while any scene
// made from that content lives.
namespace kb {

class Template;

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(const Template* t) : template_(t) {}

    const Template* Get() const { return template_; }
    const Template& operator*() const { return *template_; }
    const Template* operator->() const { return template_; }
    explicit operator bool() const { return template_ != nullptr; }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

private:
    const Template* template_ = nullptr;
};

} // namespace kb
