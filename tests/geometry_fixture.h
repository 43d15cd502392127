// geometry_fixture.h: a device wrapper on the recording backend for the
// geometry tests, plus helpers to read back states and vertex buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "qorD3D.h"
#include "recording_direct3d.h"

class RecordingGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectGraphicsBackend(GraphicsBackend::Recording);
    ResetRecordingAdapter();
    D3D = std::make_unique<TqorD3D>(nullptr, 640, 480, 0, true, false, true, true, false, true, true, 0);
    ASSERT_TRUE(D3D->Ok) << D3D->ErrorText;
    Device = std::dynamic_pointer_cast<RecordingDevice>(D3D->Device);
    ASSERT_TRUE(Device);
    // Draws count only inside a scene, as on Direct3D.
    ASSERT_EQ(Device->BeginScene(), D3D_OK);
  }

  void TearDown() override {
    if (Device) Device->EndScene();
    Device.reset();
    D3D.reset();
    ResetRecordingAdapter();
  }

  DWORD RenderState(D3DRENDERSTATETYPE state) const { return Device->State().RenderStates[state]; }
  DWORD StageState(D3DTEXTURESTAGESTATETYPE type) const { return Device->State().StageStates[0][type]; }

  // The buffer's contents as an array of Vertex.
  template <typename Vertex>
  static std::vector<Vertex> ReadBuffer(IDirect3DVertexBuffer9& buffer) {
    std::vector<Vertex> out(buffer.GetLength() / sizeof(Vertex));
    void* data = nullptr;
    EXPECT_EQ(buffer.Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    if (data) std::memcpy(out.data(), data, out.size() * sizeof(Vertex));
    buffer.Unlock();
    return out;
  }

  std::unique_ptr<TqorD3D> D3D;
  std::shared_ptr<RecordingDevice> Device;
};

// A vertex buffer whose Lock always fails, for the paths that must then
// leave the buffer alone and draw nothing.
class UnlockableVertexBuffer : public IDirect3DVertexBuffer9 {
 public:
  explicit UnlockableVertexBuffer(UINT length) : Length_(length) {}
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT Unlock() override { return D3DERR_INVALIDCALL; }
  UINT GetLength() override { return Length_; }

 private:
  UINT Length_;
};
