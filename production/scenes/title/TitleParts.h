// TitleParts: the title scene's internal seams between its files: the
// shapes whose sizes the rain measures against, and the camera path's
// builder.
#pragma once

#include <cstdint>
#include <memory>

#include "qorCameraAnim.h"
#include "sShapes.h"

class TqorD3D;

// The plate with the title picture: an elliptical slab 9 wide, 3.6 high
// and 0.6 deep once stood upright; its front face is at z = -0.3.
inline constexpr TPartShape TitlePlateShape = ClosedCylinder(60, 0.6f, 4.5f, 1.8f, 1);
inline constexpr float PlateFrontZ = -TitlePlateShape.P2 / 2;

// The bead a running drop pushes down the plate: a half sphere 0.18 high.
inline constexpr TPartShape SplashShape = HalfOf(Sphere(8, 15, 0.06f, 0.06f, 0.09f));

// The scene's random spots come in hundredths of a unit from an origin;
// one rounding to float, at the end.
constexpr float Hundredths(int32_t n, float origin = 0) { return static_cast<float>(n / 100.0 + origin); }

// The four slow moves round the plate and the quick cuts between them.
std::unique_ptr<TqorCameraAnim> BuildTitleCameraPath(TqorD3D* d3d);
