/*
 * Drives the local scale from curves sampled at a running curve time. OnStart applies the base
 * scale, then OnFrame ends or restarts a finished pass, advances the time and writes the new
 * scale. Clearing startAnimation freezes both time and scale, so setting it again resumes where it
 * stopped.
 */
#include "props/scale_with_curve.h"

#include "engine/core/scene.h"

namespace kb {

void ScaleWithCurve::Declare(Declaration<ScaleWithCurve>& d) {
    d.Field("type", &ScaleWithCurve::type, "threeCurvesType (curveX, curveY, curveZ) or oneCurveType (curve)")
        .Field("curveX", &ScaleWithCurve::curveX, "added to x, times scaleFactor")
        .Field("curveY", &ScaleWithCurve::curveY, "added to y, times scaleFactor")
        .Field("curveZ", &ScaleWithCurve::curveZ, "added to z, times scaleFactor")
        .Field("curve", &ScaleWithCurve::curve, "added to every axis, times scaleFactor")
        .Field("startLocScale", &ScaleWithCurve::startLocScale, "the base local scale")
        .Range(-1e4, 1e4)
        .Field("scaleFactor", &ScaleWithCurve::scaleFactor, "multiplies the curve values, 0 to 10 (default 1)")
        .Range(0, 10)
        .Field("loop", &ScaleWithCurve::loop, "start over after each pass (default true)")
        .Field("time", &ScaleWithCurve::time, "curve time at which a pass ends (default 1)")
        .Range(0, 3600)
        .Field("speed", &ScaleWithCurve::speed, "curve time per second (default 1)")
        .Range(0, 1000)
        .Field("startAnimation", &ScaleWithCurve::startAnimation, "runs only while set (default true)");
}

void ScaleWithCurve::OnStart() { GetTransform().SetLocalScale(startLocScale); }

void ScaleWithCurve::OnFrame() {
    if (!startAnimation) return;
    // The end is noticed a frame late: with time 1, a frame that reaches 1.02 is still shown, and
    // the next one restarts from 0, dropping the extra 0.02.
    if (currTime >= time && !isDone) {
        currTime = 0.f;
        if (!loop) isDone = true;
    }
    if (isDone) return;
    currTime += GetScene().GetTime().deltaTime * speed;
    const Vec3 added = type == curveType::oneCurveType
                           ? Vec3(curve.Evaluate(currTime))
                           : Vec3(curveX.Evaluate(currTime), curveY.Evaluate(currTime), curveZ.Evaluate(currTime));
    // Built from the base, not the current scale, so nothing accumulates: base 1, curve 0.5 and
    // factor 2 give 2.
    GetTransform().SetLocalScale(startLocScale + added * scaleFactor);
}

} // namespace kb
