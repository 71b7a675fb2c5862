#pragma once
// How two touching colliders' materials combine: friction and bounciness are
// the averages of the two (Bullet multiplies them unless told otherwise).
// Bullet keeps this rule in process-wide function pointers, so it holds for
// every Bullet world in the process once installed.

namespace kb {

void InstallAveragedMaterialRule();

} // namespace kb
