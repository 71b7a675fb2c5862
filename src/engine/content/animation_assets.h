#pragma once
// Every animation clip (content/clips/*.yaml) and animator controller
// (content/controllers/*.yaml) of the content, by name (the file's stem).
// Each asset is read once and shared: every field that names it holds the
// same shared_ptr.
//
// A clip file holds an AnimationClip's members, a controller file an
// AnimatorController's (see docs/content.md):
//
//   # clips/pulse.yaml
//   length: 1
//   loop: true
//   curves:
//     - { property: scale.x, curve: { keys: [[0, 1], [0.5, 1.2], [1, 1]] } }
//   events:
//     - { time: 0.5, method: OnPulse }
//
//   # controllers/runner.yaml
//   parameters: [ { name: Run, kind: bool } ]
//   states: [ { name: Idle, clip: idle }, { name: Run, clip: run, speed: 1.5 } ]
//   transitions:
//     - { from: Idle, to: Run, conditions: [ { kind: "true", parameter: Run } ], duration: 0.2 }
//
// Controllers name clips, so every clip must be added before the first
// controller. A file with faults gives no asset: naming it is a fault of
// the file that does so.
#include "engine/anim/animator_controller.h"
#include "engine/content/codec_registry.h"
#include "engine/content/diagnostics.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class AnimationAssets {
public:
    explicit AnimationAssets(const CodecRegistry& codecs = CodecRegistry::Get()) : codecs_(codecs) {}

    /// Adds every clips/*.yaml, then every controllers/*.yaml of a content
    /// directory (missing folders add nothing).
    void AddDirectory(const std::filesystem::path& contentDir);
    /// Reads a clip from text; `file` is the name used in faults.
    void AddClip(const std::string& name, const std::string& file, std::string_view text);
    /// Reads a controller from text; the clips it names must be added already.
    void AddController(const std::string& name, const std::string& file, std::string_view text);

    /// A clip or controller without faults, or null.
    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    /// Every clip's or controller's name (faulty ones too), sorted.
    std::vector<std::string> ClipNames() const;
    std::vector<std::string> ControllerNames() const;
    /// Faults of every file read so far.
    const Diagnostics& Faults() const { return faults_; }

private:
    template <class T> using Table = std::map<std::string, std::shared_ptr<const T>, std::less<>>;

    const CodecRegistry& codecs_;
    Table<AnimationClip> clips_;             ///< null: the file has faults
    Table<AnimatorController> controllers_; ///< null: the file has faults
    Diagnostics faults_;
};

} // namespace kb
