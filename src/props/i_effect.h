#pragma once
// A one-shot visual effect that props start when their moment comes (the
// object mover starts one on each object it brings home). Implemented by
// behaviours next to their Behaviour base, so it is found on an object with
// GetBehaviour<IEffect>().
namespace kb {

class IEffect {
public:
    virtual ~IEffect() = default;
    virtual void StartEffect() = 0;
};

} // namespace kb
