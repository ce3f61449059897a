// UiInput: which UI element the mouse pointer and each touch are over, and button
// presses and clicks, worked out once per frame from the pointer state.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/frame/canvas_math.h"
#include "platform/input/input_state.h"

namespace tj {

class Scene;
class SceneObject;
class Button;
class UiTree;

class UiInput {
 public:
  UiInput();
  ~UiInput();

  void SetCanvasSize(glm::vec2 size) { canvasSize_ = size; }
  glm::vec2 CanvasSize() const { return canvasSize_; }
  // Hit tests for this frame and delivers button clicks (a press and a release over the
  // same interactable button click it once). The element under a pointer is the topmost
  // (last drawn) one that takes hits; a press goes to the nearest Button on it or above it.
  // While touches are reported the mouse presses nothing, so a touch the platform also
  // reports as a mouse press does not click twice.
  void Process(Scene& scene, const InputState& input);
  // Whether the pointer with this id (-1 the mouse, else a touch's finger id among this
  // frame's touches) is over an active UI element that takes pointer hits.
  bool IsPointerOverElement(int pointerId) const;
  // The centre of a UI object in canvas units; false when it has no rect.
  bool CenterOf(const SceneObject& object, glm::vec2& out) const;
  // A new scene: forget presses and hovers.
  void Reset();
  // The UI objects of the scene last processed, kept between frames; the frame collection
  // walks the same list. Keeping it is no change to what the input reads, hence const.
  UiTree& Tree() const;

  // The button held down by the mouse, else by the first finger holding one; nullptr when
  // none is held.
  Button* PressedButton() const;
  // Whether `button` is held down with its pointer still over it (drawn darker).
  bool ShowsPressed(const Button& button) const;

 private:
  struct Impl;
  // The mouse's and the touches' part of Process.
  [[gnu::noinline]] void HitTest(Scene& scene, const InputState& input);
  [[gnu::noinline]] void Remake(const Scene& scene);
  std::unique_ptr<Impl> impl_;
  glm::vec2 canvasSize_{frame::kReferenceCanvasWidth, frame::kReferenceCanvasHeight};
};

}  // namespace tj
