/*
 * Clones object trees in two passes. The first walks each source tree, makes a bare object for
 * each one it visits, links the new transforms, creates the behaviours and records which new
 * handle stands for which old one. The second copies behaviour fields, and runs only when that
 * record is complete, so a field may refer to an object the walk reached later. Both passes live
 * in the span form of CopyInto, where the other entry points end.
 */
#include "engine/core/object_copier.h"

#include "engine/core/scene_object.h"
#include "engine/core/scratch.h"

namespace kb {

std::vector<std::unique_ptr<SceneObject>> ObjectCopier::Copy(const SceneObject& source, ObjectTable& table, Scene* scene) {
    std::vector<std::unique_ptr<SceneObject>> out;
    CopyInto(source, table, scene, out);
    return out;
}

std::vector<std::unique_ptr<SceneObject>> ObjectCopier::Copy(std::span<const SceneObject* const> sources, ObjectTable& table, Scene* scene) {
    std::vector<std::unique_ptr<SceneObject>> out;
    CopyInto(sources, table, scene, out);
    return out;
}

void ObjectCopier::CopyInto(const SceneObject& source, ObjectTable& table, Scene* scene, std::vector<std::unique_ptr<SceneObject>>& out) {
    const SceneObject* sources[] = {&source};
    CopyInto(sources, table, scene, out);
}

void ObjectCopier::CopyInto(std::span<const SceneObject* const> sources, ObjectTable& table, Scene* scene, std::vector<std::unique_ptr<SceneObject>>& out) {
    Scratch<std::pair<const Behaviour*, Behaviour*>> pairs;
    RefRemap remap;

    auto visit = [&](auto& self, const SceneObject& src, SceneObject* parentCopy) -> void {
        auto obj = std::make_unique<SceneObject>(table, scene, src.name_);
        obj->tag_ = src.tag_;
        obj->layer_ = src.layer_;
        obj->activeSelf_ = src.activeSelf_;
        Transform& t = obj->transform_;
        t.localPosition_ = src.transform_.localPosition_;
        t.localRotation_ = src.transform_.localRotation_;
        t.localScale_ = src.transform_.localScale_;
        if (!src.transform_.children_.empty()) t.children_.reserve(src.transform_.children_.size());
        // A root has no parentCopy and stays unlinked, even when its source has a parent.
        if (parentCopy) {
            t.parent_ = &parentCopy->transform_;
            parentCopy->transform_.children_.push_back(&t);
        }
        remap.Add(src.GetHandle(), obj->GetHandle());
        if (!src.behaviours_.empty()) obj->behaviours_.reserve(src.behaviours_.size());
        for (const auto& b : src.behaviours_) {
            // A skipped behaviour gets no remap entry and no pair, so the field pass does not
            // touch it.
            if (b->destroyPending_ || !b->type_->create) continue;
            std::unique_ptr<Behaviour> copy = b->type_->create();
            copy->owner_ = obj.get();
            copy->type_ = b->type_;
            copy->enabled_ = b->enabled_;
            copy->EnterTable(table);
            remap.Add(b->GetHandle(), copy->GetHandle());
            pairs->emplace_back(b.get(), copy.get());
            obj->behaviours_.push_back(std::move(copy));
        }
        // Read before the move empties obj. The object itself stays put when out grows, since out
        // holds only pointers.
        SceneObject* raw = obj.get();
        out.push_back(std::move(obj));
        // A with children B and C, and D under B, comes out as A, B, D, C. A child being destroyed
        // is left out with everything below it; the roots are not tested.
        for (const Transform* child : src.transform_.children_)
            if (!child->Owner().destroyPending_) self(self, child->Owner(), raw);
    };
    for (const SceneObject* source : sources) visit(visit, *source, nullptr);

    remap.Seal();
    for (auto [src, dst] : *pairs)
        for (const auto& field : src->type_->fields) field->Copy(*dst, *src, remap);
}

} // namespace kb
