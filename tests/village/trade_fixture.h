#pragma once
// The hero and a camera on an empty plane, with what the village's trades
// read back: the texts of the dialogue boxes and notices, and the backpack.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/entity_ref.h"
#include "support/game_fixture.h"

class itemstats;

class TradeTest : public GameTest {
 protected:
  void SetUp() override;

  // Texts of the open dialogue boxes and of the notices, oldest first.
  std::vector<std::string> boxes() const;
  std::vector<std::string> notices() const;
  // The latest of each, or "" when there is none.
  std::string lastBox() const;
  std::string lastNotice() const;
  // Removes every box and notice, so the next check sees only what follows.
  void clearTexts();

  // A plain item of a kind, out of sight (not in the backpack).
  rd::Entity* plainItem(const std::string& kind, const std::string& description = "", bool epic = false);
  // Fills backpack cells 0 .. n-1 with plain items of a kind.
  void fillBackpack(int n, const std::string& kind = "food");
  int itemsInBackpack() const;
  itemstats* statsIn(int cell) const;
  // A component of type T on a new root entity named like a window copy.
  template <class T>
  T* window(const std::string& name) {
    rd::Entity* e = engine->createEntity(name);
    return e->add<T>();
  }
  int count(const std::string& name) const;
  // One press of the use button that reaches `c` while the hero's body stands in its zone.
  void useOn(rd::Component& c);
  rd::Entity* body() const;

  rd::Entity* hero = nullptr;
};
