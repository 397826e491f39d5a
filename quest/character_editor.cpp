#include "quest/character_editor.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "quest/quest_tavern.h"
#include "roster/character_detail.h"
#include "roster/class_change.h"
#include "roster/face_slots.h"
#include "story/battle_lines.h"

const char* const kSpeechTypeNames[kSpeechTypesOffered] = {
    "普通（男）",   "普通（女）",   "粗野（男）",   "おてんば（女）",
    "慇懃（男）",   "高飛車（女）", "クール（男）", "クール（女）",
    "真面目（男）", "気弱（女）",   "年寄り（男）", "丁寧（女）",
};

const char* const kLineKindNames[kLineKinds] = {
    "ステータス画面", "通常攻撃",   "技１",       "技２",           "魔法１",         "魔法２",
    "回復",           "被回復",     "自分回復",   "補助",           "被補助",         "自分補助",
    "ダメージ小",     "ダメージ中", "ダメージ大", "戦闘不能",       "勝利",           "回避",
    "反撃",           "追撃",       "ガード",     "戦闘開始（攻）", "戦闘開始（受）",
};

namespace {

constexpr int kStartClass = 18;
constexpr int kStartBase[kEditorBaseBounds] = {350, 80, 16, 16, 16, 16, 16, 16};
constexpr int kBaseGrowth[kEditorBaseBounds] = {1580, 160, 80, 80, 80, 80, 80, 80};
constexpr int kBaseStep[kEditorBaseBounds] = {10, 4, 1, 1, 1, 1, 1, 1};

int32_t* BaseValue(CharacterProfile& p, int k) { return &p.BaseHp + k; }
int32_t* Growth(CharacterProfile& p, int k) { return &p.GrowthHp + k; }
int32_t* Tendency(CharacterProfile& p, int t) { return &p.AttackTendency + t; }

}  // namespace

int RollNewCharacterBase(int character, int* bounds) {
  if (!IsCharacterId(character)) return 0;
  if (QuestHooks.RollCharacterStats != nullptr) QuestHooks.RollCharacterStats(character);
  CharacterProfile& p = CharacterProfiles[character];
  for (int k = 0; k < kEditorBaseBounds; k++) {
    *BaseValue(p, k) = kStartBase[k];
    if (bounds != nullptr) bounds[k] = kStartBase[k];
  }
  for (int k = 0; k < kEditorBaseBounds; k++) {
    int roll = 60;
    for (int d = 0; d < 5; d++) roll += RollRandom(10);
    *Growth(p, k) = kBaseGrowth[k] * roll / 100;
  }
  p.GrowthPotential = p.GrowthPotential * 60 / 100;
  int bonus = 20 + RollRandom(10);
  for (int i = 0; i < 8; i++)
    if (RollRandom(300) < 100) bonus += RollRandom(5);

  CharacterState& s = CharacterStates[character];
  p.Kind = 1;
  p.StartLevel = 1;
  s.Level = 1;
  p.Age = 18;
  p.Karma = 50;
  p.OperationMode = 1;
  p.AttackTendency = 40;
  p.RecoveryTendency = 30;
  p.AssistTendency = 30;
  p.StartClass = kStartClass;
  s.Class = kStartClass;
  p.OwnClasses[0] = kStartClass;
  p.RequiredPrestige = 2000;
  p.Pride = 5;
  return bonus;
}

int StartNewCharacter(int character, int* bounds) {
  if (!IsCharacterId(character)) return 0;
  const int bonus = RollNewCharacterBase(character, bounds);
  if (QuestHooks.AssignUniqueCharacterNumber != nullptr)
    QuestHooks.AssignUniqueCharacterNumber(character);
  CharacterProfile& p = CharacterProfiles[character];
  AssignBattleLines(p.SpeechType, &CharacterLineSets[character], &CharacterLineFlagSets[character]);
  LineText& own = CharacterLineSets[character].Lines[0];
  std::memset(own.Text, 0, sizeof own.Text);
  std::strcpy(own.Text, "よろしく。");
  return bonus;
}

int CountedLineLength(const char* text) {
  const int n = static_cast<int>(strnlen(text, sizeof(LineText)));
  int length = n;
  for (int i = 0; i + 1 < n; i += 2) {
    if (text[i] == '@' && (text[i + 1] == 'k' || text[i + 1] == 'd' || text[i + 1] == 'w'))
      length += 8;
  }
  return length;
}

