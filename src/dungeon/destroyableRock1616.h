#pragma once
// A breakable wall piece: pickaxe hits crack it, explosions weaken it, and once
// it gives way it turns into floor and exposes new walls around it.
#include <memory>

#include "platform/component.h"
#include "platform/texture.h"

class destroyableRock1616 : public rd::Component {
 public:
  int xPos = 0;
  int yPos = 0;
  std::shared_ptr<rd::Texture> originaltexture;
  std::shared_ptr<rd::Texture> detorioratedtexture;
  bool firsthit = false;
  int endurance = 5;

  void onCollisionEnter(rd::Entity& other) override;
  void onTriggerEnter(rd::Entity& other) override;

  void SwapTextures();
  void Detorioratetexture();
  void spawnnewwalls();

  // A wall on the grid's outer edge holds: behind it there is no map to walk on.
  bool holdsTheEdge() const;

 private:
  bool broken_ = false;
};
