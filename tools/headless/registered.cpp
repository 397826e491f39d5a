/*
 * Copies shipped registry entries into the registered range and stamps each with this
 * installation's ids and the current time. The copying is deferred: InstallRegisteredCharacters
 * swaps the scene-51 handler for RegisterThenRunTitle and keeps the original in gTitleHandler. The
 * first run of that wrapper registers, clears the pending count and then calls the original
 * handler. Later runs only call the original.
 */
#include "tools/headless/registered.h"

#include <cstdlib>

#include "frame/main_loop.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/system_files.h"
#include "platform/platform.h"

namespace {

constexpr int kFirstShippedSource = 100;
constexpr int kLastShippedEntry = 199;
constexpr int kTitleScene = 51;

// Pending count set by InstallRegisteredCharacters; 0 once consumed, so registration happens at
// most once per install.
int gRegisteredCount = 0;
SceneHandler gTitleHandler = nullptr;

// Each of the ten records is assigned by value through the pointers RegistryRecordsOf returns, so
// the target entry becomes a full copy of the source.
void CopyRegistryEntry(int from, int to) {
  RegistryRecords src = RegistryRecordsOf(from);
  RegistryRecords dst = RegistryRecordsOf(to);
  *dst.Name = *src.Name;
  *dst.Lines = *src.Lines;
  *dst.LineFlags = *src.LineFlags;
  *dst.Profile = *src.Profile;
  *dst.Skills = *src.Skills;
  *dst.EquipmentNames = *src.EquipmentNames;
  *dst.Equipment = *src.Equipment;
  *dst.FacePalette = *src.FacePalette;
  *dst.GrowthPoints = *src.GrowthPoints;
  *dst.SkillPoints = *src.SkillPoints;
}

void RegisterThenRunTitle() {
  if (gRegisteredCount > 0) {
    RegisterShippedCharacters(gRegisteredCount);
    gRegisteredCount = 0;
  }
  if (gTitleHandler != nullptr) gTitleHandler();
}

}  // namespace

// Rejects empty text, trailing characters and values outside 1..kMaxRegisteredFlag: "12x" leaves
// end on 'x' and gives 0, "0" gives 0, "80" gives 80.
int ParseRegisteredCount(const char* text) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (!text[0] || *end != '\0' || n < 1 || n > kMaxRegisteredFlag) return 0;
  return static_cast<int>(n);
}

// Skipped sources do not consume target entries, so targets stay contiguous from
// kFirstRegisteredEntry; the loop stops early once the sources past entry 199 run out.
int RegisterShippedCharacters(int n) {
  if (n > kMaxRegisteredFlag) n = kMaxRegisteredFlag;
  LocalTime now{};
  GetLocalTime(&now);
  int made = 0;
  int source = kFirstShippedSource;
  for (; made < n; ++made) {
    while (source <= kLastShippedEntry &&
           (RegistryProfiles[source].PersonalId == 0 || RegistryProfiles[source].Nature != 0 ||
            RegistryProfiles[source].StartLevel <= 0)) {
      ++source;
    }
    if (source > kLastShippedEntry) break;
    const int entry = kFirstRegisteredEntry + made;
    CopyRegistryEntry(source++, entry);
    CharacterProfile& p = RegistryProfiles[entry];
    p.Kind = 2;
    p.RegisteredClass = p.StartClass;
    p.CreatorInstallIdA = SystemRecord.InstallIdA;
    p.CreatorInstallIdB = SystemRecord.InstallIdB;
    // The last field is the running index, so two characters made in the same minute still get
    // different CreatedAt values.
    const int created[6] = {now.year, now.month, now.day, now.hour, now.minute, made};
    for (int k = 0; k < 6; ++k) p.CreatedAt[k] = created[k];
    WriteRegisteredCharacter(made + 1, RegistryRecordsOf(entry));
  }
  // Called even when nothing was made.
  SaveSystemRecords();
  return made;
}

void InstallRegisteredCharacters(int n) {
  gRegisteredCount = n;
  for (int i = 0; i < kSceneHandlerCount; ++i) {
    if (SceneDispatchOrder[i] != kTitleScene) continue;
    gTitleHandler = SceneHandlers[i];
    SceneHandlers[i] = RegisterThenRunTitle;
  }
}
