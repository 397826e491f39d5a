// The battle details of arts that the arts table leaves at 0: follow-up art,
// second weapon strikes, joint attack bonus, growth codes and the skill an
// art trains (content/art_battle.tsv, one row per art).
#include <string>
#include <vector>

#include "tools/datagen/content_table.h"
#include "tools/datagen/master_content.h"

namespace {

// An art counts as defined only when its id is a valid index above 0 and its Kind is nonzero, so
// id 0 and slots left at Kind 0 both read as absent.
int IsDefinedArt(const MasterSet& s, int id) {
  return id >= 1 && id < static_cast<int>(s.ArtDefinitions.size()) &&
         s.ArtDefinitions[id].Kind != 0;
}

int IsTrainableSkill(const MasterSet& s, int id) {
  if (id < 1 || id >= static_cast<int>(s.SkillDefinitions.size())) return 0;
  const SkillDefinition& d = s.SkillDefinitions[id];
  return d.Worth >= 1 && d.Worth <= 98 && d.Category != 1 && d.Category != 3;
}

}  // namespace

void BuildArtBattleRules(MasterSet& s) {
  ContentTable table = LoadContent("art_battle.tsv");
  // Holds one flag per art id, so a second row for the same art fails instead of silently
  // overwriting the first.
  std::vector<int> seen(s.ArtDefinitions.size(), 0);
  for (const ContentRow& r : table.Rows()) {
    int id = r.IntIn("id", 1, static_cast<int>(s.ArtDefinitions.size()) - 1);
    if (!IsDefinedArt(s, id)) r.Fail("art " + std::to_string(id) + " is not in arts.tsv");
    if (seen[id]) r.Fail("art " + std::to_string(id) + " has two rows");
    seen[id] = 1;
    ArtDefinition& d = s.ArtDefinitions[id];
    int followUp = r.IntIn("followup", 0, 349);
    if (followUp != 0) {
      // A follow-up must be a different art, defined, and of Kind 1. For example, art 12 naming 12
      // fails, as does naming an art whose Kind is 2.
      if (followUp == id || !IsDefinedArt(s, followUp) || s.ArtDefinitions[followUp].Kind != 1)
        r.Fail("column followup: art " + std::to_string(followUp) +
               " is not another defined attack art");
      if (s.ArtDefinitions[followUp].Usage == 1)
        r.Fail("column followup: a follow-up must be usable in battle");
    }
    d.FollowUpArt = followUp;
    d.ExtraStrikes = r.IntIn("extra", 0, 1);
    if (d.ExtraStrikes == 1 && (d.Kind != 1 || d.WeaponKind < 1 || d.WeaponKind > 12))
      r.Fail("column extra: only weapon attack arts strike with a second weapon");
    d.JointBonus = r.IntIn("joint", 0, 50);
    if (d.JointBonus > 0 && d.Kind != 1) r.Fail("column joint: only attack arts join in");
    std::vector<int> codes = r.Ints("growth");
    if (codes.size() > 2) r.Fail("column growth: at most two growth codes");
    // Growth codes take at most two slots, each 1..799 but never a multiple of 100. So 150 and 701
    // pass, while 200 and 800 fail.
    for (size_t k = 0; k < codes.size(); k++) {
      int code = codes[k];
      if (code < 1 || code > 799 || code % 100 == 0)
        r.Fail("column growth: code " + std::to_string(code) +
               " is not 1..99, 101..199 .. 701..799");
      d.GrowthCodes[k] = code;
    }
    d.TrainedSkill = r.IntIn("train", 0, 249);
    if (d.TrainedSkill != 0 && !IsTrainableSkill(s, d.TrainedSkill))
      r.Fail("column train: skill " + std::to_string(d.TrainedSkill) +
             " cannot be trained (grade 1..98, kind not 1 or 3)");
    // A bonus above 0 is accepted only together with a nonzero trained skill; a bonus with train 0
    // fails.
    d.TrainingBonus = r.IntIn("bonus", 0, 20);
    if (d.TrainingBonus != 0 && d.TrainedSkill == 0)
      r.Fail("column bonus: a training bonus needs a trained skill");
  }
}
