/*
 * Runs the chest command of the dungeon screen. RunChestCommand gathers the visible chests of the
 * exploring division's room into ChestList, lets the player pick one, then examine it with
 * ExamineTrap or open it with OpenChest. Opening goes through UnlockChest and UnlockAndDisarm,
 * where RunChestTrap weighs ChestScore against GetChestDifficulty to disarm or spring the trap,
 * and then the lock is picked or a key is used. TakeChestItem or TakeChestMoney then hands out the
 * loot and the object row is cleared. TrapLock packs the trap kind, a lock (+100) and
 * identification (+1000), and LogChest logs each examine, unlock and open step.
 */
#include "dungeon/chests.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "battle/battle_rules.h"
#include "battle/hit_rules.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "dungeon/movement.h"
#include "dungeon/screen_parts.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "roster/roster_rules.h"

// Refilled on each command with object rows; the chooser numbers a box by its index + 1, so the
// labels stay the same as entries are zeroed.
int ChestList[kChestListSize] = {};

namespace {

constexpr int kSkillTraps = 58;
constexpr int kSkillHaggling = 163;
constexpr int kSkillBookItem = 83, kTitleItem = 227, kArtFreeItem = 224;
constexpr int kFirstMaterialItem = 450, kLastMaterialItem = 471;
constexpr int kNoDifficulty = 9999;  // a sprung trap that nobody tried to disarm
// ChestItemOf accepts a Content only below this, as an index into ChestItems.
constexpr int kChestItemSlots = kChestItemRows - 2;
constexpr int kSituationTrapFirst = 29;  // + kind
constexpr int kSituationNoTrap = 40, kSituationSprung = 41, kSituationUnsure = 45;

// factor is a percentage of the chest difficulty that makes the disarm hurdle in RunChestTrap;
// effect and param go to StartDungeonEffect.
struct TrapKind {
  int factor, effect, param;
};
// Indexed by trap kind. Row 0 has factor 0, so its hurdle is only the random part. Example: kind 2
// (factor 145) on a difficulty 200 chest gives 290, then RollRandom(50) - 25 is added.
const TrapKind kTrapKinds[9] = {{0, 0, 0},     {125, 128, 0}, {145, 129, 0},
                                {135, 130, 0}, {145, 130, 1}, {165, 170, 1},
                                {145, 171, 1}, {155, 131, 0}, {165, 131, 1}};

// The trap kind of a TrapLock: n, 100 + n, 1000 + n and 1100 + n all mean n.
int TrapKindOf(int trapLock) {
  // Example: 1103 gives kind 3 with rest 1100, so 3. 2005 leaves rest 2000 and 1200 leaves kind 0,
  // so both give 0, as does any negative value.
  const int kind = trapLock % 100;
  const int rest = trapLock - kind;
  if (kind < 1 || kind > 8) return 0;
  return rest == 0 || rest == 100 || rest == 1000 || rest == 1100 ? kind : 0;
}
// 100 when the chest is locked, else 0.
int LockPart(int trapLock) { return trapLock % 1000 >= kChestLocked ? kChestLocked : 0; }

// Kind 1 is an item chest and Kind 2 a money chest. Row 0 and the last two rows never count.
bool IsChestObject(int object) {
  return object >= 1 && object < kDungeonObjectRows - 2 &&
         (DungeonObjects[object].Kind == 1 || DungeonObjects[object].Kind == 2);
}
bool Has(int member, int skill) { return CountCharacterSkill(member, skill) > 0; }

// The chest item of an item chest, or nullptr when Content is no slot.
ItemRecord* ChestItemOf(const DungeonObject& o) {
  if (o.Kind != 1 || o.Content < 0 || o.Content >= kChestItemSlots) return nullptr;
  return &ChestItems[o.Content];
}

// before is the TrapLock ahead of the step, so the log shows what the step changed.
void LogChest(int object, int kind, int trapLock, int member, const char* step, int result) {
  char line[128];
  std::snprintf(line, sizeof line, "chest obj=%d kind=%d traplock=%d member=%d step=%s result=%d",
                object, kind, trapLock, member, step, result);
  LogDungeon(line);
}

void ClearChestObject(int object) {
  // Zeroes only the first kDungeonObjectClearedWords 32-bit words of the row.
  std::memset(&DungeonObjects[object], 0, kDungeonObjectClearedWords * 4);
}

// Hp lost to a trap: at 0 a life goes, below 0 lives the member is released.
void LoseHp(int member, int amount) {
  // Example: Hp 40 losing 100 ends at Hp 0 with one life gone; if Life was already 0 it becomes -1
  // and the member is released.
  if (!IsCharacterId(member)) return;
  CharacterState& s = CharacterStates[member];
  s.Hp -= amount;
  if (s.Hp > 0) return;
  s.Hp = 0;
  s.Life -= 1;
  if (s.Life < 0) ReleaseCharacter(member);
}
void LoseAp(int member) {
  if (!IsCharacterId(member)) return;
  CharacterState& s = CharacterStates[member];
  // RollRandom(11) + 10 is subtracted, and AP never goes below 0.
  s.Ap -= RollRandom(11) + 10;
  if (s.Ap < 0) s.Ap = 0;
}
void LoseLevel(int member) {
  if (!IsCharacterId(member)) return;
  CharacterState& s = CharacterStates[member];
  // Level never drops below 1.
  if (s.Level > 1) s.Level -= 1;
}
// Every member, slot 5 down to 0.
void ForEveryMember(int party, void (*hit)(int member)) {
  for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
    // Empty slots give 0 and are skipped.
    const int m = DivisionMemberAt(party, slot);
    if (m != 0) hit(m);
  }
}
void HpTrap(int member) { LoseHp(member, RollRandom(121) + 30); }

