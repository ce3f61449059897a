// The bare program the game's window frame is measured against: SDL2 with an OpenGL ES 3.0
// context of the game's size, no multisampling, vsync off, its own tiny renderer (one shader,
// one vertex buffer) drawing what one of the game's frames hands the GL: the same draw calls,
// triangles and fragments, in flat shaded colours (the game's meshes are untextured), with
// textures of the same sizes uploaded and kept on the GL side (their pixels freed, as a bare
// program would). The counts come from `window_frame_game --count`.
//
//   window_frame_bare --scene COUNTS_FILE [--frames N]
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../bare_gl.h"
#include "process_figures.h"

namespace {

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "window_frame_bare: %s\n", why.c_str());
  std::exit(1);
}

struct Scene {
  int width = 540;
  int height = 960;
  long long draws = 0;      // per frame
  long long triangles = 0;  // per frame
  long long fragments = 0;  // per frame
  struct Upload {
    int width, height, level;
  };
  std::vector<Upload> uploads;
};

Scene ReadScene(const std::string& path) {
  std::ifstream in(path);
  if (!in) Die("cannot read " + path);
  Scene s;
  bool counted = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "size") {
      words >> s.width >> s.height;
    } else if (key == "frames") {
      long long frames = 0, draws = 0, triangles = 0, fragments = 0;
      std::string d, t, f;
      words >> frames >> d >> draws >> t >> triangles >> f >> fragments;
      if (!words || frames <= 0 || d != "draws" || t != "triangles" || f != "fragments")
        Die(path + ": a counts line reads \"frames N draws D triangles T fragments F\"");
      s.draws = draws / frames;
      s.triangles = triangles / frames;
      s.fragments = fragments / frames;
      counted = true;
    } else if (key == "texture") {
      Scene::Upload u{};
      words >> u.width >> u.height >> u.level;
      if (!words || u.width < 0 || u.height < 0 || u.level < 0)
        Die(path + ": a texture line reads \"texture W H LEVEL\"");
      s.uploads.push_back(u);
    }
  }
  if (!counted || s.draws <= 0) Die(path + ": no frame counts in it");
  if (s.width <= 0 || s.height <= 0) Die(path + ": no window size in it");
  return s;
}

