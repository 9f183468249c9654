/*
 * Holds the fixed tables that translate between disasters, damage and upgrades, along with the
 * rules for tree counts and special cities. Each table is a switch whose default answers for
 * values without an entry. The setpiece test for disasters builds on the upgrade table, while the
 * one for upgrades goes by number.
 */
#include "foundation/rules/Helpers.h"

namespace Helpers {

// Not reversible: Fire and Lightning both deal Fire damage, which GetDisasterType turns back into
// Lightning. Flood likewise comes back as Rain.
DamageType GetDamageType(DisasterType disasterType) {
  switch (disasterType) {
    case DisasterType::Earthquake: return DamageType::Ground;
    case DisasterType::Lightning: return DamageType::Fire;
    case DisasterType::Tornado: return DamageType::Wind;
    case DisasterType::Meteor: return DamageType::Meteor;
    case DisasterType::Fire: return DamageType::Fire;
    case DisasterType::Rain: return DamageType::Water;
    case DisasterType::Flood: return DamageType::Water;
    default: return DamageType::None;
  }
}

DisasterType GetDisasterType(DamageType damageType) {
  // Compares the whole value, not single bits, so Ground and Water together (3) match no case.
  switch (damageType) {
    case DamageType::Ground: return DisasterType::Earthquake;
    case DamageType::Water: return DisasterType::Rain;
    case DamageType::Fire: return DisasterType::Lightning;
    case DamageType::Wind: return DisasterType::Tornado;
    case DamageType::Meteor: return DisasterType::Meteor;
    default: return DisasterType::Tree;
  }
}

UpgradeType GetUpgradeType(DisasterType disasterType) {
  switch (disasterType) {
    case DisasterType::Volcano: return UpgradeType::Volcano;
    case DisasterType::Hurricane: return UpgradeType::Hurricane;
    case DisasterType::Kaiju: return UpgradeType::Kaiju;
    case DisasterType::Skybeam: return UpgradeType::Skybeam;
    case DisasterType::Bomb: return UpgradeType::Bomb;
    default: return UpgradeType::None;
  }
}

// A new setpiece disaster counts as one only once GetUpgradeType has a case for it.
bool IsSetpiece(DisasterType disasterType) { return GetUpgradeType(disasterType) != UpgradeType::None; }

bool IsSetpiece(UpgradeType upgradeType) {
  int n = static_cast<int>(upgradeType);
  // Relies on the setpiece upgrades filling 9 to 13 without strangers: any upgrade numbered in
  // that range counts as a setpiece, while Score (20) does not.
  return n >= static_cast<int>(UpgradeType::Volcano) && n <= static_cast<int>(UpgradeType::Bomb);
}

bool IsCore(DisasterType disasterType) {
  switch (disasterType) {
    case DisasterType::Earthquake:
    case DisasterType::Lightning:
    case DisasterType::Tornado:
    case DisasterType::Meteor:
    case DisasterType::Rain: return true;
    default: return false;
  }
}

int TreesPerStrike(InputType inputType, bool handPlanted) {
  // Touch takes the default, and so does a combination such as Touch and Mouse (3).
  switch (inputType) {
    case InputType::Mouse: return handPlanted ? 4 : 5;
    case InputType::Gamepad: return handPlanted ? 3 : 4;
    default: return 5;
  }
}

bool IsSpecialCity(int level, int city, SpecialCity& specialCity) {
  // Cleared first, so the caller's variable is overwritten even when the answer is false.
  specialCity = SpecialCity::None;
  if (level == 5 && city == 11)
    specialCity = SpecialCity::NewYork;
  else if (city == 12) {
    switch (level) {
      case 4: specialCity = SpecialCity::Washington; break;
      case 3: specialCity = SpecialCity::Chicago; break;
      case 2: specialCity = SpecialCity::LasVegas; break;
      case 1: specialCity = SpecialCity::Seattle; break;
      default: break;
    }
  }
  return specialCity != SpecialCity::None;
}

}  // namespace Helpers
