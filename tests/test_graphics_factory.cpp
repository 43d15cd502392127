// Direct3DCreate9 hands out the backend that was selected.
#include <gtest/gtest.h>

#include "d3d9_device.h"
#include "recording_direct3d.h"

TEST(RecordingFactory, HandsOutTheSelectedBackend) {
  SelectGraphicsBackend(GraphicsBackend::Recording);
  EXPECT_EQ(SelectedGraphicsBackend(), GraphicsBackend::Recording);
  // The cast gives null for another backend's object; a version other than D3D_SDK_VERSION must
  // yield no object at all.
  EXPECT_TRUE(std::dynamic_pointer_cast<RecordingDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION)));
  EXPECT_FALSE(Direct3DCreate9(D3D_SDK_VERSION + 1));
}
