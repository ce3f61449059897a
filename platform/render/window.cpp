// The SDL2 window: no-display detection, GL context creation and event translation.
#include "platform/render/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include "platform/render/gl_api.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/frame/canvas_math.h"

namespace tj::render {

namespace {

struct ContextAttempt {
  bool gles;
  int major, minor;
  bool multisample;
  const char* name;
};

// ES 3.0 is what phones run; the same shaders compile as 330 core, which every desktop
// driver has. Multisampling smooths the low-poly edges but a visual with it is not always on
// offer, so each profile is tried with and then without it.
constexpr ContextAttempt kAttempts[] = {
    {true, 3, 0, true, "OpenGL ES 3.0 with multisampling"},
    {true, 3, 0, false, "OpenGL ES 3.0"},
    {false, 3, 3, true, "OpenGL 3.3 core with multisampling"},
    {false, 3, 3, false, "OpenGL 3.3 core"},
};

// Until the window manager says how thick its frame is: a title bar of common height.
constexpr FrameBorders kFrameGuess{32, 0, 0, 0};
constexpr Uint32 kFrameWaitMs = 300;

bool IsFallbackDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
          std::strcmp(driver, "evdev") == 0);
}

bool OffscreenAskedByEnvironment() {
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  return env != nullptr && std::strstr(env, "offscreen") != nullptr;
}

std::optional<Control> KeyControl(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_SPACE: return Control::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Control::Enter;
    case SDL_SCANCODE_UP: return Control::Up;
    case SDL_SCANCODE_DOWN: return Control::Down;
    case SDL_SCANCODE_LEFT: return Control::Left;
    case SDL_SCANCODE_RIGHT: return Control::Right;
    case SDL_SCANCODE_ESCAPE: return Control::Escape;
    default: return std::nullopt;
  }
}

std::optional<Control> PadControl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Control::PadSouth;
    case SDL_CONTROLLER_BUTTON_B: return Control::PadEast;
    case SDL_CONTROLLER_BUTTON_START: return Control::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Control::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::PadRight;
    default: return std::nullopt;
  }
}

