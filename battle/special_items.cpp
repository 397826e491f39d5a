/*
 * Recognises the three special item arts and applies one to a character: a skill book sets its
 * skill's points to 10000 and reruns growth, a title writes its class into the third own class,
 * and a growth item adds 10 growth potential. Each effect plays its sound first; an invalid
 * character changes nothing.
 */
#include "battle/special_items.h"

#include "battle/battle_rules.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/item_record.h"
#include "model/record_ids.h"

namespace {

constexpr int kSkillBookPoints = 10000;
constexpr int kGrowthPotentialGain = 10;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

}  // namespace

int IsSpecialItemArt(int art) {
  return art == kSkillBookArt || art == kTitleItemArt || art == kGrowthItemArt;
}

void ApplySpecialItemEffect(int c, const ItemRecord& item) {
  if (!IsCharacterId(c)) return;
  switch (item.Art) {
    case kSkillBookArt:
      Sound(5);
      // Skill 0 and ids past the used words are ignored, though the sound has already played.
      if (item.Skill >= 1 && item.Skill < kSkillUsedWords) {
        CharacterSkillPointSets[c].Points[item.Skill] = kSkillBookPoints;
        ForgetCheckedSkillPoints(c);
        ProcessCharacterGrowth(0, c, 1);
      }
      break;
    case kTitleItemArt:
      Sound(10);
      // Word 18 of a title is the class it grants: the third own class.
      CharacterProfiles[c].OwnClasses[2] = item.GrowthCount;
      break;
    case kGrowthItemArt:
      Sound(5);
      CharacterProfiles[c].GrowthPotential += kGrowthPotentialGain;
      break;
    default:
      break;
  }
}