GLuint Compile(GLenum kind, const char* text) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char why[512] = {};
    glGetShaderInfoLog(shader, sizeof why, nullptr, why);
    Die(std::string("shader: ") + why);
  }
  return shader;
}

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
out vec2 vUv;
void main() { vUv = uv; gl_Position = vec4(pos, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform vec4 tint;
out vec4 color;
void main() { color = vec4(vUv, 0.5, 1.0) * tint; }
)";

struct Vertex {
  float x, y, u, v;
};

// One draw's triangles over a near-square rectangle of about `area` pixels, cut into a grid of
// near-square cells of two triangles each (the shapes a scene's meshes have on screen, not
// slivers, which a rasteriser shades at a loss); triangles left over cover nothing. The
// rectangles sit at different places so the draws do not all fall on the same pixels.
void AddDraw(std::vector<Vertex>& out, long long index, long long triangles, double area,
             const Scene& s) {
  const double w = std::clamp(std::sqrt(area), 1.0, static_cast<double>(s.width));
  const double h = std::clamp(area / w, 1.0, static_cast<double>(s.height));
  const double x0 = std::fmod(static_cast<double>(index) * 37.0, std::max(1.0, s.width - w + 1));
  const double y0 = std::fmod(static_cast<double>(index) * 53.0, std::max(1.0, s.height - h + 1));
  auto at = [&](double px, double py) {
    return Vertex{static_cast<float>(px / s.width * 2.0 - 1.0),
                  static_cast<float>(py / s.height * 2.0 - 1.0), static_cast<float>(px / s.width),
                  static_cast<float>(py / s.height)};
  };
  const long long cells = triangles / 2;
  long long placed = 0;
  if (cells == 0 && triangles == 1) {
    // A lone triangle: half of a rectangle twice as tall.
    const double h2 = std::min(2.0 * h, static_cast<double>(s.height) - y0);
    out.push_back(at(x0, y0));
    out.push_back(at(x0 + w, y0));
    out.push_back(at(x0, y0 + h2));
    placed = 1;
  } else if (cells > 0) {
    const long long cols = std::clamp(
        static_cast<long long>(std::lround(std::sqrt(static_cast<double>(cells) * w / h))), 1LL,
        cells);
    const long long rows = cells / cols;
    for (long long r = 0; r < rows; ++r) {
      const double ya = y0 + h * static_cast<double>(r) / static_cast<double>(rows);
      const double yb = y0 + h * static_cast<double>(r + 1) / static_cast<double>(rows);
      for (long long c = 0; c < cols; ++c) {
        const double xa = x0 + w * static_cast<double>(c) / static_cast<double>(cols);
        const double xb = x0 + w * static_cast<double>(c + 1) / static_cast<double>(cols);
        out.push_back(at(xa, ya));
        out.push_back(at(xb, ya));
        out.push_back(at(xb, yb));
        out.push_back(at(xa, ya));
        out.push_back(at(xb, yb));
        out.push_back(at(xa, yb));
      }
    }
    placed = rows * cols * 2;
  }
  for (; placed < triangles; ++placed) {
    out.push_back(at(x0, y0));
    out.push_back(at(x0, y0));
    out.push_back(at(x0, y0));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string scenePath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
      scenePath = argv[++i];
    } else {
      Die(std::string("unknown argument ") + argv[i] + " (use --scene FILE, --frames N)");
    }
  }
  if (scenePath.empty()) Die("--scene FILE is needed (what window_frame_game --count prints)");
  if (frames <= 0) Die("--frames takes a positive count");
  const Scene scene = ReadScene(scenePath);

  bare::GlWindow gl;
  if (!gl.Open(scene.width, scene.height, 0, 0)) Die(SDL_GetError());

  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == 0) Die("shader program did not link");
  glUseProgram(program);
  const GLint tint = glGetUniformLocation(program, "tint");

  // The textures: a level 0 upload starts one, the levels after it go into it.
  std::vector<GLuint> textures;
  for (const Scene::Upload& u : scene.uploads) {
    if (u.level == 0 || textures.empty()) {
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      textures.push_back(t);
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(u.width) * u.height * 4, 200);
    glTexImage2D(GL_TEXTURE_2D, u.level, GL_RGBA8, u.width, u.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.empty() ? nullptr : pixels.data());
  }
  if (textures.empty()) {
    GLuint t = 0;
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    textures.push_back(t);
  }

  // The vertex buffer: every draw's triangles, and where each draw starts in it.
  std::vector<Vertex> vertices;
  std::vector<std::pair<GLint, GLsizei>> draws;
  const double areaPerDraw = static_cast<double>(scene.fragments) / scene.draws;
  for (long long d = 0; d < scene.draws; ++d) {
    const long long triangles =
        scene.triangles / scene.draws + (d < scene.triangles % scene.draws ? 1 : 0);
    const size_t first = vertices.size();
    AddDraw(vertices, d, triangles, areaPerDraw, scene);
    draws.emplace_back(static_cast<GLint>(first), static_cast<GLsizei>(vertices.size() - first));
  }
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  vertices = {};
  glViewport(0, 0, scene.width, scene.height);
  glClearColor(0.4f, 0.6f, 0.9f, 1.0f);

  auto oneFrame = [&] {
    bare::GlWindow::DrainEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t d = 0; d < draws.size(); ++d) {
      glUniform4f(tint, 1.0f, 0.5f + 0.5f * static_cast<float>(d % 2), 1.0f, 1.0f);
      glDrawArrays(GL_TRIANGLES, draws[d].first, draws[d].second);
    }
    SDL_GL_SwapWindow(gl.window);
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  glFinish();
  figures::MeasureFrames(frames, oneFrame);
  std::printf("drew draws %lld triangles %lld fragments %lld textures %zu\n", scene.draws,
              scene.triangles, scene.fragments, textures.size());
  return 0;
}
