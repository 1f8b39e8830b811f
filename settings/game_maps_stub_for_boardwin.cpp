// A minimal reading of the game maps' record, enough for the board window
// to label and change a map's keys; the maps' own module replaces it.
#include "settings/game_maps.h"
#include "settings/settings.h"

const GameMap* SelectGameMap(const GameMaps& /*maps*/, const ForegroundProgram& /*program*/) {
  return nullptr;
}

std::int32_t KeyCodeFor(const Settings& settings, const GameMap* map, int button) {
  return map != nullptr && map->hasKey[button] ? map->keyCodes[button] : settings.keyCodes[button];
}

std::int32_t KeyOnTimeFor(const Settings& settings, const GameMap* map) {
  return map != nullptr && map->hasKeyOnTime ? map->KeyOnTime : settings.KeyOnTime;
}
