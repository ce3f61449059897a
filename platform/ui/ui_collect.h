// Filling the frame's UI items from the scene's canvases, in draw order.
#pragma once

#include <string>
#include <vector>

#include "platform/frame/frame_data.h"

namespace tj {

class Scene;
class UiInput;

// Fills `out` (reusing its items' storage) with an item for every Image and Text active under an active Canvas, parents before
// children and earlier siblings first (later items are drawn on top); an object with both
// gives its image first. A Button's pressed and disabled looks go on its own object's image.
// With `spare`, the strings of items no longer shown go there with their storage, and items
// added later take them, while it has room (its capacity).
void CollectUi(const Scene& scene, const UiInput& events, std::vector<frame::UiItem>& out,
               std::vector<std::string>* spare = nullptr);

}  // namespace tj
