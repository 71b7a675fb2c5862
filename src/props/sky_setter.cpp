/*
 * Resolves the named sky material at creation and puts it in the scene's environment override.
 */
#include "props/sky_setter.h"

#include "engine/core/scene.h"
#include "engine/render/render_environment.h"

namespace kb {

void SkySetter::OnCreate() { RenderEnvironment::Override(GetScene()).sky = sky_.Resolve(skyMat, *this, false); }

} // namespace kb
