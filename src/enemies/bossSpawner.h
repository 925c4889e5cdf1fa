#pragma once
// A chance of a boss: when the hero's body arrives, one time in five a boss takes
// the spawner's place; the spawner goes either way.
#include <string>

#include "platform/component.h"

class bossSpawner : public rd::Component {
 public:
  void onTriggerEnter(rd::Entity& other) override;

 private:
  bool used_ = false;
};

namespace general_functions {
// "enemies/" and a boss of data::bossess, drawn uniformly.
std::string SpawnBoss();
}  // namespace general_functions
