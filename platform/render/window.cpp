// The SDL2 window: no-display detection, GL context creation and event translation.
#include "platform/render/window.h"

#include <SDL.h>
#include "platform/render/gl_api.h"

#include <cstring>

#include "platform/render/canvas_math.h"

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

bool IsFallbackDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
          std::strcmp(driver, "evdev") == 0);
}

bool OffscreenAskedByEnvironment() {
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  return env != nullptr && std::strstr(env, "offscreen") != nullptr;
}

}  // namespace

void WindowEvents::Clear() {
  quitRequested = focusLost = focusGained = false;
  enteringBackground = enteredForeground = resized = false;
  input.clear();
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
  Close();
  error_.clear();
  if (options.forceOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Touches become SDL mouse events too (filtered out below); mouse clicks must not become
  // touches, or a desktop click would count twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Fail(std::string("Cannot start SDL video: ") + SDL_GetError() +
                ". Is there a display? Try `xvfb-run -a`, or run with --headless.");
  }
  videoInitialised_ = true;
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
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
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
  if (window_ == nullptr) return Fail("Cannot create an OpenGL window:" + failures);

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

void Window::Close() {
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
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
  if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

glm::vec2 Window::WindowPosToCanvas(float x, float y, glm::vec2* pixel) const {
  *pixel = WindowToPixel({x, y}, windowW_, windowH_, drawableW_, drawableH_);
  return PixelToCanvas(*pixel, drawableW_, drawableH_);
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
        in.pixel = NormalizedToPixel({e.tfinger.x, e.tfinger.y}, drawableW_, drawableH_);
        in.canvas = PixelToCanvas(in.pixel, drawableW_, drawableH_);
        out.input.push_back(in);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.keysym.scancode != SDL_SCANCODE_SPACE || e.key.repeat != 0) break;
        in.type = e.type == SDL_KEYDOWN ? InputEvent::Type::SpaceDown : InputEvent::Type::SpaceUp;
        out.input.push_back(in);
        break;
      default:
        break;
    }
  }
  out.drawableWidth = drawableW_;
  out.drawableHeight = drawableH_;
}

}  // namespace tj::render
