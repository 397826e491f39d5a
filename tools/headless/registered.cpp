#include "tools/headless/registered.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/main_loop.h"
#include "model/character.h"
#include "model/settings.h"
#include "model/system_files.h"

namespace {

constexpr int kFirstShippedSource = 100;
constexpr int kTitleScene = 51;

int Pending = 0;
SceneHandler RealTitle = nullptr;

void CopyRecords(int to, int from) {
  RegistryRecords a = RegistryRecordsOf(to), b = RegistryRecordsOf(from);
  *a.Name = *b.Name;
  *a.Lines = *b.Lines;
  *a.LineFlags = *b.LineFlags;
  *a.Profile = *b.Profile;
  *a.Skills = *b.Skills;
  *a.EquipmentNames = *b.EquipmentNames;
  *a.Equipment = *b.Equipment;
  *a.FacePalette = *b.FacePalette;
  *a.GrowthPoints = *b.GrowthPoints;
  *a.SkillPoints = *b.SkillPoints;
}

void TitleThenRegister() {
  if (Pending > 0) {
    RegisterHeadlessCharacters(Pending);
    Pending = 0;
  }
  if (RealTitle != nullptr) RealTitle();
}

}  // namespace

int ParseRegisteredFlag(int argc, char** argv, int* i, int* count) {
  if (std::string(argv[*i]) != "--registered") return 0;
  if (*i + 1 >= argc) return -1;
  const char* value = argv[++*i];
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || n < 1 || n > kMaxHeadlessRegistered) return -1;
  *count = static_cast<int>(n);
  return 1;
}

int RegisterHeadlessCharacters(int count) {
  int made = 0;
  int source = kFirstShippedSource;
  for (int k = 0; k < count && k < kMaxHeadlessRegistered; k++) {
    while (source < kFirstRegisteredEntry &&
           (RegistryProfiles[source].PersonalId <= 0 || RegistryProfiles[source].Nature != 0 ||
            RegistryProfiles[source].StartLevel <= 0)) {
      source++;
    }
    if (source >= kFirstRegisteredEntry) break;
    int entry = kFirstRegisteredEntry + k;
    CopyRecords(entry, source++);
    CharacterProfile& p = RegistryProfiles[entry];
    p.CreatorInstallIdA = SystemRecord.InstallIdA;
    p.CreatorInstallIdB = SystemRecord.InstallIdB;
    const int32_t createdAt[6] = {2026, 12, 12, 12, k / 60, k % 60};
    std::memcpy(p.CreatedAt, createdAt, sizeof createdAt);
    p.Kind = 2;
    p.RegisteredClass = p.StartClass;
    WriteRegisteredCharacter(k + 1, RegistryRecordsOf(entry));
    made++;
  }
  SaveSystemRecords();
  return made;
}

void InstallRegisteredCharacters(int count) {
  if (count <= 0) return;
  Pending = count;
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == kTitleScene && SceneHandlers[i] != TitleThenRegister) {
      RealTitle = SceneHandlers[i];
      SceneHandlers[i] = TitleThenRegister;
    }
  }
}
