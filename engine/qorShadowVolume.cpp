// qorShadowVolume.cpp: the unit's one object.
#include "qorShadowVolume.h"

std::unique_ptr<TShadowVolume> ShadowVolume;
