// The game's battle line sets and the data generator's come from one table.
#include <gtest/gtest.h>

#include <cstring>

#include "model/character.h"
#include "story/battle_lines.h"
#include "tools/datagen/master_people.h"

namespace {

// For each type from -1 to 17, the generator's table and the game's sets must be byte-identical.
// Types -1, 16 and 17 lie just outside the range of types that have lines.
TEST(BattleLineSource, TheGamesSetsEqualTheGeneratorsTable) {
  LineBook book = LoadLineBook();
  for (int type = -1; type <= 17; type++) {
    CharacterLineSet generated{}, game{};
    CharacterLineFlagSet generatedFlags{}, gameFlags{};
    bool has = AssignSpeechLines(book, type, &generated, &generatedFlags);
    AssignBattleLines(type, &game, &gameFlags);
    // Only types 0 to 11, 14 and 15 have lines. For the others, both zeroed sets must stay
    // identical.
    EXPECT_EQ(has, (type >= 0 && type <= 11) || type == 14 || type == 15) << type;
    EXPECT_EQ(std::memcmp(&generated, &game, sizeof game), 0) << "lines of type " << type;
    EXPECT_EQ(std::memcmp(&generatedFlags, &gameFlags, sizeof gameFlags), 0)
        << "flags of type " << type;
  }
}

}  // namespace
