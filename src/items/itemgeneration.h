#pragma once
// Rolls a fresh item: kind, picture, name, bonuses, properties and description,
// from the hero's level. Carried by the random item templates next to itemstats;
// runs once, after the creator had its chance to preset a kind or `randomized`.
#include <cstddef>
#include <string>

#include "platform/component.h"

namespace rd {
class Entity;
}
class itemstats;

class itemgeneration : public rd::Component {
 public:
  void start() override { generate(); }
  // Public so tools and benchmarks can drive it without a frame.
  void generate();

 private:
  void rollKind(itemstats& s, bool ordinary, bool epic);
  // False when the kind has no pictures to draw from.
  bool rollPicture(itemstats& s, bool epic);
  void rollEquipment(itemstats& s, bool ordinary, bool epic);
};

namespace general_functions {
// Places a "+" or "-" marker on a fresh item, comparing it with what the hero wears.
void EvaluateItem(rd::Entity* item);

// The comparison the marker shows: the equipment slot of the item's kind (0 for
// kinds that are not worn), whether its strength and endurance add up to at least
// those of the item worn there, and whether it has a special property.
struct Evaluation {
  size_t slot = 0;
  bool better = true;
  bool special = false;
};
Evaluation EvaluateAgainstWorn(const itemstats& item);
size_t equipmentSlotOf(const std::string& kind);
}  // namespace general_functions
