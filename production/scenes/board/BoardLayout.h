// BoardLayout: where the copies of the small chips, the cylindrical parts
// and the resistors stand on the board, in drawing order.
#pragma once

#include <array>
#include <cstdint>

// A set copy: its Position x and z and its yaw in degrees (y stays 0).
struct TBoardCopy {
  float X, YawDegrees, Z;
};

inline constexpr std::array<TBoardCopy, 5> SmallChipCopies{{
    {0.9f, 90, 2.65f}, {-0.48f, 90, 2.4f}, {-2.5f, 0, 0.1f}, {2.9f, 0, 0.2f}, {-0.68f, 90, -2.4f},
}};

// How a cylindrical part looks.
enum class CanKind : uint8_t {
  Sunken,  // untextured, 0.2 lower: a part half in the board
  Dioda,
  Dioda2,
};

struct TCanCopy {
  float X;
  CanKind Kind;
  float Z;
};

// Copy i (from 1) turns to 360 - 10 i degrees.
inline constexpr std::array<TCanCopy, 14> CanCopies{{
    {-0.55f, CanKind::Dioda2, -4.15f},  {0.8f, CanKind::Sunken, -3.65f},  {-1.3f, CanKind::Sunken, -2.0f},
    {2.7f, CanKind::Sunken, -1.2f},     {1.8f, CanKind::Dioda, 0.25f},    {2.4f, CanKind::Dioda2, 2.6f},
    {-2.1f, CanKind::Dioda, -1.1f},     {0.25f, CanKind::Dioda2, 1.9f},   {-2.3f, CanKind::Sunken, 2.9f},
    {0.25f, CanKind::Sunken, -2.4f},    {1.8f, CanKind::Dioda, -2.3f},    {-2.3f, CanKind::Dioda2, 1.0f},
    {-1.12f, CanKind::Sunken, 1.1f},    {1.42f, CanKind::Sunken, 2.3f},
}};
inline constexpr float SunkenCanY = -0.2f;

inline constexpr std::array<TBoardCopy, 37> ResistorCopies{{
    {0.33f, 0, -3.1f},   {0.05f, 90, -3.2f},   {1.12f, 0, -2.6f},   {0.15f, 0, -1.6f},   {1.02f, 90, -1.7f},
    {2.1f, 0, -1.4f},    {-2.45f, 0, -1.2f},   {-0.93f, 90, -1.9f}, {-1.8f, 0, -0.05f},  {-0.25f, 0, 0.15f},
    {1.1f, 0, 0.35f},    {-0.92f, 90, 0.62f},  {0.65f, 90, 1.0f},   {1.4f, 90, 0.85f},   {0.45f, 90, -1.9f},
    {-1.9f, 90, -2.1f},  {-2.3f, 90, -2.3f},   {-2.9f, 0, -1.4f},   {2.7f, 90, -2.3f},   {-2.3f, 90, -0.75f},
    {1.9f, 0, -2.7f},    {2.4f, 90, -2.55f},   {0.65f, 90, -3.15f}, {1.3f, 0, -3.3f},    {-1.9f, 90, 0.85f},
    {-0.42f, 0, 0.9f},   {-0.15f, 90, 1.2f},   {0.82f, 90, 1.45f},  {0.5f, 0, 1.7f},     {1.3f, 0, 1.7f},
    {1.03f, 90, 2.0f},   {-1.5f, 90, 1.8f},    {-0.92f, 90, 1.8f},  {1.9f, 0, 2.3f},     {1.9f, 0, 2.65f},
    {2.7f, 90, -0.75f},  {2.4f, 90, 0.45f},
}};