bool IsEnterKey(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

void SkipComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

Window::~Window() {
  Close();
}

bool Window::Fail(std::string message) {
  error_ = std::move(message);
  Close();
  return false;
}

bool Window::Open(const WindowOptions& options) {
  // A second Open (the same window again with other GL settings) keeps SDL's video running:
  // closing the display connection would let a virtual X server reset under the new window.
  DropWindow();
  error_.clear();
  if (options.forceOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Touches become SDL mouse events too (filtered out below); mouse clicks must not become
  // touches, or a desktop click would count twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

  if (!videoInitialised_) {
    // The GL driver loads on a thread while SDL connects to the display; the context waits
    // for it below, if it is not in by then.
    driverPreload_.Start(GlDriverPreload::SystemDriver());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      driverPreload_.Finish();
      return Fail(std::string("Cannot start SDL video: ") + SDL_GetError() +
                  ". Is there a display? Try `xvfb-run -a`, or run with --headless.");
    }
    videoInitialised_ = true;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  videoDriver_ = driver != nullptr ? driver : "";
  const bool offscreenAsked =
      options.allowOffscreen || options.forceOffscreen || OffscreenAskedByEnvironment();
  if ((driver == nullptr || IsFallbackDriver(driver)) && !offscreenAsked) {
    return Fail(
        "No display found: SDL fell back to its '" + videoDriver_ +
        "' video driver, which shows nothing (is DISPLAY or WAYLAND_DISPLAY set?). Run on a "
        "desktop, under `xvfb-run -a`, with --headless, or set SDL_VIDEODRIVER=offscreen to "
        "render without a visible window.");
  }

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The offscreen driver's display is made up; nothing there needs to fit.
  fit_ = options.fitToDisplay && !IsFallbackDriver(driver);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int width = options.width, height = options.height;
  if (fit_) {
    // The frame is not known before the window exists; this first guess is corrected once
    // the window manager has framed it.
    const WindowPlacement guess = FitWindow(width, height, UsableArea(0), kFrameGuess);
    x = guess.x;
    y = guess.y;
    width = guess.width;
    height = guess.height;
  }
  requestedW_ = options.width;
  requestedH_ = options.height;

  std::string failures;
  for (const ContextAttempt& attempt : kAttempts) {
    const int samples = attempt.multisample ? options.msaaSamples : 0;
    if (attempt.multisample && samples <= 0) continue;
    if (attempt.gles && !options.preferGles) continue;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        attempt.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);

    // The window is made anew for each attempt: on X11, SDL picks GLX or EGL and the visual
    // when the window is created.
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (window_ == nullptr) {
      failures += std::string("\n  ") + attempt.name + ": window: " + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      failures += std::string("\n  ") + attempt.name + ": context: " + SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
#ifdef __EMSCRIPTEN__
    // In a browser an ES 3.0 context is WebGL 2, which the page was built to require.
    const int version = 30;
    const bool desktopGl = false;
#else
    const int version = epoxy_gl_version();
    const bool desktopGl = epoxy_is_desktop_gl();
#endif
    const bool enough = attempt.gles ? version >= 30 : version >= 33;
    if (desktopGl == attempt.gles || !enough) {
      failures += std::string("\n  ") + attempt.name + ": got version " +
                  std::to_string(version / 10) + "." + std::to_string(version % 10);
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    gles_ = attempt.gles;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
    break;
  }
  // The GL loader holds the driver now, if it is the one it chose.
  driverPreload_.Finish();
  if (window_ == nullptr) return Fail("Cannot create an OpenGL window:" + failures);
  // The icon is set after the first picture is presented (see AfterFirstPresent): decoding
  // it is no part of the way to the first frame.
  pendingIcon_ = options.iconPath;
  // The window manager's frame is waited for while the game runs (see ContinueFit), not here:
  // the first picture does not wait for it.
  fitPending_ = fit_ && !IsFullscreen();
  fitDeadline_ = SDL_GetTicks() + kFrameWaitMs;

  SDL_GL_MakeCurrent(window_, context_);
#ifndef __EMSCRIPTEN__
  // A browser paces the frames itself, with its animation frames.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#endif
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glVersion_ = std::string(version != nullptr ? version : "?") + " (" +
               (renderer != nullptr ? renderer : "?") + ")";
  RefreshSizes();
  return true;
}

DisplayArea UsableArea(int display) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) {
    return {};
  }
  return {r.x, r.y, r.w, r.h};
}

bool Window::ContinueFit() {
  if (!fitPending_ || window_ == nullptr) return false;
  if (IsFullscreen()) {
    fitPending_ = false;
    return false;
  }
  // A window manager frames the window a moment after it is mapped; until then SDL reports no
  // frame. Until the frame is known (or a short wait is over) the window stays at its first
  // guess, so a title bar never ends up off the top of the screen. With no window manager
  // there is no frame to wait for, and the guess is dropped after the wait.
  FrameBorders b;
  const bool known = SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0;
  if (!known || (b.top | b.left | b.bottom | b.right) == 0) {
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), fitDeadline_)) return false;
    if (!known) b = kFrameGuess;
  }
  fitPending_ = false;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) display = 0;
  const WindowPlacement p = FitWindow(requestedW_, requestedH_, UsableArea(display), b);
  const int oldW = drawableW_, oldH = drawableH_;
  SDL_SetWindowSize(window_, p.width, p.height);
  SDL_SetWindowPosition(window_, p.x, p.y);
  RefreshSizes();
  return oldW != drawableW_ || oldH != drawableH_;
}

