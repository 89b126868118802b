// The identifiers of the events that the dispatcher carries.
#pragma once

#include <cstdint>

namespace toolkit {

// These values are the keys of the dispatcher's listener map, so a new one needs a number of its
// own: two names with the same number would share one list.
enum class EventID : std::int32_t {
    None = 0,
    EnemyDead = 1,
    PlayerDead = 2,
    SpawnEnemy = 3,
    SpawnPlayer = 4,
    Revive = 5,
    ChangeGold = 6,
    ChangeGem = 7,
    ChangeStamina = 8,
    Evolve = 9,
    BreakShield = 10,
    HaveShield = 11,
    IngameGetExpItem = 12,
    FinishJusticeWheel = 13,
    FinishRingOfFire = 14,
    EnemyOutOfRange = 15,
    AddIconCooldown = 16,
    ChangeEquipArtifact = 17,
    UpgradeArtifact = 18,
    UpdateSlideLoading = 19,
    KillEnemy = 20,
    PickSkill = 21,
};

}  // namespace toolkit
