// The shop button pair: into the skin shop under "CurrentScene", and back to that scene.
#include "flow/skin_button_click.h"

#include "audio/sound_manager.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<SkinButtonClick>& t) {
  t.Field("sceneCurrent", &SkinButtonClick::sceneCurrent)
      .Field("getLastScene", &SkinButtonClick::getLastScene)
      .Handler("OnSkinButtonClicked", &SkinButtonClick::OnSkinButtonClicked)
      .Handler("OnGameButtonClicked", &SkinButtonClick::OnGameButtonClicked)
      .CallsManager<SoundManager>();
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SkinButtonClick>("SkinButtonClick", &Describe);

}  // namespace

void SkinButtonClick::OnSkinButtonClicked() {
  sceneCurrent = tj::engine::ActiveBuildIndex(*this);
  // Not flushed: it reaches disk with the next flush or when the platform writes the store.
  tj::engine::Store(*this).SetInt(names::kCurrentSceneKey, sceneCurrent);
  tj::engine::LoadScene(*this, names::kShopScene);
  // The load waits for the end of the frame, so this is the click cue of the scene being left.
  SoundManager::singleton->OnButtonClickSound();
}

void SkinButtonClick::OnGameButtonClicked() {
  getLastScene = tj::engine::Store(*this).GetInt(names::kCurrentSceneKey, getLastScene);
  tj::engine::LoadScene(*this, getLastScene);
}

}  // namespace game
