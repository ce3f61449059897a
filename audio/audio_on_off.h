// AudioOnOff: the sound button, which applies and flips the saved sound setting.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace game {

class AudioOnOff : public tj::Component {
 public:
  // Sprite file names; "" is an icon the scene did not assign.
  std::string soundOnIcon;
  std::string soundOffIcon;

  void OnStart() override;
  void OnSoundButtonClick();

 private:
  // The image widget of the button's own object, looked up at each use.
  void ShowIcon(const std::string& sprite);
};

}  // namespace game
