// qorModells: the engine's models in one include: meshes (TqorV3D), the
// generated shapes (TzepObject), shape groups (TzepObjectSet) and point
// sprite clouds (TqorPointParticles).
#pragma once

#include "qorMesh.h"
#include "qorObjectSet.h"
#include "qorPointParticles.h"
#include "qorShapes.h"
