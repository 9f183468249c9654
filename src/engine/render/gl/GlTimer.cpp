/*
 * Cuts GPU work into back-to-back spans: Mark closes the open span and starts the next, and
 * Collect closes the last and hands back the timings. A query object goes from pool_ to a span and
 * returns once its result is read, so later frames reuse it.
 */
#include "engine/render/gl/GlTimer.h"

#include <epoxy/gl.h>

GlTimer::~GlTimer() {
  Stop();
  // Uncollected spans still hold their queries; under the Finish clock the name is 0.
  for (const Span& s : spans_)
    if (s.query) pool_.push_back(s.query);
  if (!pool_.empty()) glDeleteQueries(static_cast<GLsizei>(pool_.size()), pool_.data());
}

unsigned GlTimer::NextQuery() {
  if (pool_.empty()) {
    GLuint q = 0;
    glGenQueries(1, &q);
    return q;
  }
  unsigned q = pool_.back();
  pool_.pop_back();
  return q;
}

void GlTimer::Mark(const std::string& camera, const std::string& pass, const std::string& draw) {
  if (!on_) return;
  Stop();
  unsigned q = 0;
  if (clock_ == Clock::Queries) {
    q = NextQuery();
    glBeginQuery(GL_TIME_ELAPSED, q);
  } else {
    started_ = std::chrono::steady_clock::now();
  }
  open_ = true;
  spans_.push_back({q, {camera, pass, draw, 0.0}});
}

void GlTimer::Stop() {
  if (!open_) return;
  open_ = false;
  if (clock_ == Clock::Queries) {
    glEndQuery(GL_TIME_ELAPSED);
    return;
  }
  glFinish();
  // The open span is the last one, as Mark pushes it on opening.
  spans_.back().timing.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
}

std::vector<RenderTiming> GlTimer::Collect() {
  Stop();
  std::vector<RenderTiming> out;
  out.reserve(spans_.size());
  for (Span& s : spans_) {
    if (clock_ == Clock::Queries) {
      GLuint64 ns = 0;
      glGetQueryObjectui64v(s.query, GL_QUERY_RESULT, &ns);
      // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
      s.timing.milliseconds = static_cast<double>(ns) * 1e-6;
      pool_.push_back(s.query);
    }
    out.push_back(std::move(s.timing));
  }
  spans_.clear();
  return out;
}