// Keeps sums that are stored back into int32_t fields from wrapping. Example: a fund of
// 2,147,000,000 plus 1,000,000 stays at INT32_MAX.
int64_t AddSaturated(int64_t a, int64_t b) {
  const int64_t v = a + b;
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v);
}

// "＋" after the stored item's name when it differs from its template.
void MarkImprovedItem(int party, int slot) {
  const ItemRecord& x = DivisionItemSets[party].Slots[slot];
  // Skill books, titles and unknown ids never get the mark.
  if (x.ItemId == kSkillBookItem || x.ItemId == kTitleItem || !IsItemId(x.ItemId)) return;
  ItemRecord a = x, b = ItemTemplates[x.ItemId];
  // For this item the art is blanked in both copies, so only the other fields can make it differ.
  if (x.ItemId == kArtFreeItem) a.Art = b.Art = 0;
  if (std::memcmp(&a, &b, kItemRecordCopiedBytes) == 0) return;
  char* name = DivisionItemNameSets[party].Names[slot].Text;
  char text[64];
  // strnlen bounds the read, since the stored name may fill the field without a terminator.
  std::snprintf(text, sizeof text, "%.*s＋", static_cast<int>(strnlen(name, sizeof(ItemName))),
                name);
  SetFieldText(name, sizeof(ItemName), text);
}

// The item chest's loot; 0 when the division had no room for it.
int TakeChestItem(int party, const DungeonObject& o) {
  ItemRecord* x = ChestItemOf(o);
  if (x == nullptr || !IsItemId(x->ItemId)) {
    // Nothing that can be read lies inside: the chest opens empty.
    RunDungeonFrames(1);
    ShowNotice("宝箱は空っぽだった。");
    if (x != nullptr) std::memset(x, 0, kItemRecordCopiedBytes);
    return 1;
  }
  const int id = x->ItemId;
  // Materials 450..471 go to the country's stock, not the division's store. Example: id 450 lands
  // in Amounts[1]. The stock stops at 999.
  const bool material = id >= kFirstMaterialItem && id <= kLastMaterialItem;
  int slot = kStoreFull;
  if (material) {
    const int country = Divisions[party].Country;
    // With no valid country, the material is still shown as sent and removed from the chest, but
    // nothing is stocked.
    if (IsCountryId(country)) {
      int32_t& stock = MaterialStocks[country].Amounts[id - kFirstMaterialItem + 1];
      stock = stock >= 999 ? 999 : stock + 1;
    }
  } else {
    ItemName name = ItemNames[id];
    slot = StoreItem(party, kStoreDivision, &name, x);
    if (slot != kStoreFull) MarkImprovedItem(party, slot);
  }
  RunDungeonFrames(1);
  // Only a non-material item can fail, when StoreItem reports kStoreFull.
  if (!material && slot == kStoreFull) {
    PlaySoundEffect(0, 0, 0);
    ShowNotice("これ以上アイテムを持てません！");
    return 0;
  }
  if (material) {
    PlaySoundEffect(31, 0, 0);
    char text[96];
    std::snprintf(text, sizeof text, "%.*sを入手しました。国庫へ送ります。",
                  static_cast<int>(strnlen(ItemNames[id].Text, sizeof(ItemName))),
                  ItemNames[id].Text);
    ShowNotice(text);
  } else {
    ShowItemAcquired(DivisionItemNameSets[party].Names[slot].Text,
                     &DivisionItemSets[party].Slots[slot]);
  }
  RunDungeonFrames(1);
  // Zeroing the chest item keeps the same slot from paying out again.
  std::memset(x, 0, kItemRecordCopiedBytes);
  return 1;
}

