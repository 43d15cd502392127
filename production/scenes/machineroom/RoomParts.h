// RoomParts: the machine room's internal seams between its files: the
// camera flight's builder and the piston wave that sparks and drawing share.
#pragma once

#include <cstdint>
#include <memory>

#include "qorCameraAnim.h"

class TqorD3D;

// Scene 6's eight-key camera flight through the room.
std::unique_ptr<TqorCameraAnim> BuildFlightPath(TqorD3D* d3d);

// The piston's 2-s triangle wave at a scene's elapsed time: 1 at the start,
// down to 0 after 1 s, back to 1 after 2 s. The spark column follows it.
float PistonWave(uint32_t elapsed);