void Window::SetIcon(const std::string& path) {
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (icon == nullptr) return;  // the window works without one
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool Window::IsFullscreen() const {
  return window_ != nullptr &&
         (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::ToggleFullscreen() {
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshSizes();
}

void Window::StartControllers() {
  // A game controller is a nicety: without the subsystem the keyboard and mouse still play.
  if (!videoInitialised_ || controllersInitialised_) return;
  controllersInitialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void Window::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (void* c : controllers_) {
    SDL_Joystick* j = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(c));
    if (SDL_JoystickInstanceID(j) == id) return;  // already open
  }
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

void Window::CloseController(std::int32_t instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    auto* c = static_cast<SDL_GameController*>(*it);
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId) {
      SDL_GameControllerClose(c);
      controllers_.erase(it);
      return;
    }
  }
}

void Window::DropWindow() {
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  windowW_ = windowH_ = drawableW_ = drawableH_ = 0;
}

void Window::Close() {
  driverPreload_.Finish();
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  controllers_.clear();
  if (controllersInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersInitialised_ = false;
  }
  DropWindow();
  if (videoInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInitialised_ = false;
  }
  windowW_ = windowH_ = drawableW_ = drawableH_ = 0;
}

void Window::RefreshSizes() {
  if (window_ == nullptr) return;
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

void Window::SwapBuffers() {
  if (window_ == nullptr) return;
  SDL_GL_SwapWindow(window_);
}

void Window::AfterFirstPresent() {
  if (window_ == nullptr) return;
  if (!pendingIcon_.empty()) {
    SetIcon(pendingIcon_);
    pendingIcon_.clear();
  }
  StartControllers();
}

glm::vec2 Window::WindowPosToCanvas(float x, float y, glm::vec2* pixel) const {
  *pixel = frame::WindowToPixel({x, y}, windowW_, windowH_, drawableW_, drawableH_);
  return frame::PixelToCanvas(*pixel, drawableW_, drawableH_);
}

void Window::PollEvents(WindowEvents& out) {
  out.Clear();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    InputEvent in;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        out.quitRequested = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        out.enteringBackground = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        out.enteredForeground = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.focusLost = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focusGained = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            out.minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
            out.restored = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: {
            const int oldW = drawableW_, oldH = drawableH_;
            RefreshSizes();
            if (oldW != drawableW_ || oldH != drawableH_) out.resized = true;
            break;
          }
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // A touch also arrives as a synthetic mouse event; the finger event is the real one.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        in.type =
            e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
        in.canvas = WindowPosToCanvas(static_cast<float>(e.button.x),
                                      static_cast<float>(e.button.y), &in.pixel);
        out.input.push_back(in);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.type = InputEvent::Type::MouseMove;
        in.canvas = WindowPosToCanvas(static_cast<float>(e.motion.x),
                                      static_cast<float>(e.motion.y), &in.pixel);
        out.input.push_back(in);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        in.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                  : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                           : InputEvent::Type::TouchMove;
        in.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
        in.pixel = frame::NormalizedToPixel({e.tfinger.x, e.tfinger.y}, drawableW_, drawableH_);
        in.canvas = frame::PixelToCanvas(in.pixel, drawableW_, drawableH_);
        out.input.push_back(in);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat != 0) break;
        const SDL_Scancode code = e.key.keysym.scancode;
        const Uint16 mod = e.key.keysym.mod;
        if (e.type == SDL_KEYDOWN) {
          // The window's own keys: they never reach the game or the pause overlay.
          if ((mod & KMOD_CTRL) != 0 && e.key.keysym.sym == SDLK_q) {
            out.quitRequested = true;
            break;
          }
          if (code == SDL_SCANCODE_F11 || ((mod & KMOD_ALT) != 0 && IsEnterKey(code))) {
            out.toggleFullscreen = true;
            break;
          }
        }
        if ((mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0 && e.type == SDL_KEYDOWN) break;
        const std::optional<Control> control = KeyControl(code);
        if (!control) break;
        in.type = e.type == SDL_KEYDOWN ? InputEvent::Type::ControlDown
                                        : InputEvent::Type::ControlUp;
        in.control = *control;
        out.input.push_back(in);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const std::optional<Control> control = PadControl(e.cbutton.button);
        if (!control) break;
        in.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::ControlDown
                                                     : InputEvent::Type::ControlUp;
        in.control = *control;
        out.input.push_back(in);
        break;
      }
      default:
        break;
    }
  }
  if (ContinueFit()) out.resized = true;
  out.drawableWidth = drawableW_;
  out.drawableHeight = drawableH_;
}

}  // namespace tj::render