void TakeChestMoney(int party, const DungeonObject& o) {
  PlaySoundEffect(7, 0, 0);
  RunDungeonFrames(1);
  // Content holds the gold, and a negative amount counts as 0. Haggling adds 15% with integer
  // division. Example: 999 becomes 114885 / 100 = 1148.
  int64_t amount = o.Content > 0 ? o.Content : 0;
  if (HasSkillInDivision(party, kSkillHaggling)) amount = amount * 115 / 100;
  char text[64];
  std::snprintf(text, sizeof text, "金%lldを入手した！", static_cast<long long>(amount));
  ShowNotice(text);
  // In quest mode 1 the gold goes to the current country's fund, or nowhere if that country is
  // invalid; otherwise it goes to the division's gold.
  if (ScenarioState.QuestMode == 1) {
    if (IsCountryId(CurrentCountry)) {
      int32_t& fund = Countries[CurrentCountry].Fund;
      fund = static_cast<int32_t>(AddSaturated(fund, amount));
    }
  } else {
    int32_t& gold = Divisions[party].Gold;
    gold = static_cast<int32_t>(AddSaturated(gold, amount));
  }
}

// The member chosen for a step, the pointer remembered between choices.
int ChooseMemberAt(const char* prompt, int remembered[2]) {
  // Puts the pointer back where the last choice left it. RunChestCommand starts it at 25,25, and a
  // cancel still updates it.
  MoveMouse(remembered[0], remembered[1]);
  const int m = ChooseDungeonMember(prompt, 1);
  remembered[0] = MousePosition[0];
  remembered[1] = MousePosition[1];
  // The view without the prompt, under the notices and lines that follow.
  if (m > 0) RunDungeonFrames(1);
  return m > 0 ? m : 0;
}

// Defined in the later anonymous namespace and reached only through UnlockChest.
int UnlockAndDisarm(int member, int object);

}  // namespace

// Example: Dex 10 and Level 5 give 80 + 25 = 105, or 185 with the trap skill. The 64-bit sum is
// clamped to int.
int ChestScore(int member) {
  if (!IsCharacterId(member)) return 0;
  const CharacterState& s = CharacterStates[member];
  int64_t score = static_cast<int64_t>(s.Dex) * 8 + static_cast<int64_t>(s.Level) * 5;
  if (Has(member, kSkillTraps)) score += 80;
  if (Has(member, kSkillStairsSense)) score += 25;
  return Clamp32(score);
}

// An item chest starts at grade x 20 + 100. A skill book with a worth, a title with a cost factor,
// or a material range replaces that base. Grades 7..10 then add (grade - 5) x 20. Example: a plain
// grade 8 item gives 260 + 60 = 320. A money chest uses Content / 250 + 130, so 5000 gold gives
// 150. Last, (area treasure level - 3) x 10 is added, with level 3 when no hook is set.
int GetChestDifficulty(int object) {
  if (!IsChestObject(object)) return 0;
  const DungeonObject& o = DungeonObjects[object];
  int64_t difficulty = 0;
  if (o.Kind == 1) {
    const ItemRecord* x = ChestItemOf(o);
    const int id = x != nullptr ? x->ItemId : 0;
    const int grade = ItemDefinitionOf(id).Grade;
    difficulty = static_cast<int64_t>(grade) * 20 + 100;
    // A book's skill or a title's class that is no defined row keeps the grade rule.
    const int skill = x != nullptr ? x->Skill : 0;
    const int cls = x != nullptr ? x->GrowthCount : 0;  // word 18: a title's class
    if (id == kSkillBookItem && IsSkillId(skill) && SkillDefinitions[skill].Worth > 0) {
      difficulty = static_cast<int64_t>(SkillDefinitions[skill].Worth) * 20 + 100;
    } else if (id == kTitleItem && IsClassId(cls) && ClassDefinitions[cls].CostFactor > 0) {
      difficulty = ClassDefinitions[cls].CostFactor / 22 + 100;
    } else if (id >= 450 && id <= 458) {
      difficulty = 120;
    } else if (id >= 459 && id <= 463) {
      difficulty = 200;
    } else if (id >= 464 && id <= 471) {
      difficulty = 300;
    }
    if (grade >= 7 && grade <= 10) difficulty += (grade - 5) * 20;
  } else {
    difficulty = o.Content / 250 + 130;
  }
  const int level = GetAreaTreasureLevelHook != nullptr
                        ? GetAreaTreasureLevelHook(ExplorationState[kExplorationCurrentDungeon])
                        : 3;
  difficulty += (static_cast<int64_t>(level) - 3) * 10;
  return Clamp32(difficulty);
}

