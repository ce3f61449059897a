// The sky and its distant hills as flat-coloured triangles in screen space. GL-free, so the
// shapes of the ranges are tested without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame/frame_data.h"

namespace tj::frame {

// Depths just short of the far plane, nearest first: the world's meshes lie in front of all of
// them, and drawn in this order with the depth test each pixel of the sky is shaded once.
inline constexpr float kNearHillsDepth = 0.99990f, kFarHillsDepth = 0.99993f,
                       kStarsDepth = 0.99995f, kSkyDepth = 0.99996f;
// Floats per vertex: x, y (0..1 over the screen), depth, r, g, b.
inline constexpr int kSkyFloats = 6;

// Where the top of a range of hills of `shape` lies over the screen (0..1 from the bottom) at
// `x` along the range, for a range whose middle lies at `height` and whose bumps are placed by
// `seed`.
float HillHeight(HillShape shape, float x, float height, float seed);

// Columns across the screen of one range at this aspect (width / height), at most: rolling
// hills keep the few of a portrait screen; a forest has one for each part of each tree's
// outline; the other shapes have more where the screen is wider, so that their edges stay as
// fine.
int HillColumns(HillShape shape, float aspect);

// The most stars a sky has.
inline constexpr std::int32_t kMostStars = 400;

// Fills `out` (cleared first) with the camera's two ranges of hills, which scroll with it at a
// small share of its speed, its stars behind them, drifting slower still, then the sky
// gradient (bottom to top, eased) behind everything, as triangles of kSkyFloats floats. Every shape
// but rolling hills is sampled at points fixed along the range, so that a scrolling range keeps its
// outline instead of shimmering.
void BuildSky(const CameraData& cam, float aspect, std::vector<float>& out);

// The floats BuildSky writes at most for a camera at this aspect with this many stars.
std::size_t SkyFloatsAtMost(float aspect, int stars);

}  // namespace tj::frame
