// The level to resume reaches the disk with the write, together with whatever the store held
// unflushed, and the level after another is the next build index (the loader wraps it).
#include <gtest/gtest.h>

#include "game/level_to_resume.h"
#include "game/names.h"
#include "platform/store/save_store.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

TEST(LevelToResumeTest, SavedLevelIsOnDiskWithWhatWasSetBeforeIt) {
  struct Case {
    std::int32_t before;  // the key on disk at the start; -1: absent
    std::int32_t saved;
  } cases[] = {{-1, 0}, {-1, 4}, {3, 3}, {7, 2}, {29, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "before " << c.before << ", saved " << c.saved);
    TempDir dir;
    {
      SaveStore store(dir.Path());
      if (c.before >= 0) {
        store.SetInt(game::names::kCurrentLevelKey, c.before);
        ASSERT_TRUE(store.Flush());
      }
    }
    SaveStore store(dir.Path());
    store.SetInt(game::names::kCoinAmountKey, 550);  // set, not flushed, as an advert's coins
    game::SaveLevelToResume(store, c.saved);
    const SaveStore reread(dir.Path());
    EXPECT_EQ(reread.GetInt(game::names::kCurrentLevelKey, -1), c.saved);
    EXPECT_EQ(reread.GetInt(game::names::kCoinAmountKey, -1), 550);
  }
}

TEST(LevelToResumeTest, LevelAfterIsTheNextBuildIndex) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {4, 5}, {29, 30}, {-1, 0}};
  for (const auto& [index, next] : cases) EXPECT_EQ(game::LevelAfter(index), next) << index;
}

}  // namespace
}  // namespace tj::test