int RunChestTrap(int member, int object, int trap, int score, int difficulty) {
  const int party = ExploringDivision();
  const int kind = TrapKindOf(trap);
  const TrapKind& k = kTrapKinds[kind];
  // Example: kind 3 (factor 135) against difficulty 200 gives 270 plus RollRandom(50) - 25. The
  // member disarms only with a score above that hurdle.
  const int64_t hurdle = static_cast<int64_t>(k.factor) * difficulty / 100 + RollRandom(50) - 25;
  // A member without the trap skill trains it on every attempt, whether it succeeds or not.
  if (IsCharacterId(member) && CharacterSkillSets[member].Acquired[kSkillTraps] == 0)
    TrainSkill(member, kSkillTraps);
  if (score - hurdle > 0) {
    PlaySoundEffect(9, 0, 0);
    ShowNotice("罠を解除した！");
    RunDungeonFrames(1);
    return 0;
  }
  PlaySoundEffect(8, 0, 0);
  // kNoDifficulty marks a trap sprung while examining. There the score is 0 and the hurdle is
  // enormous for every kind from 1 to 8, so no failure notice is shown.
  if (difficulty != kNoDifficulty) ShowNotice("罠の解除に失敗した！");
  if (kind == 0) return 0;
  StartDungeonEffect(k.effect, k.param);
  // The teleport trap waits a fixed 10 frames before TeleportParty.
  RunDungeonFrames(kind == 6 ? 10 : -1);
  switch (kind) {
    case 1:
      HpTrap(member);
      break;
    case 2:
      ForEveryMember(party, HpTrap);
      break;
    case 3:
      LoseAp(member);
      break;
    case 4:
      ForEveryMember(party, LoseAp);
      break;
    case 5:
      // The encounter and teleport kinds return before the shared 5-frame wait below. After a
      // teleport the division stands elsewhere, so 2 tells callers to stop.
      RunTrapEncounter();
      return IsDivisionDefeated(party) ? 1 : 0;
    case 6:
      TeleportParty(-1);
      return IsDivisionDefeated(party) ? 1 : 2;
    case 7:
      LoseLevel(member);
      break;
    default:
      ForEveryMember(party, LoseLevel);
      break;
  }
  RunDungeonFrames(5);
  // The kind 2 trap, which hits every member, also wipes the chest item and the row. It returns -1
  // even if the division fell.
  if (kind == 2) {
    if (IsChestObject(object)) {
      if (ItemRecord* x = ChestItemOf(DungeonObjects[object]))
        std::memset(x, 0, kItemRecordCopiedBytes);
      ClearChestObject(object);
    }
    return -1;
  }
  if (kind == 1) return IsDivisionDefeated(party) ? 1 : 0;
  return 0;
}