int SetCharacterLine(int character, int line, const char* text) {
  if (!IsCharacterId(character) || line < 0 || line >= kLineKinds) return 0;
  if (CountedLineLength(text) > kEditorLineBytes) return 0;
  LineText& target = CharacterLineSets[character].Lines[line];
  std::memset(target.Text, 0, sizeof target.Text);
  std::memcpy(target.Text, text, strnlen(text, sizeof target.Text - 1));
  return 1;
}

void BalanceTendencies(int character, int tendency, int value) {
  if (!IsCharacterId(character) || tendency < 0 || tendency > 2) return;
  CharacterProfile& p = CharacterProfiles[character];
  *Tendency(p, tendency) = value;
  auto sum = [&p] { return p.AttackTendency + p.RecoveryTendency + p.AssistTendency; };
  for (int round = 0; round < 100 && sum() > 100; round++) {
    for (int t = 0; t < 3 && sum() > 100; t++)
      if (t != tendency && *Tendency(p, t) > 0) --*Tendency(p, t);
  }
  for (int round = 0; round < 100 && sum() < 100; round++) {
    for (int t = 0; t < 3 && sum() < 100; t++)
      if (t != tendency) ++*Tendency(p, t);
  }
}

int StepBaseValue(int character, int k, int sign, int* bonus, const int* bounds) {
  if (!IsCharacterId(character) || k < 0 || k >= kEditorBaseBounds) return 0;
  int32_t* value = BaseValue(CharacterProfiles[character], k);
  if (sign > 0) {
    if (*bonus <= 0) return 0;
    *value += kBaseStep[k];
    --*bonus;
    return 1;
  }
  if (*value <= bounds[k]) return 0;
  *value -= kBaseStep[k];
  ++*bonus;
  return 1;
}

void ApplyCreationChoices(int workSlot, int startingSkill) {
  CharacterProfile& p = CharacterProfiles[workSlot];
  const int cls = CharacterStates[workSlot].Class;
  p.StartClass = cls;
  p.OwnClasses[0] = cls;
  if (IsSkillId(startingSkill)) CharacterSkillSets[workSlot].Acquired[startingSkill] = 1;
  RecalculateCharacter(workSlot, 1);
  if (!IsSkillId(startingSkill)) return;
  for (int& slot : p.EquippedSkills) {
    if (slot == 0) {
      slot = startingSkill;
      break;
    }
  }
}

void UndoCreationChoices(int workSlot, int startingSkill) {
  if (IsSkillId(startingSkill)) CharacterSkillSets[workSlot].Acquired[startingSkill] = 0;
  CharacterStates[workSlot].Class = kStartClass;
  for (int& slot : CharacterProfiles[workSlot].EquippedSkills) slot = 0;
}

int FinishCharacterCreation(int workSlot, int startingSkill) {
  if (!IsCharacterId(workSlot)) return 0;
  if (RunClassChangeScreen(workSlot, 1) != 1) return 0;
  ApplyCreationChoices(workSlot, startingSkill);
  FreeFaceSlot(kEditorFaceSlot);
  RunCharacterDetailScreen(workSlot, 1);
  if (QuitFlag == 0 && AskYesNo("このキャラを作成しますか？")) {
    if (PlaceCreatedCharacter(workSlot) > 0) return 1;
    ShowNotice("これ以上キャラを作成できません。");
  }
  UndoCreationChoices(workSlot, startingSkill);
  LoadCharacterFace(workSlot, kEditorFaceSlot, 0);
  return 0;
}

void EditCharacterLine(int character, int line) {
  char buffer[kEditorLineBytes + 4] = {};
  InputText(buffer, kEditorLineBytes);
  if (SetCharacterLine(character, line, buffer)) return;
  ShowNotice("文字数が３０文字を越えています。");
  Sleep(1500);
}

void RunCharacterEditor(int character, int mode) {
  // TODO(stub): the editor's screen lands next; create mode makes the
  // character at once.
  int bounds[kEditorBaseBounds];
  if (mode == kEditorCreate) {
    StartNewCharacter(character, bounds);
    FinishCharacterCreation(character, 0);
    DeleteCharacter(character);
  }
  FreeFaceSlot(kEditorFaceSlot);
}
