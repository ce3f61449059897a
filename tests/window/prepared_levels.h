// Two sets of prepared sprite levels compared level by level: size and texels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/gl_util.h"

namespace tj::test {

inline void ExpectSameLevels(const render::PreparedImage& got, const render::PreparedImage& want) {
  ASSERT_EQ(got.levels.size(), want.levels.size());
  for (std::size_t i = 0; i < got.levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    EXPECT_EQ(got.levels[i].width, want.levels[i].width);
    EXPECT_EQ(got.levels[i].height, want.levels[i].height);
    EXPECT_EQ(got.levels[i].texels, want.levels[i].texels);
  }
}

}  // namespace tj::test