int ExamineTrap(int object, int member) {
  if (!IsChestObject(object)) return 0;
  DungeonObject& o = DungeonObjects[object];
  const int before = o.TrapLock, kind = o.Kind;
  // Keen eye adds kNoDifficulty to the score, which outweighs any difficulty up to about 12,500.
  const int64_t value =
      static_cast<int64_t>(ChestScore(member)) + (Has(member, kSkillKeenEye) ? kNoDifficulty : 0);
  const int64_t difficulty = GetChestDifficulty(object);
  const int trap = TrapKindOf(o.TrapLock);
  int result = 0;
  // The test uses 80% of the difficulty. Example: difficulty 200 needs a value of 161 or more.
  if (value - difficulty * 80 / 100 < 1) {
    // TrapLock 0, 100, 1000 and 1100 hold no trap to spring.
    const bool armed = o.TrapLock != 0 && o.TrapLock != kChestLocked &&
                       o.TrapLock != kTrapIdentified &&
                       o.TrapLock != kTrapIdentified + kChestLocked;
    if (RollRandom(100) < 20 && armed) {
      ShowPartySpeech(member, kSituationSprung);
      // The trap's return value is ignored here. Afterwards the trap part is dropped and the lock
      // kept, unless the row no longer counts as a chest.
      RunChestTrap(member, object, o.TrapLock, 0, kNoDifficulty);
      if (IsChestObject(object)) o.TrapLock = LockPart(o.TrapLock);
      result = -1;
    } else {
      ShowPartySpeech(member, kSituationUnsure);
    }
  } else {
    // The < kTrapIdentified check keeps the +1000 from being added twice. That mark later gives
    // UnlockAndDisarm its bonus.
    if (trap != 0 && o.TrapLock < kTrapIdentified) o.TrapLock += kTrapIdentified;
    ShowPartySpeech(member, trap == 0 ? kSituationNoTrap : kSituationTrapFirst + trap);
  }
  LogChest(object, kind, before, member, "examine", result);
  return result;
}

int UnlockChest(int member, int object) {
  if (!IsChestObject(object)) return 0;
  const int kind = DungeonObjects[object].Kind, before = DungeonObjects[object].TrapLock;
  const int result = UnlockAndDisarm(member, object);
  LogChest(object, kind, before, member, "unlock", result);
  return result;
}

namespace {

// Example: TrapLock 1103 gets +80 score and code 103, so trap kind 3. If the party survives,
// LockPart leaves 100 and the lock is tried next. A sprung trap that defeats the division returns
// 0. A teleport returns 2 and leaves the lock for a later visit.
int UnlockAndDisarm(int member, int object) {
  DungeonObject& o = DungeonObjects[object];
  const int party = ExploringDivision();
  const int64_t difficulty = GetChestDifficulty(object);
  const int64_t value =
      ChestScore(member) + (o.TrapLock >= kTrapIdentified + 1 ? kTrapIdentifiedBonus : 0);
  const int code = o.TrapLock >= kTrapIdentified + 1 ? o.TrapLock - kTrapIdentified : o.TrapLock;
  if (TrapKindOf(code) != 0) {
    const int r = RunChestTrap(member, object, code, Clamp32(value), Clamp32(difficulty));
    if (r == -1) return -1;
    if (r == 1) return 0;
    o.TrapLock = LockPart(o.TrapLock);
    if (r == 2) return 2;
  }
  if (o.TrapLock == kChestLocked) {
    // Picking the lock needs a value strictly above the difficulty. Otherwise a key is the only
    // way.
    if (difficulty < value) {
      PlaySoundEffect(22, 0, 0);
      ShowNotice("鍵の開錠に成功した！");
    } else {
      PlaySoundEffect(23, 0, 0);
      ShowNotice("鍵がかかって開かない！");
      RunDungeonFrames(1);
      // The call with 0 must succeed before the question is asked; the call with 1 follows only a
      // yes.
      if (!ConsumeDivisionItem(party, kKeyItem, 0) || !AskYesNo("鍵を使用しますか？")) return 0;
      RunDungeonFrames(1);
      PlaySoundEffect(22, 0, 0);
      ShowNotice("鍵の開錠に成功した！");
      ConsumeDivisionItem(party, kKeyItem, 1);
    }
    RunDungeonFrames(1);
  }
  // Reached only when the chest is open, so a later try would skip the trap and the lock.
  o.TrapLock = 0;
  return 1;
}

}  // namespace

int OpenChest(int index, int member, int* list) {
  if (index < 0 || index >= kChestListSize) return 0;
  const int object = list[index];
  if (!IsChestObject(object)) return 0;
  DungeonObject& o = DungeonObjects[object];
  const int party = ExploringDivision();
  const int kind = o.Kind, before = o.TrapLock;
  int result = 1;
  // A chest with no trap and no lock opens directly.
  if (o.TrapLock > 0) result = UnlockChest(member, object);
  if (result == 1) {
    PlaySoundEffect(21, 0, 0);
    Sleep(300);
    if (kind == 1) {
      result = TakeChestItem(party, o);
    } else {
      TakeChestMoney(party, o);
    }
    // The row is cleared only when the loot was taken, which is always the case for money.
    if (result == 1) ClearChestObject(object);
  }
  LogChest(object, kind, before, member, "open", result);
  return result;
}

