/*
 * Draw and texture calls are tallied by wrapper functions that sit in epoxy's function pointers
 * and pass each call on with its arguments unchanged. Install resolves the driver's functions,
 * saves them in the real* pointers and then swaps the wrappers in, so it has to run on a current
 * context before any call that should count. The wrappers all add to one shared Counts, which
 * Current hands out by reference. When fragment counting is on, each draw also runs inside a query
 * whose result is read back straight after it.
 */
#include "gl_count.h"

namespace glcount {
namespace {

Counts counts;
bool countFragments = false;
// One query object serves every draw, because EndFragments reads its result before the next draw
// can begin it again.
GLuint query = 0;

PFNGLDRAWARRAYSPROC realDrawArrays = nullptr;
PFNGLDRAWELEMENTSPROC realDrawElements = nullptr;
PFNGLDRAWARRAYSINSTANCEDPROC realDrawArraysInstanced = nullptr;
PFNGLDRAWELEMENTSINSTANCEDPROC realDrawElementsInstanced = nullptr;
PFNGLTEXIMAGE2DPROC realTexImage2D = nullptr;
PFNGLTEXSUBIMAGE2DPROC realTexSubImage2D = nullptr;

// Triangles one instance makes from count vertices or indices: 7 under GL_TRIANGLES give 2, a
// strip or fan of 4 gives 2, and one of 2 gives 0. Other modes, such as lines and points, add
// none, though the draw itself is still counted.
std::int64_t Triangles(GLenum mode, GLsizei count) {
  switch (mode) {
    case GL_TRIANGLES: return count / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN: return count >= 3 ? count - 2 : 0;
    default: return 0;
  }
}

void BeginFragments() {
  if (countFragments) glBeginQuery(GL_SAMPLES_PASSED, query);
}
void EndFragments() {
  if (!countFragments) return;
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint64 passed = 0;
  // Asking for GL_QUERY_RESULT waits until the GPU has finished the draw, so a run that counts
  // fragments says nothing about frame time.
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &passed);
  counts.fragments += static_cast<std::int64_t>(passed);
}

void GLAPIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
  ++counts.draws;
  counts.triangles += Triangles(mode, count);
  BeginFragments();
  realDrawArrays(mode, first, count);
  EndFragments();
}
void GLAPIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++counts.draws;
  counts.triangles += Triangles(mode, count);
  BeginFragments();
  realDrawElements(mode, count, type, indices);
  EndFragments();
}
void GLAPIENTRY DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei n) {
  ++counts.draws;
  counts.triangles += Triangles(mode, count) * n;
  BeginFragments();
  realDrawArraysInstanced(mode, first, count, n);
  EndFragments();
}
void GLAPIENTRY DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                      GLsizei n) {
  ++counts.draws;
  // Six indices as triangles drawn for 10 instances count as 2 * 10 = 20 triangles and one draw.
  counts.triangles += Triangles(mode, count) * n;
  BeginFragments();
  realDrawElementsInstanced(mode, count, type, indices, n);
  EndFragments();
}
void GLAPIENTRY TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const void* pixels) {
  counts.uploads.push_back({width, height, level});
  realTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// The texels of a level given into storage made beforehand (glTexStorage2D) count as that
// level's upload.
void GLAPIENTRY TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                              GLsizei height, GLenum format, GLenum type, const void* pixels) {
  counts.uploads.push_back({width, height, level});
  realTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

}  // namespace

void Install(bool fragments) {
  // epoxy's entry points start as resolvers that put the driver's function in their place on
  // the first call; a draw of nothing makes that happen before the counting ones go in.
  glDrawArrays(GL_TRIANGLES, 0, 0);
  glDrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_SHORT, nullptr);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 0, 0);
  glDrawElementsInstanced(GL_TRIANGLES, 0, GL_UNSIGNED_SHORT, nullptr, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Errors the empty calls may have raised are drained here, so the program's own error checks do
  // not find them later.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Saved after the resolving calls and before the swap: earlier these would hold epoxy's
  // resolvers, later the wrappers themselves.
  realDrawArrays = epoxy_glDrawArrays;
  realDrawElements = epoxy_glDrawElements;
  realDrawArraysInstanced = epoxy_glDrawArraysInstanced;
  realDrawElementsInstanced = epoxy_glDrawElementsInstanced;
  realTexImage2D = epoxy_glTexImage2D;
  realTexSubImage2D = epoxy_glTexSubImage2D;
  epoxy_glDrawArrays = DrawArrays;
  epoxy_glDrawElements = DrawElements;
  epoxy_glDrawArraysInstanced = DrawArraysInstanced;
  epoxy_glDrawElementsInstanced = DrawElementsInstanced;
  epoxy_glTexImage2D = TexImage2D;
  epoxy_glTexSubImage2D = TexSubImage2D;
  countFragments = fragments;
  if (fragments && query == 0) glGenQueries(1, &query);
  counts = Counts{};
}

Counts& Current() { return counts; }

// Uploads stay because textures are mostly handed over while loading and in the warm-up frames,
// before the caller resets.
void ResetDraws() {
  counts.draws = 0;
  counts.triangles = 0;
  counts.fragments = 0;
}

}  // namespace glcount
