// Image: a sprite or plain rect of a colour on the UI, with a fill share for bars.
#pragma once

#include <string>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

template <class T>
class TypeBuilder;
struct FileNameRule;

class Image final : public Component {
 public:
  // A file name in assets/sprites ("button" or "button.png"); empty draws a plain rect.
  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // 0 (empty) to 1 (full). A value outside is held at the nearer end; a value that is not a
  // number leaves the fill as it was.
  float Fill() const { return fill_; }
  void SetFill(float amount);
  // What is drawn of the fill: the fill itself, unless a look-only effect draws the bar
  // otherwise for a moment (FillOnShow). The fill the game set stays as it was.
  float ShownFill() const { return shownFill_ >= 0.0f ? shownFill_ : fill_; }
  // 0 to 1 draws that much; a negative value draws the fill again.
  void ShowFillAs(float amount) { shownFill_ = amount < 0.0f ? -1.0f : (amount > 1.0f ? 1.0f : amount); }
  // Whether only the left share of the rect (the fill amount) is drawn; set by the scene file.
  bool FillHorizontal() const { return fillHorizontal_; }
  // Whether the image takes pointer hits (and so hides the world below it from taps).
  bool TakesPointer() const { return takesPointer_; }

  // A sprite name must be a plain file name, so a scene cannot point outside the sprites
  // folder, and the sprite must be there when the runtime has an assets folder.
  static const FileNameRule kSpriteFile;

 private:
  static void Describe(TypeBuilder<Image>& t);
  static const bool registered;

  std::string sprite_;
  Color color_;
  float fill_ = 1.0f;
  float shownFill_ = -1.0f;  // negative: the fill is drawn
  bool fillHorizontal_ = false;
  bool takesPointer_ = true;
};

}  // namespace tj