// Returns -1 when fewer than two entries are left. Boxes stack 45 pixels apart from y0 + 44, each
// 80 wide at x0 + 136, and only entries that are not 0 get a box. A right click cancels, a left
// click on a box returns its index, and leaving the scene or a failed BeginFrame returns -1.
int ChooseChest(int* list) {
  int count = 0;
  for (int i = 0; i < kChestListSize; i++) count += list[i] != 0;
  const int party = ExploringDivision();
  if (count < 2 || party == 0) return -1;
  int x0 = 0, y0 = 0;
  DungeonRoomOrigin(party, &x0, &y0);
  MoveMouse(x0 + 156, y0 + 66);
  while (SceneId == kSceneDungeon && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawDungeonOverlay();
    // Darkens the whole 800x600 view under the boxes.
    DrawBlendedBox(0, 0, 800, 600, 0x000000, 0, 1, 120);
    SetDrawBlendMode(kBlendNone, 255);
    int hover = -1, y = y0 + 44;
    for (int i = 0; i < kChestListSize; i++) {
      if (list[i] == 0) continue;
      char label[16];
      std::snprintf(label, sizeof label, "宝箱%d", i + 1);
      DrawLabelBox(label, x0 + 136, y, 80, 0);
      if (MousePosition[0] >= x0 + 136 && MousePosition[0] < x0 + 216 && MousePosition[1] >= y &&
          MousePosition[1] < y + 45)
        hover = i;
      y += 45;
    }
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, 0);
      return -1;
    }
    if (WasMouseClicked(0, kClickOnce) && hover >= 0) {
      PlaySoundEffect(kSoundDecide, 0, 0);
      return hover;
    }
  }
  return -1;
}

// The loop runs until no chests are left. A popup entry of 1 examines and 2 opens; any other
// answer goes back to the choice, or ends the command when one chest is left. An opened or
// destroyed chest leaves the list, while a teleport, a sprung examination, defeat or quitting ends
// the command.
void RunChestCommand() {
  const int party = ExploringDivision();
  if (party == 0) return;
  const int dungeon = ExplorationState[kExplorationCurrentDungeon];
  const int room = Divisions[party].FloorCell;
  int initial = 0;
  std::memset(ChestList, 0, sizeof ChestList);
  // Uses the same row range as IsChestObject and collects at most kChestListSize chests.
  for (int o = 1; o < kDungeonObjectRows - 2 && initial < kChestListSize; o++) {
    const DungeonObject& x = DungeonObjects[o];
    if ((x.Kind == 1 || x.Kind == 2) && x.Hidden == 0 && x.Dungeon == dungeon &&
        x.Floor == CurrentFloor && x.Cell == room)
      ChestList[initial++] = o;
  }
  int remaining = initial;
  int remembered[2] = {25, 25};
  while (remaining > 0) {
    int index = -1;
    // The chooser is used whenever the room started with two or more chests.
    if (initial >= 2) {
      index = ChooseChest(ChestList);
    } else {
      for (int i = 0; i < kChestListSize && index < 0; i++)
        if (ChestList[i] != 0) index = i;
    }
    if (QuitFlag || index < 0) return;
    const int entry = RunPopupMenu("罠を調べる", "開ける");
    if (entry == 1 || entry == 2) {
      const int m =
          ChooseMemberAt(entry == 1 ? "誰に調べさせますか？" : "誰に開けさせますか？", remembered);
      if (m == 0) {
        if (remaining == 1) return;
      } else if (entry == 1) {
        if (ExamineTrap(ChestList[index], m) == -1) return;
      } else {
        const int r = OpenChest(index, m, ChestList);
        if (r == 1 || r == -1) {
          ChestList[index] = 0;
          remaining--;
        }
        if (r == 2) return;
      }
    } else if (remaining == 1) {
      return;
    }
    if (IsDivisionDefeated(party) || remaining < 1 || QuitFlag) return;
    Sleep(30);
  }
}
